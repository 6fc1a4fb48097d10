// The default answers of the table steps: the module's own queries and
// script parts. A query that this build lacks stays null.
#include <sqlport/sqlport.h>

#include "schemagen_module.h"
#include "syb_tbls_queries.h"

#define SCHEMAGEN_WEAK __attribute__((weak))

extern "C" {
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_ColumnsInfo(void*, int32_t, int32_t, char**);
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_ColsWithSystemType(void*, int32_t, int32_t, char**);
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_ColsWithSystemTypeEx(void*, int32_t, int32_t, char**);
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_GoingFkConstraints(void*, int32_t, int32_t, int32_t, char**);
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_ComingFkConstraints(void*, int32_t, int32_t, int32_t, char**);
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_IndexesList(void*, int32_t, int32_t, char**);
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_IndexColumns(void*, int32_t, int32_t, char**);
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_PKColumns(void*, int32_t, int32_t, char**);
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_PKorUC_Columns(void*, int32_t, int32_t, char**);
SCHEMAGEN_WEAK int32_t TalkMM_Get_UDT_Attributes(void*, const char*, const char*, char*, uint8_t*, uint8_t*,
                                                 uint8_t*, int32_t*, int32_t*);
SCHEMAGEN_WEAK int32_t TalkMM_Get_T_VUDIId(void*, const char*, const char*);
SCHEMAGEN_WEAK int32_t CreateDB_IsDtpeAnUDT(const char*);
SCHEMAGEN_WEAK int32_t CreateDB_AddTSQLScriptPart(ScriptParams*, uint32_t);
}

namespace schemagen {

SCHEMAGEN_WEAK int32_t TalkSST_Get_T_ColsWithSystemTypeEx(void*, hmap_handle, int32_t, const char*,
                                                          const char*, const char**);
SCHEMAGEN_WEAK int32_t TalkSST_Get_T_FkConstrsToDrop(void*, hmap_handle, int32_t, const char*, const char*,
                                                     const char**);
SCHEMAGEN_WEAK int32_t TalkSST_Get_T_RulesAndDefaults(void*, hmap_handle, const char*, const char*,
                                                      const char**);
SCHEMAGEN_WEAK int32_t TalkSST_Get_T_OneConstraintInfo(void*, hmap_handle, int32_t, const char*, const char*,
                                                       const char*, const char**);
SCHEMAGEN_WEAK int32_t TalkSST_Get_T_CommonKeysA2X(void*, hmap_handle, const char*, const char*,
                                                   const char**);
SCHEMAGEN_WEAK int32_t TalkSST_Get_T_CommonKeysX2B(void*, hmap_handle, const char*, const char*,
                                                   const char**);
SCHEMAGEN_WEAK int32_t TalkSST_Get_T_ForeignKeysFK2PK(void*, hmap_handle, const char*, const char*,
                                                      const char**);
SCHEMAGEN_WEAK int32_t TalkSST_Get_T_ForeignKeysPK2FK(void*, hmap_handle, const char*, const char*,
                                                      const char**);
SCHEMAGEN_WEAK const char* TaksSST_GetObjectOwner(void*, const char*, const char*, const char*);

namespace {

bool IsDead(void* connection) { return !connection || dbisdead(static_cast<DBPROCESS*>(connection)); }

}  // namespace

TableQueries& Queries() {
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
