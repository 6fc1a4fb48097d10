// Rules of the fake server answered by the test: the request comes in with
// the connection's database, the reply goes out, and nothing lets the
// following rules try.
#include <optional>

#include "fake_server_fixture.h"

using tdsfake::Reply;
using tdsfake::Request;

namespace {

class FakeServerAnswersTest : public FakeServerTest {
 protected:
  void SetUp() override {
    FakeServerTest::SetUp();
    dbproc = Connect();
    ASSERT_NE(dbproc, nullptr);
  }
};

// The answer is registered before the pattern rule, so it is asked first. It replies to "select 1"
// and returns nullopt for the rest, which sends "select 2" on to the pattern.
TEST_F(FakeServerAnswersTest, TheAnswerSeesTheTextAndTheDatabaseAndMayPass) {
  server.AddDatabase("VUDI");
  std::vector<std::string> seen;
  server.OnLanguageAnswer([&](const Request& request) -> std::optional<Reply> {
    seen.push_back(request.database + ":" + request.text);
    if (request.text == "select 1") return Reply().Rows(Texts({"answered"}));
    return std::nullopt;
  });
  server.OnLanguagePattern("^select", Reply().Rows(Texts({"rule"})));
  EXPECT_EQ(FirstText("select 1"), "answered");
  EXPECT_EQ(FirstText("select 2"), "rule") << "no answer lets the next rule try";
  ASSERT_EQ(dbusedb(dbproc, "VUDI", 0), 1) << "\"use\" falls through to the server itself";
  EXPECT_EQ(FirstText("select 1"), "answered");
  // "use VUDI" is seen with master because the answer runs before the server switches the
  // database. The next request then carries VUDI.
  EXPECT_EQ(seen, (std::vector<std::string>{"master:select 1", "master:select 2", "master:use VUDI",
                                            "VUDI:select 1"}));
}

// The first rule is limited to one use, so the second "select 1" reaches the answer registered
// after it. That answer calls back into the server while its request is being handled, so
// Requests() must be callable at that point.
TEST_F(FakeServerAnswersTest, AnAnswerMayUseTheServerAndRulesKeepTheirOrder) {
  server.OnLanguage("select 1", Reply().Rows(Texts({"first rule"})), 1);
  server.OnLanguageAnswer([&](const Request&) -> std::optional<Reply> {
    return Reply().Rows(Texts({std::to_string(server.Requests().size())}));
  });
  EXPECT_EQ(FirstText("select 1"), "first rule");
  // Counted after the first request and before the second. If it is 2 here, the answer must report
  // 3, as its own request is already in the list.
  const size_t before = server.Requests().size();
  EXPECT_EQ(FirstText("select 1"), std::to_string(before + 1))
      << "the request was recorded before the answer ran";
}

TEST_F(FakeServerAnswersTest, ProceduresAreAnsweredByName) {
  server.OnRpcAnswer([](const Request& request) -> std::optional<Reply> {
    if (request.text != "sp_who") return std::nullopt;
    // The status encodes the number of parameters: 40 + 0 for a call without any, so 40 also
    // proves that none were sent.
    return Reply().Status(static_cast<int32_t>(request.parameters.size()) + 40);
  });
  DBINT status = 0;
  ASSERT_EQ(dbcallproc(dbproc, "sp_who"), 1);
  ASSERT_EQ(dbendproc(dbproc, &status, SYBINT4), 1);
  EXPECT_EQ(status, 40);
  EXPECT_EQ(dbcallproc(dbproc, "sp_other"), 0) << "no answer and no rule: the procedure is not found";
}

}  // namespace
