// The default answers of the table steps: the module's own queries and
// script parts.
#include <schemagen/object_texts.h>
#include <schemagen/schemagen.h>
#include <schemagen/talk_mm.h>
#include <sqlport/sqlport.h>

#include "syb_tbls_queries.h"
#include "talk_sst.h"

namespace schemagen {
namespace {

// The null test comes first, so dbisdead is reached only with a connection to ask about.
bool IsDead(void* connection) { return !connection || dbisdead(static_cast<DBPROCESS*>(connection)); }

}  // namespace

TableQueries& Queries() {
  // The entries are matched to the members of TableQueries by position, so both orders must change
  // together; neighbours with the same signature could be swapped without a compile error. The
  // table is built on the first call and returned by reference, so a function replaced in it stays
  // replaced for later callers.
  static TableQueries queries = {
      TalkMM_Get_T_ColumnsInfo,
      TalkMM_Get_T_ColsWithSystemType,
      TalkMM_Get_T_ColsWithSystemTypeEx,
      TalkMM_Get_T_GoingFkConstraints,
      TalkMM_Get_T_ComingFkConstraints,
      TalkMM_Get_T_IndexesList,
      TalkMM_Get_T_IndexColumns,
      TalkMM_Get_T_PKColumns,
      TalkMM_Get_T_PKorUC_Columns,
      TalkMM_Get_UDT_Attributes,
      TalkMM_Get_T_VUDIId,
      TalkSST_Get_T_ColsWithSystemTypeEx,
      TalkSST_Get_T_FkConstrsToDrop,
      TalkSST_Get_T_RulesAndDefaults,
      TalkSST_Get_T_OneConstraintInfo,
      TalkSST_Get_T_CommonKeysA2X,
      TalkSST_Get_T_CommonKeysX2B,
      TalkSST_Get_T_ForeignKeysFK2PK,
      TalkSST_Get_T_ForeignKeysPK2FK,
      TaksSST_GetObjectOwner,
      CreateDB_IsDtpeAnUDT,
      CreateDB_AddTSQLScriptPart,
      IsDead,
  };
  return queries;
}

}  // namespace schemagen
