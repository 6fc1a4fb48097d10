// The generators' header in front of an object's text: recognised by its
// three lines, cut out with its comment block, other banners kept.
#include <gtest/gtest.h>

#include <string>

#include "dbg_writer.h"

namespace procstep {
namespace {

const std::string kStars(30, '*');

// A header block with the name line given.
std::string Header(const std::string& nameLine, const std::string& database = "\n*Database : sales",
                   const std::string& server = "\n*Server   : SRV") {
  return "/" + kStars + nameLine + " : p" + database + server + "\n" + kStars + "/\r\n";
}

TEST(HeaderTest, TheHeaderIsToldByItsThreeLines) {
  struct Case {
    std::string text;
    int32_t expected;
  } cases[] = {
      {Header("\n*Procedure  Name"), 1},
      {Header("\n*@(#)Trigger  Name", "\n*@(#)Database : d", "\n*@(#)Server : s"), 1},
      {Header("\n*View  Name"), 1},
      {Header("\n*Procedure Name"), 0},  // one blank
      {Header("\n*Procedure  Name", ""), 0},
      {Header("\n*Procedure  Name", "\n*Database : d", ""), 0},
      {Header("\n*procedure  Name"), 0},  // exact case
      {"create procedure p as print 1", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(QVdbg_TextComesFromQVSorDOZ(c.text.c_str()), c.expected) << c.text;
  EXPECT_EQ(QVdbg_TextComesFromQVSorDOZ(nullptr), 0);
}

TEST(HeaderTest, LeadingBreaksGoAndTheHeaderBlockWithThem) {
  const std::string body = "create procedure p as\r\nprint 1\r\n";
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {"\r\n\r\n\n" + Header("\n*Procedure  Name") + body, body},
      {"-- note\r\n" + Header("\n*@(#)Procedure  Name") + body, "-- note\r\n" + body},
      {"\r\n" + Header("\n*Trigger  Name") + body, body},
      // A banner without the header stays; only the leading breaks go.
      {"\r\n/" + kStars + "\n* any banner\n" + kStars + "/\r\n" + body,
       "/" + kStars + "\n* any banner\n" + kStars + "/\r\n" + body},
      // A view's header is recognised but has no name line to cut from.
      {Header("\n*View  Name") + body, Header("\n*View  Name") + body},
      // No closing line: nothing is cut.
      {"/" + kStars + "\n*Procedure  Name : p\n*Database : d\n*Server : s\n" + body,
       "/" + kStars + "\n*Procedure  Name : p\n*Database : d\n*Server : s\n" + body},
      {"\r\n\r\n", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(QVdbg_GetRidOfBlanks(text.data()), 1);
    EXPECT_STREQ(text.c_str(), c.expected.c_str()) << c.text;
  }
  EXPECT_EQ(QVdbg_GetRidOfBlanks(nullptr), 1);
  char empty[] = "";
  EXPECT_EQ(QVdbg_GetRidOfBlanks(empty), 1);
}

}  // namespace
}  // namespace procstep
