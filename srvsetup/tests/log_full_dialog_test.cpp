/*
 * Checks what happens when a server reports a full log: a modal dialog offers to dump the log or
 * to decline, and the choice is kept as a dump decision. A test queues the user's action, then
 * either passes a server message to OnServerMessage or opens the dialog directly with a text, a
 * number and a handle. The fake server records the requests it receives, which shows whether a
 * dump was sent and on which connection. The decision and the session outlive a single test, so
 * the fixture resets them.
 */
#include "log_full_dialog.h"

#include <gtest/gtest.h>
#include <mfc/app.h>
#include <win/controls.h>
#include <win/testing/recorded_help.h>
#include <win/testing/scripted_dialogs.h>

#include <cstdlib>
#include <string>

#include "fake_server_fixture.h"
#include "page_setup.h"
#include "program_resources.h"
#include "server_events.h"
#include "session.h"

using namespace srvsetup;

namespace {

// The dialog takes the database name from this text, both for its explanation and for the dump
// command.
constexpr const char* kFullSybsystemprocs =
    "Can't allocate space for object 'syslogs' in database 'sybsystemprocs' because the 'logsegment' segment "
    "is "
    "full.";

std::string ItemText(HWND dialog, int id) {
  char text[512] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }
void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

class LogFullTest : public SetupServerTest {
 protected:
  void SetUp() override {
    SetupServerTest::SetUp();
    // A decision left by an earlier test would otherwise carry over into this one.
    TheDumpDecision() = kDumpUndecided;
  }
  void TearDown() override {
    // Cleared before the release, so that the session does not point at a released connection. The
    // base fixture, which owns the server, is torn down last.
    TheSession().current = nullptr;
    if (connection) connection->Release(TRUE);
    SetupServerTest::TearDown();
  }
  // A current connection to a server of `kind`.
  void ConnectKind(int kind) {
    // The answers are registered first, because connecting and QueryServerKind put their questions
    // to the server at once.
    AnswerKind(kind);
    AnswerRole(1);
    connection = ConnectAs("sa", "pw");
    connection->QueryServerKind();
    TheSession().current = connection;
  }
  int DumpRequests() {
    int count = 0;
    for (const tdsfake::Request& request : server.Requests())
      if (request.text.rfind("dump tran", 0) == 0) ++count;
    return count;
  }

  // Stays null in tests that open the dialog directly; TearDown checks for that.
  CServerConnection* connection = nullptr;
  win::testing::ScriptedDialogs dialogs;
};

TEST_F(LogFullTest, DumpRunsOnTheSecondConnection) {
  ConnectKind(11);
  server.OnLanguage("dump tran sybsystemprocs with no_log", tdsfake::Reply().Done(0));
  dialogs.Answer([](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, 1076),
              "An error occurred because log space could not be allocated in database sybsystemprocs .");
    EXPECT_EQ(ItemText(dialog, 1078),
              "The installation process keeps suspended. You have to free your log in another application.");
    // OK is disabled until one of the two boxes is ticked.
    EXPECT_FALSE(OkEnabled(dialog));
    Click(dialog, 1074);
    EXPECT_TRUE(OkEnabled(dialog));
    Click(dialog, IDOK);
  });
  // Returns only after the queued action has closed the dialog, so the decision can be read
  // straight away.
  OnServerMessage(connection->mainHandle(), 7415, 1, 17, kFullSybsystemprocs, 1);
  EXPECT_EQ(dialogs.captions(), std::vector<std::string>{"Error during install"});
  EXPECT_EQ(TheDumpDecision(), kDumpDone);
  bool onSecond = false;
  for (const tdsfake::Request& request : server.Requests())
    if (request.text == "dump tran sybsystemprocs with no_log") onSecond = request.connection == 2;
  EXPECT_TRUE(onSecond);
  // The server message is also logged, as the last record, with "SQL warning: " in front.
  auto* line = static_cast<CMessageRecord*>(messages->records().GetTail());
  EXPECT_EQ(std::string(line->text()).rfind("SQL warning: Can't allocate", 0), 0u);
}

TEST_F(LogFullTest, CheckBoxesExcludeEachOtherAndDecliningSendsNothing) {
  ConnectKind(65);
  dialogs.Answer([](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, 1078), "The installation process will be halted.");
    Click(dialog, 1074);
    // Ticking one box clears the other. A second click on the same box leaves neither ticked,
    // which disables OK again, so the box is ticked once more before closing.
    Click(dialog, 1075);
    EXPECT_FALSE(Checked(dialog, 1074));
    EXPECT_TRUE(Checked(dialog, 1075));
    EXPECT_TRUE(OkEnabled(dialog));
    Click(dialog, 1075);
    EXPECT_FALSE(OkEnabled(dialog));
    Click(dialog, 1075);
    Click(dialog, IDOK);
  });
  OnServerMessage(connection->mainHandle(), 1105, 2, 17, "log of 'VUDI' is full", 1);
  EXPECT_EQ(TheDumpDecision(), kDumpDeclined);
  EXPECT_EQ(DumpRequests(), 0);
  EXPECT_TRUE(Events().spaceWarning);
}

TEST_F(LogFullTest, ARefusedDumpShowsItsBoxAndKeepsTheDecision) {
  ConnectKind(65);
  // A pattern is used because the command carries an empty name in this test.
  server.OnLanguagePattern("dump tran .*", tdsfake::Reply().Fail({4208, 1, 16, "not allowed"}));
  boxes.Answer(IDOK);
  dialogs.Answer([](HWND dialog) {
    EXPECT_EQ(ItemText(dialog, 1076),
              "An error occurred because log space could not be allocated in database  .");
    Click(dialog, 1074);
    Click(dialog, IDOK);
  });
  // The name "pubs" is not taken over: the explanation shows two spaces before its full stop, and
  // the command becomes "dump tran  with no_log".
  OnServerMessage(connection->mainHandle(), 7415, 1, 17, "log of 'pubs' is full", 1);
  // A failed dump counts as neither done nor declined.
  EXPECT_EQ(TheDumpDecision(), kDumpUndecided);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Unable to dump the log");
  EXPECT_EQ(boxes.boxes()[0].caption, "Corvant Server Side Install");
  bool emptyName = false;
  for (const std::string& text : server.LanguageTexts()) emptyName |= text == "dump tran  with no_log";
  EXPECT_TRUE(emptyName);
}

TEST_F(LogFullTest, WithoutASecondHandleNoDumpIsSent) {
  boxes.Answer(IDOK);
  dialogs.Answer([](HWND dialog) {
    Click(dialog, 1074);
    Click(dialog, IDOK);
  });
  // With a null second handle the failure box still appears and the dialog still ends with IDOK,
  // but nothing reaches the server.
  CLogFullDlg dialog(kFullSybsystemprocs, 7415, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(DumpRequests(), 0);
  EXPECT_EQ(TheDumpDecision(), kDumpUndecided);
}

TEST_F(LogFullTest, ExitWithNoKeepsTheDialogAndWithYesEndsWithStatusOne) {
  ConnectKind(65);
  // Answering No returns to the open dialog, which then has to be closed in the usual way.
  boxes.Answer(IDNO);
  dialogs.Answer([](HWND dialog) {
    Click(dialog, 1013);
    EXPECT_TRUE(IsWindow(dialog));
    Click(dialog, 1075);
    Click(dialog, IDOK);
  });
  CLogFullDlg dialog(kFullSybsystemprocs, 7415, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Do you really want to quit Server Side Install ?");
  // EXPECT_EXIT runs the block in a child process, so ending the program there leaves the test
  // running. The block creates its own scripted boxes and dialogs for that child.
  EXPECT_EXIT(
      {
        win::testing::ScriptedMessageBoxes yes;
        yes.Answer(IDYES);
        win::testing::ScriptedDialogs exitDialogs;
        exitDialogs.Answer([](HWND d) { Click(d, 1013); });
        CLogFullDlg exitDialog(kFullSybsystemprocs, 7415, nullptr);
        exitDialog.DoModal();
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace

namespace {

TEST_F(LogFullTest, HelpOpensTheDialogsContext) {
  CWinApp app("srvsetup");
  win::testing::RecordedHelp help;
  dialogs.Answer([](HWND dialog) {
    Click(dialog, 9);
    Click(dialog, 1075);
    Click(dialog, IDOK);
  });
  CLogFullDlg dialog(kFullSybsystemprocs, 7415, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  ASSERT_EQ(help.requests().size(), 1u);
  // MFC forms a dialog's help context by adding 0x20000 to its resource id: 131072 + 132 = 131204.
  EXPECT_EQ(help.requests()[0].data, 132u + 0x20000u);
}

}  // namespace

namespace {

TEST_F(LogFullTest, PagesAreCentredAndTakeTheLightFontButTheExplanation) {
  dialogs.Answer([](HWND dialog) {
    // The fonts must exist before PreparePage hands them to the controls.
    MakePageFonts(dialog);
    ASSERT_NE(TheSession().lightFont, nullptr);
    // The first list names the controls that get the bold font, the second those that keep the
    // dialog's own font. The rest get the light one.
    PreparePage(dialog, {1074}, {1076});
    const auto fontOf = [dialog](int id) {
      return reinterpret_cast<HFONT>(SendDlgItemMessage(dialog, id, WM_GETFONT, 0, 0));
    };
    EXPECT_EQ(fontOf(1075), TheSession().lightFont);
    EXPECT_EQ(fontOf(IDOK), TheSession().lightFont);
    EXPECT_EQ(fontOf(1074), TheSession().boldFont);
    EXPECT_EQ(fontOf(1076), reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)));
    LOGFONT light{}, bold{};
    GetObject(TheSession().lightFont, sizeof light, &light);
    GetObject(TheSession().boldFont, sizeof bold, &bold);
    EXPECT_EQ(light.lfWeight, FW_LIGHT);
    EXPECT_EQ(bold.lfWeight, FW_BOLD);
    RECT place{};
    GetWindowRect(dialog, &place);
    // Halving whole numbers can round the two centres differently, so a difference of one pixel is
    // allowed.
    EXPECT_LE(std::abs((place.left + place.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
    EXPECT_LE(std::abs((place.top + place.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);
    EXPECT_TRUE(IsWindowVisible(dialog));
    Click(dialog, 1075);
    Click(dialog, IDOK);
  });
  CLogFullDlg dialog(kFullSybsystemprocs, 7415, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Comes after the dialog has closed, because its controls use these fonts until then.
  DeletePageFonts();
}

}  // namespace

namespace {

TEST_F(LogFullTest, TheDialogShowsTheWarningIcon) {
  dialogs.Answer([](HWND dialog) {
    // LoadIcon returns the same shared handle each time for one resource, so the handles can be
    // compared directly. The picture control uses the icon's resource number as its own id.
    const HICON expected = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(kWarningIcon));
    ASSERT_NE(expected, nullptr);
    HWND picture = GetDlgItem(dialog, kWarningIcon);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessage(picture, STM_GETICON, 0, 0)), expected);
    Click(dialog, 1075);
    Click(dialog, IDOK);
  });
  CLogFullDlg dialog(kFullSybsystemprocs, 7415, nullptr);
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace
