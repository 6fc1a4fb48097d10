// Navigation: leaves of a subtree, labelled elements, list items, depths and
// the leaf at a packed-text position.
#include <parsecore/packed_text.h>

#include <vector>

#include "tree_handler.h"

using parsecore::IsLeaf;
using namespace treewalk;

extern "C" {

// Moves through element trees by son and parent links and by the leaf and packed-piece walks of
// parsecore. The lookups keep no state between calls, except the list iteration, which stores its
// place per list in the tree handler. A search that finds nothing returns null, while the depth
// function returns 65535.
TSQL_ELT* TreeWalkDLL_Find1stLeaf(TSQL_ELT* element) { return TreeWalkDLL_FindNthLeaf(element, 1); }

TSQL_ELT* TreeWalkDLL_FindLastLeaf(TSQL_ELT* element) {
  while (element != nullptr && !IsLeaf(element)) {
    TSQL_ELT* last = nullptr;
    // The last son whose subtree holds a leaf.
    for (int32_t i = element->u.node.sonCount - 1; i >= 0 && last == nullptr; --i) {
      TSQL_ELT* son = element->u.node.sons[i];
      // A son without leaves is passed over; otherwise the descent could end in an empty branch
      // although an earlier son holds a leaf.
      if (son != nullptr && (IsLeaf(son) || TreeWalkDLL_Find1stLeaf(son) != nullptr)) last = son;
    }
    element = last;
  }
  return element;
}

// Counts from 1 in walk order; the false from the lambda stops the walk at the wanted leaf. With
// fewer than n leaves the result stays null.
TSQL_ELT* TreeWalkDLL_FindNthLeaf(TSQL_ELT* element, int32_t n) {
  if (n < 1) return nullptr;
  TSQL_ELT* found = nullptr;
  int32_t count = 0;
  parsecore::ForEachLeaf(element, [&](TSQL_ELT* leaf) {
    if (++count < n) return true;
    found = leaf;
    return false;
  });
  return found;
}

TSQL_ELT* TreeWalkDLL_Find1stMatchingElt(int32_t, int32_t, uint32_t label, int32_t, const char*,
                                         TSQL_ELT* element) {
  if (element == nullptr) return nullptr;
  std::vector<TSQL_ELT*> stack{element};
  while (!stack.empty()) {
    TSQL_ELT* top = stack.back();
    stack.pop_back();
    if (IsLeaf(top)) continue;
    if (top->value.label == label) return top;
    // Sons are pushed from right to left so that the leftmost is popped first, which makes the
    // result the first match in preorder.
    for (int32_t i = top->u.node.sonCount - 1; i >= 0; --i) {
      if (TSQL_ELT* son = top->u.node.sons[i]) stack.push_back(son);
    }
  }
  return nullptr;
}

// The climb includes the starting element when it is a node, but a leaf starts at its parent.
TSQL_ELT* TreeWalkDLL_ClimbUpToLabeledElt(TSQL_ELT* element, uint32_t label) {
  if (element != nullptr && IsLeaf(element)) element = element->parent;
  for (; element != nullptr; element = element->parent) {
    if (element->value.label == label) return element;
  }
  return nullptr;
}

// Step 1 starts at the first son, step 2 goes on after the stored place, and any other step
// forgets the place.
TSQL_ELT* TreeWalkDLL_IterateListSons(TSQL_ELT* list, int32_t step) {
  if (list == nullptr || IsLeaf(list)) return nullptr;
  // Asking for the tree id creates the handler if there is none, so the pointer is not null here.
  TreeHandler* handler = HandlerOf(TreeWalkDLL_GetTsqlTreeId());
  auto& places = handler->listPlaces;
  if (step != 1 && step != 2) {
    places.erase(list);
    return nullptr;
  }
  int32_t index = 0;
  if (step == 2) {
    auto place = places.find(list);
    if (place == places.end()) return nullptr;
    index = place->second + 1;
  }
  for (; index < list->u.node.sonCount; ++index) {
    TSQL_ELT* son = list->u.node.sons[index];
    if (son == nullptr) continue;
    places[list] = index;
    // Later sons are pairs (separator, item).
    if (index > 0 && !IsLeaf(son) && son->u.node.sonCount >= 2) return son->u.node.sons[1];
    return son;
  }
  // The end is stored as a place too, so a further step 2 starts beyond the last son and returns
  // null again.
  places[list] = list->u.node.sonCount;
  return nullptr;
}

// Counts parent links from lower up to upper: 0 for the same element, 1 for its parent. 65535 also
// stands for depths too large for the result.
uint16_t TreeWalkDLL_GetEltsDeltaDepth(const TSQL_ELT* upper, const TSQL_ELT* lower) {
  if (upper == nullptr || lower == nullptr) return 65535;
  uint32_t depth = 0;
  for (const TSQL_ELT* at = lower; at != nullptr; at = at->parent, ++depth) {
    if (at == upper) return depth < 65535 ? static_cast<uint16_t>(depth) : 65535;
  }
  return 65535;
}

TSQL_ELT* TreeWalkDLL_LeafFromTxtPtr(int32_t, TSQL_ELT* element, const char* textStart,
                                     const char* position) {
  if (element == nullptr || textStart == nullptr || position == nullptr || position < textStart)
    return nullptr;
  size_t target = static_cast<size_t>(position - textStart);
  TSQL_ELT* found = nullptr;
  parsecore::ForEachPackedPiece(element, [&](const parsecore::PackedPiece& piece) {
    // The position lies before this piece and after the previous one, so no leaf owns it. With
    // pieces at 0 to 6 and from 8 on, position 7 gives null.
    if (target < piece.offset) return false;
    if (target < piece.offset + piece.length) {
      found = piece.leaf;
      return false;
    }
    return true;
  });
  return found;
}

}  // extern "C"
