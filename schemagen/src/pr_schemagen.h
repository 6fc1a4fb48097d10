// The script writer, the batch runner and the trace printers (the
// PR_SCHEMAGEN source file).
#pragma once

#include <cstdint>

namespace schemagen {

// Size of the line buffer shared by every writer of schemagen.
constexpr uint32_t kScriptLineSize = 65520;

// The line buffer into which generators format one script line.
char* ScriptLine();

// Writes one piece of script: 1 written, 0 nothing to write, -1 the write
// failed (message 7 recorded; writing goes on).
int32_t APPEND(int32_t file, const char* text);
// Writes `text` followed by CR LF; results as APPEND.
int32_t APPEND_CRLF(int32_t file, const char* text);
// Writes the run of schemagen's strings from `firstId` up to its "<<EOF>>"
// line: 1, or 0 with message 21 for a missing line.
int32_t Common_ApndSetOfStr(int32_t file, int32_t firstId);
// True when a write failed since the last call; clears the flag.
bool TakeWriteFailure();

// Bytes written since the last "go" line.
uint32_t Common_GetGapFromLastGO();
void Common_SetGapFromLastGO(uint32_t gap);
void Common_AddGapFromLastGO(uint32_t bytes);

// Keeps a BEGIN block from staying empty across pieces.
void CorrectScriptErrors(int32_t file, const char* text);
// The text without its comments, in a buffer valid until the next call.
const char* Common_RemoveComments(const char* text);
// Resets the comment state and the block-end flag (for tests and the
// script's header part).
void ResetWriterState();

// 1 when `name` has the form the server gives the constraints it names
// itself, 0 when not, -1 for bad arguments.
int32_t Common_IsTSQLConstraintGeneratedName(int32_t version, const char* name, const char* table,
                                             const char* column);
// The argument text that follows a datatype's name in "sp_addtype", in a
// buffer valid until the next call; NULL for a NULL or empty type.
const char* Common_MakeUDTDescription(const char* type, int32_t length, int32_t precision, int32_t scale,
                                      int32_t nullable, int32_t identity);
// The lock list: 'R' empties it; '+' and '-' record a lock or an unlock.
int32_t Common_AddOrDropLockInList(char op, char kind, const char* name);
// The lock list's text.
const char* LockListText();
// Gives back the lock list's storage.
void DiscardLockList();

// sqlshim's trace function form: prints database changes, batches,
// requests and procedure calls to the host's output function.
void Common_SqlTraceCallback(uint32_t kind, void* connection, const char* text);

}  // namespace schemagen
