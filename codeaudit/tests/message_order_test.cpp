// Record order: line, column, then warnings before errors by number.
#include <codeaudit/verification.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audit_fixture.h"

namespace {

using audit_test::kRecordLength;

// These tests cover the order of findings, from the comparison of two records to the sorting of a
// whole buffer by tri. Record builds the fixed layout the comparison works on: text padded to 218
// characters plus a two-character line break, 220 in all, so the text must not exceed 218.
std::string Record(const std::string& text) {
  std::string record = text + std::string(218 - text.size(), ' ') + "\r\n";
  return record;
}

// Only the sign of a comparison matters to a sort, so results are reduced to -1, 0 or 1.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(QsortCompare, OrdersByLineColumnThenKind) {
  struct Case {
    const char* first;
    const char* second;
    int order;
  };
  const Case cases[] = {
      {"(W51)  Line 9  Column 5 x", "(W51)  Line 10  Column 1 x", -1},
      {"(W51)  Line 10  Column 1 x", "(W51)  Line 10  Column 2 x", -1},
      {"(W56)  Line 3  Column 1 x", "(W55)  Line 3  Column 1 x", 1},
      {"(E84)  Line 3  Column 1 x", "(W185) Line 3 Column 1 x", 1},
      {"(E84)  Line 3  Column 1 x", "(E178) Line 3 Column 1 x", -1},
      {"(W169) Line 4 Parameter @a not used.", "(W172) Line 4 Column 1 Input parameter @a assignment.", -1},
      {"(W10)  Line 1 'With Recompile' option", "(W51)  Line 1  Column 1 x", -1},
      {"An error occurs while seraching SARGS.", "(W51)  Line 1  Column 1 x", -1},
      {"(W51)  Line 2  Column 7 x", "(W51)  Line 2  Column 7 x", 0},
      {"no kind", "(W1)  Line 0", -1},
      {"(W175) Line 2 Column 3 'Line 1' is NOT a SARG.", "(W175) Line 2 Column 3 'b' is NOT a SARG.", 0},
  };
  for (const Case& c : cases) {
    std::string a = Record(c.first);
    std::string b = Record(c.second);
    EXPECT_EQ(Sign(QsortCompare(a.data(), b.data())), c.order) << c.first << " / " << c.second;
    // Swapping the records must reverse the sign, or a sort could give inconsistent results.
    EXPECT_EQ(Sign(QsortCompare(b.data(), a.data())), -c.order) << c.second << " / " << c.first;
  }
}

TEST(QsortCompare, LooksOnlyInsideEachRecord) {
  // Records without "Line" or "(E" are followed by ones that hold them.
  std::string buffer = Record("An error occurs while seraching SARGS.") +
                       Record("(E84)  Line 7  Column 2 x") + Record("(W51)  Line 1  Column 1 x") +
                       Record("(E60)  Line 7  Column 2 x");
  const char* records = buffer.data();
  EXPECT_LT(QsortCompare(records, records + 2 * kRecordLength), 0);
  EXPECT_LT(QsortCompare(records + 2 * kRecordLength, records + kRecordLength), 0);
  EXPECT_EQ(QsortCompare(records + 2 * kRecordLength, records + 2 * kRecordLength), 0);
}

TEST(MakeNumber, ReadsLeadingDigits) {
  struct Case {
    const char* text;
    unsigned value;
  };
  // Reading stops at the first character that is not a digit, so a sign or a leading blank gives
  // 0.
  for (Case c : {Case{"10  Column", 10}, Case{"9", 9}, Case{"007x", 7}, Case{"-1", 0}, Case{" 5", 0},
                 Case{"", 0}, Case{"4294967295", 4294967295u}}) {
    EXPECT_EQ(MakeNumber(const_cast<char*>(c.text)), c.value) << c.text;
  }
  EXPECT_EQ(MakeNumber(nullptr), 0u);
}

TEST(Tri, SortsTheRecordsOfTheRun) {
  audit_test::MessageRun run;
  for (const char* text :
       {"(E84)  Line 10  Column 3 e\r\n", "(W56)  Line 10  Column 3 a\r\n", "(W55)  Line 10  Column 3 b\r\n",
        "(W38)  Line 9  Column 40 c\r\n", "(W11)  Line 2 Input parameter @p without default value.\r\n"}) {
    // AddErrorMessage takes a writable string, so each literal is copied first.
    std::string copy = text;
    ASSERT_EQ(AddErrorMessage(copy.data()), 1);
  }
  tri();
  EXPECT_EQ(run.Records(),
            (std::vector<std::string>{"(W11)  Line 2 Input parameter @p without default value.",
                                      "(W38)  Line 9  Column 40 c", "(W55)  Line 10  Column 3 b",
                                      "(W56)  Line 10  Column 3 a", "(E84)  Line 10  Column 3 e"}));
}

}  // namespace
