// Reading the labels, sons and leaf texts of tree elements.
#pragma once

#include <parsecore/labels.h>
#include <parsecore/packed_text.h>
#include <parsecore/tree_element.h>

#include <cstdint>
#include <string>

namespace codeaudit {

// The labels of the trees, by name.
namespace tsql = parsecore::label;

inline bool IsNodeOrList(const TSQL_ELT* element) {
  return element != nullptr && (element->kind == TSQL_NODE || element->kind == TSQL_LIST);
}

// The label of a node or list; 0 for a leaf or null.
inline uint32_t LabelOf(const TSQL_ELT* element) { return IsNodeOrList(element) ? element->value.label : 0; }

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
