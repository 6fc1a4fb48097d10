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

const EntryTableKind kActionKind = {sizeof(CODEAUDIT_Action), 4000,
                                    "The maximum number of referenced objects has been reached",
                                    kLowMemoryText};

const uint32_t kActionLabels[] = {30015, 30019, 2023,  4017,  5004,  4511,  4513,
                                  4514,  4018,  2025,  30030, 30033, 30032, 30034,
                                  30069, 30014, 30029, 30004, 2101,  2102,  TSQL_LABEL_END};

// The name of an object definition or the list of names of a DROP: son 2 of
// the statement's son 0.
TSQL_ELT* DefinedNames(TSQL_ELT* statement) { return Son(Son(statement, 0), 2); }

// Enters each name of the element (a name or a list of names).
void EnterNames(TSQL_ELT* names, int32_t type, int32_t mode) {
  ForEachItem(names, [&](TSQL_ELT* item) {
    ElementText name(item);
    if (type == CODEAUDIT_OBJECT_TABLE && SplitName(name.c_str()).object[0] == '#') return;
    EnterAction(name.c_str(), type, mode);
  });
}

bool IsTableCreation(uint32_t label) {
  return label == 2023 || label == 4017 || label == 4511 || label == 5004;
}

void EnterTrigger(TSQL_ELT* statement) {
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
    if (dot == nullptr || std::strchr(dot + 1, '.') != nullptr) {
      ReportCollectorError("Wrong Table.Index Name in drop index command");
      return;
    }
    char table[kMaxNamePart + 1];
    char index[kMaxNamePart + 1];
    CopyCut(index, dot + 1, kMaxNamePart);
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

bool EnterAction(const char* name, int32_t type, int32_t mode, const char* secondName, int32_t triggerFlags) {
  if (std::strlen(name) > kMaxObjectName) {
    ReportCollectorError("Too long object name");
    return false;
  }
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
  if (append == 0) {
    Forget(actions.actions);
    actions.serverName = serverName != nullptr ? serverName : "";
    actions.versionCode = versionCode;
  }
  g_collectionError = 0;
  actions.updated = 0;
  KeepNameComparison(sortMap, caseFlag);
  bool ran = CollectorSearch(element, "Actions_Callback", kActionLabels);
  if (updated != nullptr) *updated = actions.updated;
  return ran ? 1 : 0;
}

int32_t GetObjectAndAction(int32_t* count, HGLOBAL* block) {
  const ActionCollection& actions = Actions();
  if (count != nullptr) *count = actions.actions.count;
  if (block != nullptr) *block = actions.actions.block;
  return g_collectionError;
}

void ReleaseAction(void) { Forget(Actions().actions); }

int32_t Actions_Callback(TSQL_ELT* element, signed char signal) {
  if (element == nullptr) return signal == TREEWALK_SIGNAL_FAILURE ? ReportLibraryFailure() : 1;
  if (signal != TREEWALK_SIGNAL_MATCH) return 1;
  uint32_t label = LabelOf(element);
  switch (label) {
    case 30015:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_PROCEDURE, CODEAUDIT_MODE_CREATED);
      break;
    case 30030:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_PROCEDURE, CODEAUDIT_MODE_DROPPED);
      break;
    case 30019:
      EnterTrigger(element);
      break;
    case 30033:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_TRIGGER, CODEAUDIT_MODE_DROPPED);
      break;
    case 2023:
    case 4017:
    case 4511:
    case 5004:
      EnterNames(Son(element, 2), CODEAUDIT_OBJECT_TABLE, CODEAUDIT_MODE_CREATED);
      break;
    case 30004:
      // The creation it holds is matched itself and enters the table.
      if (!IsTableCreation(LabelOf(Son(element, 0))))
        EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_TABLE, CODEAUDIT_MODE_CREATED);
      break;
    case 30032:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_TABLE, CODEAUDIT_MODE_DROPPED);
      break;
    case 2025:
    case 4018:
    case 4513:
    case 4514:
      EnterNames(Son(element, 2), CODEAUDIT_OBJECT_VIEW, CODEAUDIT_MODE_CREATED);
      break;
    case 30034:
      EnterNames(DefinedNames(element), CODEAUDIT_OBJECT_VIEW, CODEAUDIT_MODE_DROPPED);
      break;
    case 30069:
      Actions().updated = 1;
      break;
    case 30014:
      EnterCreatedIndex(element);
      break;
    case 30029:
      EnterDroppedIndexes(element);
      break;
    case 2101:
    case 2102:
      ExamineExecution(element);
      break;
    case 2050:
      ExamineNamedParameter(element);
      break;
    default:
      ShowErrorBox("Error occurs in Querion(1). Please, contact support.");
      return -1;
  }
  return 1;
}

}  // extern "C"
