// State of the search-argument analysis while a term is handled: the term,
// its class, the collected sub-terms and the clause text buffer.
#pragma once

#include <parsecore/tree_element.h>
#include <win/kernel.h>

#include <cstddef>
#include <cstdint>

#include "element_access.h"
#include "global_table.h"

namespace codeaudit {

// Labels of the comparison terms, for the term and sub-term searches.
inline constexpr uint32_t kSargTermLabels[] = {tsql::kComparison, tsql::kBetween, tsql::kIn, tsql::kLike,
                                               TSQL_LABEL_END};
// A term counts only inside a WHERE or HAVING clause.
inline constexpr uint32_t kLabelWhere = tsql::kWhere;
inline constexpr uint32_t kLabelHaving = tsql::kHaving;

// Classes given by SARG_GetIfSarg.
enum SargClass : int32_t {
  kSargNegationIs = 0,
  kSargIs = 1,
  kSargConstants = 2,
  kSargNot = 3,
  kSargUnqualified = 4,
  kSargLastClass = kSargUnqualified
};

struct SargSon {
  TSQL_ELT* subTerm;
  uint16_t depth;  // levels below the current term
};

inline constexpr size_t kSargSonsStep = 100;
inline constexpr size_t kSargSonsMaximum = 3200;
inline constexpr size_t kClauseTextBytes = 32000;

struct SargState {
  TSQL_ELT* currentTerm = nullptr;
  int32_t currentClass = kSargIs;
  GlobalTable<SargSon> sons;
  HGLOBAL clauseText = nullptr;  // allocated by the first analysis and kept
};

SargState& Sarg();

// True for a node labelled as a comparison term.
bool IsSargTerm(const TSQL_ELT* element);

}  // namespace codeaudit
