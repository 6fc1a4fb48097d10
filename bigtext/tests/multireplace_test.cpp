// Length deltas and multi-replacement.
#include <bigtext/multireplace.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "recorded_warnings.h"

using bigtext_test::ExpectOneWarning;
using bigtext_test::TakeWarningIds;

namespace {
constexpr uint32_t kNoLimit = 0xFFFFFFFFu;
// Both fields have to be null to end a list. One null field makes a faulty element instead.
const hstr_couple kEnd = {nullptr, nullptr};
}  // namespace

TEST(DeltaLength, Table) {
  // The delta is the number of occurrences times the difference in length: in "aaa" the pattern
  // "aa" is found once without overlap, and "bbb" adds 1. An empty search text counts once even in
  // an empty string, and a null string gives 0.
  const struct {
    const char* string;
    const char* s1;
    const char* s2;
    int32_t delta;
  } cases[] = {
      {"a.b.c", ".", "::", 2},
      {"a.b.c", ".", "", -2},
      {nullptr, "ab", "cd", 0},
      {"abc", "ab", "cd", 0},
      {"abc", "", "xy", 2},
      {"", "", "xy", 2},
      {"aaaa", "aa", "b", -2},
      {"aaa", "aa", "bbb", 1},
      {nullptr, "a", "bb", 0},
      {"xyz", "q", "qq", 0},
      {"\xe9\xe9", "\xe9", "e\xe9", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.string ? c.string : "(null)") + " " + c.s1 + " -> " + c.s2);
    EXPECT_EQ(_hstrdeltalen(c.string, c.s1, c.s2), c.delta);
  }
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(DeltaLength, NullTextsAndOverflowGiveTheErrorValue) {
  EXPECT_EQ(_hstrdeltalen("abc", nullptr, "x"), BIG_TEXT_ERR);
  ExpectOneWarning(83);
  EXPECT_EQ(_hstrdeltalen("abc", "a", nullptr), BIG_TEXT_ERR);
  ExpectOneWarning(83);
  // 2^16 occurrences growing by 2^15 each pass 2^31 - 1.
  const std::string text(1 << 16, 'a');
  // Growth is 2^15 for each of the 2^16 occurrences, which makes 2^31, one more than an int32_t
  // holds. With one character less the delta is 2^31 - 2^16 and fits.
  const std::string longer((1 << 15) + 1, 'b');
  EXPECT_EQ(_hstrdeltalen(text.c_str(), "a", longer.c_str()), BIG_TEXT_ERR);
  ExpectOneWarning(86);
  const std::string justFits(1 << 15, 'b');  // grows by 2^15 - 1
  EXPECT_EQ(_hstrdeltalen(text.c_str(), "a", justFits.c_str()), (1 << 16) * ((1 << 15) - 1));
}

TEST(MultiDeltaLength, SumsOverTheUnchangedString) {
  const hstr_couple list[] = {{"a", "bb"}, {"b", ""}, {"c", "ccc"}, kEnd};
  // Each couple is counted in the original "abcab": the 'b's that the first one would create do
  // not add to the second.
  EXPECT_EQ(_hstrmultideltalen("abcab", list), 2 - 2 + 2);
  const hstr_couple empty[] = {kEnd};
  EXPECT_EQ(_hstrmultideltalen("abc", empty), 0);
  EXPECT_EQ(_hstrmultideltalen(nullptr, list), 0);
  EXPECT_EQ(_hstrmultideltalen("abc", nullptr), 0);
  // One null field does not end the list: it is the element's error.
  const hstr_couple broken[] = {{"a", "b"}, {nullptr, "x"}, {"c", "d"}, kEnd};
  EXPECT_EQ(_hstrmultideltalen("abc", broken), BIG_TEXT_ERR);
  // The element's warning comes before that of the sum. The exact list also shows that the calls
  // above with null arguments logged nothing.
  EXPECT_EQ(TakeWarningIds(), (std::vector<int>{83, 87}));
}

TEST(MultiDeltaLength, OverflowOfTheSum) {
  const std::string text(1 << 15, 'a');
  const std::string longer(1 << 15, 'b');  // each element adds 2^15 * (2^15 - 1)
  const hstr_couple list[] = {{"a", longer.c_str()}, {"a", longer.c_str()}, {"a", longer.c_str()}, kEnd};
  // Each element alone adds 2^30 - 2^15 and fits, and so do two together. The third takes the sum
  // past 2^31 - 1, hence a warning other than that for a single overflowing delta.
  EXPECT_EQ(_hstrmultideltalen(text.c_str(), list), BIG_TEXT_ERR);
  ExpectOneWarning(88);
  const hstr_couple shrinking[] = {{longer.c_str(), ""}, {"a", ""}, kEnd};
  EXPECT_EQ(_hstrmultideltalen(text.c_str(), shrinking), -(1 << 15));
}

TEST(MultiReplace, AppliesTheCouplesInOrder) {
  // Order decides the result: "ab" becomes "bb" and then "cc", but with the couples swapped it
  // ends as "bc". A refused couple leaves the work of those before it: "aXbX" is already "ab" when
  // growing to 5 characters fails against the limit of 4. With no couples even a limit of 0 is
  // accepted.
  const struct {
    const char* text;
    std::vector<hstr_couple> list;
    uint32_t maxLen;
    bool refused;
    const char* result;
  } cases[] = {
      {"ab", {{"a", "b"}, {"b", "c"}, kEnd}, kNoLimit, false, "cc"},
      {"ab", {{"b", "c"}, {"a", "b"}, kEnd}, kNoLimit, false, "bc"},
      {"aXbX", {{"X", ""}, {"a", "aaaa"}, kEnd}, 4, true, "ab"},
      {"a.b", {{".", ".."}, {"b", "bb"}, kEnd}, 5, false, "a..bb"},
      {"abc", {kEnd}, 0, false, "abc"},
      {"abc", {{"a", nullptr}, {"b", "x"}, kEnd}, kNoLimit, true, "abc"},
      {"abc", {{"b", "x"}, {nullptr, "x"}, {"c", "y"}, kEnd}, kNoLimit, true, "axc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char buffer[32];
    strcpy(buffer, c.text);
    EXPECT_EQ(_hstrmultireplace(buffer, c.list.data(), c.maxLen), c.refused ? nullptr : buffer);
    EXPECT_STREQ(buffer, c.result);
    char again[32];
    strcpy(again, c.text);
    // Empty delimiters must give the same as the variant without them.
    EXPECT_EQ(_hstrmultireplace1(again, c.list.data(), c.maxLen, ""), c.refused ? nullptr : again);
    EXPECT_STREQ(again, c.result);
  }
  // Drops the warnings of the refused rows, so that the count below speaks for the null arguments
  // alone.
  TakeWarningIds();
  char buffer[] = "abc";
  EXPECT_EQ(_hstrmultireplace(buffer, nullptr, kNoLimit), buffer);
  EXPECT_EQ(_hstrmultireplace(nullptr, std::vector<hstr_couple>{{"a", "b"}, kEnd}.data(), kNoLimit), nullptr);
  EXPECT_EQ(FaultLogDLL_GetErrorsCount(nullptr, 15), 0);
}

TEST(MultiReplace, WholeWords) {
  const hstr_couple list[] = {{"id", "key"}, {"key", "k"}, {"x", "y"}, kEnd};
  char buffer[32] = "id,pid,idx x";
  EXPECT_EQ(_hstrmultireplace1(buffer, list, kNoLimit, " ,"), buffer);
  // "id" turns into "key" and the next couple turns that into "k". "pid" and "idx" stay, since
  // neither "id" nor "x" is a whole word in them.
  EXPECT_STREQ(buffer, "k,pid,idx y");
  EXPECT_EQ(_hstrmultireplace1(buffer, nullptr, kNoLimit, " ,"), buffer);
}
