// State of the action collection and the entering of actions.
#pragma once

#include <parsecore/tree_element.h>

#include <cstdint>
#include <string>

#include "links_table.h"

namespace codeaudit {

// System procedures whose executions change user datatypes; the value is
// the procedure's code, which the entries carry as their mode.
enum SystemProcedure : int32_t {
  kNoSystemProcedure = 0,
  kAddType = 1,
  kDropType = 2,
  kBindRule = 11,
  kUnbindRule = 16
};

// Longest part of a qualified name.
inline constexpr size_t kMaxNamePart = 30;

struct ActionCollection {
  EntryTable actions;
  std::string serverName;
  int32_t versionCode = 0;
  int32_t updated = 0;
  // The execution being examined: the database part of its procedure's
  // name and which system procedure it is.
  char database[kMaxNamePart + 1] = {};
  SystemProcedure systemProcedure = kNoSystemProcedure;
};

ActionCollection& Actions();

// Appends an action; false (after a box, with the error flag) when the name
// is too long or the table cannot take it.
bool EnterAction(const char* name, int32_t type, int32_t mode, const char* secondName = "",
                 int32_t triggerFlags = 0);

// An execution (tsql::kExecProc, tsql::kExecProcGroup): recognises the user-datatype system
// procedures and enters the datatype they name.
void ExamineExecution(TSQL_ELT* execution);
// A named parameter (tsql::kArgNamed) of the execution being examined.
void ExamineNamedParameter(TSQL_ELT* parameter);

// The parts of a qualified name, each cut to 30 characters; an empty part
// is absent.
struct NameParts {
  char server[kMaxNamePart + 1] = {};
  char database[kMaxNamePart + 1] = {};
  char owner[kMaxNamePart + 1] = {};
  char object[kMaxNamePart + 1] = {};
};
// Splits the first 127 characters of a name at its dots from the right.
NameParts SplitName(const char* name);

}  // namespace codeaudit
