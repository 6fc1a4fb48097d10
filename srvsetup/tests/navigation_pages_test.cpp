/*
 * Opens the wizard's pages as real modal dialogs and checks what they return, enable and draw. An
 * answer queued in ScriptedDialogs runs inside DoModal once the page is up; it inspects the
 * controls and then presses a button that ends the page. The pages read shared session state (the
 * repository file flag, safe mode, the fonts), so a test sets it before it builds a page and puts
 * it back afterwards. The picture tests call DrawItem directly on a memory canvas and compare
 * pixels, and the last test runs the whole wizard.
 */
#include <gtest/gtest.h>
#include <win/controls.h>
#include <win/gdi.h>
#include <win/testing/scripted_dialogs.h>
#include <win/testing/scripted_message_boxes.h>
#include <win/user.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "install_info_page.h"
#include "intro_page.h"
#include "menu_pages.h"
#include "page_setup.h"
#include "picture_buttons.h"
#include "session.h"
#include "troubleshoot_page.h"
#include "wizard.h"

using namespace srvsetup;

namespace {

void Click(HWND dialog, int id) { SendDlgItemMessage(dialog, id, BM_CLICK, 0, 0); }

// One row of the table: which page to open, which control to click and the DoModal result expected
// from that click.
struct EndCode {
  const char* page;
  std::function<std::unique_ptr<CDialog>()> make;
  int control, end;
};

TEST(NavigationPagesTest, EndCodes) {
  const auto welcome = [] { return std::make_unique<CIntroDlg>(nullptr, false); };
  // A previous choice is passed here and to the install menu because their IDOK button is disabled
  // when the choice is -1, and the table clicks it.
  const auto mainMenu = [] { return std::make_unique<CMainMenuDlg>(nullptr, 4); };
  const auto installMenu = [] { return std::make_unique<CInstallMenuDlg>(nullptr, 17); };
  const auto info = [] { return std::make_unique<CInstallInfoDlg>(nullptr, "upper", "lower"); };
  const auto trouble = [] { return std::make_unique<CTroubleshootDlg>(nullptr); };
  // The main menu greys its database button without this flag, and the first main menu row clicks
  // that button.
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
    // Capturing by reference is fine here: the answer runs within DoModal, while the row is still
    // in scope.
    dialogs.Answer([&](HWND page) { Click(page, code.control); });
    // The dialog made by make() is a temporary that lives to the end of the whole expression, so
    // it outlasts its own DoModal.
    EXPECT_EQ(code.make()->DoModal(), code.end) << code.page << " " << code.control;
  }
  TheSession().repositoryDataFile = false;
}

// Whether control `id` of the page that `make` opens is enabled.
bool EnabledOn(const std::function<std::unique_ptr<CDialog>()>& make, int id) {
  win::testing::ScriptedDialogs dialogs;
  bool enabled = false;
  // The state has to be read while the page is open, so it is carried out through the captured
  // variable. The exit button then ends the page, whatever the state of the control asked about.
  dialogs.Answer([&](HWND page) {
    enabled = IsWindowEnabled(GetDlgItem(page, id));
    Click(page, kPageExitButton);
  });
  make()->DoModal();
  return enabled;
}

TEST(NavigationPagesTest, NextNeedsAPreviousChoice) {
  // With -1 there is no earlier choice to go on to, so IDOK is disabled; an earlier choice such as
  // 9 or 3 enables it. The troubleshooting page takes no choice, and its IDOK is disabled.
  EXPECT_FALSE(EnabledOn([] { return std::make_unique<CMainMenuDlg>(nullptr, -1); }, IDOK));
  EXPECT_TRUE(EnabledOn([] { return std::make_unique<CMainMenuDlg>(nullptr, 9); }, IDOK));
  EXPECT_FALSE(EnabledOn([] { return std::make_unique<CInstallMenuDlg>(nullptr, -1); }, IDOK));
  EXPECT_TRUE(EnabledOn([] { return std::make_unique<CInstallMenuDlg>(nullptr, 3); }, IDOK));
  EXPECT_FALSE(EnabledOn([] { return std::make_unique<CTroubleshootDlg>(nullptr); }, IDOK));
}

TEST(NavigationPagesTest, DatabaseCreationGreyedWithoutTheRepositoryFile) {
  const auto menu = [] { return std::make_unique<CMainMenuDlg>(nullptr, -1); };
  // Both values are tried so that a button stuck in one state would fail. The page is built anew
  // for each query, after the flag is set.
  for (const bool found : {false, true}) {
    TheSession().repositoryDataFile = found;
    for (int id : {kDbCreateButton, kDbCreateTitle, kDbCreateText})
      EXPECT_EQ(EnabledOn(menu, id), found) << id;
    // The flag touches the database controls alone; installing the server stays possible either
    // way.
    EXPECT_TRUE(EnabledOn(menu, kServerInstallButton));
  }
  TheSession().repositoryDataFile = false;
}

TEST(NavigationPagesTest, SafeModeOpensTheMenuWithoutTheCube) {
  for (const bool safe : {false, true}) {
    // Must be set before the menu is constructed, since the template name is already compared
    // before DoModal is called.
    TheSession().safeMode = safe;
    win::testing::ScriptedDialogs dialogs;
    dialogs.Answer([safe](HWND page) {
      HWND cube = GetDlgItem(page, kMainMenuCube);
      // The safe template has no such control at all, rather than a hidden one.
      EXPECT_EQ(cube != nullptr, !safe);
      if (cube) {
        char text[16] = {};
        GetWindowText(cube, text, sizeof text);
        EXPECT_STREQ(text, "User1");
      }
      Click(page, kPageExitButton);
    });
    CMainMenuDlg menu(nullptr, -1);
    // MAKEINTRESOURCE turns the number into a pointer value, so comparing pointers compares the
    // dialog numbers.
    EXPECT_EQ(menu.m_lpszTemplateName, MAKEINTRESOURCE(safe ? kSafeMainMenuDialog : kMainMenuDialog));
    menu.DoModal();
  }
  TheSession().safeMode = false;
}

TEST(NavigationPagesTest, TheFontsAreMadeOnceAcrossTwoWelcomePages) {
  // Starts without fonts, whatever earlier tests left, so that the first page has to make them.
  DeletePageFonts();
  HFONT bold = nullptr, light = nullptr;
  for (const bool first : {true, false}) {
    win::testing::ScriptedDialogs dialogs;
    dialogs.Answer([&](HWND page) {
      char title[128] = {};
      GetDlgItemText(page, kIntroTitle, title, sizeof title);
      EXPECT_STREQ(title, " Corvant Server Side Install 1.0");
      // The control must hold the session's own handle, not just a font that looks alike.
      EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessage(page, kIntroTitle, WM_GETFONT, 0, 0)),
                TheSession().lightFont);
      Click(page, kIntroNext);
    });
    CIntroDlg(nullptr, first).DoModal();
    // The handles are remembered after the first page alone. If the second page made new fonts,
    // the session's handles would differ from these in the checks after the loop.
    if (first) {
      bold = TheSession().boldFont;
      light = TheSession().lightFont;
      ASSERT_NE(bold, nullptr);
      ASSERT_NE(light, nullptr);
      LOGFONT font{};
      // GetObject fills the structure from the handle, which shows that it is a live font and of
      // which weight.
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
  // The two texts go through the constructor to the upper and lower controls, and 1 is the result
  // of leaving by IDOK.
  EXPECT_EQ(CInstallInfoDlg(nullptr, kFullInstallUpperText, kFullInstallLowerText).DoModal(), 1);
  EXPECT_EQ(dialogs.captions(), std::vector<std::string>{"Install information"});
}

// A memory canvas of `width` x `height` filled with white.
class Canvas {
 public:
  Canvas(int width, int height) : dc_(CreateCompatibleDC(nullptr)) {
    HDC screen = GetDC(nullptr);
    // Made from the screen's context because a new memory context holds a one-pixel monochrome
    // bitmap, and a bitmap compatible with that would lose the colours.
    bitmap_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    // The previous bitmap is kept because it has to be selected back before this one can be
    // deleted.
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    // White shows which pixels a control leaves alone. A stock brush is not to be deleted.
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~Canvas() {
    // Order matters: a bitmap can't be deleted while a context still holds it, so the old one goes
    // back first.
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

TEST(PicturesTest, TheLogoIsTheIconDoubledInABlackFrameWithAShadow) {
  win::testing::ScriptedDialogs dialogs;
  const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  // Twice the icon, plus a frame of 2 pixels on each side and a shadow of 4 pixels on the right
  // and bottom: 2 + 2 + 4 = 8. With a 32-pixel icon the width is 72: frame in columns 0-1 and
  // 66-67, icon in 2-65, shadow in 68-71.
  const int w = 2 * cx + 8, h = 2 * cy + 8;
  CLogoButton* logo = nullptr;
  dialogs.Answer([&](HWND page) {
    RECT rect{};
    GetClientRect(GetDlgItem(page, kIntroLogo), &rect);
    EXPECT_EQ(rect.right, w);
    EXPECT_EQ(rect.bottom, h);
    // FromHandle gives the object the page attached to the control; the cast yields null if it is
    // of another class.
    logo = dynamic_cast<CLogoButton*>(CWnd::FromHandle(GetDlgItem(page, kIntroLogo)));
    ASSERT_NE(logo, nullptr);
    // Drawn as its page draws it, onto a white picture.
    Canvas canvas(w, h);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.hwndItem = GetDlgItem(page, kIntroLogo);
    item.hDC = canvas.dc();
    item.rcItem = rect;
    // The button is drawn as disabled, yet the checks below expect the icon in its full colours.
    item.itemState = ODS_DISABLED;
    logo->DrawItem(&item);
    const COLORREF black = RGB(0, 0, 0), shadow = RGB(64, 64, 64), white = RGB(255, 255, 255);
    const COLORREF disc = RGB(0, 96, 200);
    // Points on the outer and inner pixel of the frame; w - 5 is its last column before the
    // shadow, and w - 6 with h - 6 its inner corner.
    for (const POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{w - 5, 10}, POINT{10, h - 5}, POINT{w - 6, h - 6}})
      EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), black) << p.x << "," << p.y;
    // The shadow is shifted by 4 pixels both ways, so its right strip begins at row 4 and its
    // bottom strip at column 4.
    for (const POINT p :
         {POINT{w - 1, h - 1}, POINT{w - 4, 4}, POINT{w - 1, 20}, POINT{4, h - 4}, POINT{20, h - 1}})
      EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), shadow) << p.x << "," << p.y;
    // Never erased: the corners beside the shadow keep the picture.
    for (const POINT p : {POINT{w - 1, 0}, POINT{w - 3, 3}, POINT{0, h - 1}, POINT{3, h - 3}})
      EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), white) << p.x << "," << p.y;
    // The icon's centre pixel covers two by two pixels.
    for (const POINT p :
         {POINT{2 + cx, 2 + cy}, POINT{3 + cx, 2 + cy}, POINT{2 + cx, 3 + cy}, POINT{3 + cx, 3 + cy}})
      EXPECT_EQ(GetPixel(canvas.dc(), p.x, p.y), disc) << p.x << "," << p.y;
    SendDlgItemMessage(page, kPageExitButton, BM_CLICK, 0, 0);
  });
  CIntroDlg(nullptr, false).DoModal();
}

TEST(PicturesTest, ADisabledPictureButtonShowsItsXFace) {
  // Greys the database button, so that one of the two buttons below shows its disabled face and
  // the other its normal one.
  TheSession().repositoryDataFile = false;
  win::testing::ScriptedDialogs dialogs;
  dialogs.Answer([](HWND page) {
    const struct {
      int id;
      const char* face;
    } buttons[] = {{kDbCreateButton, "DBCREATEX"}, {kServerInstallButton, "SERVERINSTALLU"}};
    for (const auto& button : buttons) {
      HWND control = GetDlgItem(page, button.id);
      RECT rect{};
      GetClientRect(control, &rect);
      EXPECT_EQ(rect.right, kPictureButtonSize);
      EXPECT_EQ(rect.bottom, kPictureButtonSize);
      auto* picture = dynamic_cast<CBitmapButton*>(CWnd::FromHandle(control));
      ASSERT_NE(picture, nullptr) << button.face;
      Canvas canvas(kPictureButtonSize, kPictureButtonSize);
      DRAWITEMSTRUCT item{};
      item.CtlType = ODT_BUTTON;
      item.hwndItem = control;
      item.hDC = canvas.dc();
      item.rcItem = rect;
      // DrawItem picks the face from this state, so it is taken from the real window and the
      // page's own enabling is tested too.
      item.itemState = IsWindowEnabled(control) ? 0 : ODS_DISABLED;
      picture->DrawItem(&item);
      // The expected face is a row-by-row array of pixels, read as y * size + x.
      const COLORREF* face = PictureButtonFace(button.face);
      ASSERT_NE(face, nullptr);
      // Every third pixel in both directions is enough to tell the faces apart and keeps the
      // number of GetPixel calls down to a ninth.
      for (int y = 0; y < kPictureButtonSize; y += 3)
        for (int x = 0; x < kPictureButtonSize; x += 3)
          ASSERT_EQ(GetPixel(canvas.dc(), x, y), face[y * kPictureButtonSize + x])
              << button.face << " " << x << "," << y;
    }
    SendDlgItemMessage(page, kPageExitButton, BM_CLICK, 0, 0);
  });
  CMainMenuDlg(nullptr, -1).DoModal();
}

TEST(NavigationPagesTest, TheTroubleshootingToolsOpenFromTheirButtons) {
  // Set before the page opens, since the page hands the session's fonts to its titles;
  // DeletePageFonts releases both at the end.
  TheSession().boldFont = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  TheSession().lightFont = CreateFont(-11, 0, 0, 0, FW_LIGHT, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  win::testing::ScriptedDialogs dialogs;
  win::testing::ScriptedMessageBoxes boxes;
  dialogs.Answer([](HWND page) {
    EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessage(page, kConfigReportTitle, WM_GETFONT, 0, 0)),
              TheSession().boldFont);
    SendDlgItemMessage(page, kConfigReportButton, BM_CLICK, 0, 0);
    // Opens a second dialog inside this click. The next queued answer closes it, and only then
    // does the script go on to IDCANCEL.
    SendDlgItemMessage(page, kDiagnosticsButton, BM_CLICK, 0, 0);
    SendDlgItemMessage(page, IDCANCEL, BM_CLICK, 0, 0);
  });
  // Refuses the question raised by the report button, so nothing is printed. It is queued before
  // DoModal, which is when the clicks run.
  boxes.Answer(IDNO);
  dialogs.Answer([](HWND diagnostics) { EndDialog(diagnostics, IDCANCEL); });
  EXPECT_EQ(CTroubleshootDlg(nullptr).DoModal(), 2);
  // The order of the captions shows that the tool opened after, and on top of, the page.
  EXPECT_EQ(dialogs.captions(), (std::vector<std::string>{"Troubleshooting", "Diagnotics"}));
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Do you really want to print the configuration report ?");
  DeletePageFonts();
}

TEST(WizardWaitTest, TheWelcomePageWaitsUntilTheBackgroundIsRestored) {
  HWND backdrop = CreateWindow("Static", "backdrop", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(backdrop, nullptr);
  ShowWindow(backdrop, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(backdrop));
  // Posted rather than sent, so the window is still minimised when the wizard starts. It is
  // restored once messages are dispatched, so a wait that did not pump messages would not end.
  PostMessage(backdrop, WM_SYSCOMMAND, SC_RESTORE, 0);
  win::testing::ScriptedDialogs dialogs;
  win::testing::ScriptedMessageBoxes boxes;
  // Starts as true so that the check also fails if the welcome page is not reached.
  bool iconicAtWelcome = true;
  dialogs.Answer([&](HWND page) {
    iconicAtWelcome = IsIconic(backdrop);
    SendDlgItemMessage(page, kPageExitButton, BM_CLICK, 0, 0);
  });
  // Queued for a message box raised while the wizard is being left.
  boxes.Answer(IDYES);
  CWizard wizard(backdrop);
  wizard.Run();
  EXPECT_FALSE(iconicAtWelcome);
  EXPECT_EQ(dialogs.captions(), std::vector<std::string>{"Welcome"});
  DestroyWindow(backdrop);
}

}  // namespace
