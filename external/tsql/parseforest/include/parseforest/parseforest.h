// The syntax-tree library: the parse result of a T-SQL text and the clean-up
// callback through which a client is told to drop the tree it holds. Errors
// of the library are recorded under the source key "parseforest".
#pragma once

#include <parsecore/tree_element.h>
#include <parseforest/parseforest_export.h>
#include <symstore/sym_store.h>
#include <win/types.h>

#include <cstdint>

extern "C" {

// The result of a parse. A client releases it with ParsecoreDLL_DelCommentList
// (CommentList), TreeWalkDLL_DeleteTree (TreeRoot; its leaves and nodes go
// with it), SymStoreDLL_Delete (ParseSymbols) and HeapKeepDLL_FreeMemoryHandler
// (each of ParseMemHandlers, whose balances are then 0).
typedef struct TSQLinfo {
  tbl_symb* ParseSymbols;  // every identifier of the text, @@-names included
  TSQL_ELT* TreeRoot;
  TSQL_ELT* CommentList;        // comment items, chained by u.leaf.comments
  TSQL_ELT* LeafList;           // leaves in text order, chained by next
  TSQL_ELT* TreeList;           // nodes and lists, chained by next
  int32_t ParseCode;            // PARSEFOREST_CODE_OK when the text was read to its end
  int32_t ParseSubCode;         // PARSEFOREST_SUBCODE_OK unless a syntax error was met
  int32_t ParseErrorFlag;       // non-zero after any error
  int32_t ParseErrorPos1;       // line of the error
  int32_t ParseErrorPos2;       // column of the error
  int32_t ParseErrorPos3;       // offset of the error in the text
  int32_t ParseMemHandlers[3];  // nodes, leaves and comments, names; -1 when none
} TSQLinfo;

enum {
  PARSEFOREST_CODE_OK = 32002,
  PARSEFOREST_CODE_SYNTAX = 32001,  // a syntax error; ParseSubCode PARSEFOREST_SUBCODE_SYNTAX
  // No text, no memory or a version outside 1-5 (ParseSubCode
  // PARSEFOREST_SUBCODE_FAILED), or a text nested too deeply
  // (PARSEFOREST_SUBCODE_TOO_DEEP, at the construct past the limit).
  PARSEFOREST_CODE_FAILED = 32000,
  PARSEFOREST_SUBCODE_OK = -5,
  PARSEFOREST_SUBCODE_SYNTAX = 1,
  PARSEFOREST_SUBCODE_FAILED = 2,
  PARSEFOREST_SUBCODE_TOO_DEEP = 3
};

// The grammar element of ParseForestDLL_CheckTextSyntax: a value standing alone.
#define PARSEFOREST_ELEMENT_VALUE 407

// Parses `length` bytes of `text` in the dialect of the T-SQL version (1
// 4.2-4.9x, 2 System 10, 3 Microsoft 6.0, 4 System 11, 5 Microsoft 6.5;
// another version is refused) into `info`: a whole CREATE PROCEDURE or
// CREATE TRIGGER text, or a batch of statements (root 2202). The installed
// clean-up callback runs first. On an error nothing is kept: the lists and
// handlers are empty and the codes and the error's line, column and offset
// tell what happened. Parentheses, function calls, sub-queries, NOTs, signs
// and statements in IF, WHILE and blocks may nest 300 levels deep. A UTF-8
// byte-order mark at the start is skipped (lines and columns count from the
// text after it, offsets are the text's); LF, CR LF and a lone CR each end
// a line; a NUL byte inside a string, a quoted or bracketed name or a
// comment is a syntax error at the NUL. The remaining arguments are
// accepted and not used. 1 on success, 0 otherwise.
PARSEFOREST_EXPORT int32_t ParseForestDLL_AnalyzeTSQL(int32_t tsqlVersion, TSQLinfo* info, HWND window,
                                                      int32_t reserved, const char* text, uint32_t length,
                                                      int32_t mode1, int32_t mode2, int32_t mode3,
                                                      int32_t mode4, int32_t mode5, int32_t mode6,
                                                      int32_t mode7);
// Checks a text against a grammar element (407: a value). 1 when it is
// one; 0 otherwise, with the error's line, column and offset in the first
// three outputs (-1 when there is none) and the length read in the fourth.
// Any output may be null. Nothing is kept; a version outside 1-5 is refused.
PARSEFOREST_EXPORT int32_t ParseForestDLL_CheckTextSyntax(uint32_t element, const char* text,
                                                          int32_t tsqlVersion, int32_t* errorLine,
                                                          int32_t* errorColumn, int32_t* errorOffset,
                                                          int32_t* length);

// The clean-up callback: no arguments, no result.
typedef void (*PARSEFOREST_CleanupFct)(void);

// Installs the clean-up callback found by its export name in the module;
// two nulls uninstall it. Non-zero on success, 0 when the name is not
// exported by the module.
PARSEFOREST_EXPORT int32_t ParseForestDLL_InstallR7AvoCleanupFct(HINSTANCE module, const char* exportName);

}  // extern "C"

namespace parseforest {

// Calls the installed clean-up callback, if any, so that its client drops
// the tree it holds; done before a new tree is built.
PARSEFOREST_EXPORT void DropClientTree();
// Empties a parse result without releasing anything: no lists, no table,
// handlers -1, codes cleared.
PARSEFOREST_EXPORT void ResetInfo(TSQLinfo* info);
// Records a parse failure under the source key "parseforest".
PARSEFOREST_EXPORT void RecordParseError(int line, const char* function, const char* message);

}  // namespace parseforest
