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
  // The first column of the request's one row.
  std::string Answer(const char* request) {
    if (dbcallrequest(dbproc, request) != 1) return "<failed>";
    char text[DBTEXT_SIZE] = "";
    std::string first;
    while (dbscanf(dbproc, nullptr, "%s", text))
      if (first.empty()) first = text;
    return first;
  }
};

TEST_F(FakeServerTextsTest, ATextOfTheTableGetsItsReplyBeforeTheRules) {
  server.OnLanguagePattern("^select", Reply().Rows(Texts({"pattern"})));
  server.OnLanguageTexts({{"select 1", Reply().Rows(Texts({"table"}))}});
  EXPECT_EQ(Answer("select 1"), "table");
  EXPECT_EQ(Answer("select 1"), "table") << "a text of the table answers every time";
  EXPECT_EQ(Answer("select 2"), "pattern");
  EXPECT_EQ(Answer("select 1 "), "pattern") << "the texts are compared exactly";
}

}  // namespace
