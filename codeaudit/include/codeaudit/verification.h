// A verification run: the host's findings buffer of fixed-width records,
// their order and the closing summary.
//
// Calling order: InitVerification; any checks; ReturnErrBuffer. Each record
// is 220 characters (the message, blanks, CR LF); the buffer is the records
// one after another, ended by a zero byte. One run at a time per process.
#pragma once

#include <codeaudit/codeaudit_export.h>

#include <cstdint>

extern "C" {

// Starts a run on `buffer` (empty, at least 65,001 bytes) with the server's
// sort map (null for none), the case flag (non-zero: names compare
// case-blind) and the SELECT-star and SELECT-INTO options.
CODEAUDIT_EXPORT void InitVerification(void* sortMap, int ignoreCase, char* buffer, int selectStarOption,
                                       int selectIntoOption);
// Appends `text` (ending with "\r\n") as one record; 1 added, 0 when too
// long (after a ">220!!" box) or when the buffer is full.
CODEAUDIT_EXPORT int AddErrorMessage(char* text);
// Adds message `id` formatted with the leaf's line and column (-1 for a
// leaf without a position).
CODEAUDIT_EXPORT void SetMessage(unsigned id, void* leaf);
// Line and column of a leaf of kind 'C', 'I', 'K' or 'X'; 1, or -1 (a null
// leaf writes nothing, another kind writes -1 to both).
CODEAUDIT_EXPORT int ReturnLeafColAndRow(void* leaf, int32_t* line, int32_t* column);
// Value of the decimal digits at the start of `text`; 0 when there are none.
CODEAUDIT_EXPORT unsigned MakeNumber(char* text);
// Sorts the records of the run by line, column and kind.
CODEAUDIT_EXPORT void tri(void);
// Order of two records: line, then column, then warnings before errors by
// number.
CODEAUDIT_EXPORT int QsortCompare(const void* first, const void* second);
// Ends the run: sorts the records, adds the summary for `objectName` and
// leaves no line break at the end of the buffer.
CODEAUDIT_EXPORT void ReturnErrBuffer(char* unused, char* objectName);

}  // extern "C"
