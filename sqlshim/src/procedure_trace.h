// Trace lines of stored-procedure calls: the call line of dbprocexec and
// the end line of dbprocend, built from the last traced procedure text.
#pragma once

#include <bigtext/grwstr.h>

#include <cstdarg>

#include "trace_text.h"

namespace sqlshim {

// The last traced call: its procedure text without blanks (the names of
// its OUTPUT parameters marked by '*' until the end line reports them),
// the OUTPUT parameters not reported yet and its connection.
struct ProcedureTrace {
  char copy[kCopySize] = "";
  int outputCount = 0;
  void* conn = nullptr;
};

// Builds the call line of a call of `textOrId` on `conn` with `pairs` into
// `line` and returns the text to trace (null for a null procedure). Reads
// at most one pair per parameter of the text.
const char* BuildCallLine(ProcedureTrace& last, CGrwStr& line, void* conn, const char* textOrId,
                          va_list pairs, bool withValues);

// Builds the end line of the last traced call, ended on `conn`, into `line`;
// null when the last traced procedure text was a placeholder. Reads at
// most one pair per OUTPUT parameter still to report, and none when `conn`
// is not the connection of the last traced call.
const char* BuildEndLine(ProcedureTrace& last, CGrwStr& line, void* conn, const void* status, int statusType,
                         va_list pairs);

}  // namespace sqlshim
