// Search-argument analysis: the outer search over the comparison terms, the
// handling of one term and the search for its deepest offending sub-term.
#include <codeaudit/sarg_analysis.h>
#include <codeaudit/verification.h>
#include <treewalk/treewalk.h>

#include <cstring>

#include "error_box.h"
#include "message_ids.h"
#include "run_state.h"
#include "sarg_state.h"
#include "tree_calls.h"

namespace codeaudit {
namespace {

// A term's text is quoted whole up to this length, else cut and ended by "...".
constexpr size_t kQuotedTermLength = 80;
// 77 characters plus the three dots make exactly 80, the longest text quoted whole.
constexpr size_t kQuotedTermCut = 77;

// A search of the comparison terms calling back `callbackName`.
SearchSpec TermSearch(const char* callbackName, int32_t kind) {
  SearchSpec spec{};
  spec.callbackName = callbackName;
  spec.kind = kind;
  spec.labels = kSargTermLabels;
  return spec;
}

bool SearchRunning() { return TreeWalkDLL_GetCurrentPattern(TreeWalkDLL_GetTsqlTreeId(), nullptr) == 1; }

bool InClause(TSQL_ELT* term) {
  return TreeWalkDLL_ClimbUpToLabeledElt(term, kLabelWhere) != nullptr ||
         TreeWalkDLL_ClimbUpToLabeledElt(term, kLabelHaving) != nullptr;
}

// The element to report for the current term, or null when none is.
TSQL_ELT* ReportedElement(TSQL_ELT* term, int32_t sargClass) {
  // These terms are reported as they stand, without a search for a deeper one.
  if (sargClass == kSargUnqualified || (sargClass == kSargConstants && SARG_GetIfCste(term) != 0))
    return term;
  bool running = SearchRunning();
  SavedSearch saved;
  // Starting another search over a running one that could not be saved would lose it, so the term
  // goes unreported instead.
  if (running && !saved.ok()) return nullptr;
  int32_t searched = RunSearch(TermSearch("SARG_GetDeeper_Callback", TREEWALK_SEARCH_LABELS), term, true);
  // The outer search is put back before the result is looked at, so it can continue even when the
  // inner search failed.
  if (saved.ok()) saved.Restore();
  if (searched != 1) return nullptr;
  // Chooses among the sub-terms that SARG_GetDeeper_Callback collected during the search, so it
  // must come after it.
  TSQL_ELT* deepest = FindDeepestSonNonSargOfThisNonSarg(term);
  // The term itself already failed the constant test above, so only a sub-term of it may be
  // reported here.
  if (sargClass == kSargConstants && deepest == term) return nullptr;
  return deepest;
}

void AddFinding(TSQL_ELT* reported, int32_t sargClass, char* text) {
  if (!WriteTreeText(reported, text, kClauseTextBytes)) return;
  // An 81-character text keeps its first 77 characters and ends in "...", with the terminator
  // landing at index 80.
  if (std::strlen(text) > kQuotedTermLength) std::strcpy(text + kQuotedTermCut, "...");
  int32_t line = 0, column = 0;
  if (ReturnLeafColAndRow(TreeWalkDLL_Find1stLeaf(reported), &line, &column) != 1) return;
  // Classes not listed add no record, and W176 takes only the position, without the quoted text.
  switch (sargClass) {
    case kSargNegationIs:
      AddFormattedMessage(kMsgW174, line, column, text);
      break;
    case kSargConstants:
      AddFormattedMessage(kMsgW177, line, column, text);
      break;
    case kSargNot:
      AddFormattedMessage(kMsgW175, line, column, text);
      break;
    case kSargUnqualified:
      AddFormattedMessage(kMsgW176, line, column);
      break;
  }
}

}  // namespace

void FreeClauseTextForTesting() {
  SargState& sarg = Sarg();
  if (sarg.clauseText != nullptr) GlobalFree(sarg.clauseText);
  // Clearing the handle makes the next FindSargInATree allocate a new block instead of using the
  // freed one.
  sarg.clauseText = nullptr;
}

}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

// Answers 1 on every path, so the caller cannot tell a failure from a tree without findings. The
// text block is allocated on first use and kept for later calls.
int32_t FindSargInATree(TSQL_ELT* tree) {
  SargState& sarg = Sarg();
  if (sarg.clauseText == nullptr) sarg.clauseText = GlobalAlloc(GHND, kClauseTextBytes);
  if (sarg.clauseText == nullptr) {
    ShowErrorBox(kLowMemoryText);
    return 1;
  }
  bool running = SearchRunning();
  SavedSearch saved;
  if (running && !saved.ok()) {
    DrainHandlerErrors();
    return 1;
  }
  RunSearch(TermSearch("SARG_Callback", TREEWALK_SEARCH_LABELS | TREEWALK_SEARCH_FLAG), tree, true);
  if (saved.ok()) saved.Restore();
  DrainHandlerErrors();
  return 1;
}

// Handles one term of the outer search: -1 for an element that is no comparison term, 1 for a term
// outside WHERE and HAVING or once it has been handled. A null term is answered by the signal
// alone, 1 at the end and 0 otherwise.
int32_t SARG_Callback(TSQL_ELT* term, signed char signal) {
  if (term == nullptr) return signal == TREEWALK_SIGNAL_END ? 1 : 0;
  if (!IsSargTerm(term)) return -1;
  if (!InClause(term)) return 1;
  SargState& sarg = Sarg();
  // Sub-terms collected for the previous term must go first, or the deepest one could be picked
  // from the wrong term.
  sarg.sons.Empty();
  int32_t sargClass = SARG_GetIfSarg(term);
  if (sargClass < 0 || sargClass > kSargLastClass) {
    AddFormattedMessage(kMsgSargFailure);
    return 1;
  }
  if (sargClass == kSargIs) return 1;
  // Must be set before the call below, since both that function and the deeper callback read the
  // class from the shared state.
  sarg.currentClass = sargClass;
  FindAllSonsNonSargOfThisNonSarg(term);
  return 1;
}

// Collects a sub-term when its class equals that of the term being handled. For the constants
// class, joins and outer joins are left out as well. A collected sub-term answers 0, one passed
// over answers 1.
int32_t SARG_GetDeeper_Callback(TSQL_ELT* subTerm, signed char) {
  if (subTerm == nullptr) return 0;
  if (!IsSargTerm(subTerm)) return -1;
  int32_t sargClass = SARG_GetIfSarg(subTerm);
  int32_t currentClass = Sarg().currentClass;
  bool collected =
      currentClass == kSargConstants
          ? sargClass == kSargConstants && SARG_GetIfJoin(subTerm) == 0 && SARG_GetIfOuterJoin(subTerm) == 0
          : sargClass == currentClass;
  if (!collected) return 1;
  AddASonsNonSarg(subTerm);
  return 0;
}

// Relies on the current class that SARG_Callback has stored. The text block stays locked from
// before the nested search until the finding is added. If it cannot be locked, the search still
// runs but nothing is reported.
int32_t FindAllSonsNonSargOfThisNonSarg(TSQL_ELT* term) {
  SargState& sarg = Sarg();
  auto* text = sarg.clauseText != nullptr ? static_cast<char*>(GlobalLock(sarg.clauseText)) : nullptr;
  sarg.currentTerm = term;
  int32_t sargClass = sarg.currentClass;
  TSQL_ELT* reported = ReportedElement(term, sargClass);
  if (reported != nullptr && text != nullptr) AddFinding(reported, sargClass, text);
  if (text != nullptr) GlobalUnlock(sarg.clauseText);
  DrainHandlerErrors();
  return 1;
}

}  // extern "C"
