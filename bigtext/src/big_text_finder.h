// Repeated searches of one pattern in one text, as the replacement loops
// make them: the pattern is prepared once per run.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bigtext {

class Finder {
 public:
  // `pattern` holds `length` bytes (at least 1); `folded` compares ASCII
  // letters without case.
  Finder(const char* pattern, size_t length, bool folded);

  // First occurrence lying wholly inside [from, end), or NULL.
  const char* Find(const char* from, const char* end) const;
  // Last occurrence lying wholly inside [from, end), or NULL.
  const char* FindLast(const char* from, const char* end) const;

  size_t length() const { return length_; }

 private:
  bool MatchesAt(const char* at) const;
  bool InnerMatches(const char* at) const;
  unsigned char Key(char c) const;
  const char* SkipSearch(const char* from, const char* end) const;

  const char* pattern_;
  size_t length_;
  bool folded_;
  int32_t skip_[256];  // bad-character shifts (over folded bytes when folded)
};

// Number of non-overlapping occurrences in [from, end), leftmost first.
size_t CountOccurrences(const Finder& finder, const char* from, const char* end);

}  // namespace bigtext
