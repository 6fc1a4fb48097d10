/*
 * Drives the page that offers the "trunc. log on chkpt." option for sybsystemprocs and compares
 * the exact statements sent to the fake server, in order. Switching on sets a flag read by
 * TruncLogSwitchedOn; while it is set, a new page entry, the release of the connection or an
 * abnormal end switches the option off. Both directions send the same sequence: use master,
 * sp_dboption, use sybsystemprocs, checkpoint. Tests note how many texts were sent before a step
 * and look at what follows.
 */
#include "trunc_log_page.h"

#include <gtest/gtest.h>
#include <win/controls.h>
#include <win/testing/scripted_dialogs.h>

#include <string>
#include <vector>

#include "fake_server_fixture.h"
#include "page_setup.h"
#include "session.h"
#include "trunc_log_option.h"

using namespace srvsetup;

namespace {

using Texts = std::vector<std::string>;

// The space at the end belongs to the statement, since the texts are compared whole.
const char* const kSwitchOn = "sp_dboption sybsystemprocs,\"trunc. log on chkpt.\",TRUE ";
const char* const kSwitchOff = "sp_dboption sybsystemprocs,\"trunc. log on chkpt.\",FALSE ";

std::string OptionQuery() { return static_cast<LPCSTR>(TruncLogOnQuery("sybsystemprocs")); }

void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

class TruncLogTest : public SetupServerTest {
 protected:
  void SetUp() override {
    SetupServerTest::SetUp();
    server.AddDatabase("sybsystemprocs");
    // Accepts both switch statements by default; a test that wants a refusal registers the exact
    // text on top of this.
    server.OnLanguagePattern("sp_dboption .*", tdsfake::Reply().Done(0));
    server.OnLanguage("checkpoint", tdsfake::Reply().Done(0));
    // Kind 11 keeps its system procedures in sybsystemprocs, the database all the expected
    // statements name.
    AnswerKind(11);
    AnswerRole(1);
    connection = ConnectAs("sa", "pw");
    connection->QueryServerKind();
    Session& session = TheSession();
    session.connections.AddHead(connection);
    session.current = connection;
  }
  // The option's state as the page's query finds it.
  void OptionIs(bool on) {
    // On is answered with one row, off with no row at all, so the page has to go by whether a row
    // arrives.
    server.OnLanguage(OptionQuery(), on ? tdsfake::Reply().Rows(IntegerRow(1)) : tdsfake::Reply().Done(0));
  }
  // Runs the page with the option off, answered by `action`.
  int RunPage(win::testing::ScriptedDialogs::Action action) {
    // The action is queued first because DoModal runs it and returns only when the page closes.
    // The result is 1 for Next, 2 for Back and 0 for Exit.
    dialogs.Answer(std::move(action));
    CTruncLogDlg page(nullptr);
    return static_cast<int>(page.DoModal());
  }
  Texts SentSince(size_t first) {
    const Texts all = server.LanguageTexts();
    // The start is held to the number of texts, so the range stays valid even if fewer were sent
    // than expected.
    return Texts(all.begin() + static_cast<std::ptrdiff_t>(std::min(first, all.size())), all.end());
  }
  // Switches the option on through the page; the count of texts sent so far.
  size_t SwitchOn() {
    // This reply stays registered after the helper returns, so a later page entry also finds the
    // option off.
    OptionIs(false);
    EXPECT_EQ(RunPage([](HWND page) {
                Click(page, kTruncLogCheck);
                Click(page, IDOK);
              }),
              1);
    EXPECT_TRUE(TruncLogSwitchedOn());
    return server.LanguageTexts().size();
  }

  CServerConnection* connection = nullptr;
  win::testing::ScriptedDialogs dialogs;
};

TEST_F(TruncLogTest, WithTheOptionOnThePageIsNeverShown) {
  OptionIs(true);
  const size_t before = server.LanguageTexts().size();
  CTruncLogDlg page(nullptr);
  // The result is -1 and no dialog opens. As the page did not switch the option on itself, the
  // flag stays false and nothing will switch it off later.
  EXPECT_EQ(page.DoModal(), -1);
  EXPECT_TRUE(dialogs.captions().empty());
  EXPECT_EQ(SentSince(before),
            Texts{"select  1 from master..sysdatabases where status & 8 = 8 and name like 'sybsystemprocs'"});
  EXPECT_FALSE(TruncLogSwitchedOn());
}

TEST_F(TruncLogTest, CheckedNextSwitchesTheOptionOnInOrder) {
  OptionIs(false);
  const size_t before = server.LanguageTexts().size();
  EXPECT_EQ(RunPage([](HWND page) {
              char text[512] = {};
              // The texts are checked inside the action because the controls exist just while the
              // page is open.
              GetDlgItemText(page, kTruncLogText, text, sizeof text);
              EXPECT_STREQ(
                  text,
                  "The option \"trunc log on checkpoint\" on database sybsystemprocs is turned off.  "
                  "Server Side Install hightly recommends to turn on this option. At the end of the "
                  "install, this option will be turn off again.");
              GetDlgItemText(page, kTruncLogCheck, text, sizeof text);
              EXPECT_STREQ(text, "Turn on  option \"trunc log on checkpoint\"");
              EXPECT_TRUE(IsWindowVisible(page));
              Click(page, kTruncLogCheck);
              Click(page, IDOK);
            }),
            1);
  EXPECT_EQ(dialogs.captions(), Texts{"Server Side Install"});
  EXPECT_EQ(SentSince(before),
            (Texts{OptionQuery(), "use master", kSwitchOn, "use sybsystemprocs", "checkpoint"}));
  EXPECT_TRUE(TruncLogSwitchedOn());
}

TEST_F(TruncLogTest, UncheckedNextBackAndExitChangeNothing) {
  OptionIs(false);
  const size_t before = server.LanguageTexts().size();
  EXPECT_EQ(RunPage([](HWND page) { Click(page, IDOK); }), 1);
  EXPECT_EQ(RunPage([](HWND page) { Click(page, IDCANCEL); }), 2);
  EXPECT_EQ(RunPage([](HWND page) { Click(page, kPageExitButton); }), 0);
  const std::string query = OptionQuery();
  // Each of the three entries sends its one query, and none of the ways out sends anything more.
  EXPECT_EQ(SentSince(before), (Texts{query, query, query}));
  EXPECT_FALSE(TruncLogSwitchedOn());
}

TEST_F(TruncLogTest, AnEntryWithTheOptionSwitchedOnSwitchesItOffFirst) {
  const size_t before = SwitchOn();
  EXPECT_EQ(RunPage([](HWND page) { Click(page, IDOK); }), 1);
  // The switch-off comes before the query, so the page asks for the state after its own change has
  // been undone.
  EXPECT_EQ(SentSince(before),
            (Texts{"use master", kSwitchOff, "use sybsystemprocs", "checkpoint", OptionQuery()}));
  EXPECT_FALSE(TruncLogSwitchedOn());
}

TEST_F(TruncLogTest, ARefusedSwitchShowsItsBoxAndKeepsTheFlag) {
  // Fails just the switch-on statement. The page then shows its box and stops the sequence,
  // leaving out the change of database and the checkpoint, yet still returns 1, so the install can
  // go on without the option.
  server.OnLanguageTexts({{kSwitchOn, tdsfake::Reply().Fail({5, 1, 16, "no", 1})}});
  OptionIs(false);
  boxes.Answer(IDOK);
  EXPECT_EQ(RunPage([](HWND page) {
              Click(page, kTruncLogCheck);
              Click(page, IDOK);
            }),
            1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Unable to modify the trunc log on checkpoint option ");
  EXPECT_FALSE(TruncLogSwitchedOn());
  EXPECT_EQ(server.LanguageTexts().back(), kSwitchOn);
}

TEST_F(TruncLogTest, TheOptionGoesOffOnItsOwnConnection) {
  const size_t before = SwitchOn();
  // Another connection became current: the switch-off still goes to the
  // first one.
  TheSession().current = nullptr;
  EXPECT_TRUE(SetTruncLogOption("FALSE"));
  EXPECT_FALSE(TruncLogSwitchedOn());
  const std::vector<tdsfake::Request> requests = server.Requests();
  EXPECT_EQ(requests.back().text, "checkpoint");
  // The option goes off on connection 1, where it was switched on, so the code cannot depend on
  // session.current, which is null here.
  EXPECT_EQ(requests.back().connection, 1);
  EXPECT_EQ(SentSince(before), (Texts{"use master", kSwitchOff, "use sybsystemprocs", "checkpoint"}));
}

TEST_F(TruncLogTest, ReleasingTheConnectionSwitchesTheOptionOffFirst) {
  const size_t before = SwitchOn();
  connection->Release(TRUE);
  // The connection has ended with the release, so the fixture must not keep its pointer.
  connection = nullptr;
  EXPECT_FALSE(TruncLogSwitchedOn());
  // All four statements reach the server, which means they are sent before the handles close.
  EXPECT_EQ(SentSince(before), (Texts{"use master", kSwitchOff, "use sybsystemprocs", "checkpoint"}));
}

TEST_F(TruncLogTest, TheAbnormalEndSwitchesItOffOnTheSecondHandle) {
  const size_t before = SwitchOn();
  SwitchTruncLogOffForExit();
  EXPECT_EQ(SentSince(before), (Texts{"use master", kSwitchOff, "use sybsystemprocs", "checkpoint"}));
  const std::vector<tdsfake::Request> requests = server.Requests();
  // The statements are those of a normal switch-off, but they travel on the second login instead
  // of the first.
  EXPECT_EQ(requests.back().connection, 2);
}

}  // namespace
