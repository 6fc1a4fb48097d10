// Mapped character and substring searches, counts, length deltas and the
// single replacement.
#include <bigtext/bigtext.h>

#include <cstring>

#include "big_text_delta.h"
#include "big_text_frame.h"
#include "big_text_map.h"
#include "big_text_pattern_search.h"

using bigtext::KindOf;
using bigtext::MapKind;
using bigtext::Mapped;
using bigtext::MappedUpper;
using bigtext::PatternSearch;
using bigtext::Table;

namespace {

// Longest text or pattern the substring functions accept. It also keeps each occurrence count
// within the int32_t they return.
constexpr size_t kInt32Max = 2147483647;

template <typename Value>
char* FirstMatch(const char* string, char c, Value value) {
  // Both sides go through the same translation, so the search finds every character of the same
  // class: if 'A' maps to 'a', a search for either letter stops at the first of the two.
  const unsigned char wanted = value(c);
  for (;; ++string) {
    // Compared before the end test, so c = 0 returns the terminator.
    if (value(*string) == wanted) return const_cast<char*>(string);
    if (*string == 0) return nullptr;
  }
}

// Records the invalid-map message; true when the map is not a valid one
// (the caller then goes to the plain twin).
bool UsesTwin(int line, hmap_handle map, int invalidMessage) {
  // Each exported function calls this before its own work, as Table must be applied to valid maps
  // only. A NULL map goes to the twin silently, an invalid one after a warning.
  switch (KindOf(map)) {
    case MapKind::Invalid:
      bigtext::_hwarn(line, invalidMessage);
      return true;
    case MapKind::Identity:
      return true;
    case MapKind::Valid:
      return false;
  }
  // Covers a kind outside the three listed; treating it as unusable keeps the table from being
  // read.
  return true;
}

// Messages of a substring search: both texts NULL, over-long texts.
struct SearchMessages {
  // Filled by position, so the order has to match the lists in ForwardSearch and _hmapstrrstr.
  int nullText, nullPattern, longText, longPattern;
};

// The checks and trivial cases shared by the substring searches; true
// when `result` is the answer.
bool SearchTrivia(int line, const SearchMessages& messages, const char* text, const char* pattern, size_t& n,
                  size_t& m, const char*& result) {
  // NULL is the answer for every failure and for a pattern longer than the text, so just the empty
  // pattern has to set something else.
  result = nullptr;
  if (!text || !pattern) {
    // Two separate tests, so a call with both arguments missing records both warnings.
    if (!text) bigtext::_hwarn(line, messages.nullText);
    if (!pattern) bigtext::_hwarn(line, messages.nullPattern);
    return true;
  }
  // Written through the references: when this returns false the caller goes on with these lengths
  // and can rely on 1 <= m <= n.
  n = strlen(text);
  m = strlen(pattern);
  if (n > kInt32Max || m > kInt32Max) {
    if (n > kInt32Max) bigtext::_hwarn(line, messages.longText);
    if (m > kInt32Max) bigtext::_hwarn(line, messages.longPattern);
    return true;
  }
  // An empty pattern is found at the start of the text, in the backward search as well.
  if (m == 0) result = text;
  return m == 0 || m > n;
}

template <typename Value>
char* ForwardSearch(int line, hmap_handle map, const char* text, const char* pattern,
                    char* (*oneCharacter)(hmap_handle, const char*, char)) {
  // One set of numbers serves _hmapstrstr and _hmapstristr, whose names share the texts 163 to
  // 166.
  constexpr SearchMessages kMessages = {163, 164, 165, 166};
  // A longer pattern measures the text in the same pass.
  if (text && pattern) {
    // Patterns of two characters or more take this path, which saves a strlen over the text before
    // the search. NULL arguments, empty, one-character and over-long patterns fall through to the
    // checks below.
    if (const size_t m = strlen(pattern); m >= 2 && m <= kInt32Max) {
      const bigtext::MeasuredFind found =
          PatternSearch<Value>(pattern, m, Value{Table(map)}).FirstMeasuring(text, kInt32Max);
      // An over-long text gives a warning and NULL even if an occurrence was found, the same
      // answer that SearchTrivia gives for such a text.
      if (found.length > kInt32Max) bigtext::_hwarn(line, kMessages.longText);
      return found.length > kInt32Max ? nullptr : const_cast<char*>(found.found);
    }
  }
  size_t n = 0, m = 0;
  const char* result;
  // Reached for the cases the fast path left out; the NULL, over-long and empty ones are settled
  // here.
  if (SearchTrivia(line, kMessages, text, pattern, n, m, result)) return const_cast<char*>(result);
  // A single character needs no pattern search. `oneCharacter` must fold as `Value` does, or
  // patterns of length 1 would match differently from longer ones; the two callers pair Mapped
  // with _hmapstrchr and MappedUpper with _hmapstrichr.
  if (m == 1) return oneCharacter(map, text, pattern[0]);
  return const_cast<char*>(PatternSearch<Value>(pattern, m, Value{Table(map)}).First(text, n));
}

// Non-overlapping occurrences under the map, leftmost first.
int32_t CountMapped(hmap_handle map, const char* text, size_t n, const char* pattern, size_t m) {
  const PatternSearch<Mapped> search(pattern, m, Mapped{Table(map)});
  int32_t count = 0;
  // The unsigned difference cannot wrap, since a match lies inside the text and `start` is at most
  // n after it.
  for (size_t start = 0; n - start >= m;) {
    const char* at = search.First(text + start, n - start);
    if (!at) break;
    ++count;
    // The next search starts behind the whole match, so "aaaa" holds "aa" twice, at 0 and 2, and
    // not three times.
    start = static_cast<size_t>(at - text) + m;
  }
  return count;
}

// The occurrences that the mapped delta counts.
hmap_handle g_deltaMap = nullptr;
// The counting callback has no parameter for the map, so it reads g_deltaMap. The exported delta
// functions must set that variable before they start; it is one shared value that stands until the
// next such call.
size_t MappedCount(const char* string, const char* s1, size_t s1Length) {
  // An empty `s1` passes its terminator on as the character, and _hmapstrccnt answers 1 for that,
  // so it counts as one occurrence.
  if (s1Length <= 1) return _hmapstrccnt(g_deltaMap, string, s1[0]);
  const int32_t count = _hmapstrstrcnt(g_deltaMap, string, s1);
  // _hmapstrstrcnt returns -1 for an over-long text or pattern. Cast to size_t that would be a
  // huge count, so it is turned into 0.
  return count < 0 ? 0 : static_cast<size_t>(count);
}

const bigtext::DeltaMessages kMappedDelta = {187, 188, 189, 190, 185};
// Differs from the set above in one number, 186 for 190, so that an overflow is recorded under the
// name of _hmapstrmultideltalen.
const bigtext::DeltaMessages kMappedMultiDelta = {187, 188, 189, 186, 185};

// Declared ahead because the exported delta functions use it, while its definition stands after
// them.
int32_t MappedDelta(const char* string, const char* s1, const char* s2);

}  // namespace

extern "C" {

char* _hmapstrchr(hmap_handle map, const char* string, char c) {
  // The map is checked before the string, so an invalid map together with a NULL string records
  // the map warning here and leaves the string to the twin.
  if (UsesTwin(__LINE__, map, 141)) return _hstrchr(string, c);
  if (!string) {
    BIGTEXT_WARN(167);
    return nullptr;
  }
  return FirstMatch(string, c, Mapped{Table(map)});
}

char* _hmapstrichr(hmap_handle map, const char* string, char c) {
  if (UsesTwin(__LINE__, map, 154)) return _hstrichr(string, c);
  if (!string) {
    BIGTEXT_WARN(193);
    return nullptr;
  }
  // MappedUpper looks the character up first and folds the result, so letters whose mapped values
  // differ only in case are treated as equal.
  return FirstMatch(string, c, MappedUpper{Table(map)});
}

char* _hmapstrrchr(hmap_handle map, const char* string, char c) {
  if (UsesTwin(__LINE__, map, 143)) return _hstrrchr(string, c);
  if (!string) {
    BIGTEXT_WARN(172);
    return nullptr;
  }
  const char* end = string + strlen(string);
  // The backward loop starts below the terminator and would not find it, so a search for 0 is
  // answered here.
  if (c == 0) return const_cast<char*>(end);
  const Mapped value{Table(map)};
  const unsigned char wanted = value(c);
  // The step back happens inside the comparison, so the first character is still examined and an
  // empty string skips the loop. With 'B' mapped to 'b', a search for 'b' in "abcB" returns index
  // 3.
  for (const char* p = end; p != string;)
    if (value(*--p) == wanted) return const_cast<char*>(p);
  return nullptr;
}

char* _hmapstrstr(hmap_handle map, const char* string1, const char* string2) {
  if (UsesTwin(__LINE__, map, 140)) return _hstrstr(string1, string2);
  // _hmapstrchr takes over for one-character patterns and checks the map again; the map is already
  // known to be valid, so no second warning can come from it.
  return ForwardSearch<Mapped>(__LINE__, map, string1, string2, _hmapstrchr);
}

char* _hmapstristr(hmap_handle map, const char* string1, const char* string2) {
  if (UsesTwin(__LINE__, map, 153)) return _hstristr(string1, string2);
  // The pattern and the text are both mapped and then upper-cased, and _hmapstrichr applies the
  // same folding to one-character patterns.
  return ForwardSearch<MappedUpper>(__LINE__, map, string1, string2, _hmapstrichr);
}

char* _hmapstrrstr(hmap_handle map, const char* string1, const char* string2) {
  if (UsesTwin(__LINE__, map, 142)) return _hstrrstr(string1, string2);
  size_t n = 0, m = 0;
  const char* result;
  // The lengths found here are used below. The list gives the backward search its own texts, 168
  // to 171.
  if (SearchTrivia(__LINE__, {168, 169, 170, 171}, string1, string2, n, m, result))
    return const_cast<char*>(result);
  if (m == 1) return _hmapstrrchr(map, string1, string2[0]);
  return const_cast<char*>(PatternSearch<Mapped>(string2, m, Mapped{Table(map)}).Last(string1, n));
}

uint32_t _hmapstrccnt(hmap_handle map, const char* string, char c) {
  if (UsesTwin(__LINE__, map, 152)) return _hstrccnt(string, c);
  if (!string) return 0;
  // The terminator counts as one occurrence; the loop below stops before it and would give 0.
  if (c == 0) return 1;
  const Mapped value{Table(map)};
  const unsigned char wanted = value(c);
  uint32_t count = 0;
  // The comparison yields 0 or 1, which is added for every character without a branch.
  for (; *string; ++string) count += value(*string) == wanted;
  return count;
}

int32_t _hmapstrstrcnt(hmap_handle map, const char* string1, const char* string2) {
  // Tested before the map, so missing strings give 0 with no warning even if the map is invalid.
  if (!string1 || !string2) return 0;
  if (UsesTwin(__LINE__, map, 151)) return _hstrstrcnt(string1, string2);
  const size_t n = strlen(string1), m = strlen(string2);
  if (n > kInt32Max || m > kInt32Max) {
    // Each over-long argument gets its own warning; the -1 sets the failure apart from a count of
    // 0.
    if (n > kInt32Max) BIGTEXT_WARN(191);
    if (m > kInt32Max) BIGTEXT_WARN(192);
    return -1;
  }
  // An empty pattern counts once, in line with the search, which finds it at the start of the
  // text.
  if (m == 0) return 1;
  // The cast is exact, because the text is known to hold at most 2147483647 characters.
  if (m == 1) return static_cast<int32_t>(_hmapstrccnt(map, string1, string2[0]));
  if (m > n) return 0;
  return CountMapped(map, string1, n, string2, m);
}

int32_t _hmapstrdeltalen(hmap_handle map, const char* string, const char* s1, const char* s2) {
  // Checked before the map, so missing strings are reported under this function's name even when
  // the plain twin would have taken the call.
  if (!s1 || !s2) {
    BIGTEXT_WARN(187);
    return BIG_TEXT_ERR;
  }
  if (UsesTwin(__LINE__, map, 149)) return _hstrdeltalen(string, s1, s2);
  // Must be set before MappedDelta runs, since MappedCount takes its map from there.
  g_deltaMap = map;
  return MappedDelta(string, s1, s2);
}

int32_t _hmapstrmultideltalen(hmap_handle map, const char* string, const hstr_couple* list) {
  // A missing list or string means no change in length, so 0 is returned without a warning and
  // before the map is looked at.
  if (!list || !string) return 0;
  if (UsesTwin(__LINE__, map, 150)) return _hstrmultideltalen(string, list);
  g_deltaMap = map;
  // MappedDelta is passed as the callback, and it reports under kMappedDelta, so an error found
  // there is recorded with the texts of _hmapstrdeltalen.
  return bigtext::SumDeltaLengths(__LINE__, kMappedMultiDelta, string, list, MappedDelta);
}

// Replaces the first occurrence in place. Returns `string` both after a replacement and when there
// is nothing to replace, and NULL for missing arguments or a result longer than `maxLen`. `s2`
// must lie outside the buffer, as the text is moved before `s2` is copied.
char* _hmapstr1replace(hmap_handle map, char* string, const char* s1, const char* s2, uint32_t maxLen) {
  if (!s1 || !s2) {
    BIGTEXT_WARN(61);
    return nullptr;
  }
  if (UsesTwin(__LINE__, map, 155)) return _hstr1replace(string, s1, s2, maxLen);
  if (!string) return nullptr;
  // An empty `s1` would match everywhere, and strings that are equal under the map count as the
  // same, so `s1` = "a" with `s2` = "A" changes nothing if both letters share a value.
  if (s1 == s2 || !*s1 || _hmapstrcmp(map, s1, s2) == 0) return string;
  const size_t length = strlen(string), l1 = strlen(s1), l2 = strlen(s2);
  // Besides saving the search, this guarantees length >= l1, so the subtraction further down
  // cannot go below zero.
  if (length < l1) return string;
  char* at = l1 == 1 ? _hmapstrchr(map, string, s1[0]) : _hmapstrstr(map, string, s1);
  if (!at) return string;
  // With equal lengths the text keeps its size, so nothing has to move and `maxLen` is not
  // consulted.
  if (l2 != l1) {
    const uint64_t newLength = length + l2 - l1;
    // Checked before the first write, so the string is intact when NULL is returned. `maxLen`
    // leaves out the terminator: the buffer must hold maxLen + 1 bytes.
    if (newLength > maxLen) return nullptr;
    char* tail = at + l1;
    const size_t tailLength = length - static_cast<size_t>(tail - string);
    // The tail moves before `s2` is written, because a longer `s2` would overwrite its start. The
    // two areas can overlap, hence memmove, and the extra byte carries the terminator along.
    memmove(at + l2, tail, tailLength + 1);
    // Clears what the shorter text leaves behind its new terminator. Replacing "bcd" by "x" in
    // "abcdef" gives newLength 4; the terminator lands at index 4 and the 2 bytes at 5 and 6 are
    // set to 0.
    if (l2 < l1) memset(string + newLength + 1, 0, l1 - l2);
  }
  // Copies without the terminator of `s2`, since the tail follows directly.
  memcpy(at, s2, l2);
  return string;
}

}  // extern "C"

namespace {

int32_t MappedDelta(const char* string, const char* s1, const char* s2) {
  // Joins the shared length calculation to the mapped count. MappedCount reads g_deltaMap, so this
  // must be reached through an exported function that has set it.
  return bigtext::DeltaLength(__LINE__, kMappedDelta, string, s1, s2, MappedCount);
}

}  // namespace
