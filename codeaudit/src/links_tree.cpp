// Tree reading shared by the link and action collectors.
#include "links_tree.h"

#include <treewalk/treewalk.h>

#include <cstring>

#include "tree_calls.h"

namespace codeaudit {

// Gives the collectors uniform access to tree elements: items of a list or a lone element, their
// text, and label searches over a subtree. Counting items goes through the same walk as visiting
// them, so a lone element counts as item 1. The list iterator is opened with mode 1, advanced with
// mode 2 and closed with mode 0, and a null element visits nothing.
void ForEachItem(TSQL_ELT* element, const std::function<void(TSQL_ELT*)>& visit) {
  if (element == nullptr) return;
  if (element->kind != TSQL_LIST) {
    visit(element);
    return;
  }
  for (TSQL_ELT* item = TreeWalkDLL_IterateListSons(element, 1); item != nullptr;
       item = TreeWalkDLL_IterateListSons(element, 2)) {
    visit(item);
  }
  TreeWalkDLL_IterateListSons(element, 0);
}

TSQL_ELT* NthItem(TSQL_ELT* list, int32_t n) {
  TSQL_ELT* found = nullptr;
  int32_t index = 0;
  // The walk does not stop at the match, so the closing iterator call is still reached.
  ForEachItem(list, [&](TSQL_ELT* item) {
    if (++index == n) found = item;
  });
  return found;
}

ElementText::ElementText(TSQL_ELT* element) {
  text_[0] = '\0';
  if (element != nullptr) WriteTreeText(element, text_, sizeof text_);
}

bool CollectorSearch(TSQL_ELT* start, const char* callbackName, const uint32_t* labels, uint32_t label) {
  SearchSpec spec{callbackName};
  spec.labels = labels;
  spec.label = label;
  if (TreeWalkDLL_GetCurrentPattern(TreeWalkDLL_GetTsqlTreeId(), nullptr) == 1)
    return RunNestedSearch(spec, start) == 1;
  return RunSearch(spec, start, true) == 1;
}

void CopyCut(char* destination, const char* source, size_t limit) {
  size_t length = std::strlen(source);
  if (length > limit) length = limit;
  std::memcpy(destination, source, length);
  destination[length] = '\0';
}

}  // namespace codeaudit
