// Search-argument analysis: for each comparison term of the WHERE and
// HAVING clauses of a procedure, whether the server can use it as a search
// argument, with a finding (W174 to W177) at the innermost offending term.
#pragma once

#include <codeaudit/codeaudit_export.h>
#include <parsecore/tree_element.h>

#include <cstdint>

extern "C" {

// Analyses every comparison term of the tree; 1.
CODEAUDIT_EXPORT int32_t FindSargInATree(TSQL_ELT* tree);
// Search callback for one term: 1 goes on, -1 for an element that is no
// comparison term; at the end (null term) 1 after a completed search, else 0.
CODEAUDIT_EXPORT int32_t SARG_Callback(TSQL_ELT* term, signed char signal);
// Search callback collecting the sub-terms of the current term's class: 0
// after collecting one, 1 for another, -1 for an element that is no term.
CODEAUDIT_EXPORT int32_t SARG_GetDeeper_Callback(TSQL_ELT* subTerm, signed char signal);
// Finds the element to report for a term that is no search argument and
// adds the finding; 1.
CODEAUDIT_EXPORT int32_t FindAllSonsNonSargOfThisNonSarg(TSQL_ELT* term);
// The collected sub-term lying deepest below the current term (the first
// of equal depths), or `term` when none lies below it.
CODEAUDIT_EXPORT TSQL_ELT* FindDeepestSonNonSargOfThisNonSarg(TSQL_ELT* term);
// Collects a sub-term with its depth below the current term; 0 when the
// table cannot grow.
CODEAUDIT_EXPORT int32_t AddASonsNonSarg(TSQL_ELT* subTerm);
// Allocates the sub-term table (100 entries) or grows it by 100 entries up
// to 3,200; 0 on failure, after a message box.
CODEAUDIT_EXPORT int32_t AllocateSonsNonSargMemory(void);
// Frees the sub-term table.
CODEAUDIT_EXPORT void ReleaseSons(void);

}  // extern "C"

namespace codeaudit {

// Frees the clause text buffer that the first analysis of the process
// allocates and keeps, so that a test can start without one.
CODEAUDIT_EXPORT void FreeClauseTextForTesting();

}  // namespace codeaudit
