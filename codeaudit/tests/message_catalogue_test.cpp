// The string table registered at load: every catalogue id, and the rules
// its texts follow.
#include <codeaudit/verification.h>
#include <gtest/gtest.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "../src/run_state.h"
#include "audit_fixture.h"

namespace {

TEST(MessageCatalogue, HoldsIds904To1003Except982) {
  for (unsigned id = 900; id <= 1010; ++id) {
    char text[256];
    bool expected = id >= 904 && id <= 1003 && id != 982;
    EXPECT_EQ(LoadString(codeaudit::Module(), id, text, sizeof text) > 0, expected) << id;
  }
}

TEST(MessageCatalogue, FindingTextsEndWithLineBreakAndFitTheirLoadBuffer) {
  for (unsigned id = 904; id <= 1003; ++id) {
    if (id == 982 || id == 990 || (id >= 944 && id <= 973)) continue;
    const char* text = win::FindString(codeaudit::Module(), id);
    ASSERT_NE(text, nullptr) << id;
    size_t length = std::strlen(text);
    EXPECT_LT(length, id >= 1000 ? 255u : 128u) << id;
    EXPECT_EQ(std::string(text + length - 2), "\r\n") << id;
  }
}

TEST(MessageCatalogue, KeepsTheTextsAsTheyStand) {
  struct Case {
    unsigned id;
    const char* text;
  };
  const Case cases[] = {
      {904, "(W51)  Line %d  Column %d 'Drop database' is a dangerous instruction.\r\n"},
      {940, "\r\n- %s - %d error(s), %d warning(s).\r\n"},
      {942, "An error occurs while seraching SARGS. Please, contact support (Error Number 4).\r\n"},
      {944, "WITH RECOMPILE in Create"},
      {973, "ROLLBACK TRIGGER"},
      {980, "(E178) Line %d Column %d 'Eexecute' command with option different from 'with recompile'.\r\n"},
      {983, "(E181) Line %ld Column %ld Variable already declared line %ld.\r\n"},
      {990, "A verification must be specified."},
      {1003,
       "(W177) Line %d Column %d '%s' is NOT a SARG because it is only composed with constants (SQL Server "
       "will make a table scan).\r\n"},
  };
  for (const Case& c : cases) {
    char text[256];
    ASSERT_TRUE(codeaudit::LoadMessage(c.id, text, sizeof text)) << c.id;
    EXPECT_STREQ(text, c.text) << c.id;
  }
}

TEST(AddFormattedMessage, FormatsByWsprintfRules) {
  audit_test::MessageRun run;
  char* buffer = run.buffer();
  ASSERT_EQ(codeaudit::AddFormattedMessage(983, 12, 5, 3), 1);
  ASSERT_EQ(codeaudit::AddFormattedMessage(929, 4, "@param"), 1);
  ASSERT_EQ(codeaudit::AddFormattedMessage(1002, 7, 9, "a > b + 1"), 1);
  ASSERT_EQ(codeaudit::AddFormattedMessage(930, 5, static_cast<const char*>(nullptr)), 1);
  EXPECT_EQ(codeaudit::AddFormattedMessage(982, 1, 1), 0);
  EXPECT_EQ(audit_test::SplitRecords(buffer),
            (std::vector<std::string>{"(E181) Line 12 Column 5 Variable already declared line 3.",
                                      "(W11)  Line 4 Input parameter @param without default value.",
                                      "(W175) Line 7 Column 9 'a > b + 1' is NOT a SARG.",
                                      "(W169) Line 5 Parameter (null) not used."}));
}

}  // namespace
