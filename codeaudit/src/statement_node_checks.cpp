// NodeFoundInTree: the checks of the statements and clauses that node
// searches find, by the current check kind.
#include <bigtext/case_compare_copy.h>
#include <codeaudit/parameters.h>
#include <codeaudit/statement_checks.h>
#include <codeaudit/verification.h>
#include <linesift/sort_order_compare.h>
#include <treewalk/treewalk.h>

#include <functional>
#include <vector>

#include "check_messages.h"
#include "element_access.h"
#include "message_ids.h"
#include "run_state.h"
#include "statement_state.h"
#include "tree_calls.h"
#include "variable_collection.h"

namespace codeaudit {
namespace {

// INTO clause (of SELECT and FETCH), and the executions that assign the
// return status: EXEC @s = p, EXEC @s = @v, and @s = p without EXEC.
constexpr uint32_t kLabelInto = 2085;
constexpr uint32_t kLabelExecStatus = 2046;
constexpr uint32_t kLabelExecVariableStatus = 2056;
constexpr uint32_t kLabelCallStatus = 2089;

// Runs nested searches while the running one is saved; the kind is set
// back and the saved search put back afterwards.
bool WithSavedSearch(const std::function<bool()>& nested) {
  int32_t kind = Run().checkKind;
  SavedSearch saved;
  if (!saved.ok()) return false;
  bool ok = nested();
  Run().checkKind = kind;
  return saved.Restore() && ok;
}

// Nested node search of one kind and label.
bool Nested(int32_t kind, TSQL_ELT* element, uint32_t label) {
  Run().checkKind = kind;
  return FindNodeInThisTree(element, label, 0) >= 0;
}

bool AllAtFirstLeaf(TSQL_ELT* element, std::initializer_list<unsigned> ids) {
  for (unsigned id : ids) {
    if (!AddMessageAtFirstLeaf(id, element)) return false;
  }
  return true;
}

// A message at the first leaf of son `index`; nothing when the son is absent.
bool AtSonFirstLeaf(unsigned id, TSQL_ELT* node, int32_t index) {
  TSQL_ELT* son = Son(node, index);
  return son == nullptr || AddMessageAtFirstLeaf(id, son);
}

// Whether one of the node's sons has the label.
bool HasSonLabelled(const TSQL_ELT* node, uint32_t label) {
  for (int32_t i = 0; IsNodeOrList(node) && i < node->u.node.sonCount; ++i) {
    const TSQL_ELT* son = node->u.node.sons[i];
    if (IsNodeOrList(son) && son->value.label == label) return true;
  }
  return false;
}

// An execution whose return status goes to a variable (EXEC @s = p, and
// @s = p at the head of a batch) is tested by its caller.
bool StatusAssigned(const TSQL_ELT* execution) {
  const TSQL_ELT* parent = execution != nullptr ? execution->parent : nullptr;
  if (!IsNodeOrList(parent)) return false;
  uint32_t label = parent->value.label;
  return label == kLabelExecStatus || label == kLabelExecVariableStatus || label == kLabelCallStatus;
}

bool ReadText(TSQL_ELT* node) {
  StatementState& state = Statements();
  state.usingSeen = false;
  if (!WithSavedSearch([&] { return Nested(25, node, 2156); })) return false;
  return state.usingSeen || AddMessageAtFirstLeaf(kMsgW88, node);
}

bool UsingClause(TSQL_ELT* clause) {
  Statements().usingSeen = true;
  TSQL_ELT* word = TreeWalkDLL_FindNthLeaf(clause, 2);
  if (word == nullptr) return true;
  std::string text = LeafText(word);
  if (SpecialStrnicmp(Run().sortMap, Run().ignoreCase, text.c_str(), "char", 4) != 0) return true;
  int32_t line, column;
  return LeafPosition(word, &line, &column) && AddMessageAt(kMsgW89, line, column);
}

bool SelectStatement(TSQL_ELT* node) {
  return WithSavedSearch([&] {
    if (Run().selectStarOption != 0 && FindIfThisSelectWithStar(node, 2) < 0) return false;
    if (Run().selectIntoOption != 0) {
      Run().checkKind = 26;
      if (FindIfThisSelectWithIntoClause(node) < 0) return false;
    }
    return true;
  });
}

bool DeclareCursor(TSQL_ELT* node) {
  StatementState& state = Statements();
  state.cursorOptionFound = false;
  bool ok = WithSavedSearch([&] {
    for (uint32_t label : {4045u, 4554u}) {
      if (!Nested(34, node, label)) return false;
    }
    for (uint32_t label : {4046u, 4555u, 4044u, 4553u}) {
      if (!Nested(35, node, label)) return false;
    }
    return true;
  });
  if (!ok) return false;
  return state.cursorOptionFound || AddMessageAtFirstLeaf(kMsgW41, node);
}

void ExecuteOption(TSQL_ELT* option) {
  std::vector<char> text(2048, '\0');
  WriteTreeText(Son(option, 1), text.data(), text.size());
  if (_hstricmp(text.data(), "RECOMPILE") == 0) {
    SetMessage(kMsgW67, TreeWalkDLL_Find1stLeaf(option));
  } else {
    SetMessage(kMsgE178, TreeWalkDLL_Find1stLeaf(option));
    CountError();
  }
}

// HAVING without GROUP BY in a statement whose HAVING is son `havingSon`
// and GROUP BY son `groupBySon`.
bool HavingCheck(TSQL_ELT* node, int32_t havingSon, int32_t groupBySon) {
  TSQL_ELT* having = Son(node, havingSon);
  if (having == nullptr) return true;
  StatementState& state = Statements();
  state.havingFound = false;
  state.groupByFound = false;
  state.having = nullptr;
  bool ok = WithSavedSearch([&] {
    if (!Nested(49, having, 2075)) return false;
    if (!state.havingFound) return true;
    TSQL_ELT* groupBy = Son(node, groupBySon);
    if (!Nested(50, groupBy, 2073)) return false;
    return state.groupByFound || Nested(50, groupBy, 2074);
  });
  if (!ok) return false;
  if (state.havingFound && !state.groupByFound) SetMessage(kMsgW76, TreeWalkDLL_Find1stLeaf(state.having));
  return true;
}

bool CheckNode(int32_t kind, TSQL_ELT* node) {
  StatementState& state = Statements();
  switch (kind) {
    case 1:
      if (!AllAtFirstLeaf(node, {kMsgW56, kMsgW55})) return false;
      return FindPointInThisTree(node) >= 0;
    case 2:
      return AddMessageAtFirstLeaf(kMsgW51, node);
    case 3:
    case 4:
    case 5:
    case 6:
      return FindPointInThisTree(node) >= 0;
    case 8:
      return Find2AroInThisTree(node) >= 0;
    case 9:
      return TreatDropTable(node) >= 0;
    case 12:
      return AddMessageAtFirstLeaf(kMsgW38, node);
    case 14:
      return AddMessageAtFirstLeaf(kMsgW102, node);
    case 15:
      return AllAtFirstLeaf(node, {kMsgW103, kMsgW104, kMsgW105});
    case 17:
      return AddMessageAtFirstLeaf(kMsgW31, node);
    case 18:
      return AddMessageAtFirstLeaf(kMsgW33, node);
    case 19:
      return AddMessageAtFirstLeaf(kMsgW101, node);
    case 21:
      if (!AddMessageAtFirstLeaf(kMsgE95, node)) return false;
      CountError();
      return true;
    case 22:
      return AddMessageAtFirstLeaf(kMsgW79, node);
    case 23:
      return ReadText(node);
    case 24:
      return AddMessageAtFirstLeaf(kMsgW39, node);
    case 25:
      return UsingClause(node);
    case 26:
      return AddMessageAtFirstLeaf(kMsgW96, node);
    case 27:
      return AtSonFirstLeaf(kMsgW97, node, 2);
    case 28:
      return AtSonFirstLeaf(kMsgW90, node, 5);
    case 29:
    case 30:
      return WithSavedSearch([&] { return FindIfThisSelectWithStar(node, 2) >= 0; });
    case 31:
      return SelectStatement(node);
    case 32:
      return HasSonLabelled(node, kLabelInto) || AddMessageAtFirstLeaf(kMsgW71, node);
    case 33:
      return DeclareCursor(node);
    case 34:
      state.cursorOptionFound = true;
      return AddMessageAtFirstLeaf(kMsgW42, node);
    case 35:
      state.cursorOptionFound = true;
      return true;
    case 37:
      return AtSonFirstLeaf(kMsgW97, node, 0);
    case 38:
      return StatusAssigned(node) || AddMessageAtFirstLeaf(kMsgW65, node);
    case 39:
      return AtSonFirstLeaf(kMsgW66, node, 1);
    case 40:
      return WithSavedSearch([&] { return Nested(48, node, 2165); });
    case 41:
      SetMessage(kMsgW68, TreeWalkDLL_Find1stLeaf(node));
      return true;
    case 42:
    case 44:
      return HavingCheck(node, 6, 5);
    case 43:
      return HavingCheck(node, 7, 6);
    case 45:
      return AddMessageAtFirstLeaf(kMsgW92, node);
    case 46:
      if (Son(node, 1) == nullptr) SetMessage(kMsgW80, TreeWalkDLL_Find1stLeaf(node));
      return true;
    case 47:
      if (Son(node, 2) == nullptr) SetMessage(kMsgW99, TreeWalkDLL_Find1stLeaf(node));
      return true;
    case 48:
      ExecuteOption(node);
      return true;
    case 49:
      state.havingFound = true;
      state.having = node;
      return true;
    case 50:
      state.groupByFound = true;
      return true;
    case 51:
      CollectDeclaredVariables(node);
      return true;
    default:
      return true;
  }
}

}  // namespace
}  // namespace codeaudit

using namespace codeaudit;

extern "C" int32_t NodeFoundInTree(TSQL_ELT* element, signed char signal) {
  if (element == nullptr) return 1;
  if (static_cast<uint8_t>(signal) != 0) return -1;
  if (CheckNode(Run().checkKind, element)) return 1;
  DrainHandlerErrors();
  return -1;
}
