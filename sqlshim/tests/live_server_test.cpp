// sqlshim over the real sqlport, talking to a tdsfake server: the
// connection states that DBP_CLEANUP ends, procedure calls with OUTPUT
// values, database changes and string-number requests.
#include <gtest/gtest.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>
#include <stdlib.h>
#include <tdsfake/tdsfake.h>
#include <win/kernel.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fake_sqlport.h"
#include "trace_recorder.h"

namespace {

using testing_trace::Line;
using testing_trace::lines;

// Rows hold the numbers 1 to `count` as text, although the column is declared as an int.
tdsfake::ResultSet Numbers(int count) {
  tdsfake::ResultSet set;
  set.columns = {{"n", tdsfake::ColumnType::Int}};
  for (int i = 1; i <= count; ++i) set.rows.push_back({std::to_string(i)});
  return set;
}

// Each test gets its own server, configuration directory and connection. The order in SetUp
// matters: the server must run before its configuration is written, and the configuration must be
// in place before the connection is opened.
class LiveServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Port() = fake::Sqlport();
    fake::Port().forward = true;
    lines.clear();
    // An array and not a literal pointer, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/sqlshim-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    ASSERT_TRUE(server_.Start());
    std::string config = directory_ + "/freetds.conf";
    ASSERT_TRUE(server_.WriteConfig(config, "FAKE"));
    // FreeTDS takes the path of its configuration file from this variable, which is how the name
    // FAKE leads to the test server.
    setenv("FREETDSCONF", config.c_str(), 1);
    ASSERT_NE(dbinitopenclient(0, 2), 0);
    conn_ = dbconnect("FAKE", "sa", "secret", "host1", "sqlshim-tests", 0, 0, 0);
    ASSERT_NE(conn_, nullptr);
    // Drops what the login caused on both sides, so tests see only their own requests and calls.
    server_.ClearRequests();
    fake::Port().calls.clear();
  }

  void TearDown() override {
    // TearDown also runs when an assertion in SetUp failed, so the connection may still be null.
    if (conn_ != nullptr) dbdisconnect(conn_);
    server_.Stop();
    std::filesystem::remove_all(directory_);
  }

  // Tells only that the call was made at least once, not when or how often.
  bool Called(const std::string& name) const {
    std::vector<std::string> names = fake::Port().Names();
    return std::find(names.begin(), names.end(), name) != names.end();
  }

  tdsfake::Server server_;
  std::string directory_;
  DBPROCESS* conn_ = nullptr;
};

TEST_F(LiveServerTest, CleanupEndsAnUnreadRequestSoTheNextBatchRuns) {
  // Five rows, of which the test fetches one, so four are still pending when DBP_CLEANUP runs.
  // Without the cleanup the connection would not be idle for the second batch.
  server_.OnLanguage("select n from a", tdsfake::Reply().Rows(Numbers(5)));
  server_.OnLanguage("select n from b", tdsfake::Reply().Rows(Numbers(1)));
  ASSERT_EQ(dbcmd(conn_, "select n "), 1);
  ASSERT_EQ(dbcmd(conn_, "from a"), 1);
  ASSERT_EQ(dbsqlexec(conn_), 1);
  DBINT n = 0;
  ASSERT_NE(dbscanf(conn_, nullptr, "%d", &n), 0);
  EXPECT_EQ(n, 1);
  DBP_CLEANUP(conn_);
  EXPECT_TRUE(Called("dbendrequest"));
  EXPECT_EQ(dbgetconnectionstatus(conn_), DBSTATUS_IDLE);
  ASSERT_EQ(dbcmd(conn_, "select n from b"), 1);
  ASSERT_EQ(dbsqlexec(conn_), 1);
  ASSERT_NE(dbscanf(conn_, nullptr, "%d", &n), 0);
  EXPECT_EQ(n, 1);
  DBP_CLEANUP(conn_);
  // The server saw two batches, so the two dbcmd pieces arrived joined as one text.
  EXPECT_EQ(server_.LanguageTexts(), (std::vector<std::string>{"select n from a", "select n from b"}));
}

// No row is fetched at all; the pending call is ended through dbendproc here, not dbendrequest.
TEST_F(LiveServerTest, CleanupEndsAPendingProcedureCall) {
  server_.OnRpc("sp_rows", tdsfake::Reply().Rows(Numbers(3)).Status(0));
  ASSERT_EQ(dbprocexec(conn_, "sp_rows"), 1);
  DBP_CLEANUP(conn_);
  EXPECT_TRUE(Called("dbendproc"));
  EXPECT_EQ(dbgetconnectionstatus(conn_), DBSTATUS_IDLE);
}

TEST_F(LiveServerTest, ProcedureCallWithOutputValuesAndItsTrace) {
  tdsfake::Column text{"@b", tdsfake::ColumnType::VarChar, 30};
  server_.OnRpc("sp_out", tdsfake::Reply().Status(3).Outputs({{"@b", text, std::string("from server")}}));
  // The mask includes the call lines (0x8), the end lines (0x10) and the printing of values
  // (0x40000000).
  SqlShim_TurnTraceOn(0x4000001f, &testing_trace::Record);
  DBINT five = 5;
  char output[DBTEXT_SIZE] = "";
  // A negative type marks an OUTPUT parameter. The call line reads `output` before the server has
  // answered and so shows '', while the end line reads the same variable after dbprocend has
  // filled it.
  ASSERT_EQ(dbprocexec(conn_, "sp_out, @a, @b", &five, SYBINT4, output, -SYBVARCHAR), 1);
  DBINT status = -1;
  ASSERT_EQ(dbprocend(conn_, &status, SYBINT4, output, -SYBVARCHAR), 1);
  EXPECT_EQ(status, 3);
  EXPECT_STREQ(output, "from server");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Line{0x8, conn_, "sp_out @a int = 5, @b varchar(N) OUT = ''"}));
  EXPECT_EQ(lines[1], (Line{0x10, conn_, "sp_out (ret-code=3) @b varchar(N) OUT = 'from server'"}));
  std::vector<tdsfake::Request> requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "sp_out");
  // Both parameters must reach the server, with the second one still marked as output; the trace
  // must not change what is sent.
  ASSERT_EQ(requests[0].parameters.size(), 2u);
  EXPECT_EQ(requests[0].parameters[0].value, std::optional<std::string>("5"));
  EXPECT_TRUE(requests[0].parameters[1].output);
}

TEST_F(LiveServerTest, DatabaseChange) {
  server_.AddDatabase("VUDI");
  EXPECT_EQ(dbchgcurrent(conn_, "VUDI", 1), 1);
  EXPECT_STREQ(dbnamedb(conn_), "VUDI");
}

TEST_F(LiveServerTest, RequestByStringNumberOfTheMainProgram) {
  const win::StringEntry strings[] = {{812, "select n from numbered"}};
  // Has to come before the request, since 812 is looked up in the main program's strings when the
  // call is made.
  win::RegisterStrings(GetModuleHandle(nullptr), strings);
  server_.OnLanguage("select n from numbered", tdsfake::Reply().Rows(Numbers(1)));
  SqlShim_TurnTraceOn(0x4, &testing_trace::Record);
  // The number travels in the pointer argument itself and is never dereferenced as an address.
  // Both the trace and the server must end up with the text registered for it.
  EXPECT_EQ(dbrequestexec(conn_, reinterpret_cast<const char*>(uintptr_t{812})), 1);
  DBP_CLEANUP(conn_);
  EXPECT_EQ(lines, (std::vector<Line>{{0x4, conn_, "select n from numbered"}}));
  EXPECT_EQ(server_.LanguageTexts(), std::vector<std::string>{"select n from numbered"});
}

}  // namespace
