// tdsfake's script form, read by its program, driven through sqlport.
#include "fake_server_fixture.h"

namespace {

// Holds one rule of each kind the test calls on: a request matched by its text, one matched by a
// pattern, and a procedure with a status and an output value. The lines indented under a rule
// describe its answer.
const char kScript[] = R"(# a scripted server
login sa secret
database VUDI
language select names
  columns id:int! name:varchar(10) amount:numeric(8,2)
  row 1|first|12.50
  row 2|NULL|NULL
  repeat 2
  done 4
pattern ^exec slow
  delay 50
  fail 208 16 nothing here
rpc sp_answer
  status 3
  output @o:int 42
)";

}  // namespace

TEST_F(FakeServerTest, ScriptRulesAnswerRequests) {
  std::string error;
  ASSERT_TRUE(tdsfake::LoadScript(server, kScript, &error)) << error;
  EXPECT_EQ(dbconnect("FAKE", "sa", "wrong", "host1", "app", 0, 0, 0), nullptr);
  dbproc = Connect();
  ASSERT_NE(dbproc, nullptr);

  ASSERT_EQ(dbcallrequest(dbproc, "select names"), 1);
  DBINT id = 0;
  char name[DBTEXT_SIZE], amount[DBTEXT_SIZE];
  std::vector<std::string> rows;
  while (dbscanf(dbproc, nullptr, "%d%s%s", &id, name, amount))
    rows.push_back(std::to_string(id) + "/" + name + "/" + amount);
  // The two scripted rows come twice because of "repeat 2", and the NULL name and amount arrive as
  // empty texts, so the second row reads "2//".
  EXPECT_EQ(rows, (std::vector<std::string>{"1/first/12.50", "2//", "1/first/12.50", "2//"}));

  // The rule is found by its pattern, as "exec slow thing" begins with "exec slow", and its "fail"
  // line makes the call return 0. The database change after it shows that the connection outlives
  // a failed request.
  EXPECT_EQ(dbcallrequest(dbproc, "exec slow thing"), 0);
  ASSERT_EQ(dbusedb(dbproc, "VUDI", 0), 1);

  DBINT out = 0, status = 0;
  ASSERT_EQ(dbcallproc(dbproc, "sp_answer,@o", &out, -SYBINT4), 1);
  // `out` goes in as 0 and is filled only here, together with the status, once the procedure's
  // answer has been read.
  ASSERT_EQ(dbendproc(dbproc, &status, SYBINT4, &out, SYBINT4), 1);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(out, 42);
}

TEST(ScriptTest, BadLinesAreReportedWithTheirNumber) {
  tdsfake::Server server;
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"row 1|2\n", "line 1: 'row' outside a rule"},
      {"language x\n  columns a:float\n", "line 2: bad column 'a:float'"},
      {"language x\n  row 1\n", "line 2: 'row' before 'columns'"},
      {"# c\nrpc p\n  jump 3\n", "line 3: unknown keyword 'jump'"},
  };
  for (const Case& test : cases) {
    std::string error;
    EXPECT_FALSE(tdsfake::LoadScript(server, test.script, &error)) << test.script;
    EXPECT_EQ(error, test.error);
  }
}
