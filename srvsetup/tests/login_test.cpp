/*
 * Follows a login from the host name question to an open connection. Open shows the login page or,
 * when the session already has connections, a list of them first, and returns the connection to
 * use or null. Answers must be queued in the order in which the dialogs will appear. A test
 * deletes a new object when Open does not return that object itself; a connection that succeeded
 * stays in the session's list.
 */
#include <gtest/gtest.h>
#include <mfc/app.h>
#include <win/controls.h>
#include <win/testing/recorded_help.h>
#include <win/testing/scripted_dialogs.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fake_server_fixture.h"
#include "host_name.h"
#include "login_dialogs.h"
#include "server_events.h"
#include "session.h"
#include "settings.h"

using namespace srvsetup;

namespace {

void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

std::string ListItem(HWND dialog, int id, int index) {
  char text[256] = {};
  SendDlgItemMessage(dialog, id, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return text;
}

class LoginTest : public SetupServerTest {
 protected:
  void SetUp() override {
    SetupServerTest::SetUp();
    // The folder is made so that the settings file can be written, and the file is removed so that
    // each test starts without a stored host name.
    std::filesystem::create_directories(std::filesystem::path(SettingsPath(kHostFile)).parent_path());
    std::filesystem::remove(SettingsPath(kHostFile));
  }
  void TearDown() override {
    std::filesystem::remove(SettingsPath(kHostFile));
    SetupServerTest::TearDown();
  }
  // Answers the login page with `password` and Next.
  void AnswerLogin(const std::string& password) {
    // The password is captured by value, because the action runs later, after this function has
    // returned.
    dialogs.Answer([password](HWND page) {
      EXPECT_TRUE(GetWindowLong(GetDlgItem(page, kPasswordEdit), GWL_STYLE) & ES_PASSWORD);
      char server[64] = {};
      GetDlgItemText(page, kServerCombo, server, sizeof server);
      // The page must come up with the server and the user already filled in; only the password is
      // left to type.
      EXPECT_STREQ(server, "SRV");
      char user[64] = {};
      GetDlgItemText(page, kUserEdit, user, sizeof user);
      EXPECT_STREQ(user, "sa");
      SetDlgItemText(page, kPasswordEdit, password.c_str());
      Click(page, IDOK);
    });
  }

  win::testing::ScriptedDialogs dialogs;
};

TEST_F(LoginTest, CancelledLoginGivesLoginStateTwo) {
  dialogs.Answer([](HWND page) { Click(page, IDCANCEL); });
  auto* connection = new CServerConnection;
  EXPECT_EQ(connection->Open(FALSE), nullptr);
  // Open returns null for a cancelled login and for a refused one; the login state tells them
  // apart.
  EXPECT_EQ(connection->loginState(), kLoginCancelled);
  EXPECT_EQ(dialogs.captions(), std::vector<std::string>{"SQL Server connection"});
  delete connection;
}

TEST_F(LoginTest, RefusedPasswordShowsTheBoxAndKeepsTheError) {
  server.RequireLogin("sa", "right");
  AnswerLogin("wrong");
  boxes.Answer(IDOK);
  auto* connection = new CServerConnection;
  EXPECT_EQ(connection->Open(FALSE), nullptr);
  // The error of the refused login has to survive the message box, so that the caller can still
  // see the reason.
  EXPECT_EQ(Events().lastError, SYBEPWD);
  EXPECT_NE(connection->loginState(), kLoginCancelled);
  EXPECT_STREQ(TheSession().chosenServer, "SRV");
  delete connection;
}

TEST_F(LoginTest, LoginThenTheListOfOpenConnections) {
  AnswerKind(65);
  AnswerLogin("pw");
  auto* first = new CServerConnection;
  ASSERT_EQ(first->Open(FALSE), first);
  Session& session = TheSession();
  EXPECT_EQ(session.current, first);
  EXPECT_EQ(session.connections.GetCount(), 1);
  EXPECT_EQ(std::string(session.user), "sa");
  EXPECT_EQ(std::string(session.password), "pw");
  EXPECT_EQ(first->loginState(), kLoginConnected);

  dialogs.Answer([](HWND list) {
    // An entry is user@server, a tab, a space, a tab and a number in brackets.
    EXPECT_EQ(ListItem(list, kConnectionList, 0), "sa@SRV\t \t (0)");
    // The first entry is selected from the start, which is why a plain OK further down returns the
    // first connection.
    EXPECT_EQ(SendDlgItemMessage(list, kConnectionList, LB_GETCURSEL, 0, 0), 0);
    Click(list, kNewConnectionButton);
  });
  // Asking for a new connection leads back to the login page, so a second answer is needed;
  // cancelling there makes Open return null.
  dialogs.Answer([](HWND page) { Click(page, IDCANCEL); });
  auto* second = new CServerConnection;
  EXPECT_EQ(second->Open(FALSE), nullptr);
  EXPECT_EQ(
      (std::vector<std::string>{"SQL Server connection", "Existing Connections", "SQL Server connection"}),
      dialogs.captions());
  delete second;

  dialogs.Answer([](HWND list) { Click(list, IDOK); });
  auto* third = new CServerConnection;
  // The existing connection is handed back, so the third object was never used and is deleted.
  EXPECT_EQ(third->Open(FALSE), first);
  delete third;
}

TEST_F(LoginTest, HelpOfBothPagesOpensTheirContexts) {
  CWinApp app("srvsetup");
  win::testing::RecordedHelp help;
  AnswerKind(65);
  dialogs.Answer([](HWND page) {
    Click(page, 9);
    SetDlgItemText(page, kPasswordEdit, "pw");
    Click(page, IDOK);
  });
  auto* first = new CServerConnection;
  ASSERT_EQ(first->Open(FALSE), first);
  dialogs.Answer([](HWND list) {
    Click(list, kConnectionHelpButton);
    EXPECT_TRUE(IsWindow(list));
    Click(list, IDCANCEL);
  });
  auto* second = new CServerConnection;
  EXPECT_EQ(second->Open(FALSE), nullptr);
  delete second;
  ASSERT_EQ(help.requests().size(), 2u);
  // Help contexts are the resource ids plus 0x20000, so 105 becomes 131177 and 116 becomes 131188,
  // in the order of the clicks.
  EXPECT_EQ(help.requests()[0].data, 105u + 0x20000u);
  EXPECT_EQ(help.requests()[1].data, 116u + 0x20000u);
}

TEST_F(LoginTest, HostNameFromTheFileOrAskedAndWrittenBack) {
  std::ofstream(SettingsPath(kHostFile)) << "[Global]\nhostname=DESK01\n";
  // An empty name makes EnsureHostName look in the file.
  TheSession().hostName = "";
  EXPECT_TRUE(EnsureHostName());
  EXPECT_EQ(std::string(TheSession().hostName), "DESK01");

  // Opening the stream truncates the file, so the stored name is gone and the dialog has to ask.
  std::ofstream(SettingsPath(kHostFile)) << "[Other]\nx=1\n";
  TheSession().hostName = "";
  dialogs.Answer([](HWND dialog) {
    SetDlgItemText(dialog, kClientIdEdit, "WORKSTATION7");
    Click(dialog, IDOK);
  });
  EXPECT_TRUE(EnsureHostName());
  // The name is cut to 10 characters: "WORKSTATION7" has 12 and loses "N7". The shortened form is
  // also what the file receives.
  EXPECT_EQ(std::string(TheSession().hostName), "WORKSTATIO");
  std::ifstream file(SettingsPath(kHostFile));
  const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Writing the name back must keep the sections that were already there.
  EXPECT_NE(bytes.find("x=1"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("hostname=WORKSTATIO"), std::string::npos) << bytes;
}

TEST_F(LoginTest, CancelledHostNameLeavesItEmpty) {
  TheSession().hostName = "";
  dialogs.Answer([](HWND dialog) { Click(dialog, IDCANCEL); });
  EXPECT_FALSE(EnsureHostName());
  EXPECT_FALSE(std::filesystem::exists(SettingsPath(kHostFile)));
  auto* connection = new CServerConnection;
  // One answer is enough: cancelling the host name question ends Open before the login page, so
  // the state stays kLoginNone rather than kLoginCancelled.
  dialogs.Answer([](HWND dialog) { Click(dialog, IDCANCEL); });
  EXPECT_EQ(connection->Open(FALSE), nullptr);
  EXPECT_EQ(connection->loginState(), kLoginNone);
  delete connection;
}

}  // namespace
