/*
 * Runs a fake server for each test and points the client library at it through a private
 * configuration file in a temporary directory. Tests script the kind and role answers before they
 * connect. Teardown releases listed connections while the server still runs, then stops it and
 * removes the directory.
 */
#include "fake_server_fixture.h"

#include <stdlib.h>

#include <filesystem>

#include "log_full_dialog.h"
#include "server_events.h"
#include "server_kind.h"
#include "session.h"

using namespace srvsetup;

tdsfake::ResultSet IntegerRow(int value) {
  tdsfake::ResultSet set;
  set.columns = {{"value", tdsfake::ColumnType::Int}};
  set.rows = {{std::to_string(value)}};
  return set;
}

void SetupServerTest::SetUp() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char pattern[] = "/tmp/srvsetup-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  directory = pattern;
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(server.WriteConfig(directory + "/freetds.conf", "SRV"));
  // FreeTDS reads this variable to find its configuration, so it must be set before a test
  // connects to SRV.
  setenv("FREETDSCONF", (directory + "/freetds.conf").c_str(), 1);
  Events() = ServerEvents();
  TheSession().hostName = "WS1";
  messages = new CMessagesWnd;
  SetMessagesWindow(messages);
}

void SetupServerTest::TearDown() {
  Session& session = TheSession();
  // Ends only because releasing a connection takes it off the list.
  while (!session.connections.IsEmpty())
    static_cast<CServerConnection*>(session.connections.GetHead())->Release(TRUE);
  session.current = nullptr;
  session.server = session.user = session.password = session.hostName = "";
  SetMessagesWindow(nullptr);
  // A messages object that never got a window is deleted directly; one with a window goes through
  // DestroyWindow instead.
  if (messages && messages->GetSafeHwnd())
    messages->DestroyWindow();
  else
    delete messages;
  server.Stop();
  std::filesystem::remove_all(directory);
}

void SetupServerTest::AnswerKind(int kind) {
  server.OnLanguage(kServerKindQuery, tdsfake::Reply().Rows(IntegerRow(kind)));
  server.OnLanguage(kRepositoryExistsQuery, tdsfake::Reply().Rows(IntegerRow(0)));
}

void SetupServerTest::AnswerRole(int role) {
  tdsfake::ResultSet set;
  set.columns = {{"role", tdsfake::ColumnType::SmallInt}};
  set.rows = {{std::to_string(role)}};
  server.OnLanguage(kAdministratorRoleQuery, tdsfake::Reply().Rows(set));
}

CServerConnection* SetupServerTest::ConnectAs(const char* user, const char* password) {
  auto* connection = new CServerConnection;
  // A failed connect marks the test as failed but still returns the object.
  EXPECT_TRUE(connection->Connect("SRV", user, password));
  return connection;
}
