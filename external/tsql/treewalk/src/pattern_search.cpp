// Pattern searches: installation, saving and giving back, and execution.
#include <faultlog/call_markers.h>
#include <parsecore/packed_text.h>
#include <win/kernel.h>

#include <cstring>
#include <vector>

#include "search_match.h"
#include "tree_handler.h"

// Keeps one installed pattern search per handler and runs it over a subtree. Installing checks the
// request and stores it; the current search can be copied out and put back later, which lets a
// caller nest another search. Execution walks the elements in preorder, asks SearchMatch about
// each one and reports to the callback by match, end and failure signals.
FAULTLOG_SOURCE_FILE();

namespace treewalk {
namespace {

// A bound on the elements one search visits, so that a damaged tree with a
// cycle ends as a failure.
constexpr size_t kMaxVisits = size_t{1} << 28;

// The checks and the callback lookup come before the store, so a failed installation leaves the
// earlier search in place.
int32_t Install(const char* function, int32_t treeId, HINSTANCE module, const char* callbackName,
                int32_t kind, uint32_t label, const uint32_t* labels, const uint32_t* labels2,
                const char* leafKinds) {
  TreeHandler* handler = HandlerOf(treeId);
  if (handler == nullptr) {
    TREEWALK_FAILURE(function, "bad tree id");
    return 0;
  }
  // The flag is masked out only for this check; the stored kind still carries it.
  int32_t base = kind & ~TREEWALK_SEARCH_FLAG;
  bool leaves = base == TREEWALK_SEARCH_LEAVES;
  if ((base != TREEWALK_SEARCH_LABELS && !leaves) ||
      (leaves && (leafKinds == nullptr || *leafKinds == '\0'))) {
    TREEWALK_FAILURE(function, "unknown search kind");
    return 0;
  }
  if (callbackName == nullptr || module == nullptr) {
    TREEWALK_FAILURE(function, "no callback");
    return 0;
  }
  auto callback = reinterpret_cast<TREEWALK_SearchCallback>(GetProcAddress(module, callbackName));
  if (callback == nullptr) {
    TREEWALK_FAILURE(function, "callback not exported by the module");
    return 0;
  }
  TREEWALK_PatternParms search{};
  search.kind = kind;
  // With a label set the single label is ignored, and SearchMatch reads the set instead.
  search.label = labels != nullptr ? TSQL_LABEL_END : label;
  // Only the pointers are kept, so the label arrays must stay alive and unchanged until the last
  // execution that uses them.
  search.labels = labels;
  search.labels2 = labels2;
  // The struct starts zeroed and one byte is left out of the copy, so the kinds stay terminated
  // even when a long list is cut.
  if (leafKinds != nullptr) std::strncpy(search.leafKinds, leafKinds, sizeof search.leafKinds - 1);
  search.module = module;
  search.callback = callback;
  handler->search = search;
  handler->searchInstalled = true;
  return 1;
}

}  // namespace
}  // namespace treewalk

using namespace treewalk;

extern "C" {

// A null state is allowed and merely asks whether a search is installed.
int32_t TreeWalkDLL_GetCurrentPattern(int32_t treeId, TREEWALK_PatternParms* state) {
  TreeHandler* handler = HandlerOf(treeId);
  if (handler == nullptr || !handler->searchInstalled) return 0;
  if (state != nullptr) *state = handler->search;
  return 1;
}

int32_t TreeWalkDLL_InstallPatternSearch(int32_t treeId, HINSTANCE module, const char* callbackName,
                                         int32_t kind, uint32_t label, int32_t, const char* leafKinds) {
  return Install("TreeWalkDLL_InstallPatternSearch()", treeId, module, callbackName, kind, label, nullptr,
                 nullptr, leafKinds);
}

int32_t TreeWalkDLL_InstallMultiplePatternsSearch(int32_t treeId, HINSTANCE module, const char* callbackName,
                                                  int32_t kind, const uint32_t* labels,
                                                  const uint32_t* labels2, const char* leafKinds) {
  // Without this test Install would take the null set as a one-label search for label 0.
  if (labels == nullptr && (kind & 0xff) == TREEWALK_SEARCH_LABELS) {
    TREEWALK_FAILURE("TreeWalkDLL_InstallMultiplePatternsSearch()", "no label set");
    return 0;
  }
  return Install("TreeWalkDLL_InstallMultiplePatternsSearch()", treeId, module, callbackName, kind, 0, labels,
                 labels2, leafKinds);
}

int32_t TreeWalkDLL_FinishPatternSearch(int32_t treeId) {
  TreeHandler* handler = HandlerOf(treeId);
  if (handler == nullptr) return 0;
  handler->searchInstalled = false;
  handler->search = TREEWALK_PatternParms{};
  return 1;
}

// Takes a state such as TreeWalkDLL_GetCurrentPattern gives. Only the callback is checked for
// null; kind and labels are stored as they come.
int32_t TreeWalkDLL_ReplacePattern(int32_t treeId, const TREEWALK_PatternParms* state) {
  TreeHandler* handler = HandlerOf(treeId);
  if (handler == nullptr || state == nullptr || state->callback == nullptr) return 0;
  handler->search = *state;
  handler->searchInstalled = true;
  return 1;
}

int32_t TreeWalkDLL_ExecuteSearchings(int32_t treeId, TSQL_ELT* element) {
  TreeHandler* handler = HandlerOf(treeId);
  if (handler == nullptr || !handler->searchInstalled) {
    TREEWALK_FAILURE("TreeWalkDLL_ExecuteSearchings()", "no search installed");
    return -1;
  }
  // The run keeps its own copy: callbacks may install searches of their own.
  const TREEWALK_PatternParms search = handler->search;
  if (element == nullptr) {
    TREEWALK_FAILURE("TreeWalkDLL_ExecuteSearchings()", "no element");
    search.callback(nullptr, TREEWALK_SIGNAL_FAILURE);
    return -1;
  }
  // The label set is read here once, so a callback that changes the array does not affect the
  // current run.
  const SearchMatch match(search);
  std::vector<TSQL_ELT*> stack{element};
  size_t visits = 0;
  while (!stack.empty()) {
    TSQL_ELT* top = stack.back();
    stack.pop_back();
    // The kind is tested before the element's other fields are used. The visit bound is
    // 268,435,456 elements.
    if (!KnownKind(top->kind) || ++visits > kMaxVisits) {
      TREEWALK_FAILURE("TreeWalkDLL_ExecuteSearchings()", "damaged tree");
      search.callback(nullptr, TREEWALK_SIGNAL_FAILURE);
      return -1;
    }
    // A callback result of -1 ends the run without an end signal. The element is read again after
    // the callback, and its later siblings may wait on the stack, so a callback must not free
    // them.
    if (match.Matches(top) && search.callback(top, TREEWALK_SIGNAL_MATCH) == -1) return -1;
    if (parsecore::IsLeaf(top)) continue;
    // Pushing from right to left makes the callback see the sons from left to right.
    for (int32_t i = top->u.node.sonCount - 1; i >= 0; --i) {
      if (TSQL_ELT* son = top->u.node.sons[i]) stack.push_back(son);
    }
  }
  search.callback(nullptr, TREEWALK_SIGNAL_END);
  return 1;
}

}  // extern "C"
