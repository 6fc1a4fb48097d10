// Substring and byte-pattern searches, counts, and the in-place edits built
// on them: reverse, shift, insertion and swap.
#pragma once

#include <bigtext/bigtext_export.h>

#include <cstdint>

extern "C" {

// First occurrence of `string2` in `string1`, or NULL.
BIGTEXT_EXPORT char* _hstrstr(const char* string1, const char* string2);
// First occurrence, ASCII letters compared without case, or NULL.
BIGTEXT_EXPORT char* _hstristr(const char* string1, const char* string2);
// Last occurrence (highest start) of `string2` in `string1`, or NULL.
BIGTEXT_EXPORT char* _hstrrstr(const char* string1, const char* string2);
// Last occurrence, ASCII letters compared without case, or NULL.
BIGTEXT_EXPORT char* _hstrristr(const char* string1, const char* string2);
// First occurrence of `string2`, tried only where `anchor` of it occurs.
BIGTEXT_EXPORT char* _hlfcstrstr(char anchor, const char* string1, const char* string2);
// First occurrence of the `l2` bytes of `data2` among the `l1` bytes of
// `data1`; with `aligned`, only at multiples of `l2`.
BIGTEXT_EXPORT char* _hstrfind(const char* data1, int32_t l1, const char* data2, int32_t l2, int aligned);
// Last occurrence, as `_hstrfind` from the end.
BIGTEXT_EXPORT char* _hstrrfind(const char* data1, int32_t l1, const char* data2, int32_t l2, int aligned);
// Number of bytes equal to `c` (1 for the terminator).
BIGTEXT_EXPORT uint32_t _hstrccnt(const char* string, char c);
// Number of bytes equal to `c` among the first `n` characters.
BIGTEXT_EXPORT uint32_t _hstrnccnt(const char* string, uint32_t n, char c);
// Non-overlapping occurrences of `string2` in `string1`; -1 for an over-long text.
BIGTEXT_EXPORT int32_t _hstrstrcnt(const char* string1, const char* string2);
// Reverses `string` in place; returns it.
BIGTEXT_EXPORT char* _hstrrev(char* string);
// Moves the text at `string` by `offset` bytes inside its buffer, filling
// with `fill`; with `keepLength` the text keeps its length. Returns `string`.
BIGTEXT_EXPORT char* _hstrshift(char* string, int32_t offset, char fill, int keepLength);
// Inserts `src` in front of the contents of `dest`; returns `dest`.
BIGTEXT_EXPORT char* _hstrins(char* dest, const char* src);
// Exchanges two areas of text (a length of 0 is measured); TRUE when done.
BIGTEXT_EXPORT int _hstrswap(char* dest, uint32_t destLength, char* src, uint32_t srcLength);

}  // extern "C"
