// User datatypes changed through system procedures: sp_addtype,
// sp_droptype, sp_bindrule and sp_unbindrule executed from the system
// procedure database, and the datatype each names.
#include <codeaudit/links.h>

#include <cstring>
#include <string>
#include <vector>

#include "actions_state.h"
#include "links_state.h"
#include "links_tree.h"

namespace codeaudit {
namespace {

constexpr size_t kMaxSplitName = 127;

struct SystemProcedureName {
  const char* name;
  const char* groupOne;
  SystemProcedure procedure;
};
const SystemProcedureName kSystemProcedures[] = {
    {"sp_addtype", "sp_addtype;1", kAddType},
    {"sp_droptype", "sp_droptype;1", kDropType},
    {"sp_bindrule", "sp_bindrule;1", kBindRule},
    {"sp_unbindrule", "sp_unbindrule;1", kUnbindRule},
};

// A present part must name the collection's server, the system procedure
// database of its version and the owner dbo.
bool IsInSystemProcedureDatabase(const NameParts& parts) {
  const ActionCollection& actions = Actions();
  if (parts.server[0] != '\0' && CompareNames(parts.server, actions.serverName.c_str()) != 0) return false;
  const char* database = actions.versionCode >= 10 ? "sybsystemprocs" : "master";
  if (parts.database[0] != '\0' && CompareNames(parts.database, database) != 0) return false;
  return parts.owner[0] == '\0' || CompareNames(parts.owner, "dbo") == 0;
}

SystemProcedure SystemProcedureOf(const char* object) {
  for (const auto& known : kSystemProcedures) {
    if (CompareNames(object, known.name) == 0 || CompareNames(object, known.groupOne) == 0)
      return known.procedure;
  }
  return kNoSystemProcedure;
}

bool NamesAColumn(SystemProcedure procedure, const char* value) {
  return (procedure == kBindRule || procedure == kUnbindRule) && std::strchr(value, '.') != nullptr;
}

// Enters the datatype named by a parameter's value: quotes are dropped and
// the database of the execution, when it had one, is put before it.
void EnterUserType(const char* value, SystemProcedure procedure) {
  std::string name = value;
  if (!name.empty() && (name[0] == '\'' || name[0] == '"'))
    name = name.size() >= 2 ? name.substr(1, name.size() - 2) : "";
  const char* database = Actions().database;
  if (database[0] != '\0') name = std::string(database) + ".." + name;
  EnterAction(name.c_str(), CODEAUDIT_OBJECT_USER_TYPE, procedure);
}

// The parameter by position: the first, or the second for sp_bindrule.
void EnterPositionalParameter(TSQL_ELT* parameters, SystemProcedure procedure) {
  TSQL_ELT* item = NthItem(parameters, procedure == kBindRule ? 2 : 1);
  // Only a value given by position counts (a named argument names another
  // parameter).
  if (LabelOf(item) != tsql::kArgValue) return;
  ElementText value(item);
  if (NamesAColumn(procedure, value.c_str())) return;
  EnterUserType(value.c_str(), procedure);
}

}  // namespace

NameParts SplitName(const char* name) {
  std::string text(name, strnlen(name, kMaxSplitName));
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t dot; (dot = text.find('.', start)) != std::string::npos; start = dot + 1)
    parts.push_back(text.substr(start, dot - start));
  parts.push_back(text.substr(start));
  NameParts split;
  char* const fields[] = {split.object, split.owner, split.database, split.server};
  for (size_t i = 0; i < 4 && i < parts.size(); ++i)
    CopyCut(fields[i], parts[parts.size() - 1 - i].c_str(), kMaxNamePart);
  return split;
}

void ExamineExecution(TSQL_ELT* execution) {
  ActionCollection& actions = Actions();
  actions.database[0] = '\0';
  actions.systemProcedure = kNoSystemProcedure;
  TSQL_ELT* parameters = Son(execution, LabelOf(execution) == tsql::kExecProc ? 1 : 3);
  if (parameters == nullptr) return;
  ElementText procedureName(Son(execution, 0));
  NameParts parts = SplitName(procedureName.c_str());
  if (!IsInSystemProcedureDatabase(parts)) return;
  std::string object = parts.object;
  // An execution with a group number names the procedure as "name;group".
  if (LabelOf(execution) == tsql::kExecProcGroup)
    object += std::string(";") + ElementText(Son(execution, 2)).c_str();
  SystemProcedure procedure = SystemProcedureOf(object.c_str());
  if (procedure == kNoSystemProcedure) return;
  std::strcpy(actions.database, parts.database);
  actions.systemProcedure = procedure;
  CollectorSearch(parameters, "Actions_Callback", nullptr, tsql::kArgNamed);
  if (actions.systemProcedure != kNoSystemProcedure) EnterPositionalParameter(parameters, procedure);
  actions.systemProcedure = kNoSystemProcedure;
}

void ExamineNamedParameter(TSQL_ELT* parameter) {
  ActionCollection& actions = Actions();
  SystemProcedure procedure = actions.systemProcedure;
  if (procedure == kNoSystemProcedure) return;
  ElementText name(Son(parameter, 0));
  const char* sought = procedure == kAddType || procedure == kDropType ? "@typename" : "@objname";
  if (CompareNames(name.c_str(), sought) != 0) return;
  ElementText value(Son(parameter, 2));
  if (!NamesAColumn(procedure, value.c_str())) EnterUserType(value.c_str(), procedure);
  actions.systemProcedure = kNoSystemProcedure;
}

}  // namespace codeaudit
