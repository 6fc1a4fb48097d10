// In-place replacement and clean.
#include <bigtext/replace.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "recorded_warnings.h"

using bigtext_test::ExpectOneWarning;

namespace {

// Runs the five replacements through RunReplace, and the splitting and cleaning calls directly, in
// buffers filled with '#' so that stray writes show. Tables fix the rules on small texts. Random
// texts then go to the library and to a model: ReferenceReplace edits a copy in place for short
// texts, RebuildReplace builds a new string for long ones. A refused limit gives null but keeps
// the edits already made, so the tests compare the bytes as well as the returned pointer.
constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

// A writable buffer of `size` bytes holding `text`, the rest filled with '#'.
std::vector<char> Buffer(const std::string& text, size_t size = 64) {
  std::vector<char> buffer(size, '#');
  // The copy includes the terminator and is not checked against the size, so `size` must be at
  // least the text's length plus one.
  memcpy(buffer.data(), text.c_str(), text.size() + 1);
  return buffer;
}

// The random tests turn a round number modulo 5 into a Kind, so a new value here needs those
// divisors changed and a case in RunReplace.
enum Kind { One, Every, EveryFolded, Anchored, Words };

// Gives the five functions one signature so that a table row or a random round can pick one by its
// kind. Only Words uses `delims`; its default must stay the same set that the two models are
// given, or their whole-word checks part ways with the library's.
char* RunReplace(Kind kind, char* s, const char* s1, const char* s2, uint32_t maxLen,
                 const char* delims = " ,") {
  switch (kind) {
    case One:
      return _hstr1replace(s, s1, s2, maxLen);
    case Every:
      return _hstrNreplace(s, s1, s2, maxLen);
    case EveryFolded:
      return _hstriNreplace(s, s1, s2, maxLen);
    case Anchored:
      // The anchor has to be a character of s1, so its first one is taken; a null or empty s1 has
      // none, and 'x' merely fills the argument.
      return _hlfcstrNreplace(s1 && *s1 ? s1[0] : 'x', s, s1, s2, maxLen);
    case Words:
      return _hstrNreplace1(s, s1, s2, maxLen, delims);
  }
  return nullptr;
}

}  // namespace

TEST(Replace, NullTextsRecordTheirMessageAndGiveNull) {
  const struct {
    Kind kind;
    int id;
  } cases[] = {{One, 61}, {Every, 61}, {EveryFolded, 61}, {Anchored, 63}, {Words, 61}};
  for (const auto& c : cases) {
    auto buffer = Buffer("abc");
    EXPECT_EQ(RunReplace(c.kind, buffer.data(), nullptr, "x", kNoLimit), nullptr);
    ExpectOneWarning(c.id);
    EXPECT_EQ(RunReplace(c.kind, buffer.data(), "a", nullptr, kNoLimit), nullptr);
    ExpectOneWarning(c.id);
    // A null buffer gives null too but records nothing, which the check for an empty store after
    // the loop confirms.
    EXPECT_EQ(RunReplace(c.kind, nullptr, "a", "b", kNoLimit), nullptr);
    EXPECT_STREQ(buffer.data(), "abc");
  }
  EXPECT_EQ(bigtext_test::TakeWarnings().size(), 0u);
  // With both arguments null the missing s1 is still recorded; with only the buffer null, as in
  // the call after it, nothing is.
  EXPECT_EQ(_hstrNby0replace(nullptr, nullptr), nullptr);
  ExpectOneWarning(62);
  EXPECT_EQ(_hstrNby0replace(nullptr, ","), nullptr);
  EXPECT_EQ(bigtext_test::TakeWarnings().size(), 0u);
}

// The limit is checked against the whole text's length before each growing edit. "a.b.c" has 5
// characters and each ".." adds one, so a limit of 6 lets the first edit through and refuses the
// second, leaving "a..b.c" and giving null, while 7 lets both through. Edits that shrink the text
// or keep its length pass even with a limit of 0.
TEST(Replace, Table) {
  const struct {
    Kind kind;
    const char* text;
    const char* s1;
    const char* s2;
    uint32_t maxLen;
    bool refused;
    const char* result;
  } cases[] = {
      {Every, "a.b.c", ".", "..", kNoLimit, false, "a..b..c"},
      {Every, "a.b.c", ".", "..", 6, true, "a..b.c"},
      {Every, "a.b.c", ".", "..", 7, false, "a..b..c"},
      {Every, "a.b.c", ".", "..", 4, true, "a.b.c"},
      {One, "a.b.c", ".", "..", 5, true, "a.b.c"},
      {One, "a.b.c", ".", "..", 6, false, "a..b.c"},
      {One, "xx", "x", "", 0, false, "x"},
      {Every, "a::b::c", "::", ":", 0, false, "a:b:c"},
      {Every, "abab", "ab", "abab", kNoLimit, false, "abababab"},
      {Every, "aaaa", "aa", "b", kNoLimit, false, "bb"},
      {Every, "aaa", "aa", "b", kNoLimit, false, "ba"},
      {Every, "aaa", "a", "aa", kNoLimit, false, "aaaaaa"},
      {Every, "same", "same", "same", 0, false, "same"},
      {Every, "abc", "", "x", kNoLimit, false, "abc"},
      {Every, "ab", "abc", "x", kNoLimit, false, "ab"},
      {Every, "", "a", "b", kNoLimit, false, ""},
      {Every, "x-y-z", "-", "", kNoLimit, false, "xyz"},
      {Every, "--", "-", "", kNoLimit, false, ""},
      {Every, "a\xe9\xe9z", "\xe9", "e", kNoLimit, false, "aeez"},
      {EveryFolded, "Select", "select", "SELECT", 0, false, "Select"},
      {EveryFolded, "Select", "select", "QUERY", kNoLimit, false, "QUERY"},
      {EveryFolded, "a SeLeCt b select", "SELECT", "x", kNoLimit, false, "a x b x"},
      {EveryFolded, "\xc9\xe9", "\xe9", "e", kNoLimit, false,
       "\xc9"
       "e"},
      {Anchored, "a*b*c", "*c", "!", kNoLimit, false, "a*b!"},
      {Anchored, "a.b.c", ".", "..", 6, true, "a..b.c"},
      {Words, "id,pid,id x", "id", "key", kNoLimit, false, "key,pid,key x"},
      {Words, "idid id", "id", "k", kNoLimit, false, "idid k"},
      {Words, "id,pid,id x", "id", "key", 12, true, "key,pid,id x"},
      {Words, "id id", "id", "", kNoLimit, false, " "},
      // The character in front of an occurrence is the one of the edited text.
      {Words, ",x,x", ",x", " ", kNoLimit, false, "  "},
      {Words, ",x,x", ",x", ";; ", kNoLimit, false, ";; ;; "},
      {Words, ",x,x", ",x", ";;a", kNoLimit, false, ";;a,x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.s1 + " -> " + c.s2 + " kind " + std::to_string(c.kind));
    auto buffer = Buffer(c.text);
    char* result = RunReplace(c.kind, buffer.data(), c.s1, c.s2, c.maxLen);
    EXPECT_EQ(result, c.refused ? nullptr : buffer.data());
    EXPECT_STREQ(buffer.data(), c.result);
  }
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

// An empty or null delimiter set switches the whole-word check off, so the two joined "id" in
// "idid" are replaced as well; with " ," they would stay.
TEST(Replace, WordsWithoutDelimitersReplaceEveryOccurrence) {
  for (const char* delimiters : {"", static_cast<const char*>(nullptr)}) {
    auto buffer = Buffer("idid id");
    EXPECT_EQ(_hstrNreplace1(buffer.data(), "id", "k", kNoLimit, delimiters), buffer.data());
    EXPECT_STREQ(buffer.data(), "kk k");
  }
}

TEST(Replace, ShrinkingFreesBytesAsZerosUpToTheOldTerminator) {
  auto buffer = Buffer("a--b--c");
  _hstrNreplace(buffer.data(), "--", "-", kNoLimit);
  // The text shrinks from 7 characters to 5: byte 5 is the new terminator, bytes 6 and 7 are zeros
  // up to the old one, and byte 8 still holds the filler.
  EXPECT_EQ(std::string(buffer.data(), 9), std::string("a-b-c\0\0\0#", 9));
}

TEST(Replace, GrowthNeverWritesPastTheFinalText) {
  auto buffer = Buffer("a.b", 8);
  EXPECT_EQ(_hstrNreplace(buffer.data(), ".", "...", kNoLimit), buffer.data());
  // The result takes five characters and a terminator, so the last two of the 8 bytes must still
  // be filler.
  EXPECT_EQ(std::string(buffer.data(), 8), std::string("a...b\0##", 8));
}

TEST(Replace, ByZeroSplitsIntoPieces) {
  const struct {
    const char* text;
    const char* s1;
    std::string pieces;  // the bytes up to the last terminator
  } cases[] = {
      {"a,b,", ",", std::string("a\0b\0\0", 5)},  {"a,b,,c", ",", std::string("a\0b\0\0c\0", 7)},
      {"a<>b", "<>", std::string("a\0b\0\0", 5)}, {"abc", "x", std::string("abc\0", 4)},
      {"abc", "", std::string("abc\0", 4)},       {"ab", "abc", std::string("ab\0", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto buffer = Buffer(c.text);
    EXPECT_EQ(_hstrNby0replace(buffer.data(), c.s1), buffer.data());
    // Compared by length, because a string comparison would stop at the first zero. In "a<>b" the
    // two-character mark becomes one zero, and the byte this frees is zero as well, which gives
    // the two zeros at the end.
    EXPECT_EQ(std::string(buffer.data(), c.pieces.size()), c.pieces);
  }
}

// A section runs from an opening mark to the first closing mark after it, without nesting: in
// "a(b(c)d)e" the cut takes "(b(c)" and leaves "ad)e". An opening mark with no closing one stays
// in the text with all that follows it.
TEST(Replace, CleanCutsSections) {
  const struct {
    const char* text;
    const char* s1;
    const char* s2;
    int keepOpening;
    int keepClosing;
    const char* result;
  } cases[] = {
      {"a/*x*/b/*y*/c", "/*", "*/", 0, 0, "abc"}, {"a/*x*/b/*y*/c", "/*", "*/", 1, 1, "a/**/b/**/c"},
      {"a/*x*/b", "/*", "*/", 1, 0, "a/*b"},      {"a/*x*/b", "/*", "*/", 0, 1, "a*/b"},
      {"a(b(c)d)e", "(", ")", 0, 0, "ad)e"},      {"a/*unclosed", "/*", "*/", 0, 0, "a/*unclosed"},
      {"a[x]b[y", "[", "]", 0, 0, "ab[y"},        {"no marks", "[", "]", 0, 0, "no marks"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto buffer = Buffer(c.text);
    EXPECT_EQ(_hstrclean(buffer.data(), c.s1, c.s2, c.keepOpening, c.keepClosing), buffer.data());
    EXPECT_STREQ(buffer.data(), c.result);
  }
  auto buffer = Buffer("a[b]");
  // A missing mark is recorded but the buffer comes back unchanged, unlike the replacements, which
  // give null for a null text.
  EXPECT_EQ(_hstrclean(buffer.data(), "", "]", 0, 0), buffer.data());
  ExpectOneWarning(173);
  EXPECT_EQ(_hstrclean(buffer.data(), nullptr, "]", 0, 0), buffer.data());
  ExpectOneWarning(173);
  EXPECT_EQ(_hstrclean(buffer.data(), "[", nullptr, 0, 0), buffer.data());
  ExpectOneWarning(174);
  EXPECT_STREQ(buffer.data(), "a[b]");
  EXPECT_EQ(_hstrclean(nullptr, "[", "]", 0, 0), nullptr);
  char empty[1] = "";
  // An empty text comes back before the marks are looked at, so even two null marks record
  // nothing.
  EXPECT_EQ(_hstrclean(empty, nullptr, nullptr, 0, 0), empty);
  EXPECT_EQ(bigtext_test::TakeWarnings().size(), 0u);
}

namespace {

// The replacement loop as plainly written: find from the cursor, check the
// limit, shift the tail (freed bytes become zero), copy the replacement,
// go on after it.
bool ReferenceReplace(std::vector<char>& buf, const std::string& s1, const std::string& s2, uint32_t maxLen,
                      bool folded, bool once, const char* delims) {
  if (s1.empty() || s1 == s2) return true;
  auto fold = [&](char c) { return folded && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  // The zero is tested on its own so that the end of the text counts as a delimiter.
  auto isDelim = [&](char c) { return c == 0 || (delims && strchr(delims, c)); };
  size_t length = strlen(buf.data());
  uint32_t running = static_cast<uint32_t>(length);
  const long d = static_cast<long>(s2.size()) - static_cast<long>(s1.size());
  size_t cursor = 0;
  while (cursor < length) {
    size_t at = std::string::npos;
    for (size_t i = cursor; i + s1.size() <= length && at == std::string::npos; ++i) {
      bool match = true;
      for (size_t k = 0; k < s1.size() && match; ++k) match = fold(buf[i + k]) == fold(s1[k]);
      if (!match) continue;
      // The character in front is read from the edited buffer, so right after an edit it is the
      // last one of s2.
      if (delims && ((i > 0 && !isDelim(buf[i - 1])) || !isDelim(buf[i + s1.size()]))) {
        // An occurrence that is not a whole word is skipped in full; the loop's own step adds the
        // last one. In "idid id" the match at 0 fails and the search goes on at 2, not at 1.
        i += s1.size() - 1;
        continue;
      }
      at = i;
    }
    if (at == std::string::npos) break;
    if (d > 0) {
      running += static_cast<uint32_t>(d);
      // Refused before this edit touches the buffer, so the earlier replacements stay in it.
      if (maxLen != kNoLimit && running > maxLen) return false;
    }
    const size_t tail = at + s1.size();
    if (d > 0) {
      // The tail moves before s2 is copied, or a longer s2 would overwrite it. The extra byte is
      // the terminator: for the first "." of "a.b.c" replaced by "..", 4 bytes go from 2 to 3.
      memmove(&buf[tail + d], &buf[tail], length - tail + 1);
    } else if (d < 0) {
      memmove(&buf[tail + d], &buf[tail], length - tail + 1);
      // Clears the bytes between the new terminator and the old one. With a length of 7 and d of
      // -2 the new terminator is at 5, and bytes 6 and 7 become zero.
      memset(&buf[length + d + 1], 0, static_cast<size_t>(-d));
    }
    memcpy(&buf[at], s2.data(), s2.size());
    length += d;
    // Going on after s2 keeps the replacement from being searched again, so "ab" to "abab" comes
    // to an end.
    cursor = at + s2.size();
    if (once) break;
  }
  return true;
}

}  // namespace

TEST(Replace, MatchesThePlainLoopOnRandomTexts) {
  std::mt19937 random(7);
  const char alphabet[] = "aAb, \xe9";
  auto word = [&](size_t maxLength) {
    std::string s(random() % (maxLength + 1), ' ');
    for (char& c : s) c = alphabet[random() % (sizeof alphabet - 1)];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    const Kind kind = static_cast<Kind>(round % 5);
    const std::string text = word(20);
    std::string s1 = word(3);
    if (s1.empty()) s1 = "a";
    const std::string s2 = word(4);
    const uint32_t maxLen = random() % 3 == 0 ? kNoLimit : static_cast<uint32_t>(random() % 40);
    SCOPED_TRACE("'" + text + "' '" + s1 + "' -> '" + s2 + "' max " + std::to_string(maxLen) + " kind " +
                 std::to_string(kind));
    // Both buffers hold 128 bytes because the longest result, 20 characters each replaced by 4,
    // takes 81 with its terminator.
    auto expected = Buffer(text, 128);
    auto actual = expected;
    const bool folded = kind == EveryFolded;
    // Patterns that differ only in case leave the text alone in the folded replacement, as the
    // "Select" row shows. The model knows only exact equality and would change the case, so it is
    // not run then.
    bool unchanged = folded && _hstricmp(s1.c_str(), s2.c_str()) == 0;
    const bool ok = unchanged || ReferenceReplace(expected, s1, s2, maxLen, folded, kind == One,
                                                  kind == Words ? " ," : nullptr);
    char* result = RunReplace(kind, actual.data(), s1.c_str(), s2.c_str(), maxLen);
    EXPECT_EQ(result, ok ? actual.data() : nullptr);
    // Whole buffers are compared, so zeros after a shrink and untouched filler count as well as
    // the text.
    EXPECT_EQ(actual, expected);
  }
}

namespace {

// The growing replacement rebuilt into a new string, for texts too long for
// the plain loop: the same searches, whole-word checks and limit.
bool RebuildReplace(const std::string& text, const std::string& s1, const std::string& s2, uint32_t maxLen,
                    Kind kind, std::string& out) {
  const bool folded = kind == EveryFolded;
  auto fold = [&](char c) { return folded && c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  // The set is fixed here and has to match RunReplace's default delimiters.
  auto isDelim = [&](char c) { return c == 0 || strchr(" ,", c) != nullptr; };
  const size_t n = text.size(), m = s1.size();
  uint64_t running = n;
  size_t cursor = 0;
  bool edited = false;  // an occurrence ended at the cursor
  out.clear();
  while (cursor < n) {
    size_t at = std::string::npos;
    for (size_t i = cursor; i + m <= n && at == std::string::npos; ++i) {
      bool match = true;
      for (size_t k = 0; k < m && match; ++k) match = fold(text[i + k]) == fold(s1[k]);
      if (!match) continue;
      const bool hasBefore = i > 0 || (edited && i == cursor);
      const char before = edited && i == cursor ? out.back() : i > 0 ? text[i - 1] : 0;
      if (kind == Words && ((hasBefore && !isDelim(before)) || !isDelim(text[i + m]))) {
        i += m - 1;
        continue;
      }
      at = i;
    }
    if (at == std::string::npos) break;
    // The difference wraps when s2 is shorter, but the tests pass a limit only where s2 is longer,
    // so a wrapped sum is not compared.
    running += s2.size() - m;
    if (maxLen != kNoLimit && running > maxLen) {
      // The rest of the text is added unchanged, so `out` holds what the buffer must hold after a
      // refusal.
      out.append(text, cursor, std::string::npos);
      return false;
    }
    out.append(text, cursor, at - cursor);
    out += s2;
    cursor = at + m;
    edited = true;
    if (kind == One) break;
  }
  out.append(text, cursor, std::string::npos);
  return true;
}

}  // namespace

// Long texts with occurrences by the thousand, limits reached far into the
// text, and a text of three million occurrences.
TEST(Replace, LongGrowingTextsMatchARebuild) {
  std::mt19937 random(11);
  const char alphabet[] = "aAb ,";
  auto word = [&](size_t minLength, size_t maxLength) {
    std::string s(minLength + random() % (maxLength - minLength + 1), ' ');
    for (char& c : s) c = alphabet[random() % (sizeof alphabet - 1)];
    return s;
  };
  struct Case {
    std::string text, s1, s2;
    Kind kind;
    uint32_t maxLen;
  };
  std::vector<Case> cases;
  for (int round = 0; round < 25; ++round) {
    const Kind kind = static_cast<Kind>(round % 5);
    std::string text = word(60000, 200000);
    const std::string s1 = word(1, 3);
    // Starting with s1 and adding at least one character makes every replacement here a growing
    // one.
    const std::string s2 = s1 + word(1, 9);
    const uint32_t maxLen =
        round % 3 == 0 ? static_cast<uint32_t>(text.size() + random() % (text.size() / 2)) : kNoLimit;
    cases.push_back({std::move(text), s1, s2, kind, maxLen});
  }
  const std::string letters(3000000, 'a');
  cases.push_back({letters, "a", "abc", Every, kNoLimit});
  // Each edit adds two characters, so 1700000 of them reach this limit exactly and the next one is
  // refused with over a million occurrences left.
  cases.push_back({letters, "a", "abc", Every, 3000000 + 2 * 1700000});
  // The long run of letters contains no whole word; only the single letter after the space is
  // replaced, at the very end of the text.
  cases.push_back({std::string(1500000, 'a') + " a", "a", "bcdefghij", Words, kNoLimit});
  for (const Case& c : cases) {
    SCOPED_TRACE("length " + std::to_string(c.text.size()) + " '" + c.s1 + "' -> '" + c.s2 + "' max " +
                 std::to_string(c.maxLen) + " kind " + std::to_string(c.kind));
    std::string expected;
    const bool ok = RebuildReplace(c.text, c.s1, c.s2, c.maxLen, c.kind, expected);
    std::vector<char> buffer(std::max(expected.size(), c.text.size()) + 16, '#');
    memcpy(buffer.data(), c.text.c_str(), c.text.size() + 1);
    char* result = RunReplace(c.kind, buffer.data(), c.s1.c_str(), c.s2.c_str(), c.maxLen);
    EXPECT_EQ(result, ok ? buffer.data() : nullptr);
    ASSERT_EQ(strlen(buffer.data()), expected.size());
    EXPECT_TRUE(memcmp(buffer.data(), expected.data(), expected.size()) == 0);
    for (size_t i = expected.size() + 1; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '#') << "byte " << i;
  }
}

// Occurrences of patterns that the block filter tests, spread so that the
// stretches between them take every length from none to beyond the short
// moves, occurrences overlapping one another, and texts ending anywhere in
// a block: growth, shrink and the same length, with and without a limit.
TEST(Replace, SpreadOccurrencesMatchARebuild) {
  std::mt19937 random(23);
  const char* const patterns[] = {"WX", "WXY", "WXYZ", "QQQQ", "WXYZVU", "KWXYZVUT", "KWXYZVUTSRQP"};
  for (int round = 0; round < 160; ++round) {
    const std::string s1 = patterns[round % 7];
    // Lengths from 0 to twice the pattern's plus 3 cover shrinking, equal and growing edits.
    std::string s2(random() % (2 * s1.size() + 4), ' ');
    for (char& c : s2) c = static_cast<char>('0' + random() % 10);
    const size_t maxGap = round % 4 == 0 ? 40 : round % 4 == 1 ? 300 : 700;
    std::string text;
    const size_t length = 2000 + random() % 30000;
    while (text.size() < length) {
      for (size_t gap = random() % (maxGap + 1); gap > 0; --gap)
        text += "abcdefghijklmnopqrstuvwxyz ,"[random() % 28];
      text += s1;
      if (random() % 8 == 0) text += s1.substr(0, random() % s1.size());  // a part of the pattern
    }
    // Cuts up to 69 characters off the end, which may split the last pattern and leaves the text
    // ending at varying places.
    text.resize(length - random() % 70);
    const Kind kind = round % 5 == 4 ? Words : Every;
    const bool grows = s2.size() > s1.size();
    const uint32_t maxLen =
        grows && round % 3 == 0 ? static_cast<uint32_t>(text.size() + random() % 2000) : kNoLimit;
    SCOPED_TRACE("round " + std::to_string(round) + " '" + s1 + "' -> '" + s2 + "'");
    std::string expected;
    const bool ok = RebuildReplace(text, s1, s2, maxLen, kind, expected);
    std::vector<char> buffer(std::max(expected.size(), text.size()) + 16, '#');
    memcpy(buffer.data(), text.c_str(), text.size() + 1);
    char* result = RunReplace(kind, buffer.data(), s1.c_str(), s2.c_str(), maxLen);
    EXPECT_EQ(result, ok ? buffer.data() : nullptr);
    ASSERT_EQ(strlen(buffer.data()), expected.size());
    EXPECT_TRUE(memcmp(buffer.data(), expected.data(), expected.size()) == 0);
    // A shrinking text leaves zeros up to its old terminator, then the buffer as it was.
    const size_t zerosUpTo = std::max(expected.size(), text.size());
    for (size_t i = expected.size(); i <= zerosUpTo; ++i) ASSERT_EQ(buffer[i], '\0') << "byte " << i;
    for (size_t i = zerosUpTo + 1; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '#') << "byte " << i;
  }
}
