// Set definitions, their syntax errors and cache, and the span functions.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>

#include <string>

#include "recorded_warnings.h"

namespace {

using bigtext_test::TakeWarningIds;

// Every byte 1-255 that the definition accepts, as a string.
std::string Members(const char* setdef) {
  std::string members;
  // Zero is left out because it ends a string; ArgumentChecks' neighbour test above it covers '\0'
  // separately.
  for (int b = 1; b < 256; ++b) {
    if (_hchrspnex(static_cast<char>(b), setdef)) members += static_cast<char>(b);
  }
  return members;
}

// Both ends are included. The int counter lets the loop end even for an upper bound of 255.
std::string Range(int from, int to) {
  std::string s;
  for (int b = from; b <= to; ++b) s += static_cast<char>(b);
  return s;
}

// Members() collects bytes in ascending order and the comparison is exact, so members must be
// listed by byte value: "[a]b]" gives "]ab", not "a]b".
struct Definition {
  const char* setdef;
  std::string members;
};

// Only the last "]" closes a definition, so an earlier one is a member. The backquote makes the
// next character literal, and an escaped range bound still forms a range: "[`a-c]" is a, b and c.
// A reversed range of low characters such as "[z-a]" is valid but empty.
TEST(SetDefinition, MembersOfValidDefinitions) {
  const Definition cases[] = {
      {"[0-9A-Fa-f]", "0123456789ABCDEFabcdef"},
      {"[]", ""},
      {"[`-]", "-"},
      {"[a]b]", "]ab"},
      {"[z-a]", ""},
      {"[abc]", "abc"},
      {"[``]", "`"},
      {"[`]]", "]"},
      {"[`a-c]", "abc"},
      {"[a-`c]", "abc"},
      {"[+`-]", "+-"},
      {"[]]", "]"},
      {"[\x80-\xfe]", Range(128, 254)},
      {"[_@#$a-zA-Z0-9\x80-\xfe]",
       "#$0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz" + Range(128, 254)},
      // A high lower bound and a low upper bound wrap through 255 and 1.
      {"[\xfe-\x02]", "\x01\x02\xfe\xff"},
  };
  for (const Definition& c : cases) {
    EXPECT_EQ(Members(c.setdef), c.members) << c.setdef;
  }
  EXPECT_TRUE(TakeWarningIds().empty());
}

// Each function reports under its own id, in call order: 16, 52, 114. The complement span also
// returns 0 on an error, not the 3 that a set without members would give for "abc".
TEST(SetDefinition, SyntaxErrorsAreReportedByEachCaller) {
  const char* errors[] = {
      "abc]",           // no opening bracket
      "[",              // nothing after it
      "[-]",            // minus without the escape
      "[-",    "[a-z",  // range not closed
      "[a-]",           // range closed at once
      "[a-`",           // ends after the escape of a bound
      "[a-`]",          // ends right after the escaped bound
      "[`",    "[`]",   // ends after the escape or the escaped character
      "[ab",            // no closing bracket
      "[a]b",           // last character not "]"
      "[a`]",           // the closing bracket is escaped
  };
  for (const char* setdef : errors) {
    EXPECT_EQ(_hstrspnex("abc", setdef), 0u) << setdef;
    EXPECT_EQ(_hstrcspnex("abc", setdef), 0u) << setdef;
    EXPECT_FALSE(_hchrspnex('a', setdef)) << setdef;
    EXPECT_EQ(TakeWarningIds(), (std::vector<int>{16, 52, 114})) << setdef;
  }
}

TEST(SetDefinition, FailedParseKeepsNoStaleTable) {
  EXPECT_EQ(_hstrspnex("abc1", "[a-z]"), 3u);
  // A table left over from the call before would give 3 here. The next call must give 3 again, so
  // the failure may not spoil a later valid definition either.
  EXPECT_EQ(_hstrspnex("abc1", "[a-"), 0u);
  EXPECT_EQ(_hstrspnex("abc1", "[a-z]"), 3u);
  EXPECT_EQ(_hstrspnex("123x", "[0-9]"), 3u);
  EXPECT_EQ(_hstrspnex("abc1", "[a-z]"), 3u);
  EXPECT_EQ(TakeWarningIds(), std::vector<int>{16});
}

TEST(SetDefinition, LongDefinitionsAreParsedEveryTime) {
  // The definition is 305 characters long. It accepts a, b, c and x, so the span of "abcxd" is 4
  // and stops at d.
  std::string setdef = "[" + std::string(300, 'x') + "a-c]";
  EXPECT_EQ(_hstrspnex("abcxd", setdef.c_str()), 4u);
  // This short definition in between shows up a mixed-up table: with the long one's members the
  // span would be 4, and with "[d]" kept for the next call that one would give 0.
  EXPECT_EQ(_hstrspnex("abcxd", "[d]"), 0u);
  EXPECT_EQ(_hstrspnex("abcxd", setdef.c_str()), 4u);
}

// The two span functions take turns with different definitions, so a table shared between them
// without a check would give wrong lengths on the second pair of calls.
TEST(SetDefinition, ComplementAndMembersKeepTheirOwnCaches) {
  EXPECT_EQ(_hstrspnex("1F2Z", "[0-9A-Fa-f]"), 3u);
  EXPECT_EQ(_hstrcspnex("xyz1", "[0-9]"), 3u);
  EXPECT_EQ(_hstrspnex("1F2Z", "[0-9A-Fa-f]"), 3u);
  EXPECT_EQ(_hstrcspnex("xyz1", "[0-9]"), 3u);
  // One definition, opposite answers: nothing is a member of "[]", so the span is empty and the
  // complement covers all 3 characters.
  EXPECT_EQ(_hstrspnex("abc", "[]"), 0u);
  EXPECT_EQ(_hstrcspnex("abc", "[]"), 3u);
  EXPECT_FALSE(_hchrspnex('\0', "[a-z]"));
  EXPECT_FALSE(_hchrspnex('\0', "[\x80-\xfe]"));
  // 0xff lies just above the range and is counted, then 0xfe stops the span.
  EXPECT_EQ(_hstrcspnex("\xff\xfe", "[\x80-\xfe]"), 1u);
}

// Ten calls leave eight ids. For each string function a null set is passed with "" and with "a",
// yet one warning is expected for the pair. An empty definition shares 16 and 52 with syntax
// errors, while _hchrspnex has 113 for it, apart from 114.
TEST(SetDefinition, ArgumentChecks) {
  EXPECT_EQ(_hstrspnex(nullptr, "[a]"), 0u);
  EXPECT_EQ(_hstrspnex("", nullptr), 0u);
  EXPECT_EQ(_hstrspnex("a", nullptr), 0u);
  EXPECT_EQ(_hstrspnex("a", ""), 0u);
  EXPECT_EQ(_hstrcspnex(nullptr, "[a]"), 0u);
  EXPECT_EQ(_hstrcspnex("", nullptr), 0u);
  EXPECT_EQ(_hstrcspnex("a", nullptr), 0u);
  EXPECT_EQ(_hstrcspnex("a", ""), 0u);
  EXPECT_FALSE(_hchrspnex('a', nullptr));
  EXPECT_FALSE(_hchrspnex('a', ""));
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{14, 15, 16, 50, 51, 52, 112, 113}));
}

TEST(SetDefinition, WarningTextNamesTheFunction) {
  _hstrspnex("a", "[");
  const auto warnings = bigtext_test::TakeWarnings();
  // Has to be fatal, since warnings[0] is read next.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(
      warnings[0].message,
      "_hstrspnex() - Warning: <setdef> given in argument was empty or contained a syntax error: 0L was "
      "returned as result of count.");
}

// For a string that is not empty exactly one of spn and cspn is above zero, because its first
// character is either in the set or outside it.
struct SpanCase {
  const char* string;
  const char* set;
  uint32_t spn, cspn;
};

// The order of the set's characters has no effect, as "cba" shows. An empty set is valid here,
// unlike an empty definition: nothing belongs to it, so cspn is the whole length.
TEST(Spans, MemberStrings) {
  const SpanCase cases[] = {
      {"aab", "a", 2, 0},         {"aaa", "a", 3, 0},
      {"xya", "a", 0, 2},         {"abcabd", "cba", 5, 0},
      {"zzabc", "cba", 0, 2},     {"\xe9\xe9x", "\xe9", 2, 0},
      {"abc", "", 0, 3},          {"", "abc", 0, 0},
      {"hello world", " ", 0, 5}, {"123-456", "0123456789", 3, 0},
  };
  for (const SpanCase& c : cases) {
    EXPECT_EQ(_hstrspn(c.string, c.set), c.spn) << c.string << " / " << c.set;
    EXPECT_EQ(_hstrcspn(c.string, c.set), c.cspn) << c.string << " / " << c.set;
  }
  EXPECT_TRUE(TakeWarningIds().empty());
}

TEST(Spans, PositionsAndBreaks) {
  char aab[] = "aab";
  EXPECT_EQ(_hstrpos(aab, "a"), aab + 2);
  // Running off the end gives null, not a pointer to the terminator.
  EXPECT_EQ(_hstrpos("aaa", "a"), nullptr);
  EXPECT_EQ(_hstrcpos(aab, "b"), aab + 2);
  EXPECT_EQ(_hstrcpos(aab, "xy"), nullptr);
  EXPECT_EQ(_hstrpbrk(aab, "xb"), aab + 2);
  EXPECT_EQ(_hstrpbrk(aab, "b"), aab + 2);
  EXPECT_EQ(_hstrpbrk(aab, "xy"), nullptr);
  EXPECT_EQ(_hstrpos("", "a"), nullptr);
  // An empty set gives null as well, although 'a' is outside it and _hstrspn would return 0.
  EXPECT_EQ(_hstrpos("a", ""), nullptr);
  EXPECT_TRUE(TakeWarningIds().empty());
}

// The position functions return null for null arguments without a warning; the six ids come from
// the spans and _hstrpbrk.
TEST(Spans, NullArguments) {
  EXPECT_EQ(_hstrspn(nullptr, "a"), 0u);
  EXPECT_EQ(_hstrspn("a", nullptr), 0u);
  EXPECT_EQ(_hstrspn("", nullptr), 0u);
  EXPECT_EQ(_hstrcspn(nullptr, "a"), 0u);
  EXPECT_EQ(_hstrcspn("a", nullptr), 0u);
  EXPECT_EQ(_hstrpbrk(nullptr, "a"), nullptr);
  EXPECT_EQ(_hstrpbrk("a", nullptr), nullptr);
  EXPECT_EQ(_hstrpbrk("", nullptr), nullptr);
  EXPECT_EQ(_hstrpos(nullptr, "a"), nullptr);
  EXPECT_EQ(_hstrcpos(nullptr, "a"), nullptr);
  EXPECT_EQ(_hstrcpos("a", nullptr), nullptr);
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{12, 13, 48, 49, 53, 54}));
}

}  // namespace
