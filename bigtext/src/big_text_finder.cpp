// Pattern searches of the replacement loops: memchr and memmem for exact
// matches, a bad-character skip search for matches without case.
#include "big_text_finder.h"

#include <emmintrin.h>

#include <cstring>

#include "big_text_frame.h"

namespace bigtext {

namespace {
unsigned char Fold(char c) { return static_cast<unsigned char>(AsciiUpper(c)); }
}  // namespace

Finder::Finder(const char* pattern, size_t length, bool folded)
    : pattern_(pattern), length_(length), folded_(folded) {
  const int32_t m = static_cast<int32_t>(length_);
  for (int32_t& entry : skip_) entry = m;
  for (int32_t k = 0; k + 1 < m; ++k) skip_[Key(pattern_[k])] = m - 1 - k;
}

unsigned char Finder::Key(char c) const { return folded_ ? Fold(c) : static_cast<unsigned char>(c); }

// The bytes between the first and the last, once those matched.
bool Finder::InnerMatches(const char* at) const {
  if (length_ > 16) return memcmp(at + 1, pattern_ + 1, length_ - 2) == 0;
  for (size_t k = 1; k + 1 < length_; ++k)
    if (at[k] != pattern_[k]) return false;
  return true;
}

bool Finder::MatchesAt(const char* at) const {
  if (!folded_) return memcmp(at, pattern_, length_) == 0;
  for (size_t k = 0; k < length_; ++k)
    if (Fold(at[k]) != Fold(pattern_[k])) return false;
  return true;
}

const char* Finder::Find(const char* from, const char* end) const {
  if (from >= end || static_cast<size_t>(end - from) < length_) return nullptr;
  if (folded_) return SkipSearch(from, end);
  const size_t n = static_cast<size_t>(end - from);
  if (length_ == 1) return static_cast<const char*>(memchr(from, pattern_[0], n));
  // Sixteen candidate starts at a time: those whose first and last bytes
  // both match are compared in full.
  const size_t m = length_;
  const __m128i first = _mm_set1_epi8(pattern_[0]);
  const __m128i last = _mm_set1_epi8(pattern_[m - 1]);
  const auto candidates = [&](size_t at) {
    const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at));
    const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + at + m - 1));
    return _mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atLast, last));
  };
  // The starts of one block whose candidate mask is `mask`, in order.
  const auto check = [&](size_t at, unsigned mask) -> const char* {
    for (; mask; mask &= mask - 1) {
      const char* start = from + at + __builtin_ctz(mask);
      if (InnerMatches(start)) return start;
    }
    return nullptr;
  };
  size_t i = 0;
  // Four blocks at a time; only a group that holds a candidate is looked into.
  for (; i + m - 1 + 64 <= n; i += 64) {
    const __m128i c0 = candidates(i), c1 = candidates(i + 16), c2 = candidates(i + 32),
                  c3 = candidates(i + 48);
    if (!_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3)))) continue;
    const __m128i blocks[4] = {c0, c1, c2, c3};
    for (size_t b = 0; b < 4; ++b)
      if (const char* found = check(i + 16 * b, static_cast<unsigned>(_mm_movemask_epi8(blocks[b]))))
        return found;
  }
  for (; i + m - 1 + 16 <= n; i += 16)
    if (const char* found = check(i, static_cast<unsigned>(_mm_movemask_epi8(candidates(i))))) return found;
  for (; i + m <= n; ++i)
    if (MatchesAt(from + i)) return from + i;
  return nullptr;
}

// Horspool: align the pattern's last byte and shift by the table entry of
// the text byte under it.
const char* Finder::SkipSearch(const char* from, const char* end) const {
  const unsigned char last = Key(pattern_[length_ - 1]);
  for (const char* at = from; static_cast<size_t>(end - at) >= length_;) {
    const unsigned char c = Key(at[length_ - 1]);
    if (c == last && MatchesAt(at)) return at;
    at += skip_[c];
  }
  return nullptr;
}

const char* Finder::FindLast(const char* from, const char* end) const {
  if (from >= end || static_cast<size_t>(end - from) < length_) return nullptr;
  for (const char* at = end - length_;; --at) {
    if (MatchesAt(at)) return at;
    if (at == from) return nullptr;
  }
}

size_t CountOccurrences(const Finder& finder, const char* from, const char* end) {
  size_t count = 0;
  while (const char* at = finder.Find(from, end)) {
    ++count;
    from = at + finder.length();
  }
  return count;
}

}  // namespace bigtext
