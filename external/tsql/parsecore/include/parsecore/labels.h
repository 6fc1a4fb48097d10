// Grammar labels that the parser libraries themselves look at. The whole
// table, with son layouts, is LABELS.md in external/tsql.
#pragma once

#include <cstdint>

namespace parsecore {

// Comparison terms of WHERE and HAVING clauses.
constexpr uint32_t kLabelComparison = 9110;  // 0 left, 1 operator (an X leaf, or 9119), 2 right
constexpr uint32_t kLabelBetween = 9111;     // 0 operand, 1 NOT, 2 BETWEEN, 3 low, 4 AND, 5 high
constexpr uint32_t kLabelIn = 9112;          // 0 operand, 1 NOT, 2 IN, 3 value list or sub-query
constexpr uint32_t kLabelLike = 9113;  // 0 operand, 1 NOT, 2 LIKE, 3 pattern, 4 ESCAPE, 5 escape character
constexpr uint32_t kLabelOperator = 9119;  // the two character leaves of a comparison operator
constexpr uint32_t kLabelSubQuery = 9120;  // "(" SELECT ... ")"

}  // namespace parsecore
