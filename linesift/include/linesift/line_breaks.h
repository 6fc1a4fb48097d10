// Line breaks of T-SQL source: bare LF and bare CR turned into CR LF, and
// the count of lines.
#pragma once

#include <linesift/linesift_export.h>
#include <win/types.h>

#include <cstdint>

extern "C" {

// Copies the zero-ended `source` with each bare LF and each bare CR after
// the first character written as CR LF (a CR at the very end stays bare);
// the output is zero-ended. 0 when it would exceed 65,533 characters (the
// destination then holds the first 65,533 and a zero).
LINESIFT_EXPORT int ChangeWithCRLF(HWND window, const char* source, char* destination);
// The same over `length` characters; 0 as soon as the output reaches
// `limit` characters. The output is zero-ended within `limit` characters.
LINESIFT_EXPORT int hChangeWithCRLF(HWND window, const char* source, char* destination, uint32_t length,
                                    uint32_t limit);
// 1 for the first character, plus 1 for each later bare LF and each later
// CR not followed by LF; 0 for a length of 0.
LINESIFT_EXPORT uint32_t GetNbLine(const char* text, uint32_t length);

}  // extern "C"
