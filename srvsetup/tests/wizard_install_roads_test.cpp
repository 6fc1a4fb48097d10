// Wizard roads through the install pages against tdsfake's catalogue with
// the built data files: the full install, the components road and a full
// install without the repository's data file.
#include <gtest/gtest.h>
#include <win/controls.h>
#include <win/testing/scripted_dialogs.h>
#include <win/user.h>

#include <filesystem>
#include <string>
#include <vector>

#include "database_creation.h"
#include "engine_fixture.h"
#include "install_info_page.h"
#include "menu_pages.h"
#include "page_setup.h"
#include "session.h"
#include "wizard.h"

using namespace srvsetup;

namespace {

void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

// Notes the number of a state before the real state code runs, so the list also holds states that
// show no page.
class RecordingWizard : public CWizard {
 public:
  using CWizard::CWizard;
  std::vector<int> states;

 protected:
  int RunState(int state) override {
    states.push_back(state);
    return CWizard::RunState(state);
  }
};

class WizardInstallRoadTest : public EngineTest {
 protected:
  // The base set-up comes first because it provides the directory, catalogue and server used here.
  // The built data files are copied so that a test can remove some of them without touching the
  // originals. Both database count queries answer 1, so the wizard finds both databases already
  // there.
  void SetUp() override {
    EngineTest::SetUp();
    for (const auto& entry : std::filesystem::directory_iterator(SRVSETUP_BUILT_DATA_DIR))
      std::filesystem::copy_file(entry.path(), std::filesystem::path(directory) / entry.path().filename());
    FakeCatalogue::Repository repository;
    repository.database = true;
    catalogue.SetRepository(repository);
    catalogue.AcceptOthers();
    tdsfake::Reply exists = tdsfake::Reply().Rows(IntegerRow(1));
    server.OnLanguageTexts({{std::string(DatabaseCountQuery(kRepositoryDatabase.name, false)), exists},
                            {std::string(DatabaseCountQuery(kBookshopDatabase.name, false)), exists}});
    ConnectKind(65);
    connection->setRepositoryExists(true);
    boxes.AcceptAll();
  }
  // The flag lives in the global session and would otherwise leak into later tests.
  void TearDown() override {
    TheSession().repositoryDataFile = false;
    EngineTest::TearDown();
  }
  // A wizard on the install menu with the fixture's connection.
  void Run(RecordingWizard& wizard) {
    // Starting at the install menu with a ready connection skips the welcome, library and login
    // states.
    wizard.memory().current = kInstallMenuState;
    wizard.memory().made = connection;
    wizard.Run();
  }
  // Queues an answer for a page still to come, so the calls must stand in page order and before
  // Run.
  void Next() {
    dialogs.Answer([](HWND page) { Click(page, IDOK); });
  }
  // Exit gives result 0, which ends the run. The quit question it raises is covered by AcceptAll
  // in SetUp.
  void ExitPage() {
    dialogs.Answer([](HWND page) { Click(page, kPageExitButton); });
  }
  bool BoxShown(const std::string& text) const {
    for (const auto& box : boxes.boxes())
      if (box.text == text) return true;
    return false;
  }

  win::testing::ScriptedDialogs dialogs;
};

// Six states run but five pages appear: one of states 14 and 15 passes without a dialog, here
// where both databases already exist.
TEST_F(WizardInstallRoadTest, FullInstall) {
  TheSession().repositoryDataFile = true;
  dialogs.Answer([](HWND page) { Click(page, kFullInstallButton); });
  Next();  // the truncate-log page
  Next();  // the full install's description
  std::string list;
  // The lambda runs inside Run and writes through a reference, so the string is declared outside
  // it and checked afterwards.
  dialogs.Answer([&list](HWND page) {
    char text[1024] = {};
    GetDlgItemText(page, kInstallInfoUpper, text, sizeof text);
    EXPECT_STREQ(text, "");
    GetDlgItemText(page, kInstallInfoLower, text, sizeof text);
    list = text;
    Click(page, IDOK);
  });
  ExitPage();  // the install menu again
  RecordingWizard wizard(nullptr);
  Run(wizard);
  EXPECT_EQ(wizard.states, (std::vector<int>{13, 17, 14, 15, 16, 13}));
  EXPECT_EQ(dialogs.captions(),
            (std::vector<std::string>{"Install Menu", "Server Side Install", "Install information",
                                      "Install information", "Install Menu"}));
  EXPECT_EQ(list, std::string(FullInstallList(true, true, true, true, true)));
  EXPECT_TRUE(wizard.memory().bothExisted);
  EXPECT_TRUE(wizard.memory().full);
  EXPECT_TRUE(BoxShown("Installation successfully done."));
  EXPECT_TRUE(catalogue.HasProcedure("master", "sp_a_returnalltype"));
}

// Choosing components clears the full flag, which turns the road after state 17 to 5 instead of
// 14, and after 5 back to menu 3 instead of 13.
TEST_F(WizardInstallRoadTest, Components) {
  TheSession().repositoryDataFile = true;
  dialogs.Answer([](HWND page) { Click(page, kComponentsButton); });
  dialogs.Answer([](HWND page) { Click(page, kServerInstallButton); });
  Next();      // the truncate-log page
  Next();      // the installation page: its install run
  ExitPage();  // the main menu again
  RecordingWizard wizard(nullptr);
  Run(wizard);
  EXPECT_EQ(wizard.states, (std::vector<int>{13, 3, 17, 5, 3}));
  EXPECT_FALSE(wizard.memory().full);
  EXPECT_EQ(wizard.memory().lastMainChoice, 17);
  EXPECT_TRUE(BoxShown("Installation successfully done."));
}

// With the flag off, menu result 17 is mapped to 16, so states 17, 14 and 15 are skipped. Back
// then returns to 13 before anything is installed, hence no success box.
TEST_F(WizardInstallRoadTest, WithoutTheRepositoryFileFullInstallGoesStraightToTheInstall) {
  TheSession().repositoryDataFile = false;
  std::filesystem::remove(std::filesystem::path(directory) / "REPSET01.DLL");
  dialogs.Answer([](HWND page) { Click(page, kFullInstallButton); });
  std::string list;
  dialogs.Answer([&list](HWND page) {
    char text[1024] = {};
    GetDlgItemText(page, kInstallInfoLower, text, sizeof text);
    list = text;
    Click(page, kInstallInfoBack);
  });
  ExitPage();
  RecordingWizard wizard(nullptr);
  Run(wizard);
  EXPECT_EQ(wizard.states, (std::vector<int>{13, 16, 13}));
  EXPECT_EQ(list, std::string(FullInstallList(false, false, true, true, false)));
  EXPECT_EQ(wizard.memory().lastInstallChoice, kFullInstallState);
  EXPECT_FALSE(BoxShown("Installation successfully done."));
}

// Two page answers serve three states: state 16 shows a message box instead of a page, so the Exit
// answer goes to the second install menu.
TEST_F(WizardInstallRoadTest, NothingToInstallWarnsAndReturnsToTheMenu) {
  TheSession().repositoryDataFile = false;
  for (const char* file : {"REPSET01.DLL", "QRPROCTF.DLL", "SVPROCTF.DLL"})
    std::filesystem::remove(std::filesystem::path(directory) / file);
  dialogs.Answer([](HWND page) { Click(page, kFullInstallButton); });
  ExitPage();
  RecordingWizard wizard(nullptr);
  Run(wizard);
  EXPECT_EQ(wizard.states, (std::vector<int>{13, 16, 13}));
  EXPECT_TRUE(BoxShown(kNothingToInstallText));
}

}  // namespace
