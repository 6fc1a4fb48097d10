// Byte weights of the search filter: rough frequencies in SQL scripts,
// sources and prose. Only their order matters.
#include "big_text_pattern_search.h"

namespace bigtext {

unsigned ByteWeight(unsigned char c) {
  if (c == ' ') return 200;
  if (c >= 'a' && c <= 'z') {
    static const unsigned char kLower[26] = {80, 16, 30, 40, 120, 22, 20, 50, 75, 2,  8, 40, 25,
                                             70, 75, 20, 2,  60,  65, 90, 30, 10, 18, 3, 18, 2};
    return kLower[c - 'a'];
  }
  if (c >= 'A' && c <= 'Z') return 12;
  if (c >= '0' && c <= '9') return 12;
  switch (c) {
    case '\n':
    case '\r':
    case '\t':
      return 30;
    case ',':
    case '.':
    case '(':
    case ')':
    case '_':
    case '\'':
    case '=':
    case ';':
      return 10;
  }
  return c >= 0x21 && c < 0x7F ? 4 : 1;
}

}  // namespace bigtext
