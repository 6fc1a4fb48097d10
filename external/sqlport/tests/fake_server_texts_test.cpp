// The fake server's table of exact language texts, looked up before its
// rules.
#include "fake_server_fixture.h"

using tdsfake::Reply;

namespace {

class FakeServerTextsTest : public FakeServerTest {
 protected:
  void SetUp() override {
    FakeServerTest::SetUp();
    dbproc = Connect();
    ASSERT_NE(dbproc, nullptr);
  }
};

TEST_F(FakeServerTextsTest, ATextOfTheTableGetsItsReplyBeforeTheRules) {
  // This pattern also matches "select 1" and is registered first, so the reply "table" shows that
  // the table wins whatever the order of registration. With a trailing blank the text misses the
  // table and falls to the pattern.
  server.OnLanguagePattern("^select", Reply().Rows(Texts({"pattern"})));
  server.OnLanguageTexts({{"select 1", Reply().Rows(Texts({"table"}))}});
  EXPECT_EQ(FirstText("select 1"), "table");
  EXPECT_EQ(FirstText("select 1"), "table") << "a text of the table answers every time";
  EXPECT_EQ(FirstText("select 2"), "pattern");
  EXPECT_EQ(FirstText("select 1 "), "pattern") << "the texts are compared exactly";
}

}  // namespace
