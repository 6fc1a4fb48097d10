// The in-place replacement loop shared by the replace family.
#pragma once

#include <cstddef>
#include <cstdint>

#include "big_text_finder.h"

namespace bigtext {

constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
constexpr size_t kEveryOccurrence = SIZE_MAX;
// A length the replacement measures in its first pass.
constexpr size_t kUnknownLength = SIZE_MAX;

// Which characters end a whole word: 1 for word characters, 0 for the
// delimiters and the terminator.
struct WordTable {
  explicit WordTable(const char* delimiters);
  unsigned char isWordChar[256];
};

// One run of replacements of the occurrences of `finder`'s pattern in
// `string` (of `length` characters) by the `replacementLength` bytes of
// `replacement`, at most `maxCount` of them, left to right, the inserted
// text never searched again. With `words`, only occurrences bounded by
// delimiters or the string's ends count. When the string would grow beyond
// `maxLen` the occurrences before that one are replaced and NULL returned.
// The bytes that a shrinking text frees up to its old terminator become zero.
// `length` (kUnknownLength when not known yet) follows the text's length.
char* ReplaceOccurrences(char* string, size_t& length, const Finder& finder, const char* replacement,
                         size_t replacementLength, uint32_t maxLen, size_t maxCount, const WordTable* words);

// _hstrNreplace (without `delimiters`) or _hstrNreplace1 on a string whose
// length the caller knows; `length` follows the edits.
char* ReplaceEvery(char* string, size_t& length, const char* s1, const char* s2, uint32_t maxLen,
                   const char* delimiters);

}  // namespace bigtext
