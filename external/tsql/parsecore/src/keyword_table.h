// Keyword codes and their texts, in code order, from the keyword list.
#pragma once

#include <parsecore/keywords.h>

#include <cstdint>

namespace parsecore {

struct KeywordEntry {
  uint32_t code;
  const char* text;
};

inline constexpr KeywordEntry kKeywords[] = {
#define PARSECORE_KEYWORD_ENTRY(word, code) {code, #word},
    PARSECORE_KEYWORDS(PARSECORE_KEYWORD_ENTRY)
#undef PARSECORE_KEYWORD_ENTRY
};

// The binary search by code wants the list in code order.
constexpr bool InCodeOrder() {
  for (size_t i = 1; i < sizeof(kKeywords) / sizeof(kKeywords[0]); ++i) {
    if (kKeywords[i - 1].code >= kKeywords[i].code) return false;
  }
  return true;
}
static_assert(InCodeOrder(), "keywords in code order");

}  // namespace parsecore
