// Bad-character skip tables and the forward and backward scans over them,
// shared by the substring searches, the byte-pattern searches and the count.
// A fold maps each byte before it is compared or looked up in a table.
#pragma once

#include <algorithm>
#include <cstdint>

namespace bigtext {

using SkipTable = int32_t[256];

// Bytes as they are.
struct SameBytes {
  unsigned char operator()(char c) const { return static_cast<unsigned char>(c); }
};

// ASCII letters upper-cased, every other byte as it is.
struct UpperAscii {
  unsigned char operator()(char c) const {
    unsigned char b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - ('a' - 'A')) : b;
  }
};

// Every entry m; then each byte of the pattern gets the distance from its
// last occurrence to the pattern's last position.
template <class Fold>
void BuildForwardTable(SkipTable table, const char* pattern, int32_t m, Fold fold) {
  std::fill(table, table + 256, m);
  for (int32_t k = 0; k < m; ++k) table[fold(pattern[k])] = m - 1 - k;
}

// Every entry m; then each byte of the pattern gets the index of its first
// occurrence.
template <class Fold>
void BuildBackwardTable(SkipTable table, const char* pattern, int32_t m, Fold fold) {
  std::fill(table, table + 256, m);
  for (int32_t k = m - 1; k >= 0; --k) table[fold(pattern[k])] = k;
}

// Lowest start of the pattern (m >= 1) in the n >= m bytes of text, or NULL.
// Compares from the pattern's end; a mismatch at pattern position j moves the
// text position by the larger of m-j and the table entry of the text byte.
template <class Fold>
const char* ScanForward(const char* text, int64_t n, const char* pattern, int32_t m, const SkipTable table,
                        Fold fold) {
  const unsigned char last = fold(pattern[m - 1]);
  int64_t i = m - 1;
  for (;;) {
    unsigned char c = fold(text[i]);
    if (c != last) {
      // The last pattern byte's entry is the only 0, so this always moves.
      i += table[c];
      if (i >= n) return nullptr;
      continue;
    }
    int64_t t = i - 1;
    int32_t j = m - 2;
    while (j >= 0 && fold(text[t]) == fold(pattern[j])) {
      --t;
      --j;
    }
    if (j < 0) return text + t + 1;
    i = t + std::max<int64_t>(m - j, table[fold(text[t])]);
    if (i >= n) return nullptr;
  }
}

// Highest start of the pattern (m >= 1) in the n >= m bytes of text, or NULL.
// Compares from the pattern's start; a mismatch at pattern position j moves
// the text position back by the larger of j+1 and the table entry.
template <class Fold>
const char* ScanBackward(const char* text, int64_t n, const char* pattern, int32_t m, const SkipTable table,
                         Fold fold) {
  int64_t i = n - m;
  int32_t j = 0;
  for (;;) {
    unsigned char c = fold(text[i]);
    if (c == fold(pattern[j])) {
      ++i;
      if (++j == m) return text + i - m;
      continue;
    }
    i -= std::max<int64_t>(j + 1, table[c]);
    if (i < 0) return nullptr;
    j = 0;
  }
}

}  // namespace bigtext
