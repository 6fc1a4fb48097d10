// Word search in T-SQL source: outside quoted strings, or inside comment
// text. Positions are 1-based; 0 means not found.
#pragma once

#include <linesift/linesift_export.h>
#include <win/types.h>

#include <cstdint>

extern "C" {

// Position of the first case-blind occurrence of `word` outside quoted
// strings; with `wholeWord` it must stand between word delimiters. 0 when
// there is none, when either text is empty or when no memory can be had.
LINESIFT_EXPORT uint32_t FindWord(HWND window, const char* text, const char* word, int wholeWord);
// The same for texts of any size.
LINESIFT_EXPORT uint32_t hFindWord(HWND window, const char* text, const char* word, int wholeWord);
// The same inside comment text: quotes are not skipped and "-" and "*"
// also delimit a word in front.
LINESIFT_EXPORT uint32_t FindWordInComment(HWND window, const char* text, const char* word, int wholeWord);

}  // extern "C"
