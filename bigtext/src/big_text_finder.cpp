// Pattern searches of the replacement loops: memchr for one exact byte,
// the pattern search otherwise.
#include "big_text_finder.h"

#include <cstring>

namespace bigtext {

namespace {
using Search = std::variant<PatternSearch<SameBytes>, PatternSearch<UpperAscii>>;

// The alternative's index carries the choice: 0 compares bytes as they are, 1 folds ASCII case.
// Find relies on this numbering.
Search Prepare(const char* pattern, size_t length, bool folded) {
  if (folded) return Search(std::in_place_index<1>, pattern, length, UpperAscii{});
  return Search(std::in_place_index<0>, pattern, length, SameBytes{});
}
}  // namespace

Finder::Finder(const char* pattern, size_t length, bool folded)
    : length_(length), search_(Prepare(pattern, length, folded)) {}

const char* Finder::Find(const char* from, const char* end) const {
  // The pointer order is tested first because a negative distance cast to size_t would turn into a
  // huge length and pass the second test.
  if (from >= end || static_cast<size_t>(end - from) < length_) return nullptr;
  const size_t n = static_cast<size_t>(end - from);
  if (const auto* exact = std::get_if<0>(&search_)) {
    if (length_ == 1) return static_cast<const char*>(memchr(from, exact->pattern()[0], n));
    return exact->First(from, n);
  }
  return std::get<1>(search_).First(from, n);
}

const char* Finder::FindLast(const char* from, const char* end) const {
  if (from >= end || static_cast<size_t>(end - from) < length_) return nullptr;
  const size_t n = static_cast<size_t>(end - from);
  return std::visit([&](const auto& search) { return search.Last(from, n); }, search_);
}

size_t CountOccurrences(const Finder& finder, const char* from, const char* end) {
  size_t count = 0;
  while (const char* at = finder.Find(from, end)) {
    ++count;
    // Stepping over the whole match keeps occurrences from overlapping: "aa" in "aaaaa" is found
    // at 0 and 2, giving 2. The pattern length of at least 1 is what makes the loop advance.
    from = at + finder.length();
  }
  return count;
}

}  // namespace bigtext
