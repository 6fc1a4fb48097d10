// Repeated searches of one pattern in one text, as the replacement loops
// make them: the pattern is prepared once per run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

  // Calls `onFound` (returning whether to go on) with each occurrence in
  // [from, end) that does not overlap the one before, from the left.
  template <class OnFound>
  void ForEach(const char* from, const char* end, OnFound onFound) const;

  // ForEach over the zero-ended text at `from`, measured in the same pass;
  // its terminator.
  template <class OnFound>
  const char* ForEachMeasuring(const char* from, OnFound onFound) const;

  size_t length() const { return length_; }

 private:
  size_t length_;
  std::variant<PatternSearch<SameBytes>, PatternSearch<UpperAscii>> search_;
};

template <class OnFound>
void Finder::ForEach(const char* from, const char* end, OnFound onFound) const {
  if (from >= end || static_cast<size_t>(end - from) < length_) return;
  if (const auto* exact = std::get_if<0>(&search_); exact && length_ == 1) {
    for (const char* at = from; (at = static_cast<const char*>(memchr(at, *exact->pattern(), end - at)));)
      if (!onFound(at++)) return;
    return;
  }
  std::visit([&](const auto& search) { search.ForEach(from, static_cast<size_t>(end - from), onFound); },
             search_);
}

template <class OnFound>
const char* Finder::ForEachMeasuring(const char* from, OnFound onFound) const {
  if (const auto* exact = std::get_if<0>(&search_); exact && length_ == 1) {
    const char* rest = from;  // what follows the last occurrence
    for (const char* at; (at = strchr(rest, *exact->pattern())) != nullptr;) {
      rest = at + 1;
      if (!onFound(at)) break;
    }
    return rest + strlen(rest);
  }
  return from +
         std::visit([&](const auto& search) { return search.ForEachMeasuring(from, onFound); }, search_);
}

// Number of non-overlapping occurrences in [from, end), leftmost first.
size_t CountOccurrences(const Finder& finder, const char* from, const char* end);

}  // namespace bigtext
