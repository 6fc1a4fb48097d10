// The action collection: the objects a tree creates, drops or changes.
#include <codeaudit/links.h>
#include <treewalk/treewalk.h>

#include <cstring>

#include "actions_state.h"
#include "error_box.h"
#include "links_state.h"
#include "links_tree.h"

namespace codeaudit {
namespace {

// Searches a tree for creations, drops, definition updates and executions, and builds a table of
// the objects concerned. LookIfAnyObjectIsUpdated prepares the shared state and starts
// CollectorSearch, which hands matched elements to Actions_Callback; that picks out the names and
// passes them to EnterAction, which appends to the table in Actions(). Triggers borrow the link
// collection for their table and kinds, and executions go to ExamineExecution, which searches
// again with the same callback. A refused name sets g_collectionError but does not stop the
// search, so the host learns of it from GetObjectAndAction.
const EntryTableKind kActionKind = {sizeof(CODEAUDIT_Action), 4000,
                                    "The maximum number of referenced objects has been reached",
                                    kLowMemoryText};

// Each label here needs a case in Actions_Callback, whose default shows a box and answers -1.
// tsql::kArgNamed is absent because ExamineExecution searches for it separately, below a
// recognised execution.
const uint32_t kActionLabels[] = {tsql::kProcedure,
                                  tsql::kTrigger,
                                  tsql::kCreateTable49,
                                  tsql::kCreateTableSybase,
                                  tsql::kCreateTableSybase11,
                                  tsql::kCreateTableMicrosoft,
                                  tsql::kViewMicrosoft,
                                  tsql::kViewMicrosoftWith,
                                  tsql::kViewSybase,
                                  tsql::kView49,
                                  tsql::kDropProcedure,
                                  tsql::kDropTrigger,
                                  tsql::kDropTableStatement,
                                  tsql::kDropView,
                                  tsql::kDefinitionUpdate,
                                  tsql::kCreateIndexStatement,
                                  tsql::kDropIndex,
                                  tsql::kCreateTableStatement,
                                  tsql::kExecProc,
                                  tsql::kExecProcGroup,
                                  TSQL_LABEL_END};

// The name of an object definition or the list of names of a DROP: son 2 of
// the statement's son 0.
TSQL_ELT* DefinedNames(TSQL_ELT* statement) { return Son(Son(statement, 0), 2); }

// Enters each name of the element (a name or a list of names).
void EnterNames(TSQL_ELT* names, int32_t type, int32_t mode) {
  ForEachItem(names, [&](TSQL_ELT* item) {
    ElementText name(item);
    // Temporary tables are not collected. The object part is tested, so tempdb..#work, which
    // splits into tempdb, an empty owner and #work, is skipped too; the return leaves just this
    // item.
    if (type == CODEAUDIT_OBJECT_TABLE && SplitName(name.c_str()).object[0] == '#') return;
    EnterAction(name.c_str(), type, mode);
  });
}

bool IsTableCreation(uint32_t label) {
  return label == tsql::kCreateTable49 || label == tsql::kCreateTableSybase ||
         label == tsql::kCreateTableMicrosoft || label == tsql::kCreateTableSybase11;
}

void EnterTrigger(TSQL_ELT* statement) {
  // Must run before the trigger is entered: it clears and refills triggerTable and triggerFlags in
  // Links(), which would otherwise still describe an earlier trigger.
  CollectTriggerInformation(statement);
  ElementText name(DefinedNames(statement));
  const LinkCollection& links = Links();
  EnterAction(name.c_str(), CODEAUDIT_OBJECT_TRIGGER, CODEAUDIT_MODE_CREATED, links.triggerTable,
              links.triggerFlags);
}

constexpr size_t kMaxIndexName = 30;
// The second-name field holds 31 characters and its terminator.
constexpr size_t kMaxSecondName = sizeof(CODEAUDIT_Action::secondName) - 1;

void EnterCreatedIndex(TSQL_ELT* statement) {
  ElementText index(Son(Son(statement, 0), 3));
  ElementText table(Son(Son(statement, 0), 5));
  // Overlong names are refused here, since EnterAction would silently cut the table name to 31
  // characters and accept an index name of up to 128.
  if (std::strlen(index.c_str()) > kMaxIndexName || std::strlen(table.c_str()) > kMaxSecondName) {
    ReportCollectorError("Too long index/table name");
    return;
  }
  EnterAction(index.c_str(), CODEAUDIT_OBJECT_INDEX, CODEAUDIT_MODE_CREATED, table.c_str());
}

// Each name of a DROP INDEX is a table and an index joined by one dot.
void EnterDroppedIndexes(TSQL_ELT* statement) {
  ForEachItem(DefinedNames(statement), [](TSQL_ELT* item) {
    ElementText name(item);
    const char* dot = std::strchr(name.c_str(), '.');
    // Exactly one dot is accepted: titles.titleind passes, while titleind and dbo.titles.titleind
    // are reported and not entered.
    if (dot == nullptr || std::strchr(dot + 1, '.') != nullptr) {
      ReportCollectorError("Wrong Table.Index Name in drop index command");
      return;
    }
    char table[kMaxNamePart + 1];
    char index[kMaxNamePart + 1];
    CopyCut(index, dot + 1, kMaxNamePart);
    // For titles.titleind the dot is at offset 6, so the first 6 characters become the table and
    // the text after the dot the index. Both are cut to 30 characters.
    size_t tableLength = static_cast<size_t>(dot - name.c_str());
    CopyCut(table, std::string(name.c_str(), tableLength).c_str(), kMaxNamePart);
    EnterAction(index, CODEAUDIT_OBJECT_INDEX, CODEAUDIT_MODE_DROPPED, table);
  });
}

}  // namespace

ActionCollection& Actions() {
  static ActionCollection actions;
  return actions;
}

// Entries are appended without looking for duplicates, so an object dropped and then created gives
// two entries in the order they were found.
bool EnterAction(const char* name, int32_t type, int32_t mode, const char* secondName, int32_t triggerFlags) {
  if (std::strlen(name) > kMaxObjectName) {
    ReportCollectorError("Too long object name");
    return false;
  }
  // Zeroed first, because the whole structure is copied into the table as bytes.
  CODEAUDIT_Action entry{};
  CopyCut(entry.name, name, kMaxObjectName);
  entry.type = type;
  entry.mode = mode;
  CopyCut(entry.secondName, secondName, kMaxSecondName);
  entry.triggerFlags = triggerFlags;
  return AppendEntry(Actions().actions, kActionKind, &entry);
}

}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

int32_t LookIfAnyObjectIsUpdated(void* sortMap, int32_t caseFlag, TSQL_ELT* element, int32_t* updated,
                                 int32_t append, const char* serverName, int32_t versionCode) {
  ActionCollection& actions = Actions();
  // A nonzero append adds to the entries of earlier calls and keeps their server name and version;
  // the values passed with it are ignored.
  if (append == 0) {
    Forget(actions.actions);
    actions.serverName = serverName != nullptr ? serverName : "";
    actions.versionCode = versionCode;
  }
  // The error flag and the update flag start afresh even when appending, so they describe the
  // latest call and not the whole accumulated table.
  g_collectionError = 0;
  actions.updated = 0;
  // Has to precede the search, because ExamineExecution compares procedure, server and database
  // names through this sort map and case flag.
  KeepNameComparison(sortMap, caseFlag);
  bool ran = CollectorSearch(element, "Actions_Callback", kActionLabels);
  if (updated != nullptr) *updated = actions.updated;
  return ran ? 1 : 0;
}

// Hands out the block's handle, not a copy of the entries. A later append may resize the block and
// store another handle, so fetch it again after each collection. Either pointer may be null.
int32_t GetObjectAndAction(int32_t* count, HGLOBAL* block) {
  const ActionCollection& actions = Actions();
  if (count != nullptr) *count = actions.actions.count;
  if (block != nullptr) *block = actions.actions.block;
  return g_collectionError;
}

void ReleaseAction(void) { Forget(Actions().actions); }

int32_t Actions_Callback(TSQL_ELT* element, signed char signal) {
  // A call without an element carries only a signal: a failure is reported and answered with 0,
  // anything else with 1.
  if (element == nullptr) return signal == TREEWALK_SIGNAL_FAILURE ? ReportLibraryFailure() : 1;
  if (signal != TREEWALK_SIGNAL_MATCH) return 1;
  uint32_t label = LabelOf(element);
  switch (label) {
    case tsql::kProcedure:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_PROCEDURE, CODEAUDIT_MODE_CREATED);
      break;
    case tsql::kDropProcedure:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_PROCEDURE, CODEAUDIT_MODE_DROPPED);
      break;
    case tsql::kTrigger:
      EnterTrigger(element);
      break;
    case tsql::kDropTrigger:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_TRIGGER, CODEAUDIT_MODE_DROPPED);
      break;
    // The matched element is the creation itself, so its names are its own son 2. DefinedNames
    // expects the enclosing statement and would look one level too deep.
    case tsql::kCreateTable49:
    case tsql::kCreateTableSybase:
    case tsql::kCreateTableMicrosoft:
    case tsql::kCreateTableSybase11:
      EnterNames(Son(element, 2), CODEAUDIT_OBJECT_TABLE, CODEAUDIT_MODE_CREATED);
      break;
    case tsql::kCreateTableStatement:
      // The creation it holds is matched itself and enters the table.
      if (!IsTableCreation(LabelOf(Son(element, 0))))
        EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_TABLE, CODEAUDIT_MODE_CREATED);
      break;
    case tsql::kDropTableStatement:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_TABLE, CODEAUDIT_MODE_DROPPED);
      break;
    case tsql::kView49:
    case tsql::kViewSybase:
    case tsql::kViewMicrosoft:
    case tsql::kViewMicrosoftWith:
      EnterNames(Son(element, 2), CODEAUDIT_OBJECT_VIEW, CODEAUDIT_MODE_CREATED);
      break;
    case tsql::kDropView:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_VIEW, CODEAUDIT_MODE_DROPPED);
      break;
    // Enters no object; the flag reaches the caller through the updated argument of
    // LookIfAnyObjectIsUpdated.
    case tsql::kDefinitionUpdate:
      Actions().updated = 1;
      break;
    case tsql::kCreateIndexStatement:
      EnterCreatedIndex(element);
      break;
    case tsql::kDropIndex:
      EnterDroppedIndexes(element);
      break;
    // Re-enters this callback: for a recognised system procedure, ExamineExecution notes it in
    // Actions() and searches the parameters for tsql::kArgNamed, which arrives in the case below.
    case tsql::kExecProc:
    case tsql::kExecProcGroup:
      ExamineExecution(element);
      break;
    case tsql::kArgNamed:
      ExamineNamedParameter(element);
      break;
    default:
      ShowErrorBox("Error occurs in Querion(1). Please, contact support.");
      return -1;
  }
  return 1;
}

}  // extern "C"
