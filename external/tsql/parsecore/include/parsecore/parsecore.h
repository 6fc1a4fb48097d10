// The parser kernel: leaf positions, keyword texts, the default leaf
// writers that produce the packed text of a tree, positions in that text,
// and the release of leaf and comment lists.
//
// Packed text: the written leaves of a subtree (identifiers, keywords,
// constants, characters; never comments) separated by single blanks, except
// that no blank goes before ",", "." or ")", after "(", "." or ",", between
// a name or keyword and "(", nor on either side of a character leaf that
// touches its neighbour in the source. So "char(10)", "a.b", "DROP TABLE
// a,b..c" and "RAISERROR 20001 'x'" come out as written here; nothing trails.
#pragma once

#include <parsecore/parsecore_export.h>
#include <parsecore/tree_element.h>
#include <win/types.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// Line and column of the leaf's first character; non-zero on success, 0 for
// an element that carries no position.
PARSECORE_EXPORT int32_t ParsecoreDLL_GetLeaf1stCharPos(const TSQL_ELT* leaf, int32_t* line, int32_t* column);
// Line and column of the leaf's last character; non-zero on success.
PARSECORE_EXPORT int32_t ParsecoreDLL_GetLeafLastCharPos(const TSQL_ELT* leaf, int32_t* line,
                                                         int32_t* column);
// Upper-case text of a keyword code, or null for an unknown code.
PARSECORE_EXPORT const char* ParsecoreDLL_Code_2_Keyword(uint32_t code);
// This library's module, in which the default writers are found by name.
PARSECORE_EXPORT HINSTANCE ParsecoreDLL_GetDLLinstance(void);

// Default writers ('I' and 'e', 'K', 'C', 'X'): append the leaf's text with
// the packed-text blank rule, never past `capacity`.
PARSECORE_EXPORT void ParsecoreDLL_Append_SglId(char* output, TSQL_ELT* leaf, size_t capacity);
PARSECORE_EXPORT void ParsecoreDLL_Append_Keyword(char* output, TSQL_ELT* leaf, size_t capacity);
PARSECORE_EXPORT void ParsecoreDLL_Append_Cst(char* output, TSQL_ELT* leaf, size_t capacity);
PARSECORE_EXPORT void ParsecoreDLL_Append_SglCh(char* output, TSQL_ELT* leaf, size_t capacity);

// Length of the element's packed text (terminator not counted); -1 for no
// element.
PARSECORE_EXPORT int32_t ParsecoreDLL_Tree_2_PackedLength(int32_t treeId, const TSQL_ELT* element);
// Source line and column of `position` in the element's packed text that
// starts at `textStart`: within a leaf, the position of that character; on
// a blank, the position just after the leaf before it. 1 on success, 0 for
// a position outside the text or a bad argument.
PARSECORE_EXPORT int32_t ParsecoreDLL_RowColFromTxtPtr(int32_t treeId, const TSQL_ELT* element,
                                                       const char* textStart, const char* position,
                                                       int32_t* line, int32_t* column);

// Release the comment items chained from `list`, or the leaves chained
// from `list`; 1 on success, 0 when an element is not of the list's sort.
PARSECORE_EXPORT int32_t ParsecoreDLL_DelCommentList(TSQL_ELT* list);
PARSECORE_EXPORT int32_t ParsecoreDLL_DelListOfLeaves(TSQL_ELT* list);

}  // extern "C"
