/*
 * Checks by table that safe mode is found by a case-sensitive search in the command line, and that
 * trimming removes spaces from one end of a buffer or CString.
 */
#include "start_up.h"

#include <gtest/gtest.h>

#include <cstring>

#include "text_trim.h"

using namespace srvsetup;

TEST(StartUpTest, SafeModeTable) {
  struct Case {
    const char* commandLine;
    bool safe;
  } cases[] = {
      {"safe", true}, {"SAFE", true}, {"-x unsafely", true}, {"Safe", false}, {"", false}, {"sAfE", false},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeModeRequested(c.commandLine), c.safe) << c.commandLine;
  EXPECT_FALSE(SafeModeRequested(nullptr));
}

TEST(TextTrimTest, BuffersAndStrings) {
  struct Case {
    const char* text;
    const char* right;
    const char* left;
  } cases[] = {
      {"  ab c  ", "  ab c", "ab c  "}, {"", "", ""}, {"   ", "", ""}, {"x", "x", "x"},
      {"\tx ", "\tx", "\tx "},
  };
  for (const Case& c : cases) {
    char buffer[32];
    std::strcpy(buffer, c.text);
    EXPECT_STREQ(TrimRight(buffer), c.right) << c.text;
    // Filled again so that TrimLeft starts from the full text, not from the result of TrimRight.
    std::strcpy(buffer, c.text);
    EXPECT_STREQ(TrimLeft(buffer), c.left) << c.text;
    CString right(c.text), left(c.text);
    EXPECT_STREQ(TrimRight(right), c.right);
    EXPECT_STREQ(TrimLeft(left), c.left);
  }
}
