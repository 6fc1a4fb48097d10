// Trims, piecewise extraction, head and tail tests, quoting, replication
// and case patterns.
#pragma once

#include <bigtext/bigtext_export.h>

#include <cstdint>

extern "C" {

// Removes leading blanks in place; returns `string`.
BIGTEXT_EXPORT char* _hstrltrim(char* string);
// Removes trailing blanks in place; returns `string`.
BIGTEXT_EXPORT char* _hstrrtrim(char* string);
// Removes leading and trailing blanks in place; returns `string`.
BIGTEXT_EXPORT char* _hstrbtrim(char* string);
// Next piece of `string` between `header` and `footer`, ended in place; pass
// `string` on the first call, NULL afterwards, and `going` 0 to end.
BIGTEXT_EXPORT char* _hstrextract(char* string, const char* header, const char* footer, int going);
// TRUE when `string` begins with `head`.
BIGTEXT_EXPORT int _hstrishead(const char* string, const char* head, int caseSensitive);
// TRUE when `string` ends with `tail`.
BIGTEXT_EXPORT int _hstristail(const char* string, const char* tail, int caseSensitive);
// `q`, the string (at most 511 characters), `q`, in a static buffer.
BIGTEXT_EXPORT char* _hstrquoted(const char* string, char q);
// `open`, the string (at most 511 characters), `close`, in a static buffer.
BIGTEXT_EXPORT char* _hstrencapsulated(const char* string, char open, char close);
// The string without its enclosing `q` characters, in a static buffer.
BIGTEXT_EXPORT char* _hstrunquoted(char* string, char q);
// Length of `string` with its terminator.
BIGTEXT_EXPORT uint32_t _hstrsetlen(const char* string);
// `count` copies of `c` (0 to 255) in a static buffer.
BIGTEXT_EXPORT char* _hstrcreplicate(char c, int count);
// `count` copies of `s` (at most 255 characters in all) in a static buffer.
BIGTEXT_EXPORT char* _hstrreplicate(const char* s, int count);
// Bit pattern of the upper-case letters among the first 31 characters of `word`.
BIGTEXT_EXPORT uint32_t _hstrcase2val(const char* word);
// Gives `word` the capitalisation of `pattern` in place; returns `word`.
BIGTEXT_EXPORT char* _hstrval2case(char* word, uint32_t pattern);
// Placeholder: does nothing, returns 0.
BIGTEXT_EXPORT uint32_t _hstrcompress(char* string1, char* string2);
// Placeholder: does nothing, returns 0.
BIGTEXT_EXPORT uint32_t _hstrexpand(char* string1, char* string2);

}  // extern "C"
