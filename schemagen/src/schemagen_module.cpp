// The module's load and unload duties: the lists are made ready at the
// first attach, and at the last detach every query gives its storage back.
#include "schemagen_module.h"

#include <schemagen/object_texts.h>
#include <schemagen/talk_mm.h>

#include "pr_schemagen.h"
#include "syb_tbls.h"
#include "talk_sst.h"

using namespace schemagen;

// Ties setup and cleanup to library load and unload through a constructor and a destructor that
// share the attach count in State(). The first attach resets the lock, table, UDT and constraint
// lists with their 'R' operation. The detach that brings the count back to zero discards the lists
// and makes the release calls of the queries.
void schemagen::RunFirstAttachDuties() {
  Common_AddOrDropLockInList('R', 0, nullptr);
  SybTbls_AddOrDropTableInList('R', nullptr, nullptr);
  SybTbls_AddOrDropUdtInList('R', nullptr, nullptr);
  SybTbls_AddOrDropConstraintInList('R', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr);
}

// Null and zero arguments turn these calls into release calls instead of queries. A query that
// keeps its result text between calls needs a line here, or its storage stays allocated after the
// last detach.
void schemagen::RunLastDetachDuties() {
  DiscardLockList();
  DiscardScriptLists();
  TalkMM_Get_T_ColumnsInfo(nullptr, 0, 0, nullptr);
  TalkMM_Get_T_ColsWithSystemType(nullptr, 0, 0, nullptr);
  TalkMM_Get_T_ColsWithSystemTypeEx(nullptr, 0, 0, nullptr);
  TalkMM_Get_T_GoingFkConstraints(nullptr, 0, 0, 0, nullptr);
  TalkMM_Get_T_ComingFkConstraints(nullptr, 0, 0, 0, nullptr);
  TalkMM_Get_T_IndexesList(nullptr, 0, 0, nullptr);
  TalkMM_Get_T_IndexColumns(nullptr, 0, 0, nullptr);
  TalkMM_Get_T_IndexColumnsWithSystemType(nullptr, 0, 0, nullptr);
  TalkMM_Get_T_PKColumns(nullptr, 0, 0, nullptr);
  TalkMM_Get_T_PKorUC_Columns(nullptr, 0, 0, nullptr);
  ReleaseCatalogueQueries();
  TalkMM_ReadDescription(0, nullptr, 0, nullptr, 0, nullptr);
  TalkMM_ReadVersion(nullptr, 0, 0, nullptr);
  TalkMM_Get_ParametersList(0, nullptr, 0, nullptr);
  TalkMM_Get_X_References(0, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, nullptr);
  TalkMM_Get_T_ColumnsInfoWithLib(0, nullptr, 0, nullptr);
  TalkMM_Get_EorR_AttrbsInfoWithLib(0, nullptr, 0, nullptr);
  TalkMM_Get_EorR_Dependencies(nullptr, 0, 0, nullptr);
  TalkMM_Get_E_Legs2RelsWithLabel(nullptr, 0, 0, nullptr);
  TalkMM_Get_E_SubTypes(nullptr, 0, 0, nullptr);
  TalkMM_Get_E_SuperTypes(nullptr, 0, 0, nullptr);
  TalkMM_Get_R_Legs2EntsWithLabel(nullptr, 0, 0, nullptr);
  CreateDB_LoadOneObjText(nullptr, 0, '*', nullptr, 0);
}

// The module's process attach and detach.
namespace {

__attribute__((constructor)) void AttachSchemagen() {
  // The count is raised before the test: going from 0 to 1 runs the duties, going from 1 to 2 does
  // not, so lists already in use are not emptied again.
  if (++State().attachCount == 1) RunFirstAttachDuties();
}

__attribute__((destructor)) void DetachSchemagen() {
  if (--State().attachCount == 0) RunLastDetachDuties();
}

}  // namespace
