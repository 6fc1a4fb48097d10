// Repeated searches of one pattern in one text, as the replacement loops
// make them: the pattern is prepared once per run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

#include "big_text_folds.h"
#include "big_text_pattern_search.h"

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
  size_t length_;
  std::variant<PatternSearch<SameBytes>, PatternSearch<UpperAscii>> search_;
};

// Number of non-overlapping occurrences in [from, end), leftmost first.
size_t CountOccurrences(const Finder& finder, const char* from, const char* end);

}  // namespace bigtext
