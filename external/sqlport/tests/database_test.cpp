// The current database: dbusedb and dbnamedb.
#include "fake_server_fixture.h"

namespace {

class DatabaseTest : public FakeServerTest {
 protected:
  void SetUp() override {
    FakeServerTest::SetUp();
    server.AddDatabase("VUDI");
    dbproc = Connect();
    ASSERT_NE(dbproc, nullptr);
    // Connecting already leaves a login among the requests and may have called the handlers. Both
    // logs are emptied so that each test sees only its own traffic.
    Calls().clear();
    server.ClearRequests();
  }
};

}  // namespace

TEST_F(DatabaseTest, UseChangesTheCurrentDatabase) {
  EXPECT_STREQ(dbnamedb(dbproc), "master");
  ASSERT_EQ(dbusedb(dbproc, "VUDI", 1), 1);
  EXPECT_STREQ(dbnamedb(dbproc), "VUDI");
  // dbnamedb ran twice but "select db_name()" was sent once: after a successful dbusedb the name
  // is known without asking the server.
  EXPECT_EQ(server.LanguageTexts(), (std::vector<std::string>{"select db_name()", "use VUDI"}));
  ASSERT_EQ(dbusedb(dbproc, "master", 0), 1);
  EXPECT_STREQ(dbnamedb(dbproc), "master");
}

TEST_F(DatabaseTest, UnknownDatabaseIsRefusedByTheServer) {
  EXPECT_EQ(dbusedb(dbproc, "nowhere", 0), 0);
  bool sawMessage = false;
  for (const HandlerCall& call : Calls())
    if (!call.error && call.number == 911) sawMessage = true;
  EXPECT_TRUE(sawMessage);
  EXPECT_STREQ(dbnamedb(dbproc), "master");
}

// Four bad names and the null pointer give five SYBEARG. The last name is refused for its length,
// 31 characters.
TEST_F(DatabaseTest, NamesThatAreNotPlainNamesAreNeverSent) {
  for (const char* name : {"x; drop table t", "", "a b", "0123456789012345678901234567890"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(dbusedb(dbproc, name, 0), 0);
  }
  EXPECT_EQ(dbusedb(dbproc, nullptr, 0), 0);
  EXPECT_EQ(CountErrors(SYBEARG), 5);
  EXPECT_TRUE(server.LanguageTexts().empty());
}

TEST_F(DatabaseTest, ABatchMayChangeTheDatabase) {
  ASSERT_EQ(dbusedb(dbproc, "VUDI", 0), 1);
  ASSERT_EQ(dbcallrequest(dbproc, "use tempdb"), 1);
  EXPECT_STREQ(dbnamedb(dbproc), "tempdb");
}
