// Case conversion, comparison (signed 8-bit, ASCII case folding) and copying.
#pragma once

#include <bigtext/bigtext_export.h>

#include <cstdint>

extern "C" {

// Lower-cases the ASCII letters of `string` in place; returns it.
BIGTEXT_EXPORT char* _hstrlower(char* string);
// Upper-cases the ASCII letters of `string` in place; returns it.
BIGTEXT_EXPORT char* _hstrupper(char* string);
// Lower-cased copy (at most 511 characters) in a static buffer.
BIGTEXT_EXPORT char* _hstrlowerized(const char* string);
// Upper-cased copy (at most 511 characters) in a static buffer.
BIGTEXT_EXPORT char* _hstrupperized(const char* string);
// Difference of the first differing characters, 0 when equal.
BIGTEXT_EXPORT int _hstrcmp(const char* string1, const char* string2);
// As _hstrcmp on lower-cased characters.
BIGTEXT_EXPORT int _hstricmp(const char* string1, const char* string2);
// As _hstrcmp over at most `count` characters.
BIGTEXT_EXPORT int _hstrncmp(const char* string1, const char* string2, uint32_t count);
// As _hstricmp over at most `count` characters.
BIGTEXT_EXPORT int _hstrnicmp(const char* string1, const char* string2, uint32_t count);
// Position in `string1` of the first character that differs; NULL when equal.
BIGTEXT_EXPORT char* _hstrneq(const char* string1, const char* string2);
// Copies `src` with its terminator; returns `dest`.
BIGTEXT_EXPORT char* _hstrcpy(char* dest, const char* src);
// Copies at most `count` characters, zero-filling up to `count`; returns `dest`.
BIGTEXT_EXPORT char* _hstrncpy(char* dest, const char* src, uint32_t count);
// As _hstrncpy, correct also when the two areas overlap.
BIGTEXT_EXPORT char* _hsamestrncpy(char* dest, const char* src, uint32_t count);
// Copies `count` bytes forwards; returns `dest`.
BIGTEXT_EXPORT char* _hmemcpy(char* dest, const char* src, uint32_t count);
// Fills `count` bytes with `c`; returns `buffer`.
BIGTEXT_EXPORT char* _hmemset(char* buffer, char c, uint32_t count);

}  // extern "C"
