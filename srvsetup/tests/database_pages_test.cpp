/*
 * Drives the two database-creation pages and their SQL text helpers against a fake server. A page
 * test sets up a connection and canned replies, then queues an action that runs while the page is
 * open; the action works the controls and has to close the page. Afterwards the SQL sent, the
 * message lines and the boxes shown are compared with the exact texts expected. Replies, dialog
 * actions and box answers must all be in place before the page opens, because opening it blocks
 * until it ends.
 */
#include <gtest/gtest.h>
#include <win/controls.h>
#include <win/kernel.h>
#include <win/testing/scripted_dialogs.h>

#include <string>
#include <utility>
#include <vector>

#include "create_db_page.h"
#include "create_dbs_page.h"
#include "database_creation.h"
#include "fake_server_fixture.h"
#include "session.h"
#include "sql_calls.h"

using namespace srvsetup;

namespace {

using Texts = std::vector<std::string>;
using Devices = std::vector<std::pair<std::string, int>>;

// The text the page builds for VUDI with the standard devices and the proposed sizes. Some tests
// also attach a failing reply to it, so it has to match the page's output byte for byte.
const char* const kVudiSql = "create database VUDI\r\non VUDI_data = 20\r\nlog on VUDI_log = 10\r\n";
const char* const kCannotCreate =
    "An error occured during database creation !\r\n      See messages and errors window.";

std::string Text(HWND page, int id) {
  char text[1100] = {};
  GetDlgItemText(page, id, text, sizeof text);
  return text;
}

void Click(HWND page, int id) { SendDlgItemMessage(page, id, BM_CLICK, 0, 0); }

// Selects entry `index` of a device list as a user would.
void Choose(HWND page, int list, int index) {
  // Setting the selection by message does not notify the parent, so the change notification is
  // sent by hand; without it the page would not refresh the free size and the SQL.
  SendDlgItemMessage(page, list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(page, WM_COMMAND, MAKEWPARAM(list, CBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(page, list)));
}

std::string Selected(HWND page, int list) {
  // The list answers with a negative index when nothing is selected, which is reported as
  // "(none)".
  const LRESULT index = SendDlgItemMessage(page, list, CB_GETCURSEL, 0, 0);
  char text[64] = {};
  if (index >= 0)
    SendDlgItemMessage(page, list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return index < 0 ? "(none)" : text;
}

// The count query has two spellings, chosen by the second argument. The pages use this one just
// before a creation, while the page for both databases uses the other when it opens, so tests can
// answer and recognise the two checks separately.
std::string Count(const char* database) { return static_cast<LPCSTR>(DatabaseCountQuery(database, true)); }

// Shared setup for both pages: canned replies for the creation steps, a connection of a chosen
// server kind, and views of what was sent and logged since that connection was made.
class DatabasePagesTest : public SetupServerTest {
 protected:
  void SetUp() override {
    SetupServerTest::SetUp();
    // These two databases are known to the server from the start. Whether a page takes one as
    // existing depends on the count replies that each test sets, not on this.
    server.AddDatabase("VUDI");
    server.AddDatabase("QV_bookshop");
    server.OnLanguagePattern("create database .*", tdsfake::Reply().Done(0));
    server.OnLanguagePattern("sp_dboption .*", tdsfake::Reply().Done(0));
    server.OnLanguage("checkpoint", tdsfake::Reply().Done(0));
    server.OnLanguage("drop database QV_bookshop", tdsfake::Reply().Done(0));
    server.OnLanguage("sp_adduser VUDI", tdsfake::Reply().Done(0));
  }
  // A current connection to a server of `kind` with these devices.
  void ConnectKind(int kind, const Devices& devices) {
    // The answers about kind and role have to be ready before the connection is made and asks for
    // them.
    AnswerKind(kind);
    AnswerRole(1);
    connection = ConnectAs("sa", "pw");
    connection->QueryServerKind();
    TheSession().connections.AddHead(connection);
    TheSession().current = connection;
    tdsfake::ResultSet set;
    set.columns = {{"name", tdsfake::ColumnType::Char, 50},
                   {"used", tdsfake::ColumnType::Int},
                   {"free", tdsfake::ColumnType::Int}};
    // One row per device, with its free space as text in the third column; the middle column stays
    // 0.
    for (const auto& [name, free] : devices) set.rows.push_back({name, "0", std::to_string(free)});
    server.OnLanguage(kDeviceQuery, tdsfake::Reply().Rows(set));
    // Marks where the test proper begins. What was sent or logged while connecting lies before
    // these two positions and is skipped by Sent and Lines.
    sentBefore = server.LanguageTexts().size();
    linesBefore = static_cast<size_t>(messages->records().GetCount());
  }
  // The last argument limits how often the reply is given. Two calls for the same query can thus
  // answer 0 first and 1 afterwards, as if the database had been created in between.
  void DatabaseCount(const char* database, bool blank, int count, int times = -1) {
    server.OnLanguage(static_cast<LPCSTR>(DatabaseCountQuery(database, blank)),
                      tdsfake::Reply().Rows(IntegerRow(count)), times);
  }
  Texts Sent() const {
    const Texts all = server.LanguageTexts();
    return Texts(all.begin() + static_cast<std::ptrdiff_t>(sentBefore), all.end());
  }
  bool WasSent(const std::string& text) const {
    const Texts sent = Sent();
    return std::find(sent.begin(), sent.end(), text) != sent.end();
  }
  Texts Lines() {
    Texts lines;
    int index = 0;
    // The list can only be walked from its head, so older records are counted off and skipped.
    for (POSITION p = messages->records().GetHeadPosition(); p; ++index) {
      auto* record = static_cast<CMessageRecord*>(messages->records().GetNext(p));
      if (static_cast<size_t>(index) >= linesBefore) lines.emplace_back(record->text());
    }
    return lines;
  }
  // The action is queued first because DoModal returns only when the page has ended. The result is
  // the code the page closed with: IDOK, IDCANCEL, or 0 for the exit button.
  int RunCreateDb(win::testing::ScriptedDialogs::Action action) {
    dialogs.Answer(std::move(action));
    CCreateDbDlg page(nullptr);
    return static_cast<int>(page.DoModal());
  }

  // The mixed case of the bookshop devices checks that names are matched without case. The free
  // space is more than enough for the proposed sizes.
  const Devices standard{
      {"VUDI_data", 100}, {"VUDI_log", 50}, {"qv_bookshop_data", 30}, {"QV_BOOKSHOP_LOG", 30}, {"master", 5}};
  CServerConnection* connection = nullptr;
  size_t sentBefore = 0, linesBefore = 0;
  win::testing::ScriptedDialogs dialogs;
};

TEST(DatabaseCreationText, TextTableAndTypedSizes) {
  EXPECT_EQ(std::string(CreationSql("VUDI", "VUDI_data", 20, "VUDI_log", 10, false)), kVudiSql);
  // Sizes below 1 are raised to 1, so 0 and -3 both appear as 1; the last argument adds the
  // override line.
  EXPECT_EQ(std::string(CreationSql("QV_bookshop", "dev", 0, "default", -3, true)),
            "create database QV_bookshop\r\non dev = 1\r\nlog on default = 1\r\nwith override\r\n");
  struct Case {
    const char* text;
    int number;
  } cases[] = {{"20", 20}, {"0", 0}, {"abc", 0}, {"", 0}, {"12abc", 12}, {" 7", 7}, {"-4", -4}};
  // Leading digits count and the rest is ignored, so "12abc" gives 12 and "abc" gives 0. Negative
  // numbers pass through here and are only raised when the SQL is built.
  for (const Case& c : cases) EXPECT_EQ(TypedNumber(c.text), c.number) << c.text;
  // A quote inside a device name must be doubled, or it would end the string in the query.
  EXPECT_NE(std::string(FreeSpaceQuery("O'Hara")).find("and d.name = 'O''Hara' group by"), std::string::npos);
}

TEST_F(DatabasePagesTest, ProposalsPrefixesSizesAndTheTextOnSybase) {
  // No device is named exactly VUDI_data or VUDI_log, so the proposals must come from the
  // beginning of the name, and for Vudi_Log2 without regard to case.
  ConnectKind(11, {{"VUDI_data_big", 100}, {"aaa", 9}, {"Vudi_Log2", 50}, {"zzz", 7}});
  EXPECT_EQ(RunCreateDb([](HWND page) {
              const DeviceGroup& g = kCreateDbGroup;
              EXPECT_EQ(Selected(page, g.dataList), "VUDI_data_big");
              EXPECT_EQ(Selected(page, g.logList), "Vudi_Log2");
              EXPECT_EQ(Text(page, g.dataFree), "100");
              EXPECT_EQ(Text(page, g.logFree), "50");
              EXPECT_EQ(Text(page, g.dataSize), "20");
              EXPECT_EQ(Text(page, g.logSize), "10");
              EXPECT_EQ(Text(page, g.sqlText),
                        "create database VUDI\r\non VUDI_data_big = 20\r\nlog on Vudi_Log2 = 10\r\n");
              // One device for data and log on System 11.
              Choose(page, g.logList, 1);
              // Entry 1 is VUDI_data_big because the list is sorted without case and aaa comes
              // first, although the server returned it second. With data and log on the same
              // device, the text for this server kind gains the override line.
              EXPECT_EQ(Text(page, g.sqlText),
                        "create database VUDI\r\non VUDI_data_big = 20\r\nlog on VUDI_data_big = 10\r\nwith "
                        "override\r\n");
              // Changing a size rebuilds the SQL at once. Neither "0" nor "abc" is a usable size,
              // so both become 1 there.
              SetDlgItemText(page, g.dataSize, "0");
              SetDlgItemText(page, g.logSize, "abc");
              EXPECT_EQ(Text(page, g.sqlText),
                        "create database VUDI\r\non VUDI_data_big = 1\r\nlog on VUDI_data_big = 1\r\nwith "
                        "override\r\n");
              // Without a matching name the first entry is proposed.
              Click(page, kBookshopRadio);
              // No device name begins like the bookshop's, so both lists fall back to the first
              // sorted entry. The typed sizes are replaced by the bookshop's own, 4 and 2.
              EXPECT_EQ(Selected(page, g.dataList), "aaa");
              EXPECT_EQ(Selected(page, g.logList), "aaa");
              EXPECT_EQ(Text(page, g.dataSize), "4");
              EXPECT_EQ(Text(page, g.sqlText),
                        "create database QV_bookshop\r\non aaa = 4\r\nlog on aaa = 2\r\nwith override\r\n");
              Click(page, kCreateDbExit);
            }),
            0);
  EXPECT_EQ(dialogs.captions(), Texts{"Database creation"});
  // The devices are read once; changing selections, sizes and the database sends nothing more.
  EXPECT_EQ(Sent(), Texts{kDeviceQuery});
}

TEST_F(DatabasePagesTest, MicrosoftServersNeverGetOverride) {
  // With a single device, data and log share it just as in the previous test, but on kind 65 no
  // override line may appear.
  ConnectKind(65, {{"VUDI_data", 100}});
  EXPECT_EQ(RunCreateDb([](HWND page) {
              EXPECT_EQ(Text(page, kCreateDbGroup.sqlText),
                        "create database VUDI\r\non VUDI_data = 20\r\nlog on VUDI_data = 10\r\n");
              Click(page, IDCANCEL);
            }),
            IDCANCEL);
}

TEST_F(DatabasePagesTest, CreatingTheRepositoryRunsEveryStep) {
  ConnectKind(65, standard);
  DatabaseCount("VUDI", true, 0);
  EXPECT_EQ(RunCreateDb([](HWND page) { Click(page, IDOK); }), IDOK);
  // The existence check runs after the switch to master and before the creation. The option is set
  // while still in master, and the checkpoint must run inside the new database for the option to
  // take effect there.
  EXPECT_EQ(Sent(), (Texts{kDeviceQuery, "use master", Count("VUDI"), kVudiSql,
                           "sp_dboption VUDI, trunc, true", "use VUDI", "checkpoint"}));
  EXPECT_EQ(Lines(),
            (Texts{"Creating database VUDI...\r\n", "Setting 'trunc log on checkpoint' database flag...\r\n",
                   "Executing a 'checkpoint' in the new database...\r\n",
                   "Database VUDI successfully created !\r\n\r\n"}));
  // The connection keeps its own note of whether the repository exists, and a successful creation
  // has to update it.
  EXPECT_TRUE(connection->repositoryExists());
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(DatabasePagesTest, SizesAboveTheFreeSpaceAreRefusedBeforeAnythingIsSent) {
  ConnectKind(65, {{"VUDI_data", 15}, {"VUDI_log", 5}});
  // The database is reported as absent, so only the sizes can cause the refusal.
  DatabaseCount("VUDI", true, 0);
  // Data and log are checked separately and both failures are shown: 20 MB against 15, then 10 MB
  // against 5.
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  EXPECT_EQ(RunCreateDb([](HWND page) {
              Click(page, IDOK);
              EXPECT_TRUE(IsWindowVisible(page));
              Click(page, kCreateDbExit);
            }),
            0);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "You cannot create database VUDI with 20 MB of data on a device of 15 MB !");
  EXPECT_EQ(boxes.boxes()[1].text, "You cannot create database VUDI with 10 MB of log on a device of 5 MB !");
  EXPECT_EQ(boxes.boxes()[0].caption, "Corvant Server Side Install");
  EXPECT_FALSE(WasSent(kVudiSql));
  EXPECT_TRUE(Lines().empty());
}

TEST_F(DatabasePagesTest, AnExistingRepositoryIsRefused) {
  ConnectKind(65, standard);
  DatabaseCount("VUDI", true, 1);
  boxes.Answer(IDOK);
  // The beep counter is not reset between tests, so only the difference counts. This refusal must
  // be silent, unlike a failed creation.
  const int beeps = win::MessageBeepsForTesting();
  EXPECT_EQ(RunCreateDb([](HWND page) {
              Click(page, IDOK);
              Click(page, IDCANCEL);
            }),
            IDCANCEL);
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(
      boxes.boxes()[0].text,
      "            The database VUDI already exists.\r\nPlease uninstall the repository before creating a "
      "new VUDI database");
  EXPECT_FALSE(WasSent(kVudiSql));
}

TEST_F(DatabasePagesTest, AnExistingBookshopIsDroppedAfterYesAndTheFreeSizesReadAgain) {
  // The bookshop needs 4 MB for data but O'Hara_data has only 3 MB free. The creation can
  // therefore succeed only if the free space is read again after the drop and the sizes are
  // checked against the new values.
  ConnectKind(65, {{"O'Hara_data", 3}, {"QV_Bookshop_data", 3}, {"QV_Bookshop_log", 30}});
  DatabaseCount("QV_bookshop", true, 1);
  DatabaseCount("VUDI", true, 0);
  server.OnLanguage(static_cast<LPCSTR>(FreeSpaceQuery("O'Hara_data")),
                    tdsfake::Reply().Rows(IntegerRow(40)));
  server.OnLanguage(static_cast<LPCSTR>(FreeSpaceQuery("QV_Bookshop_log")),
                    tdsfake::Reply().Rows(IntegerRow(35)));
  // One answer for each click on OK: the first refuses the drop and keeps the page open, the
  // second allows it.
  boxes.Answer(IDNO);
  boxes.Answer(IDYES);
  EXPECT_EQ(RunCreateDb([](HWND page) {
              Click(page, kBookshopRadio);
              Choose(page, kCreateDbGroup.dataList, 0);  // O'Hara_data, 3 MB free
              Click(page, IDOK);                         // No: refused, nothing dropped
              EXPECT_TRUE(IsWindowVisible(page));
              Click(page, IDOK);  // Yes: dropped, 40 MB free now
              EXPECT_EQ(Text(page, kCreateDbGroup.dataFree), "40");
              EXPECT_EQ(Text(page, kCreateDbGroup.logFree), "35");
            }),
            IDOK);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "The database QV_bookshop already exists.\r\n                   Drop it ?");
  const Texts sent = Sent();
  const auto drop = std::find(sent.begin(), sent.end(), "drop database QV_bookshop");
  ASSERT_NE(drop, sent.end());
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "drop database QV_bookshop"), 1);
  ASSERT_GE(sent.end() - drop, 3);
  // Directly after the drop come the free space of the data device, then that of the log device,
  // then the creation. The quote is doubled in the query but stays single in the create statement,
  // where the name is not inside a string.
  EXPECT_EQ(*(drop + 1), std::string(FreeSpaceQuery("O'Hara_data")));
  EXPECT_NE(drop[1].find("d.name = 'O''Hara_data'"), std::string::npos);
  EXPECT_EQ(*(drop + 2), std::string(FreeSpaceQuery("QV_Bookshop_log")));
  EXPECT_EQ(*(drop + 3),
            "create database QV_bookshop\r\non O'Hara_data = 4\r\nlog on QV_Bookshop_log = 2\r\n");
  // No repository: no user added.
  EXPECT_FALSE(WasSent("sp_adduser VUDI"));
}

TEST_F(DatabasePagesTest, ABookshopBesideARepositoryWithKeysGetsItsUser) {
  ConnectKind(65, standard);
  DatabaseCount("QV_bookshop", true, 0);
  DatabaseCount("VUDI", true, 1);
  // The user is added only if the repository exists and holds a Keys table, so both counts answer
  // 1 here.
  server.OnLanguage("select count (*) from VUDI..sysobjects where name = 'Keys'",
                    tdsfake::Reply().Rows(IntegerRow(1)));
  EXPECT_EQ(RunCreateDb([](HWND page) {
              Click(page, kBookshopRadio);
              Click(page, IDOK);
            }),
            IDOK);
  const Texts sent = Sent();
  ASSERT_GE(sent.size(), 4u);
  // The last six requests. sp_adduser works on the current database, so it has to come after "use
  // QV_bookshop"; the two count queries in between name their tables in full and do not change it.
  EXPECT_EQ(Texts(sent.end() - 6, sent.end()),
            (Texts{"sp_dboption QV_bookshop, trunc, true", "use QV_bookshop", "checkpoint", Count("VUDI"),
                   "select count (*) from VUDI..sysobjects where name = 'Keys'", "sp_adduser VUDI"}));
  EXPECT_EQ(Lines().back(), "Database QV_bookshop successfully created !\r\n\r\n");
}

TEST_F(DatabasePagesTest, AFailedDeviceQueryShowsNoFreeSpaceAndRefusesEverySize) {
  ConnectKind(65, {});
  // This replaces the empty device list that ConnectKind registered with an error for the same
  // query.
  server.OnLanguageTexts({{kDeviceQuery, tdsfake::Reply().Fail({208, 1, 16, "Invalid object name", 1})}});
  DatabaseCount("VUDI", true, 0);
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  EXPECT_EQ(RunCreateDb([](HWND page) {
              // Without devices the page falls back to the name "default" and shows "<>" where a
              // number would stand. No size can be compared with that, so both are refused and the
              // placeholder appears in the messages.
              EXPECT_EQ(Text(page, kCreateDbGroup.dataFree), "<>");
              EXPECT_EQ(Text(page, kCreateDbGroup.logFree), "<>");
              EXPECT_EQ(Text(page, kCreateDbGroup.sqlText),
                        "create database VUDI\r\non default = 20\r\nlog on default = 10\r\n");
              Click(page, IDOK);
              Click(page, kCreateDbExit);
            }),
            0);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "You cannot create database VUDI with 20 MB of data on a device of <> MB !");
  EXPECT_EQ(boxes.boxes()[1].text,
            "You cannot create database VUDI with 10 MB of log on a device of <> MB !");
}

TEST_F(DatabasePagesTest, AFullSegmentCountsAsDoneOnlyWhenTheDatabaseExists) {
  ConnectKind(65, standard);
  // The creation's 1105 (not the data segment) opens the log-space dialog.
  server.OnLanguageTexts(
      {{kVudiSql, tdsfake::Reply()
                      .Info({1105, 2, 17, "Can't allocate space for object 'syslogs' in database 'VUDI'", 1})
                      .Fail({1803, 1, 16, "CREATE DATABASE failed.", 1})}});
  // The first count answers 0 and lets the creation start. The second is asked after the failure
  // and answers 1, so the creation counts as done in spite of the error.
  DatabaseCount("VUDI", true, 0, 1);
  DatabaseCount("VUDI", true, 1, 1);
  dialogs.Answer([](HWND page) { Click(page, IDOK); });
  // This dialog opens while the first action's click on OK is still being handled, so its action
  // must already be waiting behind the first. RunCreateDb queues its action only just before
  // opening the page, which is why the page is opened directly here.
  dialogs.Answer([](HWND logFull) {
    Click(logFull, 1075);
    Click(logFull, IDOK);
  });
  CCreateDbDlg page(nullptr);
  EXPECT_EQ(page.DoModal(), IDOK);
  EXPECT_EQ(dialogs.captions(), (Texts{"Database creation", "Error during install"}));
  EXPECT_EQ(Lines().back(), "Database VUDI successfully created !\r\n\r\n");
  // The steps after the creation must still run when the database was accepted this way.
  EXPECT_TRUE(WasSent("sp_dboption VUDI, trunc, true"));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(DatabasePagesTest, AFullSegmentWithoutTheDatabaseFails) {
  ConnectKind(65, standard);
  server.OnLanguageTexts({{kVudiSql, tdsfake::Reply()
                                         .Info({5018, 1, 10, "File grown", 1})
                                         .Fail({1803, 1, 16, "CREATE DATABASE failed.", 1})}});
  // The count keeps answering 0 after the failure too, so the error stands and the creation is
  // reported as aborted.
  DatabaseCount("VUDI", true, 0);
  boxes.Answer(IDOK);
  const int beeps = win::MessageBeepsForTesting();
  EXPECT_EQ(RunCreateDb([](HWND page) {
              Click(page, IDOK);
              EXPECT_TRUE(IsWindowVisible(page));
              Click(page, IDCANCEL);
            }),
            IDCANCEL);
  // A failed creation beeps exactly once, and the page stays open so that the user can try again.
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, kCannotCreate);
  EXPECT_TRUE(boxes.boxes()[0].flags & MB_ICONERROR);
  EXPECT_EQ(Lines().back(), "Database VUDI creation aborted !\r\n\r\n");
  EXPECT_FALSE(WasSent("sp_dboption VUDI, trunc, true"));
}

// Stands in for the call that changes the database and reports failure without contacting the
// server.
int RefusedUse(DBPROCESS*, const char*, int) { return 0; }

TEST_F(DatabasePagesTest, WithoutMasterThePageStays) {
  ConnectKind(65, standard);
  Sql().useDb = &RefusedUse;
  const int beeps = win::MessageBeepsForTesting();
  boxes.Answer(IDOK);
  EXPECT_EQ(RunCreateDb([](HWND page) {
              Click(page, IDOK);
              Click(page, IDCANCEL);
            }),
            IDCANCEL);
  // The call table is shared by the process, so the real function goes back before the results are
  // checked.
  Sql().useDb = &::dbusedb;
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Cannot use database 'master' !");
  EXPECT_EQ(win::MessageBeepsForTesting(), beeps + 1);
  // Not even the existence check may be sent when the switch to master fails, since the creation
  // has to run from there.
  EXPECT_EQ(Sent(), Texts{kDeviceQuery});
}

// The same setup for the page that offers both databases at once.
class CreateDbsTest : public DatabasePagesTest {
 protected:
  int RunCreateDbs(win::testing::ScriptedDialogs::Action action) {
    dialogs.Answer(std::move(action));
    CCreateDbsDlg page(nullptr);
    const int result = static_cast<int>(page.DoModal());
    // The page is local to this function, so its flag is copied out before it is destroyed.
    bothExisted = page.bothExisted();
    return result;
  }
  bool bothExisted = false;
};

bool Enabled(HWND page, int id) { return IsWindowEnabled(GetDlgItem(page, id)) != FALSE; }

TEST_F(CreateDbsTest, WithBothDatabasesThePageEndsAtOnce) {
  ConnectKind(65, standard);
  DatabaseCount("VUDI", false, 1);
  DatabaseCount("QV_bookshop", false, 1);
  // No action is queued: with both databases present the page must end on its own with IDOK. The
  // empty caption list confirms that no dialog came up, and the two counts are the only requests.
  CCreateDbsDlg page(nullptr);
  EXPECT_EQ(page.DoModal(), IDOK);
  EXPECT_TRUE(page.bothExisted());
  EXPECT_TRUE(dialogs.captions().empty());
  EXPECT_EQ(Sent(), (Texts{"select count(*) from master..sysdatabases where name = 'VUDI'",
                           "select count(*) from master..sysdatabases where name = 'QV_bookshop'"}));
}

TEST_F(CreateDbsTest, BothDatabasesAreCreatedInOrder) {
  ConnectKind(11, standard);
  DatabaseCount("VUDI", false, 0);
  DatabaseCount("QV_bookshop", false, 0);
  // The repository is absent when its own creation checks for it, and present from then on. The
  // bookshop's last step therefore finds it and goes on to ask for the Keys table, which answers
  // 0, so no user is added.
  DatabaseCount("VUDI", true, 0, 1);
  DatabaseCount("VUDI", true, 1);
  DatabaseCount("QV_bookshop", true, 0);
  server.OnLanguage("select count (*) from VUDI..sysobjects where name = 'Keys'",
                    tdsfake::Reply().Rows(IntegerRow(0)));
  EXPECT_EQ(RunCreateDbs([](HWND page) {
              EXPECT_EQ(IsDlgButtonChecked(page, kCreateRepositoryCheck), BST_CHECKED);
              EXPECT_EQ(IsDlgButtonChecked(page, kCreateBookshopCheck), BST_CHECKED);
              EXPECT_EQ(Selected(page, kBookshopGroup.dataList), "qv_bookshop_data");
              EXPECT_EQ(Text(page, kBookshopGroup.dataFree), "30");
              EXPECT_EQ(Text(page, kBookshopGroup.sqlText),
                        "create database QV_bookshop\r\non qv_bookshop_data = 4\r\nlog on QV_BOOKSHOP_LOG = "
                        "2\r\n");
              Click(page, IDOK);
            }),
            IDOK);
  EXPECT_FALSE(bothExisted);
  const Texts sent = Sent();
  const Texts expected = {
      "use master",
      Count("VUDI"),
      kVudiSql,
      "sp_dboption VUDI, trunc, true",
      "use VUDI",
      "checkpoint",
      "use master",
      Count("QV_bookshop"),
      "create database QV_bookshop\r\non qv_bookshop_data = 4\r\nlog on QV_BOOKSHOP_LOG = 2\r\n",
      "sp_dboption QV_bookshop, trunc, true",
      "use QV_bookshop",
      "checkpoint",
      Count("VUDI"),
      "select count (*) from VUDI..sysobjects where name = 'Keys'"};
  ASSERT_GE(sent.size(), expected.size());
  // Only the end of the list is compared, which leaves out the queries the page sends when it
  // opens. The repository must be finished completely before the bookshop begins, because the
  // bookshop's last step depends on it.
  EXPECT_EQ(Texts(sent.end() - static_cast<std::ptrdiff_t>(expected.size()), sent.end()), expected);
  // Four lines for each database: creating, setting the option, the checkpoint and success.
  EXPECT_EQ(Lines().size(), 8u);
  EXPECT_EQ(Lines().back(), "Database QV_bookshop successfully created !\r\n\r\n");
}

TEST_F(CreateDbsTest, AnExistingDatabaseIsLeftUncheckedAndARefusedRepositoryStopsTheRun) {
  ConnectKind(65, standard);
  // The opening check finds VUDI, so its box starts unchecked and its controls disabled, while the
  // bookshop's can be used.
  DatabaseCount("VUDI", false, 1);
  DatabaseCount("QV_bookshop", false, 0);
  DatabaseCount("VUDI", true, 1);
  boxes.Answer(IDOK);
  EXPECT_EQ(RunCreateDbs([](HWND page) {
              EXPECT_EQ(IsDlgButtonChecked(page, kCreateRepositoryCheck), BST_UNCHECKED);
              EXPECT_FALSE(Enabled(page, kRepositoryGroup.dataList));
              EXPECT_FALSE(Enabled(page, kRepositoryGroup.sqlText));
              EXPECT_TRUE(Enabled(page, kBookshopGroup.logSize));
              // The user may still check it. The page allows that, and the second existence check,
              // made at creation time, is what refuses it.
              Click(page, kCreateRepositoryCheck);
              EXPECT_TRUE(Enabled(page, kRepositoryGroup.dataList));
              Click(page, IDOK);
              EXPECT_TRUE(IsWindowVisible(page));
              Click(page, kCreateDbsExit);
            }),
            0);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].caption, "Corvant Server Side Install");
  EXPECT_NE(boxes.boxes()[0].text.find("The database VUDI already exists."), std::string::npos);
  // The bookshop's own check was never sent, so the run stopped at the refused repository instead
  // of going on to the next database.
  EXPECT_FALSE(WasSent(Count("QV_bookshop")));
}

TEST_F(CreateDbsTest, SizesOfBothDatabasesAreCheckedFirst) {
  // Each database fails on its data size alone: 15 MB free for 20, and 3 MB free for 4. The log
  // devices are large enough, so exactly two boxes appear.
  ConnectKind(65, {{"VUDI_data", 15}, {"VUDI_log", 50}, {"QV_Bookshop_data", 3}, {"QV_Bookshop_log", 30}});
  DatabaseCount("VUDI", false, 0);
  DatabaseCount("QV_bookshop", false, 0);
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  EXPECT_EQ(RunCreateDbs([](HWND page) {
              Click(page, IDOK);
              Click(page, IDCANCEL);
            }),
            IDCANCEL);
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text,
            "You cannot create database VUDI with 20 MB of data on a device of 15 MB !");
  EXPECT_EQ(boxes.boxes()[1].text,
            "You cannot create database QV_BOOKSHOP with 4 MB of data on a device of 3 MB !");
  // Both databases are checked before any work starts; otherwise the first could be created before
  // the second is refused.
  EXPECT_FALSE(WasSent("use master"));
}

TEST_F(CreateDbsTest, NothingCheckedEndsThePage) {
  ConnectKind(65, standard);
  DatabaseCount("VUDI", false, 0);
  DatabaseCount("QV_bookshop", false, 0);
  EXPECT_EQ(RunCreateDbs([](HWND page) {
              // Both boxes start checked because neither database exists, so these two clicks
              // clear them. OK then has nothing to do and closes the page as a success.
              Click(page, kCreateRepositoryCheck);
              Click(page, kCreateBookshopCheck);
              Click(page, IDOK);
            }),
            IDOK);
  EXPECT_FALSE(WasSent("use master"));
}

}  // namespace
