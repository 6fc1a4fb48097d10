// Forward search that tests 32 text positions at a time (AVX2) for the
// pattern's first and last bytes and compares the rest only where both
// match. It finds the same lowest start as the skip-table scan and is much
// faster for short patterns, whose skips are short. Callers check that the
// processor has AVX2 first.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "big_text_skip_scan.h"

namespace bigtext {

template <class Fold>
bool SameFolded(const char* a, const char* b, int32_t count, Fold fold) {
  for (int32_t k = 0; k < count; ++k) {
    if (fold(a[k]) != fold(b[k])) return false;
  }
  return true;
}

// What a measuring forward search found: the lowest start (or NULL) and the
// length of the text, or a length above `limit` when the text is longer.
struct MeasuredFind {
  const char* found;
  uint64_t length;
};

// True when the processor runs the code below.
inline bool HasWideFilter() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}

// clang takes the target through an attribute on every function below.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

// The 32 bytes as they are.
inline __m256i FoldBlock(__m256i bytes, SameBytes) { return bytes; }

// The 32 bytes with the ASCII lower-case letters upper-cased.
inline __m256i FoldBlock(__m256i bytes, UpperAscii) {
  const __m256i shifted = _mm256_add_epi8(bytes, _mm256_set1_epi8(static_cast<char>(0x80 - 'a')));
  const __m256i lower = _mm256_cmpgt_epi8(_mm256_set1_epi8(static_cast<char>(0x80 + 26)), shifted);
  return _mm256_sub_epi8(bytes, _mm256_and_si256(lower, _mm256_set1_epi8(0x20)));
}

// Bit k set when the aligned block of 32 bytes at `at` holds a zero byte
// at k. The block may reach past the text (see below).
__attribute__((no_sanitize_address)) inline unsigned ZeroMask(const char* at) {
  const __m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
  return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256())));
}

// Bit k set when start i+k has the pattern's first and last bytes.
template <class Fold>
inline unsigned PairMask(const char* text, int64_t i, int32_t m, __m256i firsts, __m256i lasts, Fold fold) {
  const __m256i heads = FoldBlock(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i)), fold);
  const __m256i tails =
      FoldBlock(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i + m - 1)), fold);
  return static_cast<unsigned>(_mm256_movemask_epi8(
      _mm256_and_si256(_mm256_cmpeq_epi8(heads, firsts), _mm256_cmpeq_epi8(tails, lasts))));
}

// Lowest start of the pattern (m >= 2) in the zero-ended text, measuring
// the text in the same pass: the terminator is looked for in aligned blocks
// just ahead of the starts tested, so that no load leaves the text's pages
// and the measure costs no second pass over memory. The aligned loads may
// read the few bytes around the text that share its blocks, which the
// address checker would report, hence its exemption.
template <class Fold>
__attribute__((no_sanitize_address)) MeasuredFind FindMeasuring(const char* text, const char* pattern,
                                                                int32_t m, uint64_t limit, Fold fold) {
  constexpr int64_t kBlock = 32;
  const __m256i firsts = _mm256_set1_epi8(static_cast<char>(fold(pattern[0])));
  const __m256i lasts = _mm256_set1_epi8(static_cast<char>(fold(pattern[m - 1])));
  const uintptr_t misalign = reinterpret_cast<uintptr_t>(text) & (kBlock - 1);
  const char* block = text - misalign;
  // Terminators in the current block, the bytes before the text left out.
  unsigned ends = ZeroMask(block) & (0xFFFFFFFFu << misalign);
  int64_t known = kBlock - static_cast<int64_t>(misalign);  // bytes known to be no terminator
  int64_t i = 0;                                            // next start to test
  const char* found = nullptr;
  while (ends == 0) {
    for (; found == nullptr && i + m + kBlock - 1 <= known; i += kBlock) {
      for (unsigned mask = PairMask(text, i, m, firsts, lasts, fold); mask != 0; mask &= mask - 1) {
        const int64_t start = i + __builtin_ctz(mask);
        if (SameFolded(text + start + 1, pattern + 1, m - 2, fold)) {
          found = text + start;
          break;
        }
      }
    }
    if (found != nullptr || static_cast<uint64_t>(known) > limit) break;
    block += kBlock;
    ends = ZeroMask(block);
    known += kBlock;
  }
  if (ends != 0) {
    const int64_t length = (block - text) + __builtin_ctz(ends);
    for (; found == nullptr && i + m <= length; ++i) {
      if (SameFolded(text + i, pattern, m, fold)) found = text + i;
    }
    return {found, static_cast<uint64_t>(length)};
  }
  // Found before the end, or the text is longer than the limit: measure the rest.
  const uint64_t rest = static_cast<uint64_t>(block + kBlock - text);
  return {found, rest + __builtin_strlen(block + kBlock)};
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

}  // namespace bigtext
