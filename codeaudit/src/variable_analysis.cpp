// Variable analysis: the collection of declarations and uses, the checks of
// the declarations among themselves and against the parameters, and the
// entry point.
#include <bigtext/big_text_search.h>
#include <codeaudit/statement_checks.h>
#include <codeaudit/variables.h>
#include <linesift/sort_order_compare.h>

#include <string>

#include "element_access.h"
#include "message_ids.h"
#include "run_state.h"
#include "tree_calls.h"
#include "variable_names.h"
#include "variable_tables.h"

namespace codeaudit {
namespace {

// Check kind of NodeFoundInTree that enters the items of a DECLARE list.
constexpr int32_t kKindDeclareList = 51;
constexpr uint32_t kLabelDeclareList = tsql::kDeclareList;
// Buffer a used leaf is written into.
constexpr size_t kLeafTextBytes = 2048;

// The blanks make the search match whole names: " @id " is not found in " @id2 ". The searched
// text must therefore have a blank on both sides of each name, the first and last included.
std::string Blanked(const char* name) { return std::string(" ") + name + " "; }

}  // namespace

bool SameVariableName(const char* first, const char* second) {
  return SpecialStrcmp(Run().sortMap, Run().ignoreCase, first, second) == 0;
}

bool InParameterText(const char* parameterText, const char* name) {
  return parameterText != nullptr &&
         SpecialStrstr(Run().sortMap, Run().ignoreCase, parameterText, Blanked(name).c_str()) != nullptr;
}

bool InGlobalText(const char* globalText, const char* name) {
  return globalText != nullptr && _hstristr(globalText, Blanked(name).c_str()) != nullptr;
}

}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

// The order matters: declarations are collected and marked first, then uses are collected, and the
// comparison needs both tables before they are freed. A result of 0 means that the declarations
// could not be collected; GetVariableList has then freed its table itself.
int32_t TreatVariables(TSQL_ELT* tree, const char* parameterText, const char* globalText,
                       int32_t declarationFlag, int32_t useFlag, int32_t initialisationFlag) {
  if (GetVariableList(tree, parameterText) == 0) return 0;
  if (DeclaredVariables().count() > 0) {
    // Repeats are marked before the parameter check, which takes only unresolved entries. A
    // repeated declaration therefore gets one message, not two.
    GetMultiDeclarationOfVariable(declarationFlag);
    GetVariablesDeclaredAsParameter(parameterText, declarationFlag);
  }
  FindLeavesInThisTree(tree);
  CompareVariableUsedAndDeclaration(parameterText, globalText, declarationFlag, useFlag, initialisationFlag);
  FreeVariableMemory();
  FreeVariableUsedMemory();
  return 1;
}

int32_t GetVariableList(TSQL_ELT* tree, const char*) {
  // Drops entries of an earlier run, which would otherwise look like repeated declarations.
  DeclaredVariables().Empty();
  if (FindANodeInATree(kKindDeclareList, tree, kLabelDeclareList, 1) != 1) {
    FreeVariableMemory();
    return 0;
  }
  return 1;
}

void GetMultiDeclarationOfVariable(int32_t declarationFlag) {
  GlobalTable<DeclaredVariable>& declared = DeclaredVariables();
  // Goes from the last entry down to index 1, since the first has nothing before it. With the same
  // name at 0, 2 and 3, entries 3 and 2 are each matched with 0, so each message cites the line of
  // the earliest declaration.
  for (size_t i = declared.count(); i-- > 1;) {
    for (size_t j = 0; j < i; ++j) {
      if (!SameVariableName(declared[j].name, declared[i].name)) continue;
      if (declarationFlag != 0) {
        AddFormattedMessage(kMsgE181, declared[i].line, declared[i].column, declared[j].line);
        CountError();
      }
      // The marks are set even when messages are switched off, because later steps depend on the
      // state.
      declared[i].state = kVarRepeated;
      declared[j].repeatedLater = 1;
      break;
    }
  }
}

void GetVariablesDeclaredAsParameter(const char* parameterText, int32_t declarationFlag) {
  if (parameterText == nullptr) return;
  GlobalTable<DeclaredVariable>& declared = DeclaredVariables();
  // The test comes before the decrement takes effect in the body, so index 0 is included and an
  // empty table is skipped without using a wrapped index.
  for (size_t i = declared.count(); i-- > 0;) {
    DeclaredVariable& variable = declared[i];
    if (variable.state != kVarUnresolved || !InParameterText(parameterText, variable.name)) continue;
    if (declarationFlag != 0) {
      AddFormattedMessage(kMsgE180, variable.line, variable.column);
      CountError();
    }
    variable.state = kVarDeclaredParameter;
  }
}

int32_t FindLeavesInThisTree(TSQL_ELT* tree) {
  UsedVariables().Empty();
  SearchSpec spec{};
  spec.callbackName = "LeafFoundInTree";
  spec.kind = TREEWALK_SEARCH_LEAVES;
  // Restricts the callback to leaves of this letter; LeafFoundInTree then keeps those that start
  // with "@".
  spec.leafKinds = "I";
  return RunSearch(spec, tree, true) == 1 ? 1 : -1;
}

// Gives 1 in every case, so a leaf that cannot be written or has no position is passed over
// without ending the search.
int32_t LeafFoundInTree(TSQL_ELT* leaf, signed char) {
  if (leaf == nullptr) return 1;
  char text[kLeafTextBytes];
  int32_t line = 0, column = 0;
  // The conditions run in this order because the first character is meaningful only after a
  // successful write, and a position is fetched only for variables. A name starting with "@@"
  // passes this test too.
  if (WriteTreeText(leaf, text, sizeof text) && text[0] == '@' && LeafPosition(leaf, &line, &column))
    AddAVariableUsed(text, line, column, leaf);
  return 1;
}

}  // extern "C"
