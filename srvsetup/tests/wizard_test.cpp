/*
 * Checks the wizard at two levels: the pure mapping from a state and its result to the next state,
 * and whole runs through scripted pages against a fake server. The mapping tests call MapResult
 * directly with a WizardMemory, whose fields together with the session's repositoryDataFile flag
 * decide the branches. The road tests queue page and message box answers first, then call Run and
 * compare the recorded states. Answers are used in the order queued, so a script must match the
 * road exactly. The session is global, so tests put its flag back to false when done.
 */
#include "wizard.h"

#include <gtest/gtest.h>
#include <win/controls.h>
#include <win/testing/scripted_dialogs.h>
#include <win/testing/scripted_message_boxes.h>
#include <win/user.h>

#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "fake_server_fixture.h"
#include "host_name.h"
#include "intro_page.h"
#include "lib_check_page.h"
#include "login_dialogs.h"
#include "menu_pages.h"
#include "server_events.h"
#include "server_kind.h"
#include "session.h"
#include "settings.h"
#include "trunc_log_option.h"
#include "trunc_log_page.h"

using namespace srvsetup;

namespace {

void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

// One mapping case: the inputs, then the expected next state. Rows are filled by position and next
// comes last, so a row has to spell out the defaulted fields too.
struct Row {
  int state, result;
  bool full = false;
  int previous = -1;
  bool repositoryFile = true;
  int next;
};

// The full flag splits many cases: state 5 with result 1 goes to 13 in a full install and to 3
// otherwise. State 17 with result -1 showed no page and moves on in the direction of travel,
// judged by previous: coming from 5 it goes back to 3, coming from 3 it goes on to 5. An unknown
// state such as 42 falls back to 1.
TEST(WizardTableTest, EveryMappingOfTheTable) {
  // clang-format off
  const Row rows[] = {
      {1, 2, false, -1, true, 2},
      {2, 1, false, -1, true, 12},   {2, 2, false, -1, true, 1},
      {3, 2, false, -1, true, 13},
      {3, 4, false, -1, true, 4},    {3, 17, false, -1, true, 17}, {3, 6, false, -1, true, 6},
      {3, 9, false, -1, true, 9},
      {4, 1, true, -1, true, 5},     {4, 1, false, -1, true, 3},
      {4, 2, true, -1, true, 13},    {4, 2, false, -1, true, 3},
      {5, 1, true, -1, true, 13},    {5, 1, false, -1, true, 3},
      {5, 2, true, -1, true, 4},     {5, 2, false, -1, true, 17},
      {6, 1, false, -1, true, 3},    {6, 2, false, -1, true, 3},
      {9, 2, false, -1, true, 3},
      {11, 0, false, -1, true, 12},  {11, 5, false, -1, true, 12},
      {12, 13, false, -1, true, 13}, {12, 12, false, -1, true, 12}, {12, 2, false, -1, true, 2},
      {13, 2, false, -1, true, 12},
      {13, 17, false, -1, true, 17}, {13, 17, false, -1, false, 16}, {13, 3, true, -1, true, 3},
      {14, 1, false, -1, true, 15},  {14, 2, false, -1, true, 17},
      {15, 1, false, -1, true, 16},  {15, 2, false, -1, true, 14},
      {16, 13, false, -1, true, 13}, {16, 14, false, -1, true, 14},
      {17, -1, false, 5, true, 3},   {17, -1, true, 14, true, 13},  {17, -1, true, 13, true, 14},
      {17, -1, false, 3, true, 5},
      {17, -1, true, 17, true, 14},  {17, -1, false, 17, true, 5},  {17, -1, false, 4, true, 5},
      {17, 1, true, -1, true, 14},   {17, 1, false, -1, true, 5},
      {17, 2, true, -1, true, 13},   {17, 2, false, -1, true, 3},
      {7, 1, false, -1, true, 1},    {8, 2, false, -1, true, 1},    {42, 0, false, -1, true, 1},
  };
  // clang-format on
  for (int result : {0}) {
    // Result 0 ends the wizard from these states. State 11 is left out because it maps 0 to 12, as
    // the rows above show.
    for (int state : {1, 2, 3, 4, 5, 6, 9, 13, 14, 15, 17}) {
      WizardMemory memory;
      EXPECT_EQ(MapResult(memory, state, result), 0) << "state " << state << " Exit";
    }
  }
  for (const Row& row : rows) {
    TheSession().repositoryDataFile = row.repositoryFile;
    // A fresh memory for each row, since MapResult also writes to it and one row could change the
    // outcome of the next.
    WizardMemory memory;
    memory.full = row.full;
    memory.previous = row.previous;
    EXPECT_EQ(MapResult(memory, row.state, row.result), row.next)
        << "state " << row.state << " result " << row.result << " full " << row.full << " previous "
        << row.previous;
  }
  TheSession().repositoryDataFile = false;
}

// One memory is carried through all the calls on purpose. Result 1 repeats the remembered choice:
// after 9 on menu 3 it gives 9 again, and after 17 on menu 13 it gives 17. Choosing 17 on menu 13
// sets the full flag and choosing 3 clears it.
TEST(WizardTableTest, MenusRememberTheirChoicesAndTheFullInstallFlag) {
  TheSession().repositoryDataFile = true;
  WizardMemory memory;
  EXPECT_EQ(MapResult(memory, 3, 9), 9);
  EXPECT_EQ(memory.lastMainChoice, 9);
  EXPECT_EQ(MapResult(memory, 3, 1), 9);
  EXPECT_EQ(MapResult(memory, 13, 17), 17);
  EXPECT_TRUE(memory.full);
  EXPECT_EQ(memory.lastInstallChoice, 17);
  EXPECT_EQ(MapResult(memory, 13, 1), 17);
  EXPECT_EQ(MapResult(memory, 13, 3), 3);
  EXPECT_FALSE(memory.full);
  EXPECT_EQ(memory.lastInstallChoice, 3);
  EXPECT_EQ(MapResult(memory, 13, 1), 3);
  TheSession().repositoryDataFile = false;
  EXPECT_EQ(MapResult(memory, 13, 17), 16);
  // The state actually entered is remembered, 16, not the button's result 17.
  EXPECT_EQ(memory.lastInstallChoice, 16);
}

// Lines end in CR LF as a Windows edit control needs. The opening sentence changes with the flags,
// not just the items listed.
TEST(WizardTextTest, TheFullInstallList) {
  EXPECT_EQ(
      std::string(FullInstallList(true, true, true, true, true)),
      "The next step will install :\r\n\r\n\t- Tavrel Repository procedures\r\n\r\n\t- Querion "
      "procedures\r\n\r\n\t- Stavemark procedures\r\n\r\n\t- Bookshop demo project in Tavrel Repository\r\n");
  EXPECT_EQ(std::string(FullInstallList(false, false, true, false, false)),
            "This option will install :\r\n\r\n\t- Querion procedures\r\n\r\n");
}

// A wizard that records the states it runs.
class RecordingWizard : public CWizard {
 public:
  using CWizard::CWizard;
  std::vector<int> states;
  // Makes the next NewConnection throw, once.
  bool failAllocation = false;

 protected:
  int RunState(int state) override {
    states.push_back(state);
    return CWizard::RunState(state);
  }
  CServerConnection* NewConnection() override {
    if (failAllocation) {
      // Cleared before the throw, so that the wizard's second try gets a real connection.
      failAllocation = false;
      throw std::bad_alloc();
    }
    return CWizard::NewConnection();
  }
};

// Helpers queue the answers for one page each. The repository file counts as present unless a test
// says otherwise.
class WizardRoadTest : public SetupServerTest {
 protected:
  void SetUp() override {
    SetupServerTest::SetUp();
    TheSession().repositoryDataFile = true;
  }
  void TearDown() override {
    TheSession().repositoryDataFile = false;
    SetupServerTest::TearDown();
  }
  void Welcome() {
    dialogs.Answer([](HWND page) { Click(page, kIntroNext); });
  }
  // Both clicks belong to one answer because the page stays open after the first.
  void LibCheck() {
    dialogs.Answer([](HWND page) {
      Click(page, kLibCheckConfirm);
      Click(page, IDOK);
    });
  }
  // The lambda keeps the bare pointer until the page is shown during Run, so the text must live
  // that long; string literals do.
  void Login(const char* password) {
    dialogs.Answer([password](HWND page) {
      SetDlgItemText(page, kPasswordEdit, password);
      Click(page, IDOK);
    });
  }
  // Exit on the page shown next and Yes to the quit question.
  void ExitAndQuit() {
    dialogs.Answer([](HWND page) { Click(page, kPageExitButton); });
    boxes.Answer(IDYES);
  }
  // Texts of the boxes shown so far, oldest first.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : boxes.boxes()) texts.push_back(box.text);
    return texts;
  }

  win::testing::ScriptedDialogs dialogs;
};

TEST_F(WizardRoadTest, FirstRunReachesTheInstallMenu) {
  AnswerKind(65);
  Welcome();
  LibCheck();
  Login("pw");
  ExitAndQuit();
  RecordingWizard wizard(nullptr);
  wizard.Run();
  EXPECT_EQ(wizard.states, (std::vector<int>{1, 2, 12, 13}));
  EXPECT_EQ(dialogs.captions(), (std::vector<std::string>{"Welcome", "DB-Library information",
                                                          "SQL Server connection", "Install Menu"}));
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{kQuitQuestion});
  EXPECT_NE(TheSession().current, nullptr);
}

// The refused quit runs state 1 a second time instead of ending, so a second Exit with Yes is
// needed to finish the run.
TEST_F(WizardRoadTest, NoToTheQuitQuestionRepeatsTheWelcomePage) {
  dialogs.Answer([](HWND page) { Click(page, kPageExitButton); });
  boxes.Answer(IDNO);
  ExitAndQuit();
  RecordingWizard wizard(nullptr);
  wizard.Run();
  EXPECT_EQ(wizard.states, (std::vector<int>{1, 1}));
  EXPECT_EQ(dialogs.captions(), (std::vector<std::string>{"Welcome", "Welcome"}));
  EXPECT_FALSE(wizard.memory().firstWelcome);
}

// Cancel on the login page gives result 2, which the table maps from state 12 back to 2.
TEST_F(WizardRoadTest, ACancelledLoginGoesBackToTheLibraryPage) {
  Welcome();
  LibCheck();
  dialogs.Answer([](HWND page) { Click(page, IDCANCEL); });
  ExitAndQuit();
  RecordingWizard wizard(nullptr);
  wizard.Run();
  EXPECT_EQ(wizard.states, (std::vector<int>{1, 2, 12, 2}));
}

// A failed connection keeps the wizard in state 12, so the login page needs two answers. The box
// answers follow the same order: first the failure, then the quit question.
TEST_F(WizardRoadTest, ARefusedLoginShowsTheLoginPageAgain) {
  server.RequireLogin("sa", "right");
  AnswerKind(65);
  Welcome();
  LibCheck();
  Login("wrong");
  boxes.Answer(IDOK);  // the failed connection
  Login("right");
  ExitAndQuit();
  RecordingWizard wizard(nullptr);
  wizard.Run();
  EXPECT_EQ(wizard.states, (std::vector<int>{1, 2, 12, 12, 13}));
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "Open connection to server failed.\r\n");
}

// State 12 runs twice but one login is queued: the first pass fails while making the connection
// and shows the low memory box without a login page.
TEST_F(WizardRoadTest, LowMemoryKeepsTheConnectionState) {
  AnswerKind(65);
  Welcome();
  LibCheck();
  boxes.Answer(IDOK);
  Login("pw");
  ExitAndQuit();
  RecordingWizard wizard(nullptr);
  wizard.failAllocation = true;
  wizard.Run();
  EXPECT_EQ(wizard.states, (std::vector<int>{1, 2, 12, 12, 13}));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kLowMemoryText, kQuitQuestion}));
}

// Leaving menu 13 backwards must drop the connection from the session's list and clear the
// wizard's pointer, or the next login would start with a stale one.
TEST_F(WizardRoadTest, BackOnTheInstallMenuReleasesTheConnection) {
  AnswerKind(65);
  Welcome();
  LibCheck();
  Login("pw");
  dialogs.Answer([](HWND page) { Click(page, IDCANCEL); });
  dialogs.Answer([](HWND page) { Click(page, IDCANCEL); });  // the login page again
  ExitAndQuit();
  RecordingWizard wizard(nullptr);
  wizard.Run();
  EXPECT_EQ(wizard.states, (std::vector<int>{1, 2, 12, 13, 12, 2}));
  EXPECT_EQ(TheSession().connections.GetCount(), 0);
  EXPECT_EQ(wizard.memory().made, nullptr);
}

// The first run never touched the option, so quitting must send no text about it. The second run
// reuses the same wizard and its open connection after the test has switched the option on.
TEST_F(WizardRoadTest, QuitSwitchesTheTruncLogOptionOffOnlyWhenTheProgramSwitchedItOn) {
  AnswerKind(65);
  Welcome();
  LibCheck();
  Login("pw");
  ExitAndQuit();
  RecordingWizard wizard(nullptr);
  wizard.Run();
  EXPECT_FALSE(TruncLogSwitchedOn());
  for (const std::string& text : server.LanguageTexts())
    EXPECT_EQ(text.find("trunc. log"), std::string::npos);

  // Switched on by the program: the quit switches it off on its connection.
  server.OnLanguagePattern("sp_dboption .*", tdsfake::Reply().Done(0));
  server.OnLanguage("checkpoint", tdsfake::Reply().Done(0));
  ASSERT_TRUE(SetTruncLogOption("TRUE"));
  ASSERT_TRUE(TruncLogSwitchedOn());
  // Drops the texts sent while switching on, so the search below sees just what the second run
  // sends.
  server.ClearRequests();
  dialogs.Answer([](HWND page) { Click(page, kPageExitButton); });
  boxes.Answer(IDYES);
  // The first run has ended, so the state is set again for Run to begin at the install menu.
  wizard.memory().current = kInstallMenuState;
  wizard.Run();
  EXPECT_FALSE(TruncLogSwitchedOn());
  bool switchedOff = false;
  for (const std::string& text : server.LanguageTexts())
    if (text.find("\"trunc. log on chkpt.\",FALSE") != std::string::npos) switchedOff = true;
  EXPECT_TRUE(switchedOff);
}

}  // namespace
