// Substring searches over zero-ended texts, byte-pattern searches over data
// of given lengths, and the counts of characters and substrings.
#include <bigtext/big_text_search.h>
#include <win/types.h>

#include <cstring>
#include <type_traits>

#include "big_text_frame.h"
#include "big_text_pattern_search.h"

namespace bigtext {

namespace {

// Looks for a pattern in a text and answers with a pointer into the caller's own text or with a
// count. The string searches pass through StringSearch, which takes the direction, the character
// folding and the warning numbers as arguments, and the searches over given lengths pass through
// DataSearch. Both settle missing, overlong and empty input before they build a PatternSearch for
// the general case. NULL therefore means either no match or refused input, and only the recorded
// warning tells them apart. No state is kept here between calls.
constexpr uint64_t kLengthLimit = 2147483647u;

// The warnings of one string search, in argument order.
struct SearchMessages {
  // BothPresent takes the first two numbers and Measure the last two, so forward and backward
  // searches report the same faults under different numbers.
  int nullText, nullPattern, longText, longPattern;
};
constexpr SearchMessages kForward = {17, 18, 19, 20};
constexpr SearchMessages kBackward = {23, 24, 25, 26};

// Refuses missing texts, recording one warning per missing argument; true
// when both are there.
bool BothPresent(const void* text, const void* pattern, int nullText, int nullPattern) {
  if (text != nullptr && pattern != nullptr) return true;
  if (text == nullptr) _hwarn(__LINE__, nullText);
  if (pattern == nullptr) _hwarn(__LINE__, nullPattern);
  return false;
}

// The C interface returns a writable pointer into a text it received as const; the searches
// themselves write nothing through it.
char* Mutable(const char* p) { return const_cast<char*>(p); }

const char* FirstFolded(const char* text, char c) {
  UpperAscii fold;
  const unsigned char target = fold(c);
  // Runs to the terminator, so the forward search needs no length here, unlike the backward one.
  for (const char* p = text; *p != '\0'; ++p) {
    if (fold(*p) == target) return p;
  }
  return nullptr;
}

const char* LastFolded(const char* text, int64_t n, char c) {
  UpperAscii fold;
  const unsigned char target = fold(c);
  // The signed index lets the loop end at -1, also for n of 0; an unsigned one would wrap around
  // and read outside the text.
  for (int64_t i = n - 1; i >= 0; --i) {
    if (fold(text[i]) == target) return text + i;
  }
  return nullptr;
}

enum class Direction { Forward, Backward };

// Measures the text (n) and the pattern (m); false, with a warning for
// each, when one is too long.
bool Measure(const char* text, const char* pattern, const SearchMessages& messages, uint64_t& n,
             uint64_t& m) {
  n = std::strlen(text);
  m = std::strlen(pattern);
  // Both lengths are tested again one by one inside, so a call with two overlong arguments records
  // two warnings.
  if (n > kLengthLimit || m > kLengthLimit) {
    if (n > kLengthLimit) _hwarn(__LINE__, messages.longText);
    if (m > kLengthLimit) _hwarn(__LINE__, messages.longPattern);
    return false;
  }
  return true;
}

// The frame shared by the four string searches: checks, trivial cases, the
// one-character search, then the pattern search. The forward search of a
// longer pattern measures the text in the same pass.
template <class Fold>
char* StringSearch(const char* text, const char* pattern, Direction direction, Fold fold,
                   const SearchMessages& messages) {
  if (!BothPresent(text, pattern, messages.nullText, messages.nullPattern)) return nullptr;
  const uint64_t patternLength = std::strlen(pattern);
  // Patterns of two or more characters take this route to spare a separate strlen over the text.
  // Backward searches need the text's end first, and empty, one-character or overlong patterns are
  // left to the checks below.
  if (direction == Direction::Forward && patternLength >= 2 && patternLength <= kLengthLimit) {
    const PatternSearch<Fold> search(pattern, patternLength, fold);
    const MeasuredFind result = search.FirstMeasuring(text, kLengthLimit);
    // The length is tested before the match is used, so a text measured over the limit gives NULL
    // and a warning even if a match was reported.
    if (result.length > kLengthLimit) return _hwarn(__LINE__, messages.longText), nullptr;
    return Mutable(result.found);
  }
  uint64_t n = 0, m = 0;
  if (!Measure(text, pattern, messages, n, m)) return nullptr;
  // An empty text contains only the empty pattern.
  if (n == 0) return m == 0 ? Mutable(text) : nullptr;
  // An empty pattern is found at the start of the text in both directions, so a backward search
  // does not return the end.
  if (m == 0) return Mutable(text);
  if (m > n) return nullptr;
  // Known at compile time from the Fold type; exact one-character searches can then use the
  // library's strchr and memrchr.
  const bool folded = !std::is_same_v<Fold, SameBytes>;
  if (m == 1) {
    if (direction == Direction::Forward) {
      return Mutable(folded ? FirstFolded(text, pattern[0]) : std::strchr(text, pattern[0]));
    }
    return Mutable(folded ? LastFolded(text, n, pattern[0])
                          : static_cast<const char*>(memrchr(text, pattern[0], n)));
  }
  const PatternSearch<Fold> search(pattern, m, fold);
  return Mutable(direction == Direction::Forward ? search.First(text, n) : search.Last(text, n));
}

// The frame shared by the two byte-pattern searches.
char* DataSearch(const char* data1, int32_t l1, const char* data2, int32_t l2, int aligned,
                 Direction direction, int firstMessage) {
  // The four warnings are numbered upwards from firstMessage: with 72, missing arguments give 72
  // and 73, negative lengths 74 and 75.
  if (!BothPresent(data1, data2, firstMessage, firstMessage + 1)) return nullptr;
  if (l1 < 0 || l2 < 0) {
    if (l1 < 0) _hwarn(__LINE__, firstMessage + 2);
    if (l2 < 0) _hwarn(__LINE__, firstMessage + 3);
    return nullptr;
  }
  if (l1 == 0) return l2 == 0 ? Mutable(data1) : nullptr;
  if (l2 == 0) return Mutable(data1);
  if (l2 > l1) return nullptr;
  if (aligned != 0) {
    const size_t size = static_cast<size_t>(l2);
    if (direction == Direction::Forward) {
      // Only multiples of l2 from the front are tried. For xabab and ab the starts are 0 and 2, so
      // nothing is found, though an unaligned search finds ab at 1. The 64-bit start keeps the sum
      // from overflowing near the largest l1.
      for (int64_t start = 0; start + l2 <= l1; start += l2) {
        if (std::memcmp(data1 + start, data2, size) == 0) return Mutable(data1 + start);
      }
    } else {
      // The steps are counted from the end of the data, not from its front: for xabab and ab the
      // first start is 5 - 2 = 3, which matches. The two directions try the same places only when
      // l1 is a multiple of l2.
      for (int64_t start = int64_t{l1} - l2; start >= 0; start -= l2) {
        if (std::memcmp(data1 + start, data2, size) == 0) return Mutable(data1 + start);
      }
    }
    return nullptr;
  }
  const PatternSearch<SameBytes> search(data2, static_cast<size_t>(l2), SameBytes{});
  const size_t n = static_cast<size_t>(l1);
  return Mutable(direction == Direction::Forward ? search.First(data1, n) : search.Last(data1, n));
}

}  // namespace
}  // namespace bigtext

using namespace bigtext;

extern "C" {

char* _hstrstr(const char* string1, const char* string2) {
  return StringSearch(string1, string2, Direction::Forward, SameBytes{}, kForward);
}

char* _hstristr(const char* string1, const char* string2) {
  return StringSearch(string1, string2, Direction::Forward, UpperAscii{}, kForward);
}

char* _hstrrstr(const char* string1, const char* string2) {
  return StringSearch(string1, string2, Direction::Backward, SameBytes{}, kBackward);
}

char* _hstrristr(const char* string1, const char* string2) {
  return StringSearch(string1, string2, Direction::Backward, UpperAscii{}, kBackward);
}

// Tried only where the anchor occurs, this finds the same first occurrence
// as the plain search, which is what it runs.
char* _hlfcstrstr(char anchor, const char* string1, const char* string2) {
  if (!BothPresent(string1, string2, 21, 22)) return nullptr;
  const size_t m = std::strlen(string2);
  if (m == 0) return Mutable(string1);
  if (m == 1) return Mutable(std::strchr(string1, string2[0]));
  // The zero anchor is tested first because strchr would find it at the pattern's terminator. An
  // anchor that the pattern lacks is ignored, and the plain search then applies its length limit.
  if (anchor == '\0' || std::strchr(string2, anchor) == nullptr) return _hstrstr(string1, string2);
  // The largest 64-bit limit is passed and the measured length is not checked, so a long text is
  // not refused on this path.
  return Mutable(PatternSearch<SameBytes>(string2, m, SameBytes{}).FirstMeasuring(string1, UINT64_MAX).found);
}

char* _hstrfind(const char* data1, int32_t l1, const char* data2, int32_t l2, int aligned) {
  return DataSearch(data1, l1, data2, l2, aligned, Direction::Forward, 72);
}

char* _hstrrfind(const char* data1, int32_t l1, const char* data2, int32_t l2, int aligned) {
  return DataSearch(data1, l1, data2, l2, aligned, Direction::Backward, 76);
}

uint32_t _hstrccnt(const char* string, char c) {
  if (string == nullptr) return 0;
  // The terminator counts as one occurrence; the loop below stops in front of it and would give 0.
  if (c == '\0') return 1;
  uint32_t count = 0;
  for (const char* p = string; *p != '\0'; ++p) count += (*p == c);
  return count;
}

uint32_t _hstrnccnt(const char* string, uint32_t n, char c) {
  if (string == nullptr) return 0;
  if (c == '\0') return n > 0 ? 1 : 0;
  uint32_t count = 0;
  // The test of n comes before the read, so no byte beyond the first n is touched.
  for (const char* p = string; n > 0 && *p != '\0'; ++p, --n) count += (*p == c);
  return count;
}

int32_t _hstrstrcnt(const char* string1, const char* string2) {
  // A missing argument counts as no occurrence and records no warning, while an overlong one gives
  // -1 below.
  if (string1 == nullptr || string2 == nullptr) return 0;
  if (const uint64_t m = std::strlen(string2); m >= 2 && m <= kLengthLimit) {
    // Counted while the text is measured.
    int32_t count = 0;
    const PatternSearch<SameBytes> search(string2, m, SameBytes{});
    // The call returns the text's length, which is known only after the walk, so an overlong text
    // gives -1 in place of the count already made.
    if (search.ForEachMeasuring(string1, [&count](const char*) { return ++count, true; }) <= kLengthLimit)
      return count;
    _hwarn(__LINE__, 81);
    return -1;
  }
  const uint64_t n = std::strlen(string1);
  const uint64_t m = std::strlen(string2);
  if (n > kLengthLimit || m > kLengthLimit) {
    if (n > kLengthLimit) _hwarn(__LINE__, 81);
    if (m > kLengthLimit) _hwarn(__LINE__, 82);
    return -1;
  }
  // The empty pattern counts once, even in an empty text.
  if (m == 0) return 1;
  // The cast loses nothing: the count is at most n, which was just held to 2147483647.
  if (m == 1) return static_cast<int32_t>(_hstrccnt(string1, string2[0]));
  if (m > n) return 0;
  const PatternSearch<SameBytes> search(string2, m, SameBytes{});
  int32_t count = 0;
  const char* end = string1 + n;
  for (const char* start = string1; static_cast<uint64_t>(end - start) >= m; ++count) {
    const char* found = search.First(start, static_cast<size_t>(end - start));
    if (found == nullptr) break;
    start = found + m;
  }
  return count;
}

}  // extern "C"
