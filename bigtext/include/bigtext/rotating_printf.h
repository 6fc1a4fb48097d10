// Formatted text in the process's rotating result area, and the pointer
// picks that callers use on two search results.
#pragma once

#include <bigtext/bigtext_export.h>

extern "C" {

// printf into the rotating area; the result stays valid until about 256 KB
// of later results were formatted after it.
BIGTEXT_EXPORT char* _hstrprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The lower of two pointers, a NULL one counting as absent.
BIGTEXT_EXPORT char* _hstrmin(char* a, char* b);
// The higher of two pointers, a NULL one counting as absent.
BIGTEXT_EXPORT char* _hstrmax(char* a, char* b);

}  // extern "C"
