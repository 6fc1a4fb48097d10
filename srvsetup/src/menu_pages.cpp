// The two menus, their templates and end codes.
#include "menu_pages.h"

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include "page_setup.h"
#include "picture_buttons.h"
#include "session.h"

namespace srvsetup {
namespace {

// Shows the two picture-button menus and turns a click into the number with which the dialog ends.
// The constructors register the templates, OnInitDialog attaches the pictures and sets which
// controls are enabled, and OnCommand looks the command up with MenuEnd. A command that MenuEnd
// does not know, such as Next or Back, goes on to CDialog. Session supplies the safe mode and
// decides whether database creation is offered.
constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
// An owner-drawn button does not paint itself, so each one is tied to a CBitmapButton member in
// OnInitDialog.
constexpr DWORD kPicture = kTab | BS_OWNERDRAW;

// Both variants of the main menu use the same control ids and differ only in the dialog id and the
// cube, so one dialog class can serve either.
win::DialogTemplate MainMenuTemplate(int id, bool withCube) {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(id);
  page.caption = "Main Menu";
  page.cx = 300;
  page.cy = 200;
  page.controls = {
      {"Button", kDbCreateButton, "DBCREATE", 10, 8, 30, 30, kPicture},
      {"Static", kDbCreateTitle, "Database creation", 50, 8, 180, 10, WS_VISIBLE},
      {"Static", kDbCreateText, "Create databases VUDI and/or QV_Bookshop\nDatabase", 50, 19, 180, 18,
       WS_VISIBLE},
      {"Button", kServerInstallButton, "SERVERINSTALL", 10, 48, 30, 30, kPicture},
      {"Static", kServerInstallTitle, "Server side install", 50, 48, 180, 10, WS_VISIBLE},
      {"Static", kServerInstallText,
       "Install all or part of the products onto your \r\nSQL Server installation", 50, 59, 180, 18,
       WS_VISIBLE},
      {"Button", kServerUninstallButton, "SERVERUNINSTALL", 10, 88, 30, 30, kPicture},
      {"Static", kServerUninstallTitle, "Server side uninstall", 50, 88, 180, 10, WS_VISIBLE},
      {"Static", kServerUninstallText,
       "Uninstall all or part of Corvant from \r\nyour SQL Server Uninstallation", 50, 99, 180, 18,
       WS_VISIBLE},
      {"Button", kTroubleButton, "TROUBLE", 10, 128, 30, 30, kPicture},
      {"Static", kTroubleTitle, "Troubleshooting", 50, 128, 180, 10, WS_VISIBLE},
  };
  if (withCube)
    page.controls.push_back({"TAVREL_3D_CUBE", kMainMenuCube, "User1", 240, 40, 50, 50, WS_VISIBLE});
  AddPageButtons(page, 178);
  return page;
}

win::DialogTemplate InstallMenuTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kInstallMenuDialog);
  page.caption = "Install Menu";
  page.cx = 300;
  page.cy = 120;
  page.controls = {
      {"Button", kFullInstallButton, "COMPLET", 10, 8, 30, 30, kPicture},
      {"Static", kFullInstallTitle, "Full install", 50, 8, 240, 10, WS_VISIBLE},
      {"Static", 1060, "Install quickly all Corvant products onto your SQL Server ", 50, 19, 240, 18,
       WS_VISIBLE},
      {"Button", kComponentsButton, "CUSTOM", 10, 48, 30, 30, kPicture},
      {"Static", kComponentsTitle, "Install / Uninstall of components", 50, 48, 240, 10, WS_VISIBLE},
      {"Static", 1061, "Install all or part of the Corvant products onto your SQL Server ", 50, 59, 240, 18,
       WS_VISIBLE},
  };
  AddPageButtons(page, 98);
  return page;
}

// Registers the templates of both menus on the first call only, so each constructor can call it
// freely.
void RegisterMenuTemplates() {
  static const bool registered = [] {
    win::RegisterDialogTemplates(GetModuleHandle(nullptr),
                                 {MainMenuTemplate(kMainMenuDialog, true),
                                  MainMenuTemplate(kSafeMainMenuDialog, false), InstallMenuTemplate()});
    return true;
  }();
  (void)registered;
}

// The end code of a menu's command, or -1 when the command is not an end.
int MenuEnd(int command, std::initializer_list<std::pair<int, int>> choices) {
  // Exit gives 0 in either menu without being listed in the choices. Since -1 means no match and
  // callers test for a negative result, the listed states must not be negative. In the main menu,
  // for example, kTroubleButton gives 9 while IDOK gives -1.
  if (command == kPageExitButton) return 0;
  for (const auto& [button, state] : choices)
    if (command == button) return state;
  return -1;
}

}  // namespace

// Safe mode is read once, at construction, to pick the template id. Registering after the base
// constructor is early enough, because the template is looked up when the dialog is run.
CMainMenuDlg::CMainMenuDlg(CWnd* parent, int lastChoice)
    : CDialog(TheSession().safeMode ? kSafeMainMenuDialog : kMainMenuDialog, parent),
      lastChoice_(lastChoice) {
  RegisterMenuTemplates();
}

// Next is enabled only when there is an earlier choice to go on with; on a first visit lastChoice_
// is -1 and the user has to click a picture.
BOOL CMainMenuDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), lastChoice_ != -1);
  // The order here pairs each id with its element of buttons_. These members must live as long as
  // the dialog's windows, since they draw the buttons.
  const int ids[] = {kDbCreateButton, kServerInstallButton, kServerUninstallButton, kTroubleButton};
  for (int i = 0; i < 4; ++i) LoadPictureButton(buttons_[i], ids[i], this);
  PreparePage(m_hWnd, {kDbCreateTitle, kServerInstallTitle, kServerUninstallTitle, kTroubleTitle});
  // Without a repository data file the database creation button is disabled together with its
  // title and text, so the user cannot end the menu with 4.
  const bool repository = TheSession().repositoryDataFile;
  for (int id : {kDbCreateButton, kDbCreateTitle, kDbCreateText})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), repository);
  return TRUE;
}

BOOL CMainMenuDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int end = MenuEnd(
      LOWORD(wParam),
      {{kDbCreateButton, 4}, {kServerInstallButton, 17}, {kServerUninstallButton, 6}, {kTroubleButton, 9}});
  // Only a real click ends the menu. Other notifications from the same button carry a different
  // high word and go to the base class, as do commands without a state.
  if (end < 0 || HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  EndDialog(end);
  return TRUE;
}

CInstallMenuDlg::CInstallMenuDlg(CWnd* parent, int lastChoice)
    : CDialog(kInstallMenuDialog, parent), lastChoice_(lastChoice) {
  RegisterMenuTemplates();
}

// Follows the main menu's rule for Next: it is disabled while lastChoice_ is -1.
BOOL CInstallMenuDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), lastChoice_ != -1);
  LoadPictureButton(buttons_[0], kFullInstallButton, this);
  LoadPictureButton(buttons_[1], kComponentsButton, this);
  PreparePage(m_hWnd, {kFullInstallTitle, kComponentsTitle});
  return TRUE;
}

BOOL CInstallMenuDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Full install ends with 17, the same number the main menu gives for its server install button,
  // so the number alone does not tell which menu was used.
  const int end = MenuEnd(LOWORD(wParam), {{kFullInstallButton, 17}, {kComponentsButton, 3}});
  if (end < 0 || HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  EndDialog(end);
  return TRUE;
}

}  // namespace srvsetup
