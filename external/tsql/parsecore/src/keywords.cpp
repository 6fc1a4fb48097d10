// Keyword texts by code.
#include <parsecore/parsecore.h>

#include "keyword_table.h"

// Halves the range [low, high) until low is the first entry whose code is not below the wanted
// one; an unlisted code gives null.
extern "C" const char* ParsecoreDLL_Code_2_Keyword(uint32_t code) {
  constexpr size_t count = sizeof(parsecore::kKeywords) / sizeof(parsecore::kKeywords[0]);
  size_t low = 0, high = count;
  while (low < high) {
    size_t middle = (low + high) / 2;
    if (parsecore::kKeywords[middle].code < code)
      low = middle + 1;
    else
      high = middle;
  }
  return low < count && parsecore::kKeywords[low].code == code ? parsecore::kKeywords[low].text : nullptr;
}
