// Entry points of the statement checks and the searches they run.
#include <codeaudit/statement_checks.h>
#include <treewalk/treewalk.h>

#include "check_messages.h"
#include "element_access.h"
#include "message_ids.h"
#include "run_state.h"
#include "statement_state.h"
#include "tree_calls.h"

namespace codeaudit {

// Starts node and text searches whose callbacks decide what to report. The check kind goes into
// the run state before a search begins, because the callbacks choose their check by it. Text
// searches also share the element and a failure flag through the one StatementState. Results are 1
// when the work ran, even with nothing found, and -1 when it failed.
StatementState& Statements() {
  static StatementState state;
  return state;
}

namespace {

constexpr uint32_t kDeclareLabel = tsql::kDeclare;
constexpr uint32_t kStarLabel = tsql::kStar;
constexpr uint32_t kIntoLabel = tsql::kInto;
constexpr int32_t kStarKind = 19;
constexpr int32_t kIntoKind = 26;
// Serves both callbacks: for a node it starts the "@@" searches, for a text it selects the
// message.
constexpr int32_t kDeclareKind = 8;

// Mode-12 search of `text` in the element's packed text with
// PatternFoundInTree; false when it did not run or a callback failed.
bool SearchEach(TSQL_ELT* element, const char* text) {
  StatementState& state = Statements();
  // PatternFoundInTree needs this element to turn a place in the packed text into a line and
  // column, so it is set before the search.
  state.current = element;
  state.textSearchFailed = false;
  char* ran = FindTextInTree(element, text, TREEWALK_FIND_EACH, "PatternFoundInTree", nullptr);
  // A non-null result says only that the search ran; a callback that failed is known through the
  // flag alone.
  return ran != nullptr && !state.textSearchFailed;
}

}  // namespace
}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

int32_t FindANodeInATree(int32_t kind, TSQL_ELT* element, uint32_t label, int32_t finish) {
  Run().checkKind = kind;
  return FindNodeInThisTree(element, label, finish);
}

int32_t SearchInATree(int32_t kind, TSQL_ELT* element, const char* text) {
  Run().checkKind = kind;
  return SearchInTree(element, text);
}

void VerifWithRecompile(int32_t, int32_t withRecompile) {
  if (withRecompile != 0) AddFormattedMessage(kMsgW10);
}

int32_t VerifyDeclareInTree(TSQL_ELT* element) {
  Run().checkKind = kDeclareKind;
  return VerifyDeclare(element);
}

int32_t FindNodeInThisTree(TSQL_ELT* element, uint32_t label, int32_t finish) {
  if (element == nullptr) return 1;
  SearchSpec spec{"NodeFoundInTree"};
  spec.label = label;
  return RunSearch(spec, element, finish != 0);
}

int32_t SearchInTree(TSQL_ELT* element, const char* text) {
  if (text == nullptr) return -1;
  return SearchEach(element, text) ? 1 : -1;
}

// The kind is left as the caller set it, so the same "." search serves several checks with
// different messages.
int32_t FindPointInThisTree(TSQL_ELT* element) { return SearchEach(element, ".") ? 1 : -1; }

int32_t VerifyDeclare(TSQL_ELT* element) { return FindNodeInThisTree(element, kDeclareLabel, 1); }

int32_t Find2AroInThisTree(TSQL_ELT* declare) {
  Run().checkKind = kDeclareKind;
  // The separator is part of the pattern, so "@@" inside a longer word is passed over. In "DECLARE
  // @a int,@@b int" the comma search finds @@b. Both searches run before their results are
  // combined, so a failure of the first does not hide what the second reports.
  bool afterBlank = SearchEach(declare, " @@");
  bool afterComma = SearchEach(declare, ",@@");
  return afterBlank && afterComma ? 1 : -1;
}

int32_t FindIfThisSelectWithStar(TSQL_ELT* node, int32_t son) {
  TSQL_ELT* list = Son(node, son);
  if (!IsNodeOrList(list)) return 1;
  Run().checkKind = kStarKind;
  return FindNodeInThisTree(list, kStarLabel, 0);
}

int32_t FindIfThisSelectWithIntoClause(TSQL_ELT* node) {
  TSQL_ELT* into = Son(node, 3);
  if (into == nullptr) return 1;
  // An absent INTO son passes, but a son that is not a node counts as a failure.
  if (into->kind != TSQL_NODE) return -1;
  Run().checkKind = kIntoKind;
  return FindNodeInThisTree(into, kIntoLabel, 0) < 0 ? -1 : 1;
}

}  // extern "C"
