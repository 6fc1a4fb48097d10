// Statement checks: dangerous or doubtful statements and clauses found by
// node searches (the host gives a check kind and a grammar label) and by
// text searches in the packed text (the host gives a check kind and a text).
#pragma once

#include <codeaudit/codeaudit_export.h>
#include <parsecore/tree_element.h>

#include <cstdint>

extern "C" {

// Sets the check kind and runs a node search for `label` under `element`;
// the search is finished when `finish` is non-zero. 1, or -1 on failure.
CODEAUDIT_EXPORT int32_t FindANodeInATree(int32_t kind, TSQL_ELT* element, uint32_t label, int32_t finish);
// Sets the check kind and searches `text` in the element's packed text. 1, or -1.
CODEAUDIT_EXPORT int32_t SearchInATree(int32_t kind, TSQL_ELT* element, const char* text);
// Adds W10 when the procedure was created WITH RECOMPILE (flag non-zero).
CODEAUDIT_EXPORT void VerifWithRecompile(int32_t ignored, int32_t withRecompile);
// Looks for local variables named like global ones in every DECLARE. 1, or -1.
CODEAUDIT_EXPORT int32_t VerifyDeclareInTree(TSQL_ELT* element);

// Node search for `label` with NodeFoundInTree; a null element gives 1.
CODEAUDIT_EXPORT int32_t FindNodeInThisTree(TSQL_ELT* element, uint32_t label, int32_t finish);
// Makes the element current and calls PatternFoundInTree for each
// occurrence of `text` in its packed text. 1, or -1.
CODEAUDIT_EXPORT int32_t SearchInTree(TSQL_ELT* element, const char* text);
// The same for every "." of the element's text (owner checks of drops).
CODEAUDIT_EXPORT int32_t FindPointInThisTree(TSQL_ELT* element);
// Finished node search for the DECLARE statements under the element.
CODEAUDIT_EXPORT int32_t VerifyDeclare(TSQL_ELT* element);
// Searches " @@" and ",@@" in a DECLARE statement's text (W40). 1, or -1.
CODEAUDIT_EXPORT int32_t Find2AroInThisTree(TSQL_ELT* declare);
// Looks for the star of a select list in the node's son `son` (check kind 19).
CODEAUDIT_EXPORT int32_t FindIfThisSelectWithStar(TSQL_ELT* node, int32_t son);
// Looks for an INTO clause in the node's son 3 (check kind 26).
CODEAUDIT_EXPORT int32_t FindIfThisSelectWithIntoClause(TSQL_ELT* node);

// Callbacks of the searches, found by name through the module handle.
CODEAUDIT_EXPORT int32_t NodeFoundInTree(TSQL_ELT* element, signed char signal);
CODEAUDIT_EXPORT int32_t PatternFoundInTree(char* occurrence, char* packedStart);

}  // extern "C"
