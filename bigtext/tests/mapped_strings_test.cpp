// String operations through character maps.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "recorded_warnings.h"

using bigtext_test::ExpectOneWarning;
using bigtext_test::TakeWarningIds;

namespace {

// The largest 32-bit value, passed as the length limit when the result may grow freely.
constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

hmap_handle Invalid() { return reinterpret_cast<hmap_handle>(static_cast<intptr_t>(BIG_TEXT_ERR)); }

// The map of 'a-z=A-Z' for the test's life.
class LowerCaseMap : public ::testing::Test {
 protected:
  // Each test gets its own map, in which 'A' to 'Z' go to 'a' to 'z' and other bytes stay. Were
  // the definition to give null, the functions would compare plainly and the expectations on mixed
  // case would fail.
  void SetUp() override { map = _hmapdefine("a-z=A-Z"); }
  // Runs after a failed assertion too, so the block does not outlive the test.
  void TearDown() override { _hmapfree(map); }
  hmap_handle map = nullptr;
};

// Turns a search result into a distance from the start of its text, with -1 for not found. Results
// from two different buffers can then be compared, which raw pointers would not allow.
template <typename T>
ptrdiff_t Offset(const T* found, const char* text) {
  return found ? static_cast<const char*>(found) - text : -1;
}

}  // namespace

TEST_F(LowerCaseMap, Comparisons) {
  EXPECT_EQ(_hmapstrcmp(map, "Table_1", "TABLE_1"), 0);
  EXPECT_LT(_hmapstrcmp(map, "abc", "ABD"), 0);
  // The result is the difference of the mapped bytes at the first mismatch, here -1. Without the
  // map the first bytes already differ, by 'a' - 'A' = 32.
  EXPECT_EQ(_hmapstrcmp(map, "abc", "ABD"), 'c' - 'd');
  EXPECT_EQ(_hmapstrcmp(nullptr, "abc", "ABD"), _hstrcmp("abc", "ABD"));
  // The difference is taken on signed bytes: 'A' maps to 97 and 0xe9 counts as -23, so the result
  // is positive. Unsigned bytes would give the opposite sign.
  EXPECT_GT(_hmapstrcmp(map, "A", "\xe9"), 0);
  EXPECT_EQ(_hmapstrncmp(map, "ABCx", "abcy", 3), 0);
  EXPECT_EQ(_hmapstrncmp(map, "ABCx", "abcy", 4), 'x' - 'y');
  // With a count of 0 no byte is looked at, and the texts are equal.
  EXPECT_EQ(_hmapstrncmp(map, "ABCx", "abcy", 0), 0);
  EXPECT_EQ(_hmapstricmp(map, "MiXed", "mixED"), 0);
  EXPECT_EQ(_hmapstrnicmp(map, "MiXa", "mixB", 3), 0);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST_F(LowerCaseMap, Searches) {
  const char* name = "my_col_name";
  EXPECT_EQ(Offset(_hmapstrstr(map, name, "COL"), name), 3);
  const char* abxab = "abxab";
  EXPECT_EQ(Offset(_hmapstrrstr(map, abxab, "AB"), abxab), 3);
  const char* abc = "abc";
  EXPECT_EQ(Offset(_hmapstrchr(map, abc, 'B'), abc), 1);
  const char* xyz = "xYz";
  EXPECT_EQ(Offset(_hmapstrichr(map, xyz, 'y'), xyz), 1);
  EXPECT_EQ(Offset(_hmapstristr(map, "xxABcxx", "abC"), "xxABcxx"), 2);
  char empty[] = "";
  // An empty text holds no 'a', but it does hold its terminator, which can be searched for like
  // another character and is found at the start.
  EXPECT_EQ(_hmapstrrchr(map, empty, 'a'), nullptr);
  EXPECT_EQ(_hmapstrrchr(map, empty, 0), empty);
  const char* text = "aAbA";
  EXPECT_EQ(_hmapstrrchr(map, text, 'a'), text + 3);
  EXPECT_EQ(_hmapstrchr(map, text, 0), text + 4);
  EXPECT_EQ(_hmapstrstr(map, text, ""), text);
  // An empty pattern matches at the start even when searching from the end, so both directions
  // agree.
  EXPECT_EQ(_hmapstrrstr(map, text, ""), text);
  EXPECT_EQ(_hmapstrstr(map, "ab", "abc"), nullptr);
  EXPECT_EQ(_hmapstrccnt(map, "aAbA", 'A'), 3u);
  // The terminator counts as one occurrence of byte 0.
  EXPECT_EQ(_hmapstrccnt(map, "aAbA", 0), 1u);
  // Occurrences do not overlap: after a match the count goes on behind it. "aaAa" gives 2, not 3,
  // and "aaA" below leaves one character over.
  EXPECT_EQ(_hmapstrstrcnt(map, "aaAa", "AA"), 2);
  EXPECT_EQ(_hmapstrstrcnt(map, "aaA", "AA"), 1);
  // An empty pattern counts once, whatever the text.
  EXPECT_EQ(_hmapstrstrcnt(map, "x", ""), 1);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST_F(LowerCaseMap, TranslationAndCopies) {
  char text[] = "MixedCase";
  EXPECT_EQ(_hmapstrapply(map, text), text);
  EXPECT_STREQ(text, "mixedcase");
  EXPECT_EQ(_hmapchrapply(map, 'Q'), 'q');
  EXPECT_EQ(_hmapchrapply(nullptr, 'Q'), 'Q');
  // An invalid map leaves the character unchanged and logs nothing, as the error count at the end
  // of this test confirms. The string functions do warn about such a map.
  EXPECT_EQ(_hmapchrapply(Invalid(), 'Q'), 'Q');
  char dest[8];
  // The marker shows which bytes the copies write.
  memset(dest, '#', sizeof dest);
  // A source shorter than the count is padded with zeros up to it: three letters, three zeros, and
  // the last two markers stay.
  EXPECT_EQ(_hmapstrncpy(map, dest, "AbC", 6), dest);
  EXPECT_EQ(std::string(dest, 8), std::string("abc\0\0\0##", 8));
  memset(dest, '#', sizeof dest);
  // When the count cuts the source, no terminator is written. The buffer is therefore compared by
  // its full size and not as a C string.
  _hmapstrncpy(map, dest, "AbC", 2);
  EXPECT_EQ(std::string(dest, 8), "ab######");
  char same[] = "ABC";
  // Copying a text onto itself returns at once without translating it, so the capitals stay. To
  // translate in place, _hmapstrapply is the function used above.
  EXPECT_EQ(_hmapstrncpy(map, same, same, 3), same);
  EXPECT_STREQ(same, "ABC");
  EXPECT_EQ(_hmapstrcpy(map, dest, "XyZ"), dest);
  EXPECT_STREQ(dest, "xyz");
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST_F(LowerCaseMap, SingleReplacementAndDeltas) {
  char text[16] = "SELECT";
  // Search and replacement are equal under the map, so the call counts as changing nothing. The
  // text keeps its capitals although the replacement is written in lower case.
  EXPECT_EQ(_hmapstr1replace(map, text, "SELECT", "select", kNoLimit), text);
  EXPECT_STREQ(text, "SELECT");
  strcpy(text, "axb");
  // The result "ayyb" would have 4 characters, over the limit of 3, so the call gives null and
  // leaves the text alone. The limit does not count the terminator, and reaching it exactly is
  // allowed, as the next call shows.
  EXPECT_EQ(_hmapstr1replace(map, text, "X", "yy", 3), nullptr);
  EXPECT_STREQ(text, "axb");
  EXPECT_EQ(_hmapstr1replace(map, text, "X", "yy", 4), text);
  EXPECT_STREQ(text, "ayyb");
  EXPECT_EQ(_hmapstr1replace(map, text, "AYY", "", kNoLimit), text);
  // Shrinking clears the bytes it frees: "ayyb" becomes 'b' followed by zeros, with no remains of
  // the old text behind the terminator.
  EXPECT_EQ(std::string(text, 5), std::string("b\0\0\0\0", 5));
  EXPECT_EQ(_hmapstrdeltalen(map, "aAbA", "a", "xx"), 3);
  // Two occurrences that do not overlap lose 2 characters each, which makes -4.
  EXPECT_EQ(_hmapstrdeltalen(map, "aaAa", "AA", ""), -4);
  // An empty search text counts as one occurrence, so the delta is the length of the replacement.
  EXPECT_EQ(_hmapstrdeltalen(map, "abc", "", "xy"), 2);
  const hstr_couple list[] = {{"A", "xx"}, {"B", ""}, {nullptr, nullptr}};
  // Counted in "aabB", 'A' occurs twice and adds 1 each time, while 'B' occurs twice and takes 1
  // away each time.
  EXPECT_EQ(_hmapstrmultideltalen(map, "aabB", list), 2 - 2);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST_F(LowerCaseMap, NullArgumentsWithAValidMap) {
  char buffer[8] = "abc";
  // In the comparisons a missing text stands for an empty one, so the result is the other text's
  // first byte, or its negative. That byte is not mapped: the comparison with "Ab" gives -'A',
  // whereas the variants without case give -'a'. With a count of 0 the result is 0, but the
  // warning still comes. Searches, copies and the replacement give null.
  const struct {
    const char* name;
    // Integer and pointer results are both brought to intptr_t so that one table can hold them,
    // null being 0.
    std::function<intptr_t()> call;
    int id;
    intptr_t fallback;
  } cases[] = {
      {"cmp both", [&] { return intptr_t{_hmapstrcmp(map, nullptr, nullptr)}; }, 157, 0},
      {"cmp first", [&] { return intptr_t{_hmapstrcmp(map, nullptr, "Ab")}; }, 158, -'A'},
      {"cmp second", [&] { return intptr_t{_hmapstrcmp(map, "Ab", nullptr)}; }, 159, 'A'},
      {"ncmp both", [&] { return intptr_t{_hmapstrncmp(map, nullptr, nullptr, 2)}; }, 160, 0},
      {"ncmp first", [&] { return intptr_t{_hmapstrncmp(map, nullptr, "Ab", 2)}; }, 161, -'A'},
      {"ncmp first n=0", [&] { return intptr_t{_hmapstrncmp(map, nullptr, "Ab", 0)}; }, 161, 0},
      {"ncmp second", [&] { return intptr_t{_hmapstrncmp(map, "Ab", nullptr, 2)}; }, 162, 'A'},
      {"icmp both", [&] { return intptr_t{_hmapstricmp(map, nullptr, nullptr)}; }, 175, 0},
      {"icmp first", [&] { return intptr_t{_hmapstricmp(map, nullptr, "Ab")}; }, 176, -'a'},
      {"icmp second", [&] { return intptr_t{_hmapstricmp(map, "Ab", nullptr)}; }, 177, 'a'},
      {"nicmp both", [&] { return intptr_t{_hmapstrnicmp(map, nullptr, nullptr, 1)}; }, 178, 0},
      {"nicmp first", [&] { return intptr_t{_hmapstrnicmp(map, nullptr, "Ab", 1)}; }, 179, -'a'},
      {"nicmp second", [&] { return intptr_t{_hmapstrnicmp(map, "Ab", nullptr, 0)}; }, 180, 0},
      {"str text", [&] { return reinterpret_cast<intptr_t>(_hmapstrstr(map, nullptr, "a")); }, 163, 0},
      {"str pattern", [&] { return reinterpret_cast<intptr_t>(_hmapstrstr(map, "a", nullptr)); }, 164, 0},
      {"istr text", [&] { return reinterpret_cast<intptr_t>(_hmapstristr(map, nullptr, "a")); }, 163, 0},
      {"chr", [&] { return reinterpret_cast<intptr_t>(_hmapstrchr(map, nullptr, 'a')); }, 167, 0},
      {"rstr text", [&] { return reinterpret_cast<intptr_t>(_hmapstrrstr(map, nullptr, "a")); }, 168, 0},
      {"rstr pattern", [&] { return reinterpret_cast<intptr_t>(_hmapstrrstr(map, "a", nullptr)); }, 169, 0},
      {"rchr", [&] { return reinterpret_cast<intptr_t>(_hmapstrrchr(map, nullptr, 'a')); }, 172, 0},
      {"ichr", [&] { return reinterpret_cast<intptr_t>(_hmapstrichr(map, nullptr, 'a')); }, 193, 0},
      {"cpy dest", [&] { return reinterpret_cast<intptr_t>(_hmapstrcpy(map, nullptr, "a")); }, 181, 0},
      {"cpy src", [&] { return reinterpret_cast<intptr_t>(_hmapstrcpy(map, buffer, nullptr)); }, 182, 0},
      {"ncpy dest", [&] { return reinterpret_cast<intptr_t>(_hmapstrncpy(map, nullptr, "a", 1)); }, 183, 0},
      {"ncpy src", [&] { return reinterpret_cast<intptr_t>(_hmapstrncpy(map, buffer, nullptr, 1)); }, 184, 0},
      {"deltalen", [&] { return intptr_t{_hmapstrdeltalen(map, "a", nullptr, "b")}; }, 187, BIG_TEXT_ERR},
      {"1replace", [&] { return reinterpret_cast<intptr_t>(_hmapstr1replace(map, buffer, "a", nullptr, 9)); },
       61, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The call has to run before the warning is taken. One warning per row is expected, so a row
    // cannot hide behind the one before it.
    EXPECT_EQ(c.call(), c.fallback);
    ExpectOneWarning(c.id);
  }
  // The refused copies and the refused replacement were given this buffer and must not have
  // touched it.
  EXPECT_STREQ(buffer, "abc");
  // Both texts of a search missing: one warning for each.
  EXPECT_EQ(_hmapstrstr(map, nullptr, nullptr), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{163, 164}));
  EXPECT_EQ(_hmapstrrstr(map, nullptr, nullptr), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{168, 169}));
  // Silent ones.
  EXPECT_EQ(_hmapstrccnt(map, nullptr, 'a'), 0u);
  EXPECT_EQ(_hmapstrstrcnt(map, nullptr, "a"), 0);
  EXPECT_EQ(_hmapstrmultideltalen(map, nullptr, nullptr), 0);
  EXPECT_EQ(_hmapstrapply(map, nullptr), nullptr);
  EXPECT_EQ(_hmapstr1replace(map, nullptr, "a", "b", 9), nullptr);
  // One look at the log covers the five silent calls above, since nothing has taken warnings in
  // between.
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{});
  // A list element with a missing text.
  const hstr_couple broken[] = {{"a", nullptr}, {nullptr, nullptr}};
  EXPECT_EQ(_hmapstrmultideltalen(map, "abc", broken), BIG_TEXT_ERR);
  // The element's own warning comes first, then the one from the list function that gave up
  // because of it.
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{187, 185}));
}

TEST(MappedStrings, InvalidMapWarnsAndWorksAsThePlainTwin) {
  const hmap_handle bad = Invalid();
  // The mapped calls write to this text and to dest, their twins to plain and plainDest. Starting
  // from equal contents, the pairs must stay equal after every row.
  char text[16] = "aXbX";
  char plain[16] = "aXbX";
  char dest[16] = "", plainDest[16] = "";
  const hstr_couple list[] = {{"X", "yy"}, {nullptr, nullptr}};
  // Each row pairs a call on the invalid map with the plain call it falls back to. The last row
  // has no plain counterpart: translation through an invalid map just hands back its text, at
  // offset 0. Rows share their buffers, so order matters, and the replacement comes after the
  // searches that expect "aXbX".
  const struct {
    const char* name;
    std::function<intptr_t()> mapped;
    std::function<intptr_t()> twin;
    int id;
  } cases[] = {
      {"cmp", [&] { return intptr_t{_hmapstrcmp(bad, "ab", "AB")}; },
       [&] { return intptr_t{_hstrcmp("ab", "AB")}; }, 138},
      {"ncmp", [&] { return intptr_t{_hmapstrncmp(bad, "ab", "AB", 1)}; },
       [&] { return intptr_t{_hstrncmp("ab", "AB", 1)}; }, 139},
      {"icmp", [&] { return intptr_t{_hmapstricmp(bad, "ab", "AC")}; },
       [&] { return intptr_t{_hstricmp("ab", "AC")}; }, 145},
      {"nicmp", [&] { return intptr_t{_hmapstrnicmp(bad, "ab", "AC", 2)}; },
       [&] { return intptr_t{_hstrnicmp("ab", "AC", 2)}; }, 146},
      {"str", [&] { return Offset(_hmapstrstr(bad, text, "bX"), text); },
       [&] { return Offset(_hstrstr(text, "bX"), text); }, 140},
      {"istr", [&] { return Offset(_hmapstristr(bad, text, "BX"), text); },
       [&] { return Offset(_hstristr(text, "BX"), text); }, 153},
      {"rstr", [&] { return Offset(_hmapstrrstr(bad, text, "X"), text); },
       [&] { return Offset(_hstrrstr(text, "X"), text); }, 142},
      {"chr", [&] { return Offset(_hmapstrchr(bad, text, 'X'), text); },
       [&] { return Offset(_hstrchr(text, 'X'), text); }, 141},
      {"ichr", [&] { return Offset(_hmapstrichr(bad, text, 'x'), text); },
       [&] { return Offset(_hstrichr(text, 'x'), text); }, 154},
      {"rchr", [&] { return Offset(_hmapstrrchr(bad, text, 'X'), text); },
       [&] { return Offset(_hstrrchr(text, 'X'), text); }, 143},
      {"ccnt", [&] { return intptr_t{_hmapstrccnt(bad, text, 'X')}; },
       [&] { return intptr_t{_hstrccnt(text, 'X')}; }, 152},
      {"strcnt", [&] { return intptr_t{_hmapstrstrcnt(bad, text, "X")}; },
       [&] { return intptr_t{_hstrstrcnt(text, "X")}; }, 151},
      {"deltalen", [&] { return intptr_t{_hmapstrdeltalen(bad, text, "X", "yy")}; },
       [&] { return intptr_t{_hstrdeltalen(text, "X", "yy")}; }, 149},
      {"multideltalen", [&] { return intptr_t{_hmapstrmultideltalen(bad, text, list)}; },
       [&] { return intptr_t{_hstrmultideltalen(text, list)}; }, 150},
      {"cpy", [&] { return Offset(_hmapstrcpy(bad, dest, "AbC"), dest); },
       [&] { return Offset(_hstrcpy(plainDest, "AbC"), plainDest); }, 147},
      {"ncpy", [&] { return Offset(_hmapstrncpy(bad, dest, "AbC", 5), dest); },
       [&] { return Offset(_hstrncpy(plainDest, "AbC", 5), plainDest); }, 148},
      {"1replace", [&] { return Offset(_hmapstr1replace(bad, text, "X", "yy", 9), text); },
       [&] { return Offset(_hstr1replace(plain, "X", "yy", 9), plain); }, 155},
      {"apply", [&] { return Offset(_hmapstrapply(bad, text), text); }, [&] { return intptr_t{0}; }, 137},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const intptr_t mapped = c.mapped();
    // Taken before the twin runs, so that this warning belongs to the mapped call alone. Whatever
    // the twin may log is dropped after it.
    ExpectOneWarning(c.id);
    EXPECT_EQ(mapped, c.twin());
    bigtext_test::TakeWarnings();
    EXPECT_STREQ(text, plain);
    EXPECT_STREQ(dest, plainDest);
  }
  // The replacement changed just the first 'X', in both buffers.
  EXPECT_STREQ(text, "ayybX");
}

TEST(MappedStrings, NullMapIsThePlainTwinWithItsWarnings) {
  const char* text = "aXbX";
  EXPECT_EQ(_hmapstrstr(nullptr, text, "bX"), _hstrstr(text, "bX"));
  EXPECT_EQ(_hmapstrrstr(nullptr, text, "X"), text + 3);
  // Without a map the search distinguishes case, and the text has no small 'x'.
  EXPECT_EQ(_hmapstrchr(nullptr, text, 'x'), nullptr);
  EXPECT_EQ(_hmapstrcmp(nullptr, "a", "A"), 'a' - 'A');
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
  EXPECT_EQ(_hmapstrchr(nullptr, nullptr, 'x'), nullptr);
  // The warning is the plain function's own: the same call with a valid map gives 167.
  ExpectOneWarning(1);
  EXPECT_EQ(_hmapstrcmp(nullptr, nullptr, "a"), -'a');
  // Here too the plain id appears, where a valid map gives 158.
  ExpectOneWarning(28);
  char buffer[8] = "abc";
  EXPECT_EQ(_hmapstr1replace(nullptr, buffer, "b", "xx", kNoLimit), buffer);
  EXPECT_STREQ(buffer, "axxc");
  EXPECT_EQ(_hmapstrdeltalen(nullptr, "abc", nullptr, "b"), BIG_TEXT_ERR);
  // The length delta differs from the two above: it keeps the mapped function's id even with a
  // null map, while _hstrdeltalen itself logs 83.
  ExpectOneWarning(187);
}

namespace {

// Plain versions of the mapped operations over a table; `fold` 1 maps then
// upper-cases (the searches without case), 2 lower-cases then maps (the
// comparisons without case).
struct Naive {
  // Borrowed from the map handle, so an object of this type must not be used after _hmapfree.
  const unsigned char* t;
  int fold = 0;
  // Gives the key under which two characters count as equal. The order of the two steps matters:
  // with the map "a=B", fold 1 takes 'B' to 'a' and then 'A' but 'b' to 'B', so they differ, while
  // fold 2 takes both to 'b'. Case changes touch the 26 ASCII letters and leave accented bytes
  // alone.
  unsigned char V(char c) const {
    const auto u = [](unsigned char x) {
      return x >= 'a' && x <= 'z' ? static_cast<unsigned char>(x - 32) : x;
    };
    const auto l = [](char x) { return x >= 'A' && x <= 'Z' ? static_cast<char>(x + 32) : x; };
    if (fold == 2) return t[static_cast<unsigned char>(l(c))];
    const unsigned char v = t[static_cast<unsigned char>(c)];
    return fold == 1 ? u(v) : v;
  }
  // Does no bounds check: the caller must ensure that the pattern fits into the text at this
  // position.
  bool MatchAt(const std::string& s, size_t at, const std::string& p) const {
    for (size_t k = 0; k < p.size(); ++k)
      if (V(s[at + k]) != V(p[k])) return false;
    return true;
  }
  ptrdiff_t Find(const std::string& s, const std::string& p) const {
    // Adding to the left side instead of subtracting on the right keeps the unsigned sizes from
    // wrapping. A pattern longer than the text never enters the loop and gives -1.
    for (size_t at = 0; at + p.size() <= s.size(); ++at)
      if (MatchAt(s, at, p)) return static_cast<ptrdiff_t>(at);
    return -1;
  }
  // The pattern may exceed the text by one character at most. Then the start value comes to 0 and
  // the result is -1. If it is longer still, the subtraction wraps to a huge position, so callers
  // must rule that out first.
  ptrdiff_t FindLast(const std::string& s, const std::string& p) const {
    // The test reads the position before it is lowered, so the body still sees position 0 and the
    // unsigned counter is not tested below it.
    for (size_t at = s.size() - p.size() + 1; at-- > 0;)
      if (MatchAt(s, at, p)) return static_cast<ptrdiff_t>(at);
    return -1;
  }
  // Needs a pattern that is not empty: an empty one would match everywhere without moving the
  // position, and the loop would not end.
  int Count(const std::string& s, const std::string& p) const {
    int count = 0;
    for (size_t at = 0; at + p.size() <= s.size();) {
      if (MatchAt(s, at, p)) {
        ++count;
        // Jumps over the whole match, so occurrences do not overlap.
        at += p.size();
      } else {
        ++at;
      }
    }
    return count;
  }
  // A position past the end reads as 0, like a terminator. Because maps keep 0 for itself and send
  // no other byte to it, equal keys where one text ends mean that both end there.
  int Compare(const std::string& a, const std::string& b, size_t n = SIZE_MAX) const {
    for (size_t i = 0; i < n; ++i) {
      const char ca = i < a.size() ? a[i] : 0, cb = i < b.size() ? b[i] : 0;
      // The keys are subtracted as signed characters, so bytes from 0x80 up sort before the ASCII
      // ones. At a common end the difference is 0.
      if (V(ca) != V(cb) || ca == 0) return static_cast<signed char>(V(ca)) - static_cast<signed char>(V(cb));
    }
    return 0;
  }
};

}  // namespace

TEST(MappedStrings, RandomMapsMatchANaiveReference) {
  // The fixed seed gives the same maps and texts in every run, so a failure can be repeated.
  std::mt19937 random(11);
  // Few characters make matches and mapping collisions frequent. Both cases, a dash and two bytes
  // above 0x7f are among them.
  const std::string alphabet = "abcAB\xe9\xc9-zZ";
  auto pick = [&] { return alphabet[random() % alphabet.size()]; };
  auto word = [&](size_t maxLength) {
    std::string s(random() % (maxLength + 1), ' ');
    for (char& c : s) c = pick();
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    std::string definition;
    // Three pairs such as "a=b c=b " make one definition, so chains and conflicts both turn up.
    for (int e = 0; e < 3; ++e) definition += std::string(1, pick()) + "=" + std::string(1, pick()) + " ";
    hmap_handle map = _hmapdefine(definition.c_str());
    // Conflicts between the random pairs are legitimate here. Their warnings are dropped so that
    // the check at the end of the round sees those of the string calls alone.
    bigtext_test::TakeWarnings();
    // The map is null when all three pairs map a character to itself, as with "a=a". There is then
    // no table for the reference to read.
    if (!map) continue;
    ASSERT_NE(map, Invalid()) << definition;
    const Naive naive{static_cast<const unsigned char*>(map)};
    for (int probe = 0; probe < 20; ++probe) {
      const std::string text = word(24);
      std::string pattern = word(4);
      // An empty pattern would keep the reference count from ending, so it is swapped for a real
      // one.
      if (pattern.empty()) pattern = "a";
      SCOPED_TRACE(definition + " | '" + text + "' / '" + pattern + "'");
      const char* s = text.c_str();
      EXPECT_EQ(Offset(_hmapstrstr(map, s, pattern.c_str()), s), naive.Find(text, pattern));
      // The reference may not be asked about a pattern longer than the text, so the expected -1 is
      // given directly.
      EXPECT_EQ(Offset(_hmapstrrstr(map, s, pattern.c_str()), s),
                pattern.size() > text.size() ? -1 : naive.FindLast(text, pattern));
      EXPECT_EQ(_hmapstrstrcnt(map, s, pattern.c_str()), naive.Count(text, pattern));
      // A character search is checked as a search for a pattern of one character, and so are the
      // reverse search and the count below.
      EXPECT_EQ(Offset(_hmapstrchr(map, s, pattern[0]), s), naive.Find(text, pattern.substr(0, 1)));
      EXPECT_EQ(Offset(_hmapstrrchr(map, s, pattern[0]), s), naive.FindLast(text, pattern.substr(0, 1)));
      EXPECT_EQ(_hmapstrccnt(map, s, pattern[0]),
                static_cast<uint32_t>(naive.Count(text, pattern.substr(0, 1))));
      const std::string other = word(6);
      EXPECT_EQ(_hmapstrcmp(map, s, other.c_str()), naive.Compare(text, other));
      // Counts run from 0 to 7 and the second text has at most 6 characters, so the limit falls
      // before, on and behind its end.
      const uint32_t n = static_cast<uint32_t>(random() % 8);
      EXPECT_EQ(_hmapstrncmp(map, s, other.c_str(), n), naive.Compare(text, other, n));
      // Both share the table and differ in folding: searches without case fold upwards after
      // mapping, comparisons without case fold downwards before it.
      const Naive upper{naive.t, 1}, lower{naive.t, 2};
      EXPECT_EQ(Offset(_hmapstristr(map, s, pattern.c_str()), s), upper.Find(text, pattern));
      EXPECT_EQ(Offset(_hmapstrichr(map, s, pattern[0]), s), upper.Find(text, pattern.substr(0, 1)));
      EXPECT_EQ(_hmapstricmp(map, s, other.c_str()), lower.Compare(text, other));
      EXPECT_EQ(_hmapstrnicmp(map, s, other.c_str(), n), lower.Compare(text, other, n));
    }
    EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
    // The references read this block, so it goes once the last probe is done.
    _hmapfree(map);
  }
}
