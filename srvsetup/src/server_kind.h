// Server kind codes: which server product and release a connection reaches.
#pragma once

namespace srvsetup {

enum ServerKind : int {
  kKindUnknown = -1,
  kKindMicrosoft65 = 65,
  kKindMicrosoft60 = 6,
  kKindSybase115 = 115,
  kKindSybase11 = 11,
  kKindSybase10 = 10,
  kKind48 = 49,
  kKindOther = 42,
};

// The one batch that answers the kind code.
extern const char* const kServerKindQuery;
// Whether "VUDI" exists: 1 or 0.
extern const char* const kRepositoryExistsQuery;
// The administrator role of Sybase servers.
extern const char* const kAdministratorRoleQuery;

// Sybase System 10, 11 and 11.5 (role-based administrators,
// sybsystemprocs).
bool IsSybaseKind(int kind);
// Microsoft SQL Server 6.0 and 6.5.
bool IsMicrosoftKind(int kind);
// The database that holds the system procedures.
const char* SystemProcedureDatabase(int kind);

}  // namespace srvsetup
