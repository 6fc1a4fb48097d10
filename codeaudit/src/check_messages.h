// Findings of the checks at a position or at an element's first leaf.
#pragma once

#include <parsecore/tree_element.h>

#include <cstdint>

#include "run_state.h"
#include "tree_calls.h"

namespace codeaudit {

// Adds message `id` at a line and column; false when it cannot be added.
inline bool AddMessageAt(unsigned id, int32_t line, int32_t column) {
  return AddFormattedMessage(id, line, column) == 1;
}

// The same at the element's first leaf; false when it has none.
inline bool AddMessageAtFirstLeaf(unsigned id, TSQL_ELT* element) {
  int32_t line, column;
  return FirstLeafPosition(element, &line, &column) && AddMessageAt(id, line, column);
}

}  // namespace codeaudit
