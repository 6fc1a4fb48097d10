/*
 * Calls the server message and error handlers directly and checks the line each adds to the
 * message window, whether it is shown, and the codes and flags kept in the shared Events(). What
 * one call leaves in Events() can change what the next does, so that state is reset before each
 * ServerEventsTest and each row of the filter table. Further tests cover the database name taken
 * from a log-full text, and a full segment that ends the process after the pending switch-back
 * statement is sent.
 */
#include "server_events.h"

#include <gtest/gtest.h>
#include <win/testing/scripted_dialogs.h>
#include <win/testing/scripted_message_boxes.h>

#include <string>

#include "fake_server_fixture.h"
#include "log_full_dialog.h"
#include "messages_window.h"
#include "server_kind.h"
#include "session.h"

using namespace srvsetup;

namespace {

struct Record {
  std::string text;
  bool shown;
};

class ServerEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Events() = ServerEvents();
    SetMessagesWindow(&window);
  }
  // The window is a member of the fixture, so the handlers must let go of it before it is
  // destroyed.
  void TearDown() override { SetMessagesWindow(nullptr); }

  Record Last() {
    // An empty log gives a text no handler writes, so a missing line fails the comparison instead
    // of reading a tail that is not there.
    if (window.records().IsEmpty()) return {"<none>", false};
    auto* record = static_cast<CMessageRecord*>(window.records().GetTail());
    return {static_cast<LPCSTR>(record->text()), record->shown() != 0};
  }
  int Count() { return window.records().GetCount(); }

  CMessagesWnd window;
};

TEST_F(ServerEventsTest, MessageFilterTable) {
  // Number 0 gives "SQL message:" and the bare text; other numbers give "SQL warning:" with
  // severity, number and line. The number can also decide visibility: "Type added." is hidden with
  // 0 but shown with 9.
  struct Case {
    int number;
    const char* text;
    const char* line;
    bool shown;
  } cases[] = {
      {0, "hello", "SQL message: hello", true},
      {4, "There is no text for object p",
       "SQL warning: There is no text for object p (sev 10, MsgNo 4, lineNo 7)", false},
      {0, "Pas de texte pour l'objet p", "SQL message: Pas de texte pour l'objet p", false},
      {0, "Rule bound to column.", "SQL message: Rule bound to column.", false},
      {9, "Rule bound to column.", "SQL warning: Rule bound to column. (sev 10, MsgNo 9, lineNo 7)", true},
      {0, "The message has been inserted.", "SQL message: The message has been inserted.", false},
      {9, "The message has been inserted.",
       "SQL warning: The message has been inserted. (sev 10, MsgNo 9, lineNo 7)", true},
      {0, "<arg1> x", "SQL message: <arg1> x", false},
      {9, "<arg1> x", "SQL warning: <arg1> x (sev 10, MsgNo 9, lineNo 7)", true},
      {0, "Type added.", "SQL message: Type added.", false},
      {9, "Type added.", "SQL warning: Type added. (sev 10, MsgNo 9, lineNo 7)", true},
      {2007, "Cannot add rows to sysdepends",
       "SQL warning: Cannot add rows to sysdepends (sev 10, MsgNo 2007, lineNo 7)", false},
      {5018, "File grown", "SQL warning: File grown (sev 10, MsgNo 5018, lineNo 7)", true},
      {3621, "Statement aborted", "SQL warning: Statement aborted (sev 10, MsgNo 3621, lineNo 7)", true},
  };
  for (const Case& c : cases) {
    Events() = ServerEvents();
    EXPECT_EQ(OnServerMessage(nullptr, c.number, 1, 10, c.text, 7), 0);
    Record record = Last();
    EXPECT_EQ(record.text, c.line);
    EXPECT_EQ(record.shown, c.shown) << c.text;
    EXPECT_EQ(Events().lastMessage, c.number);
  }
  // The last row, 3621, ran on fresh state, so the flag set by the earlier 5018 row is gone. The
  // next call shows that 5018 is what sets it.
  EXPECT_TRUE(Events().spaceWarning == false);
  OnServerMessage(nullptr, 5018, 1, 10, "File grown", 1);
  EXPECT_TRUE(Events().spaceWarning);
  EXPECT_EQ(window.WindowText(), "");  // no edit control without a window
}

TEST_F(ServerEventsTest, SysdependsSwallowsExactlyTheNextError) {
  // Message 2007 makes the handler drop the next error from the log. That error still updates
  // lastError, and the same error sent a second time is logged as usual, so the skip lasts for one
  // call.
  OnServerMessage(nullptr, 2007, 1, 10, "Sysdepends row missing", 1);
  const int before = Count();
  EXPECT_EQ(OnServerError(nullptr, 16, 20018, "General error"), 2);
  EXPECT_EQ(Count(), before);
  EXPECT_EQ(Events().lastError, 20018);
  OnServerError(nullptr, 16, 20018, "General error");
  EXPECT_EQ(Count(), before + 1);
  EXPECT_EQ(Last().text, "SQL error: General error (sev 16, MsgNo 20018)");
  EXPECT_TRUE(Last().shown);
}

TEST_F(ServerEventsTest, MessageMutesUntilCleared) {
  // Message 18406 sets the muted flag and is itself logged but hidden. While the flag is set,
  // errors add no record at all and messages are recorded without being shown. Handling further
  // messages does not clear it; that is left to the code that owns the step.
  OnServerMessage(nullptr, 18406, 1, 10, "muted now", 1);
  EXPECT_TRUE(Events().muted);
  EXPECT_FALSE(Last().shown);
  const int before = Count();
  OnServerError(nullptr, 16, 102, "syntax");
  EXPECT_EQ(Count(), before);
  OnServerMessage(nullptr, 0, 1, 0, "plain", 1);
  EXPECT_EQ(Last().text, "SQL message: plain");
  EXPECT_FALSE(Last().shown);
  Events().muted = false;
  OnServerMessage(nullptr, 0, 1, 0, "plain", 1);
  EXPECT_TRUE(Last().shown);
}

TEST_F(ServerEventsTest, LongServerTextsAreCutToTheBlock) {
  const std::string text(3000, 'x');
  OnServerError(nullptr, 16, 1, text.c_str());
  // The limit covers the whole line, prefix included, so fewer than kHandlerLineLimit characters
  // of the server's text remain.
  EXPECT_EQ(Last().text.size(), kHandlerLineLimit);
  EXPECT_EQ(Last().text.rfind("SQL error: xxx", 0), 0u);
  OnServerMessage(nullptr, 42, 1, 10, text.c_str(), 1);
  EXPECT_EQ(Last().text.size(), kHandlerLineLimit);
}

TEST_F(ServerEventsTest, CaptureKeepsTextsOutOfTheLog) {
  // With capture on, neither handler adds a record, but the error code is still kept.
  Events().capture = true;
  OnServerMessage(nullptr, 0, 1, 0, "dump line", 1);
  OnServerError(nullptr, 16, 5, "error line");
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Events().lastError, 5);
  EXPECT_EQ(Events().lastMessage, 0);
}

TEST(LogFullDialogTest, DatabaseNamedByTheMessage) {
  struct Case {
    const char* text;
    const char* database;
  } cases[] = {
      {"Can't allocate space for object 'syslogs' in database 'sybsystemprocs'", "sybsystemprocs"},
      {"log of master and VUDI", "VUDI"},
      {"database 'master' full", "master"},
      {"database 'pubs' full", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(DatabaseNamedIn(c.text), c.database) << c.text;
}

}  // namespace

namespace {

class DataSpaceTest : public SetupServerTest {};

TEST_F(DataSpaceTest, SegmentFullOnMicrosoftEndsWithStatusOne) {
  AnswerKind(65);
  auto* connection = ConnectAs("sa", "pw");
  connection->QueryServerKind();
  TheSession().current = connection;
  TheSession().switchBacks = {"sp_configure 'allow updates', 0"};
  // The death test runs this block in a child process, so the handler's exit ends the child alone.
  // Changes to memory there do not reach the parent, which is why the parent clears switchBacks
  // itself and looks for the statement in the server's request log.
  EXPECT_EXIT(
      {
        win::testing::ScriptedMessageBoxes exitBoxes;
        exitBoxes.Answer(IDOK);
        OnServerMessage(
            connection->mainHandle(), 1105, 2, 17,
            "Can't allocate space for object 'syslogs' in database 'VUDI' because the '8' segment is full",
            1);
      },
      ::testing::ExitedWithCode(1), "");
  TheSession().switchBacks.clear();
  bool switchedBack = false;
  for (const tdsfake::Request& request : server.Requests())
    if (request.connection == 2 && request.text == "sp_configure 'allow updates', 0") switchedBack = true;
  EXPECT_TRUE(switchedBack);
  // This connection was never added to the session's list, so the current pointer is cleared by
  // hand before the release.
  TheSession().current = nullptr;
  connection->Release(TRUE);
}

}  // namespace
