// Logins, the server list, the client library's identity and lost connections.
#include <win/kernel.h>

#include <cstring>
#include <fstream>

#include "fake_server_fixture.h"

// Requests holds what the server parsed from the login packet, so the fields compared here made
// the whole trip from dbconnect. Connect() passes "secret" as the password, and the loop searches
// the texts of both handlers for it.
TEST_F(FakeServerTest, LoginIsAcceptedAndRecordedWithoutPassword) {
  dbproc = Connect();
  ASSERT_NE(dbproc, nullptr);
  EXPECT_EQ(dbisdead(dbproc), 0);
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_IDLE);
  std::vector<tdsfake::Request> requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].kind, tdsfake::Request::Kind::Login);
  EXPECT_EQ(requests[0].text, "sa");
  EXPECT_EQ(requests[0].host, "host1");
  EXPECT_EQ(requests[0].application, "sqlport-tests");
  EXPECT_TRUE(requests[0].loginAccepted);
  for (const HandlerCall& call : Calls()) EXPECT_EQ(call.text.find("secret"), std::string::npos);
}

// The server now wants "other" while the client sends "secret". The refusal must arrive twice: as
// the server's own message 4002 and as one SYBEPWD from the client side. SYBECONN must stay at
// zero, which keeps a wrong password apart from a server that can't be reached.
TEST_F(FakeServerTest, RefusedLoginReachesBothHandlers) {
  server.RequireLogin("sa", "other");
  EXPECT_EQ(dbconnect("FAKE", "sa", "secret", "host1", "app", 0, 0, 0), nullptr);
  ASSERT_FALSE(server.Requests().empty());
  EXPECT_FALSE(server.Requests()[0].loginAccepted);
  bool sawServerError = false;
  for (const HandlerCall& call : Calls())
    if (!call.error && call.number == 4002 && call.severity == 14 && call.text == "Login failed.")
      sawServerError = true;
  EXPECT_TRUE(sawServerError);
  EXPECT_EQ(CountErrors(SYBEPWD), 1);
  EXPECT_EQ(CountErrors(SYBECONN), 0);
}

// Covers a configured name whose server has stopped and a name the configuration doesn't hold.
// Calls isn't cleared in between, so the count goes from 1 to 2.
TEST_F(FakeServerTest, UnreachableServerIsAConnectError) {
  server.Stop();
  EXPECT_EQ(dbconnect("FAKE", "sa", "secret", "host1", "app", 0, 0, 0), nullptr);
  EXPECT_EQ(CountErrors(SYBECONN), 1);
  EXPECT_EQ(dbconnect("NO_SUCH_SERVER", "sa", "secret", "host1", "app", 0, 0, 0), nullptr);
  EXPECT_EQ(CountErrors(SYBECONN), 2);
}

// The loss is noticed while reading the answer, which gives SYBEREAD. A later request on the dead
// connection is refused with SYBEDDNE instead. dbproc stays non-null throughout, so TearDown still
// disconnects it.
TEST_F(FakeServerTest, DroppedConnectionIsDead) {
  server.OnLanguage("select lost", tdsfake::Reply().Drop());
  dbproc = Connect();
  ASSERT_NE(dbproc, nullptr);
  EXPECT_EQ(dbcallrequest(dbproc, "select lost"), 0);
  EXPECT_NE(dbisdead(dbproc), 0);
  EXPECT_EQ(dbgetconnectionstatus(dbproc), DBSTATUS_DEAD);
  EXPECT_EQ(CountErrors(SYBEREAD), 1);
  EXPECT_EQ(dbcallrequest(dbproc, "select 1"), 0);
  EXPECT_EQ(CountErrors(SYBEDDNE), 1);
  char text[DBTEXT_SIZE];
  EXPECT_EQ(dbscanf(dbproc, nullptr, "%s", text), 0);
}

TEST_F(FakeServerTest, NullConnectionIsDead) {
  EXPECT_NE(dbisdead(nullptr), 0);
  EXPECT_EQ(dbgetconnectionstatus(nullptr), DBSTATUS_DEAD);
  EXPECT_EQ(dbcallrequest(nullptr, "select 1"), 0);
}

TEST_F(FakeServerTest, ServersAreListedFromTheConfiguration) {
  // Opening the stream truncates the file, so the FAKE entry from SetUp is gone. The temporary
  // stream closes at the end of the statement, which puts the text on disk before the list is
  // read.
  std::ofstream(configPath) << "[global]\n  tds version = 5.0\n; a comment\n"
                            << "[ALPHA]\n  host = alpha.example\n  port = 4100\n"
                            << "[beta]\n\thost=10.0.0.2\n";
  char entry[DBSERVER_ENTRY_SIZE];
  int source = 0;
  char path[MAX_PATH] = "";
  ASSERT_EQ(dbgetfirstserver(entry, &source, 0, path), 1);
  EXPECT_STREQ(entry, "ALPHA");
  EXPECT_STREQ(entry + DBSERVER_NAME_SIZE, "tcp,alpha.example,4100");
  EXPECT_EQ(source, DBSERVERS_FROM_FILE);
  EXPECT_EQ(std::string(path), configPath);
  ASSERT_EQ(dbgetnextserver(entry), 1);
  EXPECT_STREQ(entry, "beta");
  EXPECT_STREQ(entry + DBSERVER_NAME_SIZE, "tcp,10.0.0.2");
  EXPECT_EQ(dbgetnextserver(entry), 0);

  // The [global] section is not a server, so a file with nothing else yields an empty list. The
  // source and path pointers may be null.
  std::ofstream(configPath) << "[global]\n  tds version = 5.0\n";
  EXPECT_EQ(dbgetfirstserver(entry, nullptr, 0, nullptr), 0);
}

TEST(ClientLibraryTest, ReportsVersionAndModule) {
  ASSERT_NE(dbinitopenclient(0, 2), 0);
  char text[DBTEXT_SIZE];
  HMODULE module = nullptr;
  ASSERT_EQ(dbgetopenclienttype(text, &module, 0, 0), 1);
  EXPECT_NE(std::strstr(text, "freetds"), nullptr) << text;
  ASSERT_NE(module, nullptr);
  char file[MAX_PATH];
  ASSERT_GT(GetModuleFileName(module, file, sizeof file), 0u);
  EXPECT_NE(std::strstr(file, "libct"), nullptr) << file;

  // The array has 5 bytes but only 4 are offered. The text is cut to 3 characters plus its
  // terminator, which shows that the size includes the terminator.
  char small[5] = "....";
  ASSERT_EQ(dbgetopenclienttype(small, nullptr, 4, 0), 1);
  EXPECT_EQ(std::strlen(small), 3u);
}
