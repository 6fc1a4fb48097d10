// The debugged code's cursors: the debugger's picture of those it
// declares, opens, closes and deallocates, the re-declaration of cursors
// whose DECLARE refers to variables, and the deallocations and hand-over
// when an object ends.
#pragma once

#include <parsecore/tree_element.h>
#include <procstep/procstep.h>

#include <cstdint>
#include <string>

namespace procstep {

// Message numbers of the cursor code.
enum CursorMessage : int {
  kMsgBadVersionForCall = 26,
  kMsgDeallocateNotFoundSybase = 111,
  kMsgDeallocateNotFound = 112,
  kMsgOpenNotFoundSybase = 113,
  kMsgOpenNotFound = 114,
  kMsgCloseNotFoundSybase = 115,
  kMsgCloseNotFound = 116,
  kMsgAlreadyOpen = 117,
  kMsgNotOpenYet = 118,
  kMsgDuplicateCursorSybase = 119,
  kMsgDuplicateCursor = 120,
  kMsgPoundCursor = 133,
};

// Capacity of the cursor name read from the tree and of the marked
// declaration, terminators included.
constexpr size_t kCursorNameSize = 40;
constexpr size_t kDeclarationTextSize = 65536;

// Bookkeeping of the cursor statements under the node (null: the whole
// loaded tree), run before the statement is written (DEALLOCATE after): 1,
// or 0 (33 for no record; the step fails).
int32_t QVdbg_SQL_x_CursorsDeclare(sQVDBG* record, TSQL_ELT* node);
int32_t QVdbg_SQL_x_CursorsOpen(sQVDBG* record, TSQL_ELT* node);
int32_t QVdbg_SQL_x_CursorsClose(sQVDBG* record, TSQL_ELT* node);
int32_t QVdbg_SQL_x_CursorsDeallocate(sQVDBG* record, TSQL_ELT* node);

// The cursor's DECLARE with the current values of the holder's variables
// (and of the @@-globals of `globals` when given) in place of the marks,
// named by the alias when given: the library's work text, valid until the
// next call, or null (33, 16). A text beyond 65,535 characters records 23
// and is returned as far as it was replaced.
char* QVdbg_DeclareCursorWithVars(sQVDBG* holder, sQVDBG* globals, const char* name, const char* alias);
// Appends to the record's before code the re-declaration of every cursor
// with variables that is not open, in the record and its callers: 1, or 0.
int32_t QVdbg_DeclareAllCursorsWithVar(sQVDBG* record);

// Appends to the finish code the deallocation of the object's cursors
// (mode 0 at a start, 1 at the end; on Microsoft servers the end hands
// them to the caller instead): 1, or 0 (33, 17, 40, 16).
int32_t QVdbg_BuildCursorsCleanupCode(sQVDBG* record, char** text, int32_t mode);
// Hands the ending object's cursors that the caller does not see over to
// the caller, re-declaring those with variables with their last values;
// `text` gets the ending record's finish code, or null: 1, or 0.
int32_t QVdbg_HandleTrailingCursors(sQVDBG* caller, sQVDBG* ending, char** text);

// The line that deallocates the cursor on a server of the version, by its
// alias when it has one.
std::string CursorDeallocation(int32_t tsqlVersion, const char* name, const char* alias);
// The symbol's alias when it has a usable one, else null.
const char* UsableAlias(sQVDBG* holder, const char* name);

}  // namespace procstep
