// Text-field routines: trimming blanks (the space character only), the n-th
// token of a delimited list and the n-th top-level brace field of a record.
#pragma once

#include <gdikit/gdikit_export.h>
#include <mfc/string.h>

extern "C" {

// Removes trailing blanks in place; returns `text`.
GDIKIT_EXPORT char* Trim(char* text);
// Moves the text after its leading blanks to the start; returns `text`.
GDIKIT_EXPORT char* LTrim(char* text);
// Writes the n-th token of `text` (n of 1 or less: the first) split at runs of
// the `delimiters` characters into `out`, or the empty text when there are
// fewer tokens. `out` receives at most strlen(text) + 1 bytes.
GDIKIT_EXPORT void GetSubString(char* out, char* text, int n, char* delimiters);
// Sets `out` to the text inside the n-th top-level {...} field of `text`,
// nested braces included, or empty when there is no such closed field.
GDIKIT_EXPORT void GetBracketString(CString& out, CString& text, int n);
}

// Removes trailing blanks of the string; returns it.
GDIKIT_EXPORT CString& Trim(CString& text);
// Removes leading blanks of the string; returns it.
GDIKIT_EXPORT CString& LTrim(CString& text);
