// Reading the sons and leaf texts of tree elements.
#pragma once

#include <parsecore/packed_text.h>
#include <parsecore/tree_element.h>

#include <string>

namespace codeaudit {

inline bool IsNodeOrList(const TSQL_ELT* element) {
  return element != nullptr && (element->kind == TSQL_NODE || element->kind == TSQL_LIST);
}

// Son `index` of a node or list; null when absent or out of range.
inline TSQL_ELT* Son(const TSQL_ELT* node, int32_t index) {
  if (!IsNodeOrList(node) || index < 0 || index >= node->u.node.sonCount) return nullptr;
  return node->u.node.sons[index];
}

// The text a leaf is written as; empty for a node or no element.
inline std::string LeafText(const TSQL_ELT* leaf) {
  if (leaf == nullptr || !parsecore::IsLeaf(leaf)) return {};
  char one[2];
  return std::string(parsecore::WrittenText(leaf, one));
}

}  // namespace codeaudit
