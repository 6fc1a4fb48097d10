// Forward search that tests 16 text positions at a time for the pattern's
// first and last bytes (SSE2) and compares the rest only at the positions
// where both match. It finds the same lowest start as the skip-table scan
// and is much faster for short patterns, whose skips are short.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "big_text_skip_scan.h"

namespace bigtext {

// The 16 bytes as they are.
inline __m128i FoldBlock(__m128i bytes, SameBytes) { return bytes; }

// The 16 bytes with the ASCII lower-case letters upper-cased.
inline __m128i FoldBlock(__m128i bytes, UpperAscii) {
  const __m128i shifted = _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
  const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(0x80 + 26)));
  return _mm_sub_epi8(bytes, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
}

template <class Fold>
bool SameFolded(const char* a, const char* b, int32_t count, Fold fold) {
  for (int32_t k = 0; k < count; ++k) {
    if (fold(a[k]) != fold(b[k])) return false;
  }
  return true;
}

// Filter of the 16 starts from `i`: bit k set when start i+k has the
// pattern's first and last bytes.
template <class Fold>
inline unsigned PairMask(const char* text, int64_t i, int32_t m, __m128i firsts, __m128i lasts, Fold fold) {
  const __m128i heads = FoldBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)), fold);
  const __m128i tails = FoldBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1)), fold);
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, firsts), _mm_cmpeq_epi8(tails, lasts))));
}

// What a measuring forward search found: the lowest start (or NULL) and the
// length of the text, or a length above `limit` when the text is longer.
struct MeasuredFind {
  const char* found;
  uint64_t length;
};

// Lowest start of the pattern (m >= 2) in the zero-ended text, measuring
// the text in the same pass: the terminator is looked for in aligned blocks
// just ahead of the starts tested, so that no load leaves the text's pages
// and the measure costs no second pass over memory. The aligned loads may
// read the few bytes around the text that share its blocks, which the
// address checker would report, hence its exemption.
template <class Fold>
__attribute__((no_sanitize_address)) MeasuredFind FindMeasuring(const char* text, const char* pattern,
                                                                int32_t m, uint64_t limit, Fold fold) {
  const __m128i zeros = _mm_setzero_si128();
  const __m128i firsts = _mm_set1_epi8(static_cast<char>(fold(pattern[0])));
  const __m128i lasts = _mm_set1_epi8(static_cast<char>(fold(pattern[m - 1])));
  const uintptr_t misalign = reinterpret_cast<uintptr_t>(text) & 15;
  const char* block = text - misalign;
  // Terminators in the current block, the bytes before the text left out.
  unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
                      _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zeros))) &
                  (0xFFFFu << misalign);
  int64_t known = 16 - static_cast<int64_t>(misalign);  // bytes of the text known to be no terminator
  int64_t i = 0;                                        // next start to test
  const char* found = nullptr;
  while (ends == 0) {
    for (; i + m + 15 <= known; i += 16) {
      unsigned mask = PairMask(text, i, m, firsts, lasts, fold);
      while (mask != 0) {
        const int64_t start = i + __builtin_ctz(mask);
        if (SameFolded(text + start + 1, pattern + 1, m - 2, fold)) {
          found = text + start;
          break;
        }
        mask &= mask - 1;
      }
      if (found != nullptr) break;
    }
    if (found != nullptr || static_cast<uint64_t>(known) > limit) break;
    block += 16;
    ends = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(block)), zeros)));
    known += 16;
  }
  if (ends != 0) {
    const int64_t length = (block - text) + __builtin_ctz(ends);
    for (; found == nullptr && i + m <= length; ++i) {
      if (SameFolded(text + i, pattern, m, fold)) found = text + i;
    }
    return {found, static_cast<uint64_t>(length)};
  }
  // Found before the end, or the text is longer than the limit: measure the rest.
  const uint64_t rest = static_cast<uint64_t>(block + 16 - text);
  return {found, rest + __builtin_strlen(block + 16)};
}

}  // namespace bigtext
