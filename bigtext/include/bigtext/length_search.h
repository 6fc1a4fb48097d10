// Length, character search and concatenation.
#pragma once

#include <bigtext/bigtext_export.h>

#include <cstdint>

extern "C" {

// Number of bytes before the terminator.
BIGTEXT_EXPORT uint32_t _hstrlen(const char* string);
// Pointer to the terminator.
BIGTEXT_EXPORT char* _hstreos(const char* string);
// First occurrence of `c` (the terminator for 0), NULL if absent.
BIGTEXT_EXPORT char* _hstrchr(const char* string, char c);
// As _hstrchr, ASCII letters compared without case.
BIGTEXT_EXPORT char* _hstrichr(const char* string, char c);
// The n-th occurrence of `c` from the start (the first is 1); NULL when fewer.
BIGTEXT_EXPORT char* _hstrNthchr(const char* string, uint32_t n, char c);
// Last occurrence of `c` (the terminator for 0), NULL if absent.
BIGTEXT_EXPORT char* _hstrrchr(const char* string, char c);
// As _hstrrchr, ASCII letters compared without case.
BIGTEXT_EXPORT char* _hstrrichr(const char* string, char c);
// The n-th occurrence of `c` from the end (the last is 1); NULL when fewer.
BIGTEXT_EXPORT char* _hstrNthrchr(const char* string, uint32_t n, char c);
// Appends `src` to `dest`; returns `dest`.
BIGTEXT_EXPORT char* _hstrcat(char* dest, const char* src);
// Appends at most `count` characters of `src`, always terminating `dest`.
BIGTEXT_EXPORT char* _hstrncat(char* dest, const char* src, uint32_t count);

}  // extern "C"
