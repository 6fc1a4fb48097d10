/*
 * Gives each test a running fake server, a private configuration directory and a log of the
 * handler calls. SetUp writes the server's address to a file, points FREETDSCONF at it and
 * installs handlers that append to the log; connecting by the name FAKE works only after that.
 * TearDown undoes this in reverse, disconnecting before the server stops.
 */
#include "fake_server_fixture.h"

#include <stdlib.h>

#include <filesystem>

// The handlers are lambdas without captures and can't reach the fixture object, so the log is a
// static. It outlives each test, which is why SetUp empties it.
std::vector<HandlerCall>& FakeServerTest::Calls() {
  static std::vector<HandlerCall> calls;
  return calls;
}

int FakeServerTest::CountErrors(int number) {
  int count = 0;
  for (const HandlerCall& call : Calls())
    if (call.error && call.number == number) ++count;
  return count;
}

void FakeServerTest::SetUp() {
  Calls().clear();
  // mkdtemp writes the final name over the X characters, so this must be a writable array.
  char pattern[] = "/tmp/sqlport-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  directory = pattern;
  ASSERT_TRUE(server.Start());
  configPath = directory + "/freetds.conf";
  ASSERT_TRUE(server.WriteConfig(configPath, "FAKE"));
  setenv("FREETDSCONF", configPath.c_str(), 1);
  dbsetcallbackhandlers(
      [](DBPROCESS*, int severity, int number, const char* text) {
        Calls().push_back({true, number, severity, 0, text ? text : "", 0});
        return 2;
      },
      [](DBPROCESS*, DBINT number, int state, int severity, const char* text, int line) {
        Calls().push_back({false, number, severity, state, text ? text : "", line});
        return 0;
      },
      0, 0);
}

void FakeServerTest::TearDown() {
  if (dbproc) dbdisconnect(dbproc);
  dbproc = nullptr;
  server.Stop();
  std::filesystem::remove_all(directory);
}

DBPROCESS* FakeServerTest::Connect() {
  DBPROCESS* connection = dbconnect("FAKE", "sa", "secret", "host1", "sqlport-tests", 0, 0, 0);
  EXPECT_NE(connection, nullptr);
  return connection;
}

tdsfake::ResultSet FakeServerTest::Texts(const std::vector<tdsfake::Cell>& values) {
  tdsfake::ResultSet set;
  set.columns = {{"value", tdsfake::ColumnType::VarChar, 30}};
  for (const tdsfake::Cell& value : values) set.rows.push_back({value});
  return set;
}

std::string FakeServerTest::FirstText(const char* request) {
  if (dbcallrequest(dbproc, request) != 1) return "<failed>";
  char text[DBTEXT_SIZE] = "";
  std::string first;
  // Reads to the end even after a text was found, so that no row is left pending on dbproc.
  while (dbscanf(dbproc, nullptr, "%s", text))
    if (first.empty()) first = text;
  return first;
}

void FakeServerTest::ExpectUsable() {
  server.OnLanguage("select usable", tdsfake::Reply().Rows(Texts({"usable"})));
  ASSERT_EQ(dbcallrequest(dbproc, "select usable"), 1);
  char text[DBTEXT_SIZE];
  ASSERT_EQ(dbscanf(dbproc, nullptr, "%s", text), 1);
  EXPECT_STREQ(text, "usable");
}
