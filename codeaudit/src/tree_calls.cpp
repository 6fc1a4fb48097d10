// The tree-library call layer of codeaudit.
#include "tree_calls.h"

#include <parsecore/parsecore.h>

#include "run_state.h"

namespace codeaudit {
namespace {

// Turns tree library calls into searches with plain success results. A search is installed,
// executed and optionally finished, and one started from a callback is bracketed by saving and
// reinstalling the running search. Text searches work on the packed text of an element, and
// positions in that text are converted separately to lines and columns. The tree id is asked for
// at each call, not kept.
int32_t TreeId() { return TreeWalkDLL_GetTsqlTreeId(); }

bool Install(const SearchSpec& spec) {
  HINSTANCE module = spec.module != nullptr ? spec.module : Module();
  // A label set takes precedence: when it is given, `label` and `leafKinds` are not used.
  if (spec.labels != nullptr) {
    return TreeWalkDLL_InstallMultiplePatternsSearch(TreeId(), module, spec.callbackName, spec.kind,
                                                     spec.labels, nullptr, nullptr) != 0;
  }
  return TreeWalkDLL_InstallPatternSearch(TreeId(), module, spec.callbackName, spec.kind, spec.label, 0,
                                          spec.leafKinds) != 0;
}

}  // namespace

int32_t RunSearch(const SearchSpec& spec, TSQL_ELT* start, bool finish) {
  bool ok = Install(spec) && TreeWalkDLL_ExecuteSearchings(TreeId(), start) >= 0;
  // Without `finish` the search stays installed, which suits nested use, where Restore replaces
  // it.
  if (ok && finish) ok = TreeWalkDLL_FinishPatternSearch(TreeId()) != 0;
  DrainHandlerErrors();
  return ok ? 1 : -1;
}

// A result below 1 means that nothing was saved, and Restore then refuses to install the empty
// state.
SavedSearch::SavedSearch() { ok_ = TreeWalkDLL_GetCurrentPattern(TreeId(), &state_) >= 1; }

bool SavedSearch::Restore() { return ok_ && TreeWalkDLL_ReplacePattern(TreeId(), &state_) != 0; }

int32_t RunNestedSearch(const SearchSpec& spec, TSQL_ELT* start) {
  SavedSearch saved;
  if (!saved.ok()) {
    DrainHandlerErrors();
    return -1;
  }
  int32_t result = RunSearch(spec, start, false);
  // Runs even after a failed nested search, so the outer search can go on; a failed restore turns
  // a success into -1.
  if (!saved.Restore()) result = -1;
  DrainHandlerErrors();
  return result;
}

char* FindTextInTree(TSQL_ELT* element, const char* sought, int32_t mode, const char* callbackName,
                     char** packedText) {
  char* text = nullptr;
  int32_t tree = TreeId();
  int32_t length = ParsecoreDLL_Tree_2_PackedLength(tree, element);
  char* found = nullptr;
  // A negative length is a failure: no search runs, and both the result and the packed text come
  // back null.
  if (length >= 0) {
    found = TreeWalkDLL_FindTsqlString(tree, element, length, &text, Run().sortMap, sought, nullptr, nullptr,
                                       0, mode, Module(), callbackName);
  }
  if (packedText != nullptr) *packedText = text;
  DrainHandlerErrors();
  return found;
}

bool PositionInPackedText(TSQL_ELT* element, const char* textStart, const char* position, int32_t* line,
                          int32_t* column) {
  return ParsecoreDLL_RowColFromTxtPtr(TreeId(), element, textStart, position, line, column) == 1;
}

bool LeafPosition(const TSQL_ELT* leaf, int32_t* line, int32_t* column) {
  // Nodes and lists keep their sons in `u.node`, so the position fields of `u.leaf` are read only
  // for the remaining kinds.
  if (leaf == nullptr || leaf->kind == TSQL_NODE || leaf->kind == TSQL_LIST) return false;
  *line = leaf->u.leaf.line;
  *column = leaf->u.leaf.column;
  return true;
}

bool FirstLeafPosition(TSQL_ELT* element, int32_t* line, int32_t* column) {
  return LeafPosition(TreeWalkDLL_Find1stLeaf(element), line, column);
}

bool WriteTreeText(TSQL_ELT* element, char* output, size_t capacity) {
  if (output == nullptr || capacity == 0) return false;
  output[0] = '\0';
  if (TreeWalkDLL_StrWriteTree(TreeId(), output, capacity, element) != 1) {
    output[0] = '\0';
    return false;
  }
  // Guarantees an end even when the text fills the buffer: with 2048 bytes, index 2047 is
  // overwritten.
  output[capacity - 1] = '\0';
  return true;
}

}  // namespace codeaudit
