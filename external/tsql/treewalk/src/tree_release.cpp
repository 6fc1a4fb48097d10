// Release of trees and node lists. The loaded parse is released through its
// lists, so that its lists and its tree may be released in any order.
#include <parsecore/packed_text.h>
#include <parsecore/tree_builder.h>

#include <vector>

#include "tree_handler.h"

using parsecore::FreeElement;
using parsecore::IsLeaf;
using parsecore::LoadedParse;

namespace treewalk {
namespace {

// The elements of a list were made one after the other, so the next ones
// mostly lie just past this one: they are asked for ahead of the walk,
// which would otherwise wait for each in turn.
void PrefetchAfter(const TSQL_ELT* element) {
  __builtin_prefetch(reinterpret_cast<const char*>(element) + 1024);
}

void FreeNodeList(TSQL_ELT* list) {
  while (list != nullptr) {
    PrefetchAfter(list);
    TSQL_ELT* next = list->next;
    FreeElement(list);
    list = next;
  }
}

void FreeSubtree(TSQL_ELT* root) {
  std::vector<TSQL_ELT*> stack{root};
  while (!stack.empty()) {
    TSQL_ELT* top = stack.back();
    stack.pop_back();
    if (!IsLeaf(top)) {
      for (int32_t i = 0; i < top->u.node.sonCount; ++i) {
        if (TSQL_ELT* son = top->u.node.sons[i]) stack.push_back(son);
      }
    }
    FreeElement(top);
  }
}

}  // namespace
}  // namespace treewalk

using namespace treewalk;

extern "C" {

int32_t TreeWalkDLL_DeleteTree(int32_t treeId, TSQL_ELT* root) {
  if (HandlerOf(treeId) == nullptr || root == nullptr) return 0;
  LoadedParse* parse = parsecore::FindParse(&LoadedParse::root, root);
  if (parse == nullptr) {
    FreeSubtree(root);
    return 1;
  }
  FreeNodeList(parse->nodeList);
  for (TSQL_ELT* leaf = parse->leafList; leaf != nullptr;) {
    PrefetchAfter(leaf);
    TSQL_ELT* next = leaf->next;
    FreeElement(leaf);
    leaf = next;
  }
  parse->root = parse->nodeList = parse->leafList = nullptr;
  parsecore::ForgetReleasedParses();
  return 1;
}

int32_t TreeWalkDLL_DelListOfTrees(int32_t treeId, TSQL_ELT* list) {
  if (HandlerOf(treeId) == nullptr || list == nullptr) return 0;
  for (TSQL_ELT* node = list; node != nullptr; node = node->next) {
    if (IsLeaf(node)) return 0;
  }
  // The root stays known, so that releasing the tree later frees only its leaves.
  if (LoadedParse* parse = parsecore::FindParse(&LoadedParse::nodeList, list)) parse->nodeList = nullptr;
  FreeNodeList(list);
  return 1;
}

}  // extern "C"
