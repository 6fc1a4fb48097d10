// The T-SQL dialects that a script's TSqlVersion names, by family.
#pragma once

#include <schemagen/script_params.h>

#include <cstdint>

namespace schemagen {

// One of the five dialects.
inline bool IsKnownDialect(int32_t version) { return version >= TSQL_SYBASE_49 && version <= TSQL_MSSQL_65; }
// Sybase System 10 or System 11.
inline bool IsSybaseSystemDialect(int32_t version) {
  return version == TSQL_SYSTEM_10 || version == TSQL_SYSTEM_11;
}
// Microsoft SQL Server 6.0 or 6.5.
inline bool IsMicrosoftDialect(int32_t version) {
  return version == TSQL_MSSQL_60 || version == TSQL_MSSQL_65;
}
// A dialect with declared constraints: any but 4.2 to 4.9x.
inline bool HasConstraints(int32_t version) {
  return IsSybaseSystemDialect(version) || IsMicrosoftDialect(version);
}

}  // namespace schemagen
