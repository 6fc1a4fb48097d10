// Comment blanking in T-SQL source: every comment character becomes a
// blank, so that each character keeps its position.
#pragma once

#include <linesift/linesift_export.h>
#include <win/types.h>

#include <cstdint>

extern "C" {

// Copies the zero-ended `source` to `destination` (as long, terminated)
// with "--" and "/*" comments blanked; quoted strings are copied as they
// stand. 0 for a "/*" comment that is not closed.
LINESIFT_EXPORT int ChangeWithoutComment(HWND window, const char* source, char* destination);
// The same over `length` characters: "--" comments only with `dashes`;
// with `strings` quoted strings and their quotes are blanked; with
// `delimiters` the "/*" and "*/" of a block comment are blanked too, else
// kept. A block comment open at the end gives 1, but a "/*" in the last two
// characters gives 0. The destination holds `length` characters; a zero
// follows only when the output is shorter.
LINESIFT_EXPORT int hChangeWithoutComment(HWND window, const char* source, char* destination, uint32_t length,
                                          int dashes, int strings, int delimiters);

}  // extern "C"
