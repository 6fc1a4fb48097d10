#include <gtest/gtest.h>
#include <win/controls.h>
#include <win/gdi.h>
#include <win/testing/scripted_dialogs.h>
#include <win/user.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "install_info_page.h"
#include "intro_page.h"
#include "menu_pages.h"
#include "page_setup.h"
#include "session.h"
#include "troubleshoot_page.h"
#include "wizard.h"

using namespace srvsetup;

namespace {

void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

struct EndCode {
  const char* page;
  std::function<std::unique_ptr<CDialog>()> make;
  int control, end;
};

TEST(NavigationPagesTest, EndCodes) {
  const auto welcome = [] { return std::make_unique<CIntroDlg>(nullptr, false); };
  const auto mainMenu = [] { return std::make_unique<CMainMenuDlg>(nullptr, 4); };
  const auto installMenu = [] { return std::make_unique<CInstallMenuDlg>(nullptr, 17); };
  const auto info = [] { return std::make_unique<CInstallInfoDlg>(nullptr, "upper", "lower"); };
  const auto trouble = [] { return std::make_unique<CTroubleshootDlg>(nullptr); };
  TheSession().repositoryDataFile = true;
  const EndCode codes[] = {
      {"welcome", welcome, kIntroNext, 2},
      {"welcome", welcome, kPageExitButton, 0},
      {"main menu", mainMenu, kDbCreateButton, 4},
      {"main menu", mainMenu, kServerInstallButton, 17},
      {"main menu", mainMenu, kServerUninstallButton, 6},
      {"main menu", mainMenu, kTroubleButton, 9},
      {"main menu", mainMenu, IDOK, 1},
      {"main menu", mainMenu, IDCANCEL, 2},
      {"main menu", mainMenu, kPageExitButton, 0},
      {"install menu", installMenu, kFullInstallButton, 17},
      {"install menu", installMenu, kComponentsButton, 3},
      {"install menu", installMenu, IDOK, 1},
      {"install menu", installMenu, IDCANCEL, 2},
      {"install menu", installMenu, kPageExitButton, 0},
      {"install information", info, IDOK, 1},
      {"install information", info, kInstallInfoBack, 2},
      {"install information", info, kPageExitButton, 0},
      {"troubleshooting", trouble, IDCANCEL, 2},
      {"troubleshooting", trouble, kPageExitButton, 0},
  };
  for (const EndCode& code : codes) {
    win::testing::ScriptedDialogs dialogs;
    dialogs.Answer([&](HWND page) { Click(page, code.control); });
    EXPECT_EQ(code.make()->DoModal(), code.end) << code.page << " " << code.control;
  }
  TheSession().repositoryDataFile = false;
}

// Whether control `id` of the page that `make` opens is enabled.
bool EnabledOn(const std::function<std::unique_ptr<CDialog>()>& make, int id) {
  win::testing::ScriptedDialogs dialogs;
  bool enabled = false;
  dialogs.Answer([&](HWND page) {
    enabled = IsWindowEnabled(GetDlgItem(page, id));
    Click(page, kPageExitButton);
  });
  make()->DoModal();
  return enabled;
}

TEST(NavigationPagesTest, NextNeedsAPreviousChoice) {
  EXPECT_FALSE(EnabledOn([] { return std::make_unique<CMainMenuDlg>(nullptr, -1); }, IDOK));
  EXPECT_TRUE(EnabledOn([] { return std::make_unique<CMainMenuDlg>(nullptr, 9); }, IDOK));
  EXPECT_FALSE(EnabledOn([] { return std::make_unique<CInstallMenuDlg>(nullptr, -1); }, IDOK));
  EXPECT_TRUE(EnabledOn([] { return std::make_unique<CInstallMenuDlg>(nullptr, 3); }, IDOK));
  EXPECT_FALSE(EnabledOn([] { return std::make_unique<CTroubleshootDlg>(nullptr); }, IDOK));
}

TEST(NavigationPagesTest, DatabaseCreationGreyedWithoutTheRepositoryFile) {
  const auto menu = [] { return std::make_unique<CMainMenuDlg>(nullptr, -1); };
  for (const bool found : {false, true}) {
    TheSession().repositoryDataFile = found;
    for (int id : {kDbCreateButton, kDbCreateTitle, kDbCreateText})
      EXPECT_EQ(EnabledOn(menu, id), found) << id;
    EXPECT_TRUE(EnabledOn(menu, kServerInstallButton));
  }
  TheSession().repositoryDataFile = false;
}

TEST(NavigationPagesTest, SafeModeOpensTheMenuWithoutTheCube) {
  for (const bool safe : {false, true}) {
    TheSession().safeMode = safe;
    win::testing::ScriptedDialogs dialogs;
    dialogs.Answer([safe](HWND page) {
      HWND cube = GetDlgItem(page, kMainMenuCube);
      EXPECT_EQ(cube != nullptr, !safe);
      if (cube) {
        char text[16] = {};
        GetWindowText(cube, text, sizeof text);
        EXPECT_STREQ(text, "User1");
      }
      Click(page, kPageExitButton);
    });
    CMainMenuDlg menu(nullptr, -1);
    EXPECT_EQ(menu.m_lpszTemplateName, MAKEINTRESOURCE(safe ? kSafeMainMenuDialog : kMainMenuDialog));
    menu.DoModal();
  }
  TheSession().safeMode = false;
}

TEST(NavigationPagesTest, TheFontsAreMadeOnceAcrossTwoWelcomePages) {
  DeletePageFonts();
  HFONT bold = nullptr, light = nullptr;
  for (const bool first : {true, false}) {
    win::testing::ScriptedDialogs dialogs;
    dialogs.Answer([&](HWND page) {
      char title[128] = {};
      GetDlgItemText(page, kIntroTitle, title, sizeof title);
      EXPECT_STREQ(title, " Corvant Server Side Install 1.0");
      EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessage(page, kIntroTitle, WM_GETFONT, 0, 0)),
                TheSession().lightFont);
      Click(page, kIntroNext);
    });
    CIntroDlg(nullptr, first).DoModal();
    if (first) {
      bold = TheSession().boldFont;
      light = TheSession().lightFont;
      ASSERT_NE(bold, nullptr);
      ASSERT_NE(light, nullptr);
      LOGFONT font{};
      GetObject(bold, sizeof font, &font);
      EXPECT_EQ(font.lfWeight, FW_BOLD);
      GetObject(light, sizeof font, &font);
      EXPECT_EQ(font.lfWeight, FW_LIGHT);
    }
  }
  EXPECT_EQ(TheSession().boldFont, bold);
  EXPECT_EQ(TheSession().lightFont, light);
  DeletePageFonts();
}

TEST(NavigationPagesTest, TheInstallInformationTexts) {
  win::testing::ScriptedDialogs dialogs;
  dialogs.Answer([](HWND page) {
    char upper[1024] = {}, lower[1024] = {};
    GetDlgItemText(page, kInstallInfoUpper, upper, sizeof upper);
    GetDlgItemText(page, kInstallInfoLower, lower, sizeof lower);
    EXPECT_STREQ(upper, kFullInstallUpperText);
    EXPECT_STREQ(lower, kFullInstallLowerText);
    Click(page, IDOK);
  });
  EXPECT_EQ(CInstallInfoDlg(nullptr, kFullInstallUpperText, kFullInstallLowerText).DoModal(), 1);
  EXPECT_EQ(dialogs.captions(), std::vector<std::string>{"Install information"});
}

}  // namespace
