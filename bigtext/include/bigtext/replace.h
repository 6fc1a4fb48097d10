// In-place replacement, clean and purge.
#pragma once

#include <bigtext/bigtext_export.h>

#include <cstdint>

extern "C" {

// `maxLen` is the largest length the string may reach in its buffer
// (0xFFFFFFFF: no limit). A replacement that would pass it returns NULL.

// Replaces the first occurrence of `s1` by `s2`.
BIGTEXT_EXPORT char* _hstr1replace(char* string, const char* s1, const char* s2, uint32_t maxLen);
// Replaces every occurrence of `s1` by `s2`, left to right.
BIGTEXT_EXPORT char* _hstrNreplace(char* string, const char* s1, const char* s2, uint32_t maxLen);
// As _hstrNreplace, finding `s1` without regard to ASCII case.
BIGTEXT_EXPORT char* _hstriNreplace(char* string, const char* s1, const char* s2, uint32_t maxLen);
// As _hstrNreplace, finding `s1` through its rare character `c`.
BIGTEXT_EXPORT char* _hlfcstrNreplace(char c, char* string, const char* s1, const char* s2, uint32_t maxLen);
// As _hstrNreplace, only for occurrences standing as whole words between
// characters of `delimiters`.
BIGTEXT_EXPORT char* _hstrNreplace1(char* string, const char* s1, const char* s2, uint32_t maxLen,
                                    const char* delimiters);
// Replaces every occurrence of `s1` by one zero byte, splitting the string
// into consecutive zero-ended pieces.
BIGTEXT_EXPORT char* _hstrNby0replace(char* string, const char* s1);
// Cuts out every section from an `s1` to the next `s2`, keeping the markers
// that the flags name.
BIGTEXT_EXPORT char* _hstrclean(char* string, const char* s1, const char* s2, int keepOpening,
                                int keepClosing);
// Copy of the `separator`-separated `list` without the items that `words`
// names (the first of each, or every one with `all`); valid until the next
// call. Three NULL texts free the working buffers.
BIGTEXT_EXPORT char* _hstrpurge(const char* list, const char* words, const char* separator, int all);

}  // extern "C"
