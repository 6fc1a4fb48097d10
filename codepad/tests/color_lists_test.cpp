// The keyword lists: their sizes and terminators, the relations between
// dialects, and the six lists each mode and dialect picks.
#include <codepad/keyword_lists.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The walk stops at the first entry whose first character is zero and leaves that entry out of the
// result. It dereferences every entry it meets, so a list must end with an empty text; a null
// pointer at the end would be read through.
std::vector<std::string> Words(const char* const* list) {
  std::vector<std::string> words;
  for (; **list; ++list) words.emplace_back(*list);
  return words;
}

// The count leaves out the ending text, which makes it the index of that text as well: with 32
// words the list has 33 entries, and entry 32 is the empty one.
struct ListCase {
  const char* name;
  const char* const* list;
  size_t count;
};

TEST(KeywordLists, EachHasItsWordsAndEndsWithAnEmptyText) {
  const ListCase lists[] = {
      {"CPP1", szKeyWordCPP1, 32},       {"CPP2", szKeyWordCPP2, 12},       {"CPP3", szKeyWordCPP3, 13},
      {"CPP4", szKeyWordCPP4, 17},       {"CPP5", szKeyWordCPP5, 3},        {"CPP6", szKeyWordCPP6, 8},
      {"SQL1", szKeyWordSQL1, 105},      {"SQL2_4", szKeyWordSQL2_4, 24},   {"SQL2_6", szKeyWordSQL2_6, 26},
      {"SQL2_10", szKeyWordSQL2_10, 28}, {"SQL3_4", szKeyWordSQL3_4, 28},   {"SQL3_6", szKeyWordSQL3_6, 31},
      {"SQL3_65", szKeyWordSQL3_65, 32}, {"SQL3_10", szKeyWordSQL3_10, 34}, {"SQL3_11", szKeyWordSQL3_11, 38},
      {"SQL4_4", szKeyWordSQL4_4, 68},   {"SQL4_6", szKeyWordSQL4_6, 71},   {"SQL4_10", szKeyWordSQL4_10, 68},
      {"SQL5_4", szKeyWordSQL5_4, 18},   {"SQL5_6", szKeyWordSQL5_6, 40},   {"SQL5_65", szKeyWordSQL5_65, 57},
      {"SQL5_10", szKeyWordSQL5_10, 66}, {"SQL5_11", szKeyWordSQL5_11, 70}, {"SQL6", szKeyWordSQL6, 3},
      {"ORA1", szKeyWordORA1, 78},       {"ORA2", szKeyWordORA2, 26},       {"ORA3", szKeyWordORA3, 108},
      {"ORA4", szKeyWordORA4, 74},       {"ORA5", szKeyWordORA5, 18},       {"ORA6", szKeyWordORA6, 125},
  };
  size_t total = 0;
  // A word added to or taken from a list changes its row here and also the total below the loop.
  for (const ListCase& c : lists) {
    EXPECT_EQ(Words(c.list).size(), c.count) << c.name;
    ASSERT_NE(c.list[c.count], nullptr) << c.name;  // ended by an empty text, not by a null pointer
    EXPECT_STREQ(c.list[c.count], "") << c.name;
    total += c.count;
  }
  // The sum is taken from the expected counts in the table, not from the measured sizes, so it
  // catches a row that was dropped or altered: 85 words for C, 807 for SQL and 429 for ORA make
  // 1321.
  EXPECT_EQ(total, 1321u);
  EXPECT_STREQ(szKeyWordCPP1[0], "if");
  EXPECT_STREQ(szKeyWordSQL6[2], "delay");
  EXPECT_STREQ(szKeyWordORA6[124], "write");
}

// The words of `base` in order, with `added` merged in.
std::vector<std::string> With(const char* const* base, std::vector<std::string> added) {
  // Duplicates stay in. If a word of the second argument already stands in the base list, it
  // appears twice here and the comparison with the longer list fails.
  std::vector<std::string> words = Words(base);
  words.insert(words.end(), added.begin(), added.end());
  std::sort(words.begin(), words.end());
  return words;
}

std::vector<std::string> Sorted(const char* const* list) {
  std::vector<std::string> words = Words(list);
  std::sort(words.begin(), words.end());
  return words;
}

TEST(KeywordLists, DialectsShareWhatTheyShare) {
  // These two are compared unsorted, so their order has to agree too; the other relations sort
  // both sides first.
  EXPECT_EQ(Words(szKeyWordSQL4_10), Words(szKeyWordSQL4_4));
  // The sizes in the table above bear this out: 24 words and 4 more give 28.
  EXPECT_EQ(Sorted(szKeyWordSQL2_10), With(szKeyWordSQL2_4, {"decimal", "decimaln", "numeric", "numericn"}));
  EXPECT_EQ(Sorted(szKeyWordSQL3_65), With(szKeyWordSQL3_6, {"@@options"}));
  EXPECT_EQ(Sorted(szKeyWordSQL3_11),
            With(szKeyWordSQL3_10, {"@@textcolid", "@@textdbid", "@@textptr", "@@textts"}));
  EXPECT_EQ(Sorted(szKeyWordSQL5_11),
            With(szKeyWordSQL5_10, {"max_rows_per_page", "online", "partition", "unpartition"}));
  // This relation goes both ways: the four numeric words come in and two others drop out, so 24 +
  // 4 - 2 gives the 26 words of the list.
  std::vector<std::string> sql2_6 = Sorted(szKeyWordSQL2_6),
                           without = With(szKeyWordSQL2_4, {"decimal", "decimaln", "numeric", "numericn"});
  // The remove step just moves the kept words to the front and returns where they end; the erase
  // then cuts off what is left behind them.
  without.erase(std::remove_if(without.begin(), without.end(),
                               [](const std::string& w) { return w == "nchar" || w == "nvarchar"; }),
                without.end());
  EXPECT_EQ(sql2_6, without);
}

// The lists stand in the order 1 to 6. A null pointer marks a list that must come back without
// words.
struct DialectCase {
  int sql, dialect;
  std::vector<const char* const*> lists;
};

TEST(KeywordLists, ModeAndDialectPickSixLists) {
  const char* const* none = nullptr;
  // The first row passes dialect 11 with SQL off and still expects the C lists, so the mode is
  // decided before the dialect. A dialect without lists of its own, here 42, keeps lists 1 and 6.
  const DialectCase cases[] = {
      {0, 11, {szKeyWordCPP1, szKeyWordCPP2, szKeyWordCPP3, szKeyWordCPP4, szKeyWordCPP5, szKeyWordCPP6}},
      {1,
       4,
       {szKeyWordSQL1, szKeyWordSQL2_4, szKeyWordSQL3_4, szKeyWordSQL4_4, szKeyWordSQL5_4, szKeyWordSQL6}},
      {1,
       6,
       {szKeyWordSQL1, szKeyWordSQL2_6, szKeyWordSQL3_6, szKeyWordSQL4_6, szKeyWordSQL5_6, szKeyWordSQL6}},
      {1,
       65,
       {szKeyWordSQL1, szKeyWordSQL2_6, szKeyWordSQL3_65, szKeyWordSQL4_6, szKeyWordSQL5_65, szKeyWordSQL6}},
      {1,
       10,
       {szKeyWordSQL1, szKeyWordSQL2_10, szKeyWordSQL3_10, szKeyWordSQL4_10, szKeyWordSQL5_10,
        szKeyWordSQL6}},
      {1,
       11,
       {szKeyWordSQL1, szKeyWordSQL2_10, szKeyWordSQL3_11, szKeyWordSQL4_10, szKeyWordSQL5_11,
        szKeyWordSQL6}},
      {1, -73, {szKeyWordORA1, szKeyWordORA2, szKeyWordORA3, szKeyWordORA4, szKeyWordORA5, szKeyWordORA6}},
      {1, 42, {szKeyWordSQL1, none, none, none, none, szKeyWordSQL6}},
  };
  for (const DialectCase& c : cases) {
    // The array starts uninitialised, so the call has to fill all six places, also those that have
    // no words for the dialect.
    const char* const* lists[6];
    codepad::PickKeywordLists(c.sql, c.dialect, lists);
    for (int i = 0; i < 6; ++i) {
      // The pointers are compared, not the words. Lists 4 of dialects 4 and 10 hold the same
      // words, and a comparison of texts would not notice if one were picked for the other.
      if (c.lists[i])
        EXPECT_EQ(lists[i], c.lists[i]) << "mode " << c.sql << " dialect " << c.dialect << " list " << i + 1;
      else
        EXPECT_STREQ(lists[i][0], "") << "dialect " << c.dialect << " list " << i + 1;  // no words
    }
  }
}

}  // namespace
