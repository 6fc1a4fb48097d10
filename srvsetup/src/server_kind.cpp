// The kind query and the rules that follow from a kind code.
#include "server_kind.h"

namespace srvsetup {

// Classifies a server by one SQL batch and turns the resulting code into a product family and a
// system-procedure database. The batch tests catalog features in order and the first match
// decides: a kpid column of length 2 in sysprocesses, whose highest column id is above 20, gives
// 65. The numbers it selects are the ServerKind values, so the two must change together.
const char* const kServerKindQuery =
    "if 2 = ( select length from master..syscolumns where name='kpid' and id = object_id ( "
    "'master..sysprocesses' ) )\r\nbegin\r\n\tif ( select max ( colid ) from master..syscolumns where id = "
    "object_id ( 'master..sysprocesses' ) ) > 20\r\n\t\tselect 65\r\n   else if exists ( select * from "
    "sysobjects where type = 'S' and name = 'sysreferences' )\r\n       select 6 else select "
    "42\r\nend\r\nelse "
    "if 1 = ( select count(*) from master..sysobjects where type = 'S' and name='systimeranges' "
    ")\r\nbegin\r\n "
    "select 115\r\nend\r\nelse if 0 != ( select count(*) from master..sysdatabases where "
    "name='sybsystemprocs' )\r\nbegin\r\n\tif 0 != ( select count(*) from master..sysobjects where type='S' "
    "and name='syspartitions' )\r\n\t\tselect 11 else select 10\r\nend\r\nelse if ( select substring ( "
    "@@version+'',1,14 ) ) in ( 'SQL Server/4.8', 'SQL Server/4.9' )\r\n\tselect 49 else select 42";

// Answers 0 instead of no row when the database is absent, so a caller's fallback value can still
// mean a failed query.
const char* const kRepositoryExistsQuery =
    "if exists (select '' from master..sysdatabases where name = 'VUDI') select 1 else select 0";

const char* const kAdministratorRoleQuery = "select proc_role ( 'sa_role' )";

bool IsSybaseKind(int kind) {
  return kind == kKindSybase10 || kind == kKindSybase11 || kind == kKindSybase115;
}

bool IsMicrosoftKind(int kind) { return kind == kKindMicrosoft60 || kind == kKindMicrosoft65; }

// Every kind outside the Sybase family, including kKindUnknown and kKindOther, gets "master".
const char* SystemProcedureDatabase(int kind) { return IsSybaseKind(kind) ? "sybsystemprocs" : "master"; }

}  // namespace srvsetup
