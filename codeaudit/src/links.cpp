// The link collection: tables referenced with their accesses, executed
// procedures, and a trigger's table and kinds.
#include <codeaudit/links.h>
#include <treewalk/treewalk.h>

#include <cstring>
#include <type_traits>

#include "error_box.h"
#include "links_state.h"
#include "links_tree.h"

namespace codeaudit {
namespace {

// Gathers what a tree refers to: tables with the ways they are accessed, executed procedures, and
// a trigger's table and kinds. UpdateLinks clears the shared LinkCollection and starts a search
// whose matches reach Links_Callback, which either sets the trigger fields or passes a name to
// EnterLink. There a repeated name is merged into its existing entry, so both tables hold distinct
// names. CollectTriggerInformation runs the same callback with the trigger labels alone, which
// lets the action collection use it without touching the two tables. GetLinks and
// GetTriggerInformation read the results afterwards.
const EntryTableKind kTableKind = {sizeof(CODEAUDIT_TableLink), 400,
                                   "The maximum number of referenced tables has been reached",
                                   "An error occurs in Querion(2). Please, contact support."};
const EntryTableKind kProcedureKind = {sizeof(CODEAUDIT_ProcedureLink), 400,
                                       "The maximum number of referenced procedures has been reached",
                                       "An error occurs in Querion(3). Please, contact support."};

// Keep in step with the cases of Links_Callback, where an unlisted label shows a box and ends in
// -1.
const uint32_t kLinkLabels[] = {tsql::kTriggerTable,  tsql::kTriggerUpdate, tsql::kTriggerDelete,
                                tsql::kTriggerInsert, tsql::kTableInserted, tsql::kTableRead,
                                tsql::kTableUpdated,  tsql::kTableDeleted,  tsql::kExecute,
                                TSQL_LABEL_END};

// Enters a name into a link table: a name already present gets the access
// ORed into its entry (tables), a new name a new entry.
template <typename Entry>
void EnterLink(EntryTable& table, const EntryTableKind& kind, const char* tooLongText, const char* name,
               int32_t access = 0) {
  constexpr bool kHasAccess = std::is_same_v<Entry, CODEAUDIT_TableLink>;
  // At most 127 characters fit, since the entry's 128-byte name field needs its last byte for the
  // terminator. A longer name is refused, not cut.
  if (std::strlen(name) > kMaxLinkName) {
    ReportCollectorError(tooLongText);
    return;
  }
  // An empty table may have no block yet, and LockEntries would report that as an error, so the
  // lookup is skipped.
  if (table.count > 0) {
    auto* entries = static_cast<Entry*>(LockEntries(table, kind));
    if (entries == nullptr) return;
    Entry* same = nullptr;
    for (int32_t i = 0; i < table.count && same == nullptr; ++i) {
      if (CompareNames(entries[i].name, name) == 0) same = &entries[i];
    }
    if constexpr (kHasAccess) {
      // A table read in one place and updated in another ends as one entry with both the read and
      // updated bits.
      if (same != nullptr) same->access |= access;
    }
    // Unlock before appending: AppendEntry may resize the block and move it, so neither the lock
    // nor pointers into the entries may be kept across that call.
    UnlockEntries(table);
    if (same != nullptr) return;
  }
  Entry entry{};
  // Copies no terminator; the zeroed entry supplies it, which holds because the length was limited
  // to 127 above.
  std::memcpy(entry.name, name, std::strlen(name));
  if constexpr (kHasAccess) entry.access = access;
  AppendEntry(table, kind, &entry);
}

void EnterTable(const char* name, int32_t access) {
  EnterLink<CODEAUDIT_TableLink>(Links().tables, kTableKind, "Too long table name.", name, access);
}

void EnterProcedure(const char* name) {
  EnterLink<CODEAUDIT_ProcedureLink>(Links().procedures, kProcedureKind, "Too long procedure name", name);
}

// The procedure that an EXECUTE statement runs.
void EnterExecutedProcedure(TSQL_ELT* statement) {
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  TSQL_ELT* execution = TreeWalkDLL_Find1stMatchingElt(tree, 1, tsql::kExecProc, 0, nullptr, statement);
  // The form with a group number is a separate label, tried only when the plain form is not found.
  // If both fail, the error flag is set without a box.
  if (execution == nullptr)
    execution = TreeWalkDLL_Find1stMatchingElt(tree, 1, tsql::kExecProcGroup, 0, nullptr, statement);
  if (execution == nullptr) {
    g_collectionError = 1;
    return;
  }
  ElementText name(Son(execution, 0));
  EnterProcedure(name.c_str());
}

int32_t AccessOfLabel(uint32_t label) {
  switch (label) {
    case tsql::kTableInserted:
      return CODEAUDIT_ACCESS_INSERTED;
    case tsql::kTableRead:
      return CODEAUDIT_ACCESS_READ;
    case tsql::kTableUpdated:
      return CODEAUDIT_ACCESS_UPDATED;
    // The caller passes just the four table labels, so what remains here is tsql::kTableDeleted. A
    // new table label needs its own case.
    default:
      return CODEAUDIT_ACCESS_DELETED;
  }
}

}  // namespace

bool CollectTriggerInformation(TSQL_ELT* trigger) {
  LinkCollection& links = Links();
  // Cleared first because the callback ORs the kinds together, and a trigger without a matched
  // table must not keep the previous name.
  links.triggerTable[0] = '\0';
  links.triggerFlags = 0;
  static const uint32_t kTriggerLabels[] = {tsql::kTriggerTable, tsql::kTriggerUpdate, tsql::kTriggerDelete,
                                            tsql::kTriggerInsert, TSQL_LABEL_END};
  return CollectorSearch(trigger, "Links_Callback", kTriggerLabels);
}

}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

int32_t UpdateLinks(void* sortMap, int32_t caseFlag, TSQL_ELT* element, int32_t) {
  LinkCollection& links = Links();
  Forget(links.tables);
  Forget(links.procedures);
  links.triggerTable[0] = '\0';
  links.triggerFlags = 0;
  g_collectionError = 0;
  // EnterLink compares names during the search, so the sort map and case flag must be in place
  // before it starts.
  KeepNameComparison(sortMap, caseFlag);
  return CollectorSearch(element, "Links_Callback", kLinkLabels) ? 1 : 0;
}

// The handles are those of the live tables, and ReleaseTableAndProc frees the same blocks, so they
// must not be used after it. Null pointers are skipped.
int32_t GetLinks(int32_t* tableCount, int32_t* procedureCount, HGLOBAL* tables, HGLOBAL* procedures) {
  const LinkCollection& links = Links();
  if (tableCount != nullptr) *tableCount = links.tables.count;
  if (procedureCount != nullptr) *procedureCount = links.procedures.count;
  if (tables != nullptr) *tables = links.tables.block;
  if (procedures != nullptr) *procedures = links.procedures.block;
  return g_collectionError;
}

void GetTriggerInformation(char* tableName, int32_t* flags) {
  const LinkCollection& links = Links();
  // The caller's buffer needs at least 31 bytes: up to 30 characters and the terminator.
  if (tableName != nullptr) std::strcpy(tableName, links.triggerTable);
  if (flags != nullptr) *flags = links.triggerFlags;
}

void ReleaseTableAndProc(void) {
  Free(Links().tables);
  Free(Links().procedures);
}

int32_t Links_Callback(TSQL_ELT* element, signed char signal) {
  if (element == nullptr) return signal == TREEWALK_SIGNAL_FAILURE ? ReportLibraryFailure() : 1;
  if (signal != TREEWALK_SIGNAL_MATCH) return 1;
  LinkCollection& links = Links();
  switch (LabelOf(element)) {
    case tsql::kTriggerInsert:
      // Kinds accumulate, so a trigger for both insert and update ends with both bits set.
      links.triggerFlags |= CODEAUDIT_TRIGGER_INSERT;
      return 1;
    case tsql::kTriggerUpdate:
      links.triggerFlags |= CODEAUDIT_TRIGGER_UPDATE;
      return 1;
    case tsql::kTriggerDelete:
      links.triggerFlags |= CODEAUDIT_TRIGGER_DELETE;
      return 1;
    case tsql::kTriggerTable: {
      ElementText table(element);
      // Cut to 30 characters without a report. If several trigger tables match, the last one
      // stays.
      CopyCut(links.triggerTable, table.c_str(), kMaxTriggerTable);
      return 1;
    }
    case tsql::kTableInserted:
    case tsql::kTableRead:
    case tsql::kTableUpdated:
    case tsql::kTableDeleted: {
      ElementText table(element);
      EnterTable(table.c_str(), AccessOfLabel(LabelOf(element)));
      return 1;
    }
    case tsql::kExecute:
      EnterExecutedProcedure(element);
      return 1;
    default:
      ShowErrorBox("Error occurs in Querion(1). Please, contact support.");
      return -1;
  }
}

}  // extern "C"
