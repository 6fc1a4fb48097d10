// Sort-order compares with and without a character map.
#include <bigtext/bigtext.h>
#include <gtest/gtest.h>
#include <linesift/sort_order_compare.h>

#include <cstring>

namespace {

// Reduces a compare result to -1, 0 or 1, so that a check does not depend on its size.
int Sign(int value) { return (value > 0) - (value < 0); }

// With a null map the second argument decides: 1 ignores case and 0 compares exactly. The searches
// return a pointer into the text, here 7 characters in, past "select ".
TEST(SortOrderCompare, CaseFlagChoosesCaseBlindFormsWithoutMap) {
  EXPECT_EQ(SpecialStrcmp(nullptr, 1, "ABC", "abc"), 0);
  EXPECT_NE(SpecialStrcmp(nullptr, 0, "ABC", "abc"), 0);
  EXPECT_EQ(SpecialStrncmp(nullptr, 1, "ABCx", "abcy", 3), 0);
  EXPECT_NE(SpecialStrncmp(nullptr, 0, "ABCx", "abcy", 3), 0);
  const char* text = "select @Total from t";
  EXPECT_EQ(SpecialStrstr(nullptr, 1, text, "@total"), text + 7);
  EXPECT_EQ(SpecialStrstr(nullptr, 0, text, "@total"), nullptr);
}

// "ABCx" and "abcy" agree for three characters and differ at the fourth, so the counts 3 and 4
// test both sides of the limit.
TEST(SortOrderCompare, CaseBlindFormsIgnoreTheFlag) {
  for (int flag : {0, 1}) {
    EXPECT_EQ(SpecialStricmp(nullptr, flag, "ABC", "abc"), 0);
    EXPECT_EQ(SpecialStrnicmp(nullptr, flag, "ABCx", "abcy", 3), 0);
    EXPECT_NE(SpecialStrnicmp(nullptr, flag, "ABCx", "abcy", 4), 0);
    EXPECT_STREQ(SpecialStristr(nullptr, flag, "a Bc", "bC"), "Bc");
  }
}

TEST(SortOrderCompare, MapDecidesWhichCharactersAreTheSame) {
  // A map that makes e and its accented form the same character.
  hmap_handle map = _hmapdefine("\xE9=e");
  // Stops the test here, since a null map would select the plain compares instead.
  ASSERT_NE(map, nullptr);
  // Both flag values must give the same answers once a map is passed.
  for (int flag : {0, 1}) {
    EXPECT_EQ(SpecialStrcmp(map, flag, "caf\xE9", "cafe"), 0);
    // Four characters end before 'z' and 'y'; the count of 5 below reaches them.
    EXPECT_EQ(SpecialStrncmp(map, flag, "caf\xE9z", "cafey", 4), 0);
    EXPECT_NE(Sign(SpecialStrncmp(map, flag, "caf\xE9z", "cafey", 5)), 0);
    EXPECT_EQ(SpecialStricmp(map, flag, "CAF\xE9", "cafe"), 0);
    EXPECT_EQ(SpecialStrnicmp(map, flag, "CAF\xE9", "cafe", 4), 0);
    const char* text = "un caf\xE9 noir";
    EXPECT_EQ(SpecialStrstr(map, flag, text, "cafe"), text + 3);
    const char* plain = "un cafe noir";
    EXPECT_EQ(SpecialStristr(map, flag, plain, "CAF\xE9"), plain + 3);
  }
  // The map itself is case-sensitive.
  EXPECT_NE(SpecialStrcmp(map, 1, "ABC", "abc"), 0);
  // The test owns the map and frees it after the last compare.
  EXPECT_TRUE(_hmapfree(map));
}

}  // namespace
