// The installation page and its install run against tdsfake's catalogue, on
// small data files: the ordered requests of new installs, the questions,
// the resume record, and where the repository password may appear.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <win/controls.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine_fixture.h"
#include "install_dialog.h"
#include "install_files.h"
#include "install_state.h"
#include "resume_record.h"
#include "server_kind.h"
#include "session.h"
#include "settings.h"

using namespace srvsetup;
using Texts = std::vector<std::string>;

namespace {

// The files of a kind that are scripts; every other one is a set.
const char* const kScripts[] = {"REPBASE.DLL",  "REPUPGR.DLL",  "REPPRE10.DLL", "REPPOS10.DLL",
                                "DEMODATA.DLL", "SRV4PRE1.DLL", "SRV4PRE2.DLL"};

// The procedure a fixture set creates.
std::string ProcedureOf(const std::string& file) {
  // QRPROCAF.DLL and the SVPROC files yield the two names the page looks for to tell whether
  // Querion and Stavemark are installed. Other files get a name of their own, so a request shows
  // which file it came from: REPSET05.DLL gives p_REPSET05. The name must end in a four-character
  // extension, which is cut off.
  if (file == "QRPROCAF.DLL") return "sp_a_returnalltype";
  if (file.rfind("SVPROC", 0) == 0) return "sp_a_spinfo";
  return "p_" + file.substr(0, file.size() - 4);
}

// Joins the scripted message boxes, the scripted dialogs and the fake catalogue in one fixture. A
// modal page blocks until it closes, so a test queues its box answers and its dialog action first,
// then opens the page, and afterwards compares the boxes shown and the requests sent.
class InstallTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    catalogue.AcceptOthers();
    dialogs = std::make_unique<win::testing::ScriptedDialogs>();
  }
  void TearDown() override {
    // The scripted dialogs go before the base fixture is taken down, the reverse of the order in
    // SetUp.
    dialogs.reset();
    EngineTest::TearDown();
  }
  // Every data file an install or uninstall of `kind` reads.
  void WriteFiles(int kind) {
    // A set, because the helpers for install and uninstall may name the same file and each file
    // should be written once.
    std::set<std::string> files = {"REPSET00.DLL", "QRPROCTF.DLL", "SVPROCTF.DLL"};
    for (int set = 1; set <= 11; ++set) files.insert(RepositorySetFile(set, kind));
    for (const StepFile& file : SystemProcedureFiles(kind)) files.insert(file.name);
    for (const char* file : QuerionFiles(kind)) files.insert(file);
    files.insert(StavemarkInstallFile(kind));
    files.insert(StavemarkDropFile(kind));
    for (const char* file : RepositoryDropFiles(kind)) files.insert(file);
    // The scripts are written for every kind, whether or not that kind uses them.
    for (const char* script : kScripts) files.insert(script);
    for (const std::string& file : files) {
      // A script holds one batch that prints its own file name, and a set holds one procedure
      // named by ProcedureOf. The requests therefore tell which files were run and in which order.
      if (std::find(std::begin(kScripts), std::end(kScripts), file) != std::end(kScripts))
        WriteDataFile(file, "print '" + file + "'\r\ngo\r\n");
      else
        WriteProcSet(file, {Procedure(ProcedureOf(file))});
    }
  }
  // The requests with each procedure's existence tests, hiding, grant and
  // checkpoints left out, and a create shown by its name.
  Texts Compact() const {
    // What remains is one entry for each script batch, create or other statement, so the expected
    // lists stay readable. Tests that must see every request use Sent instead.
    Texts compact;
    for (const std::string& text : Sent()) {
      const char* left[] = {"select name from sysobjects where",
                            "checkpoint",
                            "delete from syscomments",
                            "sp_helptext",
                            "grant execute on",
                            "exec sp_hidetext"};
      // A request is dropped when it begins with one of these texts; the same words further inside
      // a request do not count.
      if (std::any_of(std::begin(left), std::end(left), [&](const char* p) { return text.rfind(p, 0) == 0; }))
        continue;
      // The prefix is 17 characters long and the name runs up to the first carriage return, so
      // "create procedure p_REPSET05" followed by a line end becomes "create p_REPSET05".
      if (text.rfind("create procedure ", 0) == 0)
        compact.push_back("create " + text.substr(17, text.find('\r') - 17));
      else
        compact.push_back(text);
    }
    return compact;
  }
  // Opens the page shown and presses Next.
  int RunPage() {
    // The action is queued here and runs when DoModal shows the page; queued later, it would come
    // too late to close it.
    dialogs->Answer([](HWND page) { SendDlgItemMessage(page, IDOK, BM_CLICK, 0, 0); });
    CInstallDlg page(nullptr, kInstallShown);
    return page.DoModal();
  }
  std::string RecordBytes() const {
    // Reads the raw bytes and not the parsed record, so a search for the password covers whatever
    // was written. A file that cannot be opened gives an empty string.
    std::ifstream file(ResumeRecordPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  std::unique_ptr<win::testing::ScriptedDialogs> dialogs;
};

// The batch as the server receives it from a script made by WriteFiles: the go line separates
// batches and is not sent.
Texts Script(const char* file) { return {std::string("print '") + file + "'\r\n"}; }

Texts Join(std::initializer_list<Texts> parts) {
  Texts all;
  for (const Texts& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The requests of a new install of everything on `kind` with no other
// language and no user messages.
Texts NewInstall(int kind) {
  // Each kind has its own database for system procedures, and both the existence tests and the use
  // statements below name it.
  const std::string system = SystemProcedureDatabase(kind);
  Texts sets;
  // Sets 1 to 11 run in ascending order, and the two extra scripts must enclose set 10:
  // REPPRE10.DLL directly before it and REPPOS10.DLL directly after it.
  for (int set = 1; set <= 11; ++set) {
    const std::string file = RepositorySetFile(set, kind);
    if (set == 10) sets.push_back(Script("REPPRE10.DLL")[0]);
    sets.push_back("create " + ProcedureOf(file));
    if (set == 10) sets.push_back(Script("REPPOS10.DLL")[0]);
  }
  // The list for a kind may mix scripts and sets, so each entry is expected either as a printed
  // name or as a create.
  Texts systemProcedures = {"use " + system};
  for (const StepFile& file : SystemProcedureFiles(kind))
    systemProcedures.push_back(file.script ? Script(file.name)[0] : "create " + ProcedureOf(file.name));
  Texts querion;
  for (const char* file : QuerionFiles(kind)) querion.push_back("create " + ProcedureOf(file));
  // The order carries the meaning. Updates of system tables are switched on before the login and
  // the repository rows, and switched off as the last step. The use statements show where each
  // part goes: the repository in VUDI, then the system procedures, back to VUDI for the bookshop
  // data, and the system database again for Querion. Stavemark needs no further use statement
  // because the connection is still there.
  return Join({
      {"select count(*) from VUDI..sysobjects where name = 'Parms' and type = 'U'",
       "select count(*) from " + system + "..sysobjects where type = 'P' and name = 'sp_a_returnalltype'",
       "select count(*) from " + system + "..sysobjects where type = 'P' and name = 'sp_a_spinfo'",
       "select count(*) from " + system + "..sysobjects where type = 'P' and name = 'sp_a_returnalltype'",
       "select count(*) from " + system + "..sysobjects where type = 'P' and name = 'sp_a_spinfo'",
       "select number from master..spt_values where type='C' and name='allow updates' and number >=0",
       "select value from master..syscurconfigs where config=102", "sp_configure 'allow updates', 1",
       "reconfigure with override", "use VUDI", "sp_addlogin 'VUDI', 'DRENKA', 'VUDI'"},
      Script("REPBASE.DLL"),
      {"declare @Id smallint select @Id = suid from master..syslogins where name = 'VUDI' insert Usr ( "
       "IdUsr, "
       "SybUsrId, UsrNam, OpeGrtTyp, SybUsrNam, IdGrp ) values ( 'QVM', @Id, 'Meta model manager', -1, "
       "'VUDI', 0 )",
       "insert Usr ( IdUsr, SybUsrId, UsrNam, OpeGrtTyp, SybUsrNam, IdGrp ) values ( 'EVY', 0, 'Everybody', "
       "1, "
       "'Unknown', 0 )",
       "insert Parms ( Lib, IntVal, CarVal, Trash1, Trash2, Trash3, Trash4, Trash5, Trash6 ) values ( 'Id', "
       "1, '', "
       "'', '', '', '', '', '' )",
       "select id from sysobjects where name = 'sysusermessages' and type = 'S'"},
      sets,
      systemProcedures,
      {"use VUDI"},
      Script("DEMODATA.DLL"),
      {"use " + system},
      querion,
      {"create sp_a_spinfo", "select count (*) from master..sysdatabases where name = 'QV_bookshop'",
       "sp_configure 'allow updates', 0", "reconfigure "},
  });
}

// Combines the install fixture with a server kind as parameter, so one test body checks several
// kinds against the list NewInstall builds.
class NewInstallTest : public InstallTest, public ::testing::WithParamInterface<int> {};

TEST_P(NewInstallTest, ANewInstallSendsItsRequestsInOrder) {
  const int kind = GetParam();
  WriteFiles(kind);
  // The first flag says that the repository database exists; the second, left out here, would say
  // that a repository is already installed in it. That difference decides between a new install
  // and an update.
  catalogue.SetRepository({true});
  ConnectKind(kind);
  // Answers are used in the order they are queued, so they must follow the order in which the
  // boxes appear.
  boxes.Answer(IDYES);  // space
  boxes.Answer(IDOK);   // done
  boxes.Answer(IDOK);   // the new user
  EXPECT_EQ(RunPage(), IDOK);
  // The whole list is compared, so a missing, repeated, additional or misplaced request fails the
  // test.
  EXPECT_EQ(Compact(), NewInstall(kind));
  ASSERT_EQ(boxes.count(), 3u);
  EXPECT_EQ(BoxTexts()[1], "Installation successfully done.");
  EXPECT_EQ(BoxTexts()[2], "A user named VUDI has been created for the Tavrel Repository.");
  EXPECT_FALSE(std::filesystem::exists(ResumeRecordPath())) << "success deletes install.log";
  EXPECT_EQ(catalogue.Logins(), std::set<std::string>{"VUDI"});
}

// The expected list follows the kind, because the system database and the file names are looked up
// from it.
INSTANTIATE_TEST_SUITE_P(Kinds, NewInstallTest, ::testing::Values(10, 65, 42));

TEST_F(InstallTest, InstalledPartsAskToBeUpdatedAndNoUnchecksThem) {
  WriteFiles(11);
  catalogue.SetRepository({true, true});
  // On kind 11 the system procedures live in sybsystemprocs. The presence of these two names makes
  // the page treat Querion and Stavemark as installed.
  catalogue.AddProcedure("sybsystemprocs", "sp_a_returnalltype",
                         "create procedure sp_a_returnalltype as select 1");
  catalogue.AddProcedure("sybsystemprocs", "sp_a_spinfo", "create procedure sp_a_spinfo as select 1");
  ConnectKind(11);
  // One No for each installed part, in the order repository, Querion, Stavemark; the last answer
  // closes the final box.
  for (int i = 0; i < 3; ++i) boxes.Answer(IDNO);
  boxes.Answer(IDOK);
  // The captions speak of updating even though the questions were answered with No. The bookshop
  // has no question of its own and stays checked.
  dialogs->Answer([](HWND page) {
    char text[64];
    GetDlgItemText(page, kRepositoryBox, text, sizeof text);
    EXPECT_STREQ(text, "Update Tavrel Repository");
    GetDlgItemText(page, kQuerionBox, text, sizeof text);
    EXPECT_STREQ(text, "Update Querion procedures");
    GetDlgItemText(page, kStavemarkBox, text, sizeof text);
    EXPECT_STREQ(text, "Update Stavemark procedures");
    GetWindowText(page, text, sizeof text);
    EXPECT_STREQ(text, "Installation and/or updating");
    EXPECT_EQ(IsDlgButtonChecked(page, kBookshopBox), BST_CHECKED);
    SendDlgItemMessage(page, IDOK, BM_CLICK, 0, 0);
  });
  CInstallDlg page(nullptr, kInstallShown);
  EXPECT_EQ(page.DoModal(), IDOK);
  // The complete list of boxes is compared, which also proves that no question about space came
  // between.
  EXPECT_EQ(BoxTexts(),
            (Texts{"The Tavrel Repository is already installed.\r\n       Update its procedures ?",
                   "The Querion procedures are already installed.\r\n          Update these procedures ?",
                   "The Stavemark procedures are already installed.\r\n          Update these procedures ?",
                   "Installation successfully done."}))
      << "only the bookshop is left: no space question";
  // The bookshop script ran, while the Stavemark procedure that was declined was not created
  // again.
  const Texts sent = Compact();
  EXPECT_NE(std::find(sent.begin(), sent.end(), Script("DEMODATA.DLL")[0]), sent.end());
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "create sp_a_spinfo"), 0);
}

// One round of the estimate test: which boxes to uncheck, whether the parts are installed
// beforehand, how many update questions that brings, and the amounts the space question must name.
struct SpaceCase {
  std::vector<int> unchecked;
  bool installed;
  int updateQuestions;
  const char* question;  // null: none
};

TEST_F(InstallTest, TheSpaceEstimateCountsWhatIsChosenAndNoRunsNothing) {
  WriteFiles(11);
  // The amounts depend on the choice and on whether a part is new or updated. Stavemark alone as a
  // new part needs 1 MB of data and 1 MB of log, while updating Querion alone needs 1 and 3.
  // Updating all three gives 3 and 9, three times that share. The bookshop alone asks nothing,
  // hence the null.
  const SpaceCase cases[] = {
      {{},
       false,
       0,
       "   - 5 MB of free data space is necessary\r\n   - 5 MB of free log space is necessary\r\n"},
      {{},
       true,
       3,
       "   - 3 MB of free data space is necessary\r\n   - 9 MB of free log space is necessary\r\n"},
      {{kRepositoryBox, kBookshopBox, kQuerionBox},
       false,
       0,
       "   - 1 MB of free data space is necessary\r\n   - 1 MB of free log space is necessary\r\n"},
      {{kRepositoryBox, kBookshopBox, kStavemarkBox},
       true,
       1,
       "   - 1 MB of free data space is necessary\r\n   - 3 MB of free log space is necessary\r\n"},
      {{kRepositoryBox, kQuerionBox, kStavemarkBox}, false, 0, nullptr},
  };
  catalogue.SetRepository({true});
  ConnectKind(11);
  for (const SpaceCase& c : cases) {
    SCOPED_TRACE(c.question ? c.question : "bookshop only");
    // The catalogue outlives each round, so the repository state, the setting and the two
    // procedures are put back explicitly. Without the removal below, a round for new parts would
    // inherit those of the round before it.
    catalogue.SetRepository({true, c.installed});
    catalogue.SetAllowUpdates(0);
    for (const char* name : {"sp_a_returnalltype", "sp_a_spinfo"})
      if (c.installed)
        catalogue.AddProcedure("sybsystemprocs", name, "create procedure x as select 1");
      else
        catalogue.RemoveProcedure("sybsystemprocs", name);
    boxes.clear();
    // The update questions come first and are answered with Yes, so the parts stay chosen and
    // count towards the estimate.
    for (int i = 0; i < c.updateQuestions; ++i) boxes.Answer(IDYES);
    // Where a space question is expected, No is the last answer, since declining ends the run
    // without a further box.
    boxes.Answer(c.question ? IDNO : IDOK);
    if (!c.question) boxes.Answer(IDOK);
    std::vector<int> unchecked = c.unchecked;
    dialogs->Answer([unchecked](HWND page) {
      // The boxes are unchecked while the page is open and before Next is pressed, because the
      // estimate is made from what is checked at that moment.
      for (int box : unchecked) CheckDlgButton(page, box, BST_UNCHECKED);
      SendDlgItemMessage(page, IDOK, BM_CLICK, 0, 0);
    });
    server.ClearRequests();
    CInstallDlg page(nullptr, kInstallShown);
    // The page returns IDOK even when the space question is declined, so the result alone does not
    // tell whether anything was installed.
    EXPECT_EQ(page.DoModal(), IDOK);
    const Texts texts = BoxTexts();
    if (!c.question) {
      EXPECT_EQ(texts.back(), "Installation successfully done.");
      continue;
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), std::string("Installation requires free space available in sybsystemprocs\r\n") +
                                c.question +
                                "If there is less space available, installation may fail. Proceed ?");
    // Uses Sent and not Compact, so that no create or checkpoint could be filtered out unseen
    // between the six last requests.
    const Texts sent = Sent();
    const Texts tail(sent.end() - 6, sent.end());
    EXPECT_EQ(
        tail,
        (Texts{"select number from master..spt_values where type='C' and name='allow updates' and number >=0",
               "select value from master..syscurconfigs where config=102", "sp_configure 'allow updates', 1",
               "reconfigure with override", "sp_configure 'allow updates', 0", "reconfigure "}))
        << "declined: 'allow updates' on and off, nothing run";
  }
}

TEST_F(InstallTest, AMissingSetStopsTheRunAndTheRecordResumesFromIt) {
  WriteFiles(11);
  // Removed after WriteFiles, so set 5 is the one gap in an otherwise full folder.
  std::filesystem::remove(directory + "/REPSET05.DLL");
  catalogue.SetRepository({true});
  ConnectKind(11);
  // Yes to the space question, then one answer for each of the two identical file errors and one
  // for the closing summary.
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  EXPECT_EQ(RunPage(), IDOK);
  const Texts texts = BoxTexts();
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[1], "Error: file 'REPSET05.DLL' not found !");
  EXPECT_EQ(texts[2], "Error: file 'REPSET05.DLL' not found !");
  EXPECT_EQ(texts[3],
            "An error occured during installation of\r\nTavrel Repository. See messages and errors window.");
  ResumeRecord record;
  ASSERT_TRUE(LoadResumeRecord(&record));
  EXPECT_EQ(record.server, "SRV");
  // Steps 0 to 4 are finished and hold 0. Step 5, where the run stopped, and those after it up to
  // the system procedures still hold 1; any step beyond that holds 0.
  for (int step = 0; step < kPendingSteps; ++step)
    EXPECT_EQ(record.pending[step], step >= 5 && step <= kPendingSystemProcedures ? 1 : 0) << step;
  EXPECT_EQ(record.querionChoice, 1);
  // Querion comes after the repository, so its procedure must be absent from a run that stopped at
  // set 5.
  const Texts firstRun = Compact();
  EXPECT_EQ(std::count(firstRun.begin(), firstRun.end(), "create sp_a_returnalltype"), 0)
      << "nothing after set #4";
  // A run that fails halfway must still restore the setting, or the server would be left open to
  // updates of its system tables.
  EXPECT_EQ(catalogue.AllowUpdates(), 0) << "switched off again";

  // With the missing file supplied, the second run can get past the step that stopped the first.
  // Clearing the requests and boxes keeps the two runs apart.
  WriteProcSet("REPSET05.DLL", {Procedure("p_REPSET05")});
  server.ClearRequests();
  boxes.clear();
  boxes.Answer(IDYES);  // resume
  boxes.Answer(IDYES);  // space
  boxes.Answer(IDOK);
  boxes.Answer(IDOK);
  // The answers must be queued before the page is constructed, for resuming() is already true
  // before DoModal.
  CInstallDlg page(nullptr, kInstallShown);
  EXPECT_TRUE(page.resuming());
  EXPECT_EQ(page.DoModal(), IDOK);
  EXPECT_EQ(BoxTexts()[0],
            "The last install failed. Do you want that Server Side install try to reinstall ? ");
  const Texts resumed = Compact();
  // The first create is the compatibility set 0, which runs again on resuming. The next is set 5,
  // so the finished sets 1 to 4 are skipped.
  const auto first = std::find_if(resumed.begin(), resumed.end(),
                                  [](const std::string& t) { return t.rfind("create ", 0) == 0; });
  ASSERT_NE(first, resumed.end());
  EXPECT_EQ(*first, "create p_REPSET00");
  EXPECT_EQ(*(first + 1), "create p_REPSET05");
  EXPECT_EQ(std::count(resumed.begin(), resumed.end(), "create p_REPSET04"), 0);
  // The login was made in the first run, so the resumed run must not add it a second time.
  EXPECT_EQ(std::count(resumed.begin(), resumed.end(), "sp_addlogin 'VUDI', 'DRENKA', 'VUDI'"), 0);
  EXPECT_FALSE(std::filesystem::exists(ResumeRecordPath()));
}

TEST_F(InstallTest, AnsweringNoToResumingDeletesTheRecord) {
  WriteFiles(11);
  catalogue.SetRepository({true});
  ConnectKind(11);
  ResumeRecord record;
  // The record counts for the server it names. With SRV, the server of this connection, the page
  // asks whether to resume.
  record.server = "SRV";
  ASSERT_TRUE(SaveResumeRecord(record));
  boxes.Answer(IDNO);
  // Leaves by the exit button, so DoModal returns 0 and no install runs that could itself delete
  // the record.
  dialogs->Answer([](HWND page) { SendDlgItemMessage(page, kPageExitButton, BM_CLICK, 0, 0); });
  CInstallDlg page(nullptr, kInstallShown);
  EXPECT_EQ(page.DoModal(), 0);
  EXPECT_FALSE(std::filesystem::exists(ResumeRecordPath()));
  // The same record under another server name must be passed over, and no answer is queued because
  // no question is expected.
  record.server = "OTHER";
  ASSERT_TRUE(SaveResumeRecord(record));
  EXPECT_FALSE(CInstallDlg(nullptr, kInstallShown).resuming()) << "a record of another server is no resume";
}

TEST_F(InstallTest, TheRepositoryPasswordGoesOnlyIntoSpAddlogin) {
  WriteFiles(11);
  std::string problem;
  // The quote in the password tests its doubling in the request, where pa'ss9 becomes 'pa''ss9'.
  ASSERT_TRUE(WriteSetting(kSettingsFile, kSettingsSection, kRepositoryPasswordKey, "pa'ss9", &problem));
  chmod(SettingsPath(kSettingsFile).c_str(), 0600);
  catalogue.SetRepository({true});
  catalogue.SetLanguages({"fran'cais"});
  ConnectKind(11);
  // A successful run deletes install.log. The missing file forces an error, so the record stays
  // and can be searched for the password.
  std::filesystem::remove(directory + "/SRVS10R2.DLL");  // an error keeps install.log
  boxes.AcceptAll();
  EXPECT_EQ(RunPage(), IDOK);
  const Texts sent = Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "sp_addlogin 'VUDI', 'pa''ss9', 'VUDI'"), 1);
  // The search is for "ss9", the part behind the quote, because it matches the password both as
  // typed and with its quote doubled. Exactly one request may contain it.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [](const std::string& t) { return t.find("ss9") != std::string::npos; }),
            1);
  // The language name has a quote too and needs the same doubling. With one additional language
  // there are 46 messages in all.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "exec sp_addmessage 21023, '%1!', 'fran''cais'"), 1);
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [](const std::string& t) { return t.rfind("exec sp_addmessage", 0) == 0; }),
            46);
  EXPECT_EQ(messages->LogText().find("ss9"), std::string::npos) << "not in the messages window";
  for (const std::string& text : BoxTexts()) EXPECT_EQ(text.find("ss9"), std::string::npos) << text;
  ASSERT_TRUE(std::filesystem::exists(ResumeRecordPath()));
  EXPECT_EQ(RecordBytes().find("ss9"), std::string::npos) << "not in install.log";
}

TEST_F(InstallTest, AnUpgradeTestsCompatibilityAndComputesTheReferenceTypes) {
  WriteFiles(11);
  // Both flags are set, so this is an installed repository. Its Ref table lacks the RefTyp column
  // and holds the ids 7 and 9, which the upgrade has to compute.
  FakeCatalogue::Repository repository{true, true};
  repository.refTyp = false;
  repository.refIds = {7, 9};
  catalogue.SetRepository(repository);
  ConnectKind(11);
  boxes.Answer(IDYES);  // update
  boxes.Answer(IDYES);  // space
  boxes.Answer(IDOK);
  dialogs->Answer([](HWND page) {
    // Leaves the repository as the sole part, so the requests examined below belong to its
    // upgrade.
    for (int box : {kBookshopBox, kQuerionBox, kStavemarkBox}) CheckDlgButton(page, box, BST_UNCHECKED);
    SendDlgItemMessage(page, IDOK, BM_CLICK, 0, 0);
  });
  CInstallDlg page(nullptr, kInstallShown);
  EXPECT_EQ(page.DoModal(), IDOK);
  // Both ids were computed, once each and in ascending order.
  EXPECT_EQ(catalogue.ComputedRefs(), (std::vector<int>{7, 9}));
  const Texts sent = Compact();
  // The upgrade script must directly follow the compatibility set, since the repository may be
  // changed only after that set has gone in.
  const auto compatibility = std::find(sent.begin(), sent.end(), "create p_REPSET00");
  ASSERT_NE(compatibility, sent.end());
  EXPECT_EQ(*(compatibility + 1), Script("REPUPGR.DLL")[0]);
  EXPECT_EQ(
      std::count(
          sent.begin(), sent.end(),
          "select count(*) from VUDI..syscolumns where id = object_id ( 'VUDI..Ref' ) and name = 'RefTyp'"),
      1);
  // An upgrade keeps the existing repository login and therefore adds none.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [](const std::string& t) { return t.rfind("sp_addlogin", 0) == 0; }),
            0);
  EXPECT_EQ(BoxTexts().back(), "Installation successfully done.");
}

TEST_F(InstallTest, TheHiddenPageRunsWithEverythingAvailableChosen) {
  WriteFiles(11);
  catalogue.SetRepository({true});
  ConnectKind(11);
  boxes.AcceptAll();
  CInstallDlg page(nullptr, kInstallHidden);
  EXPECT_TRUE(page.CanInstallAnything());
  EXPECT_TRUE(page.CanInstallBookshop());
  // Without a record, Create opens the hidden window and runs nothing; the creator starts the
  // install itself through RunInstall.
  ASSERT_TRUE(page.Create(kInstallDialog));
  EXPECT_FALSE(IsWindowVisible(page.GetSafeHwnd()));
  EXPECT_EQ(RunningInstallPage(), &page);
  ASSERT_FALSE(page.ranFromRecord());
  page.RunInstall();
  EXPECT_TRUE(page.choices().repository && page.choices().bookshop && page.choices().querion &&
              page.choices().stavemark);
  EXPECT_FALSE(IsWindowVisible(page.GetSafeHwnd()));
  EXPECT_EQ(BoxTexts().back(), "A user named VUDI has been created for the Tavrel Repository.");
  // The page was opened with Create and not DoModal, so it stays until its creator destroys it.
  page.DestroyWindow();
}

TEST_F(InstallTest, TheHiddenPageResumesWhileItOpensAndStaysForItsCreator) {
  WriteFiles(11);
  catalogue.SetRepository({true});
  ConnectKind(11);
  ResumeRecord record;
  record.server = "SRV";
  // The record asks for Stavemark and leaves the other fields at their defaults, so a resumed run
  // has this one part to do.
  record.stavemarkChoice = 1;
  ASSERT_TRUE(SaveResumeRecord(record));
  boxes.Answer(IDYES);  // resume
  boxes.Answer(IDYES);  // space
  boxes.Answer(IDOK);
  CInstallDlg page(nullptr, kInstallHidden);
  // Here Create itself carries out the resumed install, so both questions and the final box must
  // have answers queued beforehand. The window still exists afterwards, and the creator can read
  // ranFromRecord before destroying it.
  ASSERT_TRUE(page.Create(kInstallDialog));
  EXPECT_TRUE(page.ranFromRecord());
  EXPECT_TRUE(IsWindow(page.GetSafeHwnd()));
  EXPECT_EQ(BoxTexts().back(), "Installation successfully done.");
  EXPECT_TRUE(catalogue.HasProcedure("sybsystemprocs", "sp_a_spinfo")) << "only Stavemark was left to do";
  EXPECT_FALSE(catalogue.HasProcedure("VUDI", "p_REPSET01"));
  page.DestroyWindow();
}

TEST_F(InstallTest, NothingToInstallWithoutTheRepositoryOrTheMarkerFiles) {
  // Neither WriteFiles nor SetRepository is called, so the page finds no data files and no
  // repository database.
  ConnectKind(11);
  CInstallDlg page(nullptr, kInstallHidden);
  EXPECT_FALSE(page.CanInstallAnything());
  EXPECT_FALSE(page.CanInstallBookshop());
}

// Two passes over one connection: the first makes the login, the second finds it there. Adding the
// user to the bookshop database and the box that announces it must happen in the first pass alone.
TEST_F(InstallTest, TheRepositoryUserIsAddedOnlyWhenTheLoginWasMade) {
  for (bool loginExists : {false, true}) {
    SCOPED_TRACE(loginExists);
    WriteFiles(11);
    catalogue.SetRepository({true});
    // The bookshop database must exist, since that is where the new user is added.
    catalogue.SetBookshopDatabase(true);
    if (loginExists) catalogue.AddLogin("VUDI");
    // The connection made in the first pass is used again in the second.
    if (!connection) ConnectKind(11);
    server.ClearRequests();
    boxes.clear();
    boxes.AcceptAll();
    EXPECT_EQ(RunPage(), IDOK);
    const Texts sent = Sent();
    const Texts boxTexts = BoxTexts();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "sp_adduser VUDI"), loginExists ? 0 : 1);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "use QV_bookshop"), loginExists ? 0 : 1);
    EXPECT_EQ(std::count(boxTexts.begin(), boxTexts.end(),
                         "A user named VUDI has been created for the Tavrel Repository."),
              loginExists ? 0 : 1);
    // The first pass installed these two procedures. They are removed so that the second pass is a
    // new install again and not an update.
    for (const char* name : {"sp_a_returnalltype", "sp_a_spinfo"})
      catalogue.RemoveProcedure("sybsystemprocs", name);
  }
}

TEST_F(InstallTest, AnIncompatibleRepositoryIsLeftAsItIsAndTheRestInstalled) {
  WriteFiles(11);
  catalogue.SetRepository({true, true});
  // The text of p_REPSET00 stays readable after the attempt to hide it, which the install reports
  // as a procedure it cannot create.
  catalogue.KeepTextVisible("p_REPSET00");  // the compatibility set fails
  ConnectKind(11);
  boxes.Answer(IDYES);  // update the repository
  boxes.Answer(IDYES);  // space
  boxes.Answer(IDOK);   // Cannot create procedure
  boxes.Answer(IDOK);
  dialogs->Answer([](HWND page) {
    CheckDlgButton(page, kBookshopBox, BST_UNCHECKED);
    SendDlgItemMessage(page, IDOK, BM_CLICK, 0, 0);
  });
  CInstallDlg page(nullptr, kInstallShown);
  EXPECT_EQ(page.DoModal(), IDOK);
  const Texts texts = BoxTexts();
  ASSERT_EQ(texts.size(), 4u);
  // The failure shows as its own box before the summary, and the summary still reports success for
  // the other parts.
  EXPECT_EQ(texts[2], "Cannot create procedure p_REPSET00 .");
  EXPECT_EQ(texts[3],
            "Installation successfully done, except for new repository procedures,\r\nwhich are incompatible "
            "with the "
            "current repository.\r\n\r\nUninstall current repository and proceed to a full Tavrel Repository "
            "installation.");
  // Neither the upgrade script nor the first set was sent, so the old repository is untouched,
  // while Querion and Stavemark were each created once.
  const Texts sent = Compact();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), Script("REPUPGR.DLL")[0]), 0) << "no upgrade";
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "create p_REPSET01"), 0);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "create sp_a_returnalltype"), 1);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "create sp_a_spinfo"), 1);
  EXPECT_NE(messages->LogText().find("Current repository and new procedures are incompatible !"),
            std::string::npos);
}

}  // namespace
