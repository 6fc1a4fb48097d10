// The uninstallation page: which parts it offers, the names it drops by
// server kind, where it stops, and an install followed by an uninstall.
#include <gtest/gtest.h>
#include <win/controls.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "data_file_source.h"
#include "engine_fixture.h"
#include "install_dialog.h"
#include "install_files.h"
#include "install_state.h"
#include "server_kind.h"
#include "session.h"
#include "uninstall_dialog.h"

using namespace srvsetup;
using Texts = std::vector<std::string>;

namespace {

class UninstallTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    catalogue.AcceptOthers();
  }
  // The sets the uninstall of `kind` reads, each naming one procedure
  // after its file, and the marker files.
  void WriteFiles(int kind) {
    // A set, because the lists for a kind may name the same file more than once and each needs
    // writing just once.
    std::set<std::string> files = {"REPSET01.DLL", "QRPROCTF.DLL", "SVPROCTF.DLL"};
    for (const char* file : RepositoryDropFiles(kind)) files.insert(file);
    for (const char* file : QuerionFiles(kind)) files.insert(file);
    files.insert(StavemarkDropFile(kind));
    // The procedure carries the name of its file: QRPROCEF.DLL holds p_QRPROCEF. A dropped name
    // therefore tells which file was read, and the order of drops tells the order of reading.
    for (const std::string& file : files)
      WriteProcSet(file, {Procedure("p_" + file.substr(0, file.size() - 4))});
  }
  // Puts every procedure the files name into `database`, with the two
  // marker procedures.
  void InstallNames(int kind, const std::string& database) {
    // The first eight characters are the file name without its extension, which gives the same
    // procedure name as WriteFiles does.
    for (const char* file : QuerionFiles(kind))
      catalogue.AddProcedure(database, std::string("p_") + std::string(file).substr(0, 8), "");
    // The page looks for these two procedures to decide whether its second and third parts are
    // offered.
    catalogue.AddProcedure(database, "sp_a_returnalltype", "");
    catalogue.AddProcedure(database, "sp_a_spinfo", "");
  }
  // Runs the page, checking `boxes` and pressing Next.
  int RunPage(std::vector<int> checked) {
    win::testing::ScriptedDialogs dialogs;
    // The boxes to check are copied into the action. It runs inside DoModal, checks them and then
    // presses Next, so an empty list means pressing Next with no selection.
    dialogs.Answer([checked](HWND page) {
      for (int box : checked) CheckDlgButton(page, box, BST_CHECKED);
      SendDlgItemMessage(page, IDOK, BM_CLICK, 0, 0);
    });
    CUninstallDlg page(nullptr);
    return page.DoModal();
  }
  // The procedures dropped, in order.
  Texts Dropped() const {
    Texts dropped;
    for (const std::string& text : Sent())
      if (text.rfind("drop proc ", 0) == 0) dropped.push_back(text.substr(10));
    return dropped;
  }
};

TEST_F(UninstallTest, EachPartIsOfferedOnlyWhenItIsThereAndItsFileToo) {
  WriteFiles(11);
  ConnectKind(11);
  {
    // The states are read without opening the page. A part needs both its trace on the server and
    // its file, so a repository file alone enables nothing. A new page is made below once the
    // server and the files have changed.
    CUninstallDlg page(nullptr);
    EXPECT_FALSE(page.repositoryEnabled()) << "no repository, even with REPSET01.DLL";
    EXPECT_FALSE(page.querionEnabled());
    EXPECT_FALSE(page.stavemarkEnabled());
  }
  catalogue.AddProcedure("sybsystemprocs", "sp_a_returnalltype", "");
  catalogue.AddProcedure("sybsystemprocs", "sp_a_spinfo", "");
  // The marker sp_a_spinfo is on the server by now, so the missing file alone is what disables the
  // third part.
  std::filesystem::remove(directory + "/SVPROCTF.DLL");
  CUninstallDlg page(nullptr);
  EXPECT_TRUE(page.querionEnabled());
  EXPECT_FALSE(page.stavemarkEnabled()) << "SVPROCTF.DLL is missing";
}

// The expected names are in drop order. Kind 11 drops three procedures from sybsystemprocs, kind
// 65 four from master.
struct QuerionCase {
  int kind;
  const char* database;
  Texts dropped;
};

class UninstallQuerionTest : public UninstallTest, public ::testing::WithParamInterface<QuerionCase> {};

TEST_P(UninstallQuerionTest, QuerionNamesAreDroppedFromTheSystemProcedureDatabaseOfTheKind) {
  const QuerionCase& c = GetParam();
  WriteFiles(c.kind);
  ConnectKind(c.kind);
  InstallNames(c.kind, c.database);
  // The answers are used in the order the boxes open: first the confirmation, then the closing
  // message.
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  EXPECT_EQ(RunPage({kUninstallQuerionBox}), IDOK);
  // The two marker procedures are on the server as well but do not appear here, because no file
  // written by WriteFiles names them. Drops follow the files, not the server's content.
  EXPECT_EQ(Dropped(), c.dropped);
  EXPECT_EQ(BoxTexts(), (Texts{"Do you really want to uninstall ?", "Uninstallation successfully done."}));
  EXPECT_EQ(boxes.boxes()[1].caption, "Corvant Server Side Install ");
  const Texts sent = Sent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), std::string("use ") + c.database), sent.end());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UninstallQuerionTest,
    ::testing::Values(QuerionCase{11, "sybsystemprocs", {"p_QRPROCAF", "p_QRPROCEF", "p_QRPROCEG"}},
                      QuerionCase{65, "master", {"p_QRPROCAF", "p_QRPROCSF", "p_QRPROCSG", "p_QRPROCSC"}}));

TEST_F(UninstallTest, AListedProcedureThatDoesNotExistIsSkipped) {
  WriteFiles(11);
  ConnectKind(11);
  catalogue.AddProcedure("sybsystemprocs", "sp_a_returnalltype", "");
  // The files for kind 11 name p_QRPROCAF, p_QRPROCEF and p_QRPROCEG, but just the middle one
  // exists. The others must be passed over without a drop statement and without an error in the
  // closing box.
  catalogue.AddProcedure("sybsystemprocs", "p_QRPROCEF", "");
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  EXPECT_EQ(RunPage({kUninstallQuerionBox}), IDOK);
  EXPECT_EQ(Dropped(), Texts{"p_QRPROCEF"});
  EXPECT_EQ(BoxTexts().back(), "Uninstallation successfully done.");
}

TEST_F(UninstallTest, ARepositoryStillThereStopsBeforeTheLogin) {
  WriteFiles(11);
  FakeCatalogue::Repository repository{true};
  // The drop statement is accepted but the repository stays, so the count query sent afterwards
  // still finds it.
  repository.keepOnDrop = true;
  catalogue.SetRepository(repository);
  ConnectKind(11);
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  // The page returns IDOK even though the uninstall failed; the failure shows in the closing box.
  EXPECT_EQ(RunPage({kUninstallRepositoryBox}), IDOK);
  const Texts sent = Sent();
  // The count query is the last text sent. Neither the login nor the procedures are touched once
  // the repository is found to be still there.
  EXPECT_EQ(Texts(sent.end() - 3, sent.end()),
            (Texts{"use master", "drop database VUDI",
                   "select count(*) from master..sysdatabases where name = 'VUDI'"}));
  EXPECT_EQ(
      BoxTexts().back(),
      "An error occured during uninstallation of\r\nTavrel Repository. See messages and errors window.");
}

TEST_F(UninstallTest, AFailedDropLoginIsNoError) {
  WriteFiles(11);
  catalogue.SetRepository({true});
  catalogue.AddLogin("VUDI");
  // The login stays on the server, yet the run goes on to drop the procedures and reports success.
  catalogue.RefuseDropLogin();
  ConnectKind(11);
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  EXPECT_EQ(RunPage({kUninstallRepositoryBox}), IDOK);
  EXPECT_EQ(catalogue.Logins(), std::set<std::string>{"VUDI"});
  EXPECT_EQ(BoxTexts().back(), "Uninstallation successfully done.");
  const Texts sent = Sent();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "use sybsystemprocs"), sent.end())
      << "the procedures are dropped";
  // The connection's own record is updated too, so the rest of the program no longer takes the
  // repository as present.
  EXPECT_FALSE(connection->repositoryExists());
}

TEST_F(UninstallTest, NothingChosenOrNoSendsNothing) {
  WriteFiles(11);
  catalogue.SetRepository({true});
  ConnectKind(11);
  server.ClearRequests();
  // The first answer closes the box about the empty selection, the second says No to the
  // confirmation. The page stays open after both, which is why the action ends with Cancel.
  boxes.Answer(IDOK);
  boxes.Answer(IDNO);
  win::testing::ScriptedDialogs dialogs;
  dialogs.Answer([](HWND page) {
    SendDlgItemMessage(page, IDOK, BM_CLICK, 0, 0);  // nothing checked
    CheckDlgButton(page, kUninstallRepositoryBox, BST_CHECKED);
    SendDlgItemMessage(page, IDOK, BM_CLICK, 0, 0);  // No
    SendDlgItemMessage(page, IDCANCEL, BM_CLICK, 0, 0);
  });
  CUninstallDlg page(nullptr);
  // Cleared once more after the page is built, so that the check at the end covers just what is
  // sent while the page is open.
  server.ClearRequests();
  EXPECT_EQ(page.DoModal(), IDCANCEL);
  EXPECT_EQ(BoxTexts(),
            (Texts{"                       No selection !", "Do you really want to uninstall ?"}));
  EXPECT_TRUE(Sent().empty());
}

class InstallUninstallTest : public UninstallTest, public ::testing::WithParamInterface<int> {};

TEST_P(InstallUninstallTest, AfterAnInstallAndAnUninstallNoInstalledProcedureIsLeft) {
  {
    const int kind = GetParam();
    // Install fixtures with the same names as the uninstall's.
    std::set<std::string> files = {"REPSET00.DLL", "QRPROCTF.DLL", "SVPROCTF.DLL"};
    // The sets are numbered from 1 to 11, and their file names depend on the kind. Set 00 is added
    // by name above.
    for (int set = 1; set <= 11; ++set) files.insert(RepositorySetFile(set, kind));
    for (const StepFile& file : SystemProcedureFiles(kind)) files.insert(file.name);
    for (const char* file : QuerionFiles(kind)) files.insert(file);
    files.insert(StavemarkInstallFile(kind));
    files.insert(StavemarkDropFile(kind));
    for (const char* script :
         {"REPBASE.DLL", "DEMODATA.DLL", "REPPRE10.DLL", "REPPOS10.DLL", "SRV4PRE1.DLL", "SRV4PRE2.DLL"})
      WriteDataFile(script, "print 'script'\r\ngo\r\n");
    for (const std::string& file : files) {
      std::string name = "p_" + file.substr(0, file.size() - 4);
      // These two names are the markers the uninstall page looks for. Installing them is what
      // makes its second and third parts available afterwards; with the plain p_ names those parts
      // would stay disabled.
      if (file == "QRPROCAF.DLL") name = "sp_a_returnalltype";
      if (file.rfind("SVPROC", 0) == 0) name = "sp_a_spinfo";
      WriteProcSet(file, {Procedure(name)});
    }
    catalogue.SetRepository({true});
    ConnectKind(kind);
    // The number of boxes the install and the uninstall open is not fixed here, so whatever opens
    // is accepted.
    boxes.AcceptAll();
    {
      // The inner scope ends this dialog script before RunPage makes its own.
      win::testing::ScriptedDialogs dialogs;
      dialogs.Answer([](HWND page) { SendDlgItemMessage(page, IDOK, BM_CLICK, 0, 0); });
      CInstallDlg install(nullptr, kInstallShown);
      EXPECT_EQ(install.DoModal(), IDOK);
    }
    EXPECT_FALSE(TheInstallState().error);
    // Shows that the install really created procedures; without this, the count of zero at the end
    // would also pass if nothing had been installed.
    EXPECT_GT(catalogue.ProcedureCount(), 15u);
    // Set by hand so that the page offers the repository part along with the other two.
    connection->setRepositoryExists(true);
    EXPECT_EQ(RunPage({kUninstallRepositoryBox, kUninstallQuerionBox, kUninstallStavemarkBox}), IDOK);
    EXPECT_FALSE(TheInstallState().error);
    // Nothing may be left, so each procedure the install created must be named in a file that the
    // uninstall reads for this kind.
    EXPECT_EQ(catalogue.ProcedureCount(), 0u);
    EXPECT_TRUE(catalogue.Logins().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, InstallUninstallTest, ::testing::Values(11, 65));

}  // namespace
