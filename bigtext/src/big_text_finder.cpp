// Pattern searches of the replacement loops: memchr and memmem for exact
// matches, a bad-character skip search for matches without case.
#include "big_text_finder.h"

#include <cstring>

#include "big_text_frame.h"

namespace bigtext {

namespace {
unsigned char Fold(char c) { return static_cast<unsigned char>(AsciiUpper(c)); }
}  // namespace

Finder::Finder(const char* pattern, size_t length, bool folded)
    : pattern_(pattern), length_(length), folded_(folded) {
  if (!folded_) return;
  const int32_t m = static_cast<int32_t>(length_);
  for (int32_t& entry : skip_) entry = m;
  for (int32_t k = 0; k + 1 < m; ++k) skip_[Fold(pattern_[k])] = m - 1 - k;
}

bool Finder::MatchesAt(const char* at) const {
  if (!folded_) return memcmp(at, pattern_, length_) == 0;
  for (size_t k = 0; k < length_; ++k)
    if (Fold(at[k]) != Fold(pattern_[k])) return false;
  return true;
}

const char* Finder::Find(const char* from, const char* end) const {
  if (from >= end || static_cast<size_t>(end - from) < length_) return nullptr;
  const size_t n = static_cast<size_t>(end - from);
  if (!folded_) {
    if (length_ == 1) return static_cast<const char*>(memchr(from, pattern_[0], n));
    return static_cast<const char*>(memmem(from, n, pattern_, length_));
  }
  // Horspool: align the pattern's last byte and shift by the table entry of
  // the text byte under it.
  const unsigned char last = Fold(pattern_[length_ - 1]);
  for (const char* at = from; at + length_ <= end;) {
    const unsigned char c = Fold(at[length_ - 1]);
    if (c == last && MatchesAt(at)) return at;
    at += skip_[c] > 0 ? skip_[c] : 1;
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
