/*
 * Connects to a scripted fake server and checks what a connection learns there: the server kind,
 * whether the repository exists and the administrator role, and then whether Accept keeps the
 * user. Replies are registered by query text before the query is sent, and results are read from
 * the connection, the message window records and the scripted boxes. Connections end with
 * Release(TRUE), which also takes them out of the shared session, except for the refused login,
 * which is deleted directly.
 */
#include <gtest/gtest.h>

#include "fake_server_fixture.h"
#include "server_events.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"

using namespace srvsetup;

namespace {

class ServerConnectionTest : public SetupServerTest {};

TEST_F(ServerConnectionTest, KindTableAndSystemProcedureDatabase) {
  struct Case {
    int kind;
    const char* database;
  } cases[] = {{65, "master"},         {6, "master"},  {115, "sybsystemprocs"}, {11, "sybsystemprocs"},
               {10, "sybsystemprocs"}, {49, "master"}, {42, "master"}};
  // Each round starts its own server and rewrites freetds.conf, so the name SRV leads to the
  // server scripted for that kind. For the row with 11, the kind query returns 11 and the database
  // must be sybsystemprocs.
  for (const Case& c : cases) {
    tdsfake::Server kindServer;
    ASSERT_TRUE(kindServer.Start());
    ASSERT_TRUE(kindServer.WriteConfig(directory + "/freetds.conf", "SRV"));
    kindServer.OnLanguage(kServerKindQuery, tdsfake::Reply().Rows(IntegerRow(c.kind)));
    kindServer.OnLanguage(kRepositoryExistsQuery, tdsfake::Reply().Rows(IntegerRow(1)));
    tdsfake::ResultSet role;
    role.columns = {{"role", tdsfake::ColumnType::SmallInt}};
    role.rows = {{"1"}};
    kindServer.OnLanguage(kAdministratorRoleQuery, tdsfake::Reply().Rows(role));
    auto* connection = new CServerConnection;
    ASSERT_TRUE(connection->Connect("SRV", "sa", "pw"));
    // The return value reports success, 1 here and 0 when the query fails. The kind itself is read
    // through serverKind().
    EXPECT_EQ(connection->QueryServerKind(), 1);
    EXPECT_EQ(connection->serverKind(), c.kind);
    EXPECT_TRUE(connection->repositoryExists());
    EXPECT_TRUE(connection->administrator());
    EXPECT_STREQ(SystemProcedureDatabase(connection->serverKind()), c.database);
    connection->Release(TRUE);
  }
}

TEST_F(ServerConnectionTest, AdministratorTable) {
  // Kinds 65 and 49 go by the user name, compared with case, so "SA" is refused. Kinds 11 and 115
  // go by the role: "admin" with role 1 passes, while "sa" with role 0 does not.
  struct Case {
    int kind;
    const char* user;
    int role;  // -1: no role query scripted
    bool accepted;
    const char* box;
  } cases[] = {
      {65, "sa", -1, true, nullptr},
      {65, "SA", -1, false, "username \"sa\""},
      {49, "SA", -1, false, "username \"sa\""},
      {11, "admin", 1, true, nullptr},
      {115, "sa", 0, false, "\"sa_role\" username"},
  };
  for (const Case& c : cases) {
    // The fixture's own server is not wanted here; the configuration written below points SRV at
    // kindServer instead.
    server.Stop();
    tdsfake::Server kindServer;
    ASSERT_TRUE(kindServer.Start());
    ASSERT_TRUE(kindServer.WriteConfig(directory + "/freetds.conf", "SRV"));
    kindServer.OnLanguage(kServerKindQuery, tdsfake::Reply().Rows(IntegerRow(c.kind)));
    kindServer.OnLanguage(kRepositoryExistsQuery, tdsfake::Reply().Rows(IntegerRow(0)));
    if (c.role >= 0) {
      tdsfake::ResultSet role;
      role.columns = {{"role", tdsfake::ColumnType::SmallInt}};
      role.rows = {{std::to_string(c.role)}};
      kindServer.OnLanguage(kAdministratorRoleQuery, tdsfake::Reply().Rows(role));
    }
    // Boxes of the previous round are dropped so that the count of 1 below holds for this row
    // alone. An answer is queued just for refused rows, since acceptance opens no box.
    boxes.clear();
    if (!c.accepted) boxes.Answer(IDOK);
    auto* connection = ConnectAs(c.user, "pw");
    // Counted after connecting, because a successful connection writes records of its own. The
    // refusal must then add exactly one.
    const int before = messages->records().GetCount();
    EXPECT_EQ(connection->Accept(), c.accepted) << c.user << " on " << c.kind;
    if (c.box) {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_NE(boxes.boxes()[0].text.find(c.box), std::string::npos) << boxes.boxes()[0].text;
      EXPECT_EQ(messages->records().GetCount(), before + 1);
      auto* line = static_cast<CMessageRecord*>(messages->records().GetTail());
      EXPECT_EQ(std::string(line->text()), std::string("Release connection on server SRV because user ") +
                                               c.user + " is not the system administrator\r\n\r\n");
    }
    connection->Release(TRUE);
  }
}

TEST_F(ServerConnectionTest, BothHandlesAndTheTwoShownRecords) {
  AnswerKind(65);
  auto* connection = ConnectAs("sa", "pw");
  EXPECT_NE(connection->mainHandle(), nullptr);
  EXPECT_NE(connection->secondHandle(), nullptr);
  EXPECT_NE(connection->mainHandle(), connection->secondHandle());
  int logins = 0;
  // Each of the two handles logs in for itself, so a single connection gives two login requests,
  // both with the same host and application name.
  for (const tdsfake::Request& request : server.Requests())
    if (request.kind == tdsfake::Request::Kind::Login) {
      ++logins;
      EXPECT_EQ(request.host, "WS1");
      EXPECT_EQ(request.application, "QV-Installation");
    }
  EXPECT_EQ(logins, 2);
  ASSERT_EQ(messages->records().GetCount(), 2);
  auto* first = static_cast<CMessageRecord*>(messages->records().GetHead());
  auto* second = static_cast<CMessageRecord*>(messages->records().GetTail());
  EXPECT_EQ(std::string(first->text()), "CORVANT Server installation 1.0 on SRV");
  EXPECT_EQ(std::string(second->text()), "Successful connection on server SRV\r\n");
  EXPECT_TRUE(first->shown() && second->shown());
  EXPECT_EQ(first->severity(), 0);
  connection->Release(TRUE);
}

TEST_F(ServerConnectionTest, RefusedPasswordGivesLoginIncorrect) {
  server.RequireLogin("sa", "right");
  boxes.Answer(IDOK);
  auto* connection = new CServerConnection;
  EXPECT_FALSE(connection->Connect("SRV", "sa", "wrong"));
  // The error code is kept in Events() even though the box shows just the general text, so callers
  // can still tell a refused password from other failures.
  EXPECT_EQ(Events().lastError, SYBEPWD);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Open connection to server failed.\r\n");
  delete connection;
}

TEST_F(ServerConnectionTest, ListLineAndReleaseRules) {
  AnswerKind(65);
  auto* connection = ConnectAs("sa", "pw");
  // The number in brackets is the use count: 0 after connecting, 1 once setUseCount(1) has run.
  EXPECT_EQ(std::string(connection->ListLine()), "sa@SRV\t \t (0)");
  Session& session = TheSession();
  session.connections.AddHead(connection);
  session.current = connection;
  connection->setUseCount(1);
  // While the use count is 1, Release(FALSE) changes nothing: list, handle and count stay.
  // Release(TRUE) below ends the connection despite that count and also clears session.current, so
  // no pointer to it is left.
  connection->Release(FALSE);
  EXPECT_EQ(session.connections.GetCount(), 1);
  EXPECT_NE(connection->mainHandle(), nullptr);
  EXPECT_EQ(std::string(connection->ListLine()), "sa@SRV\t \t (1)");
  connection->Release(TRUE);
  EXPECT_TRUE(session.connections.IsEmpty());
  EXPECT_EQ(session.current, nullptr);
}

TEST_F(ServerConnectionTest, FailedQueryLeavesTheKindUnknown) {
  server.OnLanguage(kServerKindQuery, tdsfake::Reply().Fail({208, 1, 16, "Invalid object name"}));
  auto* connection = ConnectAs("sa", "pw");
  EXPECT_EQ(connection->QueryServerKind(), 0);
  // A failed query leaves -1, a value no row of the kind table uses, so an unknown kind cannot be
  // taken for a real one.
  EXPECT_EQ(connection->serverKind(), -1);
  connection->Release(TRUE);
}

}  // namespace
