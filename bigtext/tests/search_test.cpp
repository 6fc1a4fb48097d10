// Substring and byte-pattern searches against a naive reference, their
// argument checks, and the counts.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "recorded_warnings.h"

namespace {

using bigtext_test::TakeWarningIds;

// Only a-z change; every other byte, high ones included, comes back as it is. The exact bounds
// matter because the bytes next to the letters are 32 apart too: with a range one too wide, '`'
// would become '@' and '{' would become '['. All four are in the random alphabet.
unsigned char Fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// The caller must keep at + pattern.size() within text.size(), as no bound is checked here. An
// empty pattern matches at every offset.
bool SameAt(const std::string& text, size_t at, const std::string& pattern, bool folded) {
  for (size_t k = 0; k < pattern.size(); ++k) {
    unsigned char a = text[at + k], b = pattern[k];
    if (folded ? Fold(a) != Fold(b) : a != b) return false;
  }
  return true;
}

// Offset of the first (or last) occurrence, -1 when none.
long Naive(const std::string& text, const std::string& pattern, bool folded, bool last) {
  if (pattern.size() > text.size()) return -1;
  // With last set, each match overwrites the one before, so "cab" in "abcabcab" gives 2, then 5.
  // An empty pattern also matches at text.size(), which makes the end of the text its last
  // occurrence.
  long found = -1;
  for (size_t at = 0; at + pattern.size() <= text.size(); ++at) {
    if (SameAt(text, at, pattern, folded)) {
      found = static_cast<long>(at);
      if (!last) break;
    }
  }
  return found;
}

// The subtraction is valid only for a pointer into text's own buffer, so the searches must be
// handed that buffer and not a copy.
long Offset(const char* found, const std::string& text) {
  return found == nullptr ? -1 : found - text.data();
}

// Random texts over a small alphabet, so that patterns occur: letters at
// both ends of the alphabet and the bytes next to them, high bytes and, for
// byte data, zero bytes.
class RandomTexts : public ::testing::Test {
 protected:
  std::string Text(size_t length, bool zeros) {
    static const char kText[] = "abzABZ`{@[\x80\xe9\xff";
    static const char kData[] = "abAB\x80\xff\0";
    const char* alphabet = zeros ? kData : kText;
    // Minus 1 drops the implicit terminator only. The \0 written at the end of kData stays in,
    // leaving 7 bytes to draw from.
    const size_t size = zeros ? sizeof kData - 1 : sizeof kText - 1;
    std::string s;
    for (size_t i = 0; i < length; ++i) s += alphabet[random_() % size];
    return s;
  }
  // A piece of the text (so that it occurs) or a fresh random text.
  std::string Pattern(const std::string& text, bool zeros) {
    // Lengths run from 0 to text.size() + 3, so empty patterns and patterns longer than the text
    // come up as well.
    size_t length = random_() % (text.size() + 4);
    if (random_() % 2 == 0 && length <= text.size()) {
      // The length test above keeps the subtraction from wrapping. The + 1 lets a piece reach the
      // end of the text and keeps the divisor above zero when length equals text.size().
      return text.substr(random_() % (text.size() - length + 1), length);
    }
    return Text(length, zeros);
  }
  // The fixed seed repeats the same texts in every run, and each test gets its own fixture object,
  // so the sequence does not depend on the tests run before.
  std::mt19937 random_{20240611};
};

TEST_F(RandomTexts, StringSearchesMatchTheReference) {
  for (int round = 0; round < 3000; ++round) {
    // Long enough, every few rounds, for the block-wise search and its tail.
    const std::string text = Text(random_() % (round % 4 == 0 ? 300 : 40), false);
    const std::string pattern = Pattern(text, false).substr(0, 40);
    const char* t = text.c_str();
    const char* p = pattern.c_str();
    SCOPED_TRACE("text '" + text + "' pattern '" + pattern + "'");
    ASSERT_EQ(Offset(_hstrstr(t, p), text), Naive(text, pattern, false, false));
    ASSERT_EQ(Offset(_hstristr(t, p), text), Naive(text, pattern, true, false));
    // For an empty pattern the backward searches return the start of the text, whereas Naive would
    // give text.size(), hence the separate 0.
    ASSERT_EQ(Offset(_hstrrstr(t, p), text), pattern.empty() ? 0 : Naive(text, pattern, false, true));
    ASSERT_EQ(Offset(_hstrristr(t, p), text), pattern.empty() ? 0 : Naive(text, pattern, true, true));
    // The anchor is 'z' on every fifth round and for empty patterns, so it may be missing from the
    // pattern. The expected offset ignores it: the first occurrence must come out for whichever
    // anchor is passed.
    const char anchor = pattern.empty() || round % 5 == 0 ? 'z' : pattern[random_() % pattern.size()];
    ASSERT_EQ(Offset(_hlfcstrstr(anchor, t, p), text), Naive(text, pattern, false, false));
    // Any alignment of the text's start.
    const size_t skip = std::min<size_t>(round % 16, text.size());
    const std::string rest = text.substr(skip);
    const long expected = Naive(rest, pattern, false, false);
    // The result is measured from the start of text but expected from the start of rest, so skip
    // is added back, except to -1. With skip 3, a match at 2 in rest is expected at 5.
    ASSERT_EQ(Offset(_hstrstr(t + skip, p), text), expected < 0 ? -1 : expected + static_cast<long>(skip));
  }
  EXPECT_TRUE(TakeWarningIds().empty());
}

TEST_F(RandomTexts, ByteSearchesMatchTheReference) {
  for (int round = 0; round < 3000; ++round) {
    const std::string data = Text(random_() % 40, true);
    const std::string pattern = Pattern(data, true);
    // The byte after the data is not part of it and must never match.
    const std::string stored = data + pattern;
    const int32_t l1 = static_cast<int32_t>(data.size());
    const int32_t l2 = static_cast<int32_t>(pattern.size());
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(Offset(_hstrfind(stored.data(), l1, pattern.data(), l2, 0), stored),
              Naive(data, pattern, false, false));
    ASSERT_EQ(Offset(_hstrrfind(stored.data(), l1, pattern.data(), l2, 0), stored),
              pattern.empty() ? 0 : Naive(data, pattern, false, true));
    // With l2 = 0 the loops below would never advance.
    if (pattern.empty()) continue;
    long first = -1, last = -1;
    for (long at = 0; at + l2 <= l1; at += l2) {
      if (SameAt(data, at, pattern, false)) {
        first = at;
        break;
      }
    }
    // The backward grid starts from the end of the data. For l1 = 5 and l2 = 2 it tries 3 and 1,
    // where the forward loop tries 0 and 2. A pattern longer than the data starts below 0, which
    // needs the signed type.
    for (long at = l1 - l2; at >= 0; at -= l2) {
      if (SameAt(data, at, pattern, false)) {
        last = at;
        break;
      }
    }
    ASSERT_EQ(Offset(_hstrfind(stored.data(), l1, pattern.data(), l2, 1), stored), first);
    ASSERT_EQ(Offset(_hstrrfind(stored.data(), l1, pattern.data(), l2, 1), stored), last);
  }
  EXPECT_TRUE(TakeWarningIds().empty());
}

TEST_F(RandomTexts, SubstringCountMatchesTheReference) {
  for (int round = 0; round < 2000; ++round) {
    const std::string text = Text(random_() % 30, false);
    std::string pattern = Pattern(text, false).substr(0, 3);
    // An empty pattern counts as one occurrence and skips the loop, where a step of 0 would not
    // end.
    int32_t expected = pattern.empty() ? 1 : 0;
    for (size_t at = 0; !pattern.empty() && at + pattern.size() <= text.size();) {
      if (SameAt(text, at, pattern, false)) {
        ++expected;
        // Stepping over the whole match keeps occurrences from overlapping: "aaaa" holds "aa" at 0
        // and 2, not three times.
        at += pattern.size();
      } else {
        ++at;
      }
    }
    ASSERT_EQ(_hstrstrcnt(text.c_str(), pattern.c_str()), expected) << text << " / " << pattern;
  }
}

TEST(StringSearch, Examples) {
  const char* text = "abcabcab";
  EXPECT_EQ(_hstrstr(text, "cab"), text + 2);
  EXPECT_EQ(_hstrrstr(text, "cab"), text + 5);
  const char* upper = "xxABCxx";
  EXPECT_EQ(_hstristr(upper, "abc"), upper + 2);
  EXPECT_EQ(_hstrristr(upper, "bC"), upper + 3);
  EXPECT_EQ(_hstrstr(text, ""), text);
  EXPECT_EQ(_hstrrstr(text, ""), text);
  const char* empty = "";
  EXPECT_EQ(_hstrstr(empty, ""), empty);
  EXPECT_EQ(_hstrrstr(empty, "a"), nullptr);
  EXPECT_EQ(_hstrstr("ab", "abc"), nullptr);
  // Letters fold, high bytes do not.
  EXPECT_EQ(_hstristr("x\xe9T", "\xc9t"), nullptr);
  const char* star = "a*b*c";
  // The '*' at 1 is followed by 'b', so the search has to go on to the one at 3.
  EXPECT_EQ(_hlfcstrstr('*', star, "*c"), star + 3);
  EXPECT_EQ(_hlfcstrstr('#', star, "b*"), star + 2);
  EXPECT_TRUE(TakeWarningIds().empty());
}

TEST(StringSearch, AlignedRecords) {
  const char* data = "ABCDEF";
  EXPECT_EQ(_hstrfind(data, 6, "CD", 2, 1), data + 2);
  EXPECT_EQ(_hstrfind(data, 6, "BC", 2, 1), nullptr);
  const char* tail = "xABCD";
  EXPECT_EQ(_hstrrfind(tail, 5, "CD", 2, 1), tail + 3);
  EXPECT_EQ(_hstrrfind(tail, 5, "AB", 2, 1), tail + 1);
  EXPECT_EQ(_hstrrfind(tail, 5, "BC", 2, 1), nullptr);
  // There is no terminator here, so the length alone ends the search. With 4 bytes the 'c' lies
  // outside and the half match at 3 must not be reported.
  const char zeros[] = {'a', '\0', 'b', '\0', 'c'};
  EXPECT_EQ(_hstrfind(zeros, 5, "\0c", 2, 0), zeros + 3);
  EXPECT_EQ(_hstrfind(zeros, 4, "\0c", 2, 0), nullptr);
}

// A call records each bad argument it has, so two nulls give two ids. TakeWarningIds hands over
// what gathered since the previous take, which makes the order of the calls in a group part of the
// expectation.
TEST(StringSearch, NullArgumentsRecordEachOne) {
  EXPECT_EQ(_hstrstr(nullptr, nullptr), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{17, 18}));
  EXPECT_EQ(_hstristr(nullptr, "a"), nullptr);
  EXPECT_EQ(_hstristr("a", nullptr), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{17, 18}));
  EXPECT_EQ(_hstrrstr(nullptr, nullptr), nullptr);
  EXPECT_EQ(_hstrristr("a", nullptr), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{23, 24, 24}));
  EXPECT_EQ(_hlfcstrstr('a', nullptr, nullptr), nullptr);
  EXPECT_EQ(_hlfcstrstr('a', "a", nullptr), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{21, 22, 22}));
  EXPECT_EQ(_hstrfind(nullptr, 1, nullptr, 1, 0), nullptr);
  EXPECT_EQ(_hstrfind("a", -1, "a", -1, 0), nullptr);
  EXPECT_EQ(_hstrfind("a", 1, "a", -1, 0), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{72, 73, 74, 75, 75}));
  EXPECT_EQ(_hstrrfind(nullptr, 1, "a", 1, 0), nullptr);
  EXPECT_EQ(_hstrrfind("a", 1, nullptr, 1, 0), nullptr);
  EXPECT_EQ(_hstrrfind("a", -1, "a", -2, 1), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{76, 77, 78, 79}));
}

// Unlike the searches, the counts answer null with 0 and record no warning.
TEST(Counts, Table) {
  EXPECT_EQ(_hstrstrcnt("aaaa", "aa"), 2);
  EXPECT_EQ(_hstrstrcnt("aaa", "aa"), 1);
  EXPECT_EQ(_hstrstrcnt("x", ""), 1);
  EXPECT_EQ(_hstrstrcnt("ab", "abc"), 0);
  EXPECT_EQ(_hstrstrcnt("a,b,,c", ","), 3);
  EXPECT_EQ(_hstrstrcnt(nullptr, "a"), 0);
  EXPECT_EQ(_hstrstrcnt("a", nullptr), 0);
  EXPECT_EQ(_hstrccnt("abc", '\0'), 1u);
  EXPECT_EQ(_hstrccnt("abcab", 'b'), 2u);
  EXPECT_EQ(_hstrccnt(nullptr, 'b'), 0u);
  EXPECT_EQ(_hstrnccnt("aXaXa", 3, 'a'), 2u);
  EXPECT_EQ(_hstrnccnt("aXaXa", 100, 'a'), 3u);
  EXPECT_EQ(_hstrnccnt("abc", 0, '\0'), 0u);
  // The terminator counts as found although it lies past the limit of 2, while a limit of 0 gives
  // 0.
  EXPECT_EQ(_hstrnccnt("abc", 2, '\0'), 1u);
  EXPECT_EQ(_hstrnccnt(nullptr, 2, 'a'), 0u);
  EXPECT_TRUE(TakeWarningIds().empty());
}

}  // namespace
