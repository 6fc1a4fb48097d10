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

// Runs nested searches while the running one is saved; the kind is set
// back and the saved search put back afterwards.
bool WithSavedSearch(const std::function<bool()>& nested) {
  // The kind is read before the nested searches overwrite it. The outer search's later callbacks
  // choose their check by it, so it has to be back in place when this returns.
  int32_t kind = Run().checkKind;
  SavedSearch saved;
  if (!saved.ok()) return false;
  bool ok = nested();
  Run().checkKind = kind;
  // Restore stands on the left so that it runs even when the nested work failed. With the operands
  // swapped, a failure would skip it and leave the outer search replaced.
  return saved.Restore() && ok;
}

// Nested node search of one kind and label.
bool Nested(int32_t kind, TSQL_ELT* element, uint32_t label) {
  // NodeFoundInTree picks its check from this kind, so it is set before the search starts. It
  // stays changed afterwards, which is why callers run inside WithSavedSearch. The result tells
  // whether the search ran, not whether a node was found; findings come back through the flags in
  // StatementState.
  Run().checkKind = kind;
  return FindNodeInThisTree(element, label, 0) >= 0;
}

bool AllAtFirstLeaf(TSQL_ELT* element, std::initializer_list<unsigned> ids) {
  // Messages go out in list order and the first failure stops the rest; those already added stay.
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
  // Only the direct parent is examined, so an assignment further up the tree does not count.
  const TSQL_ELT* parent = execution != nullptr ? execution->parent : nullptr;
  if (!IsNodeOrList(parent)) return false;
  uint32_t label = parent->value.label;
  return label == tsql::kExecStatus || label == tsql::kExecStatusVar || label == tsql::kCallStatus;
}

bool ReadText(TSQL_ELT* node) {
  StatementState& state = Statements();
  // The nested search of kind 25 lands in UsingClause, which sets this flag. Clearing it first
  // keeps an earlier READTEXT from answering for this one.
  state.usingSeen = false;
  // A failed search returns before the flag is consulted, so a USING clause that was not looked
  // for is not reported as absent.
  if (!WithSavedSearch([&] { return Nested(25, node, tsql::kUsing); })) return false;
  return state.usingSeen || AddMessageAtFirstLeaf(kMsgW88, node);
}

bool UsingClause(TSQL_ELT* clause) {
  Statements().usingSeen = true;
  TSQL_ELT* word = TreeWalkDLL_FindNthLeaf(clause, 2);
  if (word == nullptr) return true;
  std::string text = LeafText(word);
  // Only four characters are compared, so a longer word that begins with them matches as well.
  if (SpecialStrnicmp(Run().sortMap, Run().ignoreCase, text.c_str(), "char", 4) != 0) return true;
  int32_t line, column;
  return LeafPosition(word, &line, &column) && AddMessageAt(kMsgW89, line, column);
}

bool SelectStatement(TSQL_ELT* node) {
  // Both checks start node searches with kinds of their own, 19 and 26, so one save and restore
  // around the pair is enough. A failure in the first skips the second.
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
  // Kinds 34 and 35 both set this flag, but only 34 adds a message of its own. It is still false
  // after all six searches only when the cursor names none of these options, and then kMsgW41 is
  // due.
  state.cursorOptionFound = false;
  bool ok = WithSavedSearch([&] {
    // A SearchSpec built by FindNodeInThisTree carries a single label, so each label takes its own
    // search.
    for (uint32_t label : {tsql::kForUpdateSybase, tsql::kForUpdateMicrosoft}) {
      if (!Nested(34, node, label)) return false;
    }
    for (uint32_t label : {tsql::kForUpdateOfSybase, tsql::kForUpdateOfMicrosoft, tsql::kReadOnlySybase,
                           tsql::kReadOnlyMicrosoft}) {
      if (!Nested(35, node, label)) return false;
    }
    return true;
  });
  if (!ok) return false;
  return state.cursorOptionFound || AddMessageAtFirstLeaf(kMsgW41, node);
}

// Room for the written option word of an EXECUTE.
constexpr size_t kOptionTextBytes = 2048;

void ExecuteOption(TSQL_ELT* option) {
  std::vector<char> text(kOptionTextBytes, '\0');
  // When the text cannot be written, the buffer holds an empty string. That differs from
  // RECOMPILE, so the option then takes the error branch below.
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
  // Without a HAVING son there is nothing to check, and the shared flags are left untouched.
  if (having == nullptr) return true;
  StatementState& state = Statements();
  state.havingFound = false;
  state.groupByFound = false;
  state.having = nullptr;
  bool ok = WithSavedSearch([&] {
    // RemembersHaving runs as the callback of this search and sets both havingFound and the
    // element that the message is later placed on.
    if (!Nested(49, having, tsql::kHaving)) return false;
    if (!state.havingFound) return true;
    TSQL_ELT* groupBy = Son(node, groupBySon);
    // An absent GROUP BY son is a success for FindNodeInThisTree, with no callback made.
    // groupByFound then stays false, which is the very case to report.
    if (!Nested(50, groupBy, tsql::kGroupBy)) return false;
    // The second label is searched only when the first found nothing. Either kind of GROUP BY
    // satisfies the check.
    return state.groupByFound || Nested(50, groupBy, tsql::kGroupByAll);
  });
  if (!ok) return false;
  // The flags are read after the outer search is back in place. havingFound implies that
  // state.having was set, as RemembersHaving writes both together.
  if (state.havingFound && !state.groupByFound) SetMessage(kMsgW76, TreeWalkDLL_Find1stLeaf(state.having));
  return true;
}

bool PointSearchWithWarnings(TSQL_ELT* node) {
  if (!AllAtFirstLeaf(node, {kMsgW56, kMsgW55})) return false;
  // The kind is still 1 here, so PatternFoundInTree reports each "." with the message that the
  // text checks hold for kind 1.
  return FindPointInThisTree(node) >= 0;
}

// The "." search of the kinds that look at qualified names.
bool PointSearch(TSQL_ELT* node) { return FindPointInThisTree(node) >= 0; }

bool CountedError(TSQL_ELT* node) {
  // The error is counted only once its message has been added.
  if (!AddMessageAtFirstLeaf(kMsgE95, node)) return false;
  CountError();
  return true;
}

bool SelectListStar(TSQL_ELT* node) {
  // The star search changes the kind to 19 and replaces the running search, hence the save around
  // it.
  return WithSavedSearch([&] { return FindIfThisSelectWithStar(node, 2) >= 0; });
}

bool CursorOptionWithWarning(TSQL_ELT* node) {
  Statements().cursorOptionFound = true;
  return AddMessageAtFirstLeaf(kMsgW42, node);
}

bool CursorOption(TSQL_ELT*) {
  Statements().cursorOptionFound = true;
  return true;
}

// The two wrappers differ only in where the statement keeps its clauses: HAVING is son 6 after
// GROUP BY in son 5 here, and 7 after 6 below.
bool HavingInSixth(TSQL_ELT* node) { return HavingCheck(node, 6, 5); }
bool HavingInSeventh(TSQL_ELT* node) { return HavingCheck(node, 7, 6); }

bool RemembersHaving(TSQL_ELT* node) {
  Statements().havingFound = true;
  Statements().having = node;
  return true;
}

bool RemembersGroupBy(TSQL_ELT*) {
  Statements().groupByFound = true;
  return true;
}

// A check kind: either a message at the found node's first leaf, or a check
// of its own.
struct NodeCheck {
  // Compared with Run().checkKind; a kind may appear once, since CheckNode stops at the first
  // match.
  int32_t kind;
  // Used only when `check` is null, and 0 otherwise.
  unsigned message;
  // False means that the check could not be carried out, not that it found something to report;
  // NodeFoundInTree turns it into -1.
  bool (*check)(TSQL_ELT* node);
};

// Some kinds are entered only from inside another check here: 23 runs 25, 33 runs 34 and 35, 40
// runs 48, and the HAVING checks run 49 and 50. Changing such a number means changing the Nested
// call that uses it too. The same numbers select the text checks, so kind 8 has an entry in both
// tables.
const NodeCheck kNodeChecks[] = {
    {1, 0, PointSearchWithWarnings},
    {2, kMsgW51, nullptr},
    {3, 0, PointSearch},
    {4, 0, PointSearch},
    {5, 0, PointSearch},
    {6, 0, PointSearch},
    {8, 0, [](TSQL_ELT* node) { return Find2AroInThisTree(node) >= 0; }},
    {9, 0, [](TSQL_ELT* node) { return TreatDropTable(node) >= 0; }},
    {12, kMsgW38, nullptr},
    {14, kMsgW102, nullptr},
    {15, 0,
     [](TSQL_ELT* node) {
       return AllAtFirstLeaf(node, {kMsgW103, kMsgW104, kMsgW105});
     }},
    {17, kMsgW31, nullptr},
    {18, kMsgW33, nullptr},
    {19, kMsgW101, nullptr},
    {21, 0, CountedError},
    {22, kMsgW79, nullptr},
    {23, 0, ReadText},
    {24, kMsgW39, nullptr},
    {25, 0, UsingClause},
    {26, kMsgW96, nullptr},
    {27, 0, [](TSQL_ELT* node) { return AtSonFirstLeaf(kMsgW97, node, 2); }},
    {28, 0, [](TSQL_ELT* node) { return AtSonFirstLeaf(kMsgW90, node, 5); }},
    {29, 0, SelectListStar},
    {30, 0, SelectListStar},
    {31, 0, SelectStatement},
    {32, 0,
     [](TSQL_ELT* node) {
       // Only direct sons are examined; an INTO deeper in the statement does not prevent the
       // message.
       return HasSonLabelled(node, tsql::kInto) || AddMessageAtFirstLeaf(kMsgW71, node);
     }},
    {33, 0, DeclareCursor},
    {34, 0, CursorOptionWithWarning},
    {35, 0, CursorOption},
    {37, 0, [](TSQL_ELT* node) { return AtSonFirstLeaf(kMsgW97, node, 0); }},
    {38, 0, [](TSQL_ELT* node) { return StatusAssigned(node) || AddMessageAtFirstLeaf(kMsgW65, node); }},
    {39, 0, [](TSQL_ELT* node) { return AtSonFirstLeaf(kMsgW66, node, 1); }},
    {40, 0,
     [](TSQL_ELT* node) { return WithSavedSearch([&] { return Nested(48, node, tsql::kExecOption); }); }},
    {41, 0,
     [](TSQL_ELT* node) {
       SetMessage(kMsgW68, TreeWalkDLL_Find1stLeaf(node));
       return true;
     }},
    {42, 0, HavingInSixth},
    {43, 0, HavingInSeventh},
    {44, 0, HavingInSixth},
    {45, kMsgW92, nullptr},
    {46, 0,
     [](TSQL_ELT* node) {
       if (Son(node, 1) == nullptr) SetMessage(kMsgW80, TreeWalkDLL_Find1stLeaf(node));
       return true;
     }},
    {47, 0,
     [](TSQL_ELT* node) {
       if (Son(node, 2) == nullptr) SetMessage(kMsgW99, TreeWalkDLL_Find1stLeaf(node));
       return true;
     }},
    {48, 0,
     [](TSQL_ELT* node) {
       ExecuteOption(node);
       return true;
     }},
    {49, 0, RemembersHaving},
    {50, 0, RemembersGroupBy},
    {51, 0,
     [](TSQL_ELT* node) {
       CollectDeclaredVariables(node);
       return true;
     }},
};

// Runs the check of the kind; a kind without a check passes.
bool CheckNode(int32_t kind, TSQL_ELT* node) {
  // A linear scan is enough, and the order of the entries has no effect because their kinds
  // differ.
  for (const NodeCheck& entry : kNodeChecks) {
    if (entry.kind != kind) continue;
    return entry.check != nullptr ? entry.check(node) : AddMessageAtFirstLeaf(entry.message, node);
  }
  return true;
}

}  // namespace
}  // namespace codeaudit

using namespace codeaudit;

// The tree library receives this callback by its name as text, so the exported name must stay
// equal to the string in FindNodeInThisTree. It gives 1 when the check was carried out, with or
// without a message, and -1 otherwise.
extern "C" int32_t NodeFoundInTree(TSQL_ELT* element, signed char signal) {
  if (element == nullptr) return 1;
  // A nonzero signal is answered with -1 before any check runs.
  if (static_cast<uint8_t>(signal) != 0) return -1;
  // The kind is read anew for each node, so a nested search that left its own kind behind would
  // send the remaining nodes to the wrong check.
  if (CheckNode(Run().checkKind, element)) return 1;
  DrainHandlerErrors();
  return -1;
}
