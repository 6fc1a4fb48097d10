// The welcome page, its template and the logo's drawing.
#include "intro_page.h"

#include <win/dialogs.h>
#include <win/icons.h>
#include <win/kernel.h>
#include <win/user.h>

#include <string>

#include "page_setup.h"
#include "program_resources.h"
#include "program_strings.h"

namespace srvsetup {
namespace {

// Shows the welcome page and draws its logo. The constructor registers the page template before
// the dialog is created, and OnInitDialog then fills in the title, attaches the logo button to
// logo_ and gives it the size DrawLogo counts on. After that the button's draw requests go through
// CLogoButton::DrawItem to DrawLogo. The page ends with 2 for Next and 0 for Exit.
win::DialogTemplate IntroTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kIntroDialog);
  page.caption = "Welcome";
  page.cx = 300;
  page.cy = 160;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls = {
      {"Button", kIntroLogo, "", 10, 10, 40, 40, WS_VISIBLE | WS_DISABLED | BS_OWNERDRAW},
      {"Static", kIntroTitle, "", 70, 14, 220, 12, WS_VISIBLE},
      {"Static", -1,
       "This program installs the server side of Corvant on your SQL Server: the Tavrel Repository, "
       "its databases and the stored procedures of the Corvant products.",
       70, 40, 220, 40, WS_VISIBLE},
      {"Static", -1, "Press Next to continue, Exit to leave.", 70, 90, 220, 12, WS_VISIBLE},
      {"Button", 9, "Help", 10, 138, 50, 14, tab},
      {"Button", kIntroNext, "Next >", 175, 138, 50, 14, tab | BS_DEFPUSHBUTTON},
      {"Button", kPageExitButton, "Exit", 240, 138, 50, 14, tab},
  };
  return page;
}

}  // namespace

void DrawLogo(HDC dc, int width, int height) {
  const int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, cx, cy);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // The button's background is copied before the black fill covers it, so it still shows through
  // the icon's transparent parts. If no icon loads, this background alone fills the frame.
  StretchBlt(memory, 0, 0, cx, cy, dc, 2, 2, width - 8, height - 8, SRCCOPY);
  if (HICON icon = LoadIcon(GetModuleHandle(nullptr), MAKEINTRESOURCE(kApplicationIcon)))
    DrawIcon(memory, 0, 0, icon);
  RECT frame{0, 0, width - 4, height - 4};
  FillRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const auto shadow = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
  // Both strips start 4 pixels in, which makes the shadow look offset. For a 72 x 72 button the
  // frame covers 0 to 68 and the shadow 68 to 72.
  RECT right{width - 4, 4, width, height}, below{4, height - 4, width, height};
  FillRect(dc, &right, shadow);
  FillRect(dc, &below, shadow);
  StretchBlt(dc, 2, 2, width - 8, height - 8, memory, 0, 0, cx, cy, SRCCOPY);
  // A bitmap can't be deleted while a device context holds it, so the old one goes back first.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

void CLogoButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (!item) return;
  DrawLogo(item->hDC, item->rcItem.right - item->rcItem.left, item->rcItem.bottom - item->rcItem.top);
}

LRESULT CLogoButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Claiming the erase as done leaves the pixels under the button alone.
  if (message == WM_ERASEBKGND) return 1;
  return CButton::WindowProc(message, wParam, lParam);
}

CIntroDlg::CIntroDlg(CWnd* parent, bool firstWelcome)
    : CDialog(kIntroDialog, parent), firstWelcome_(firstWelcome) {
  RegisterProgramResources();
  RegisterPageTemplate<IntroTemplate>();
}

BOOL CIntroDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (firstWelcome_) MakePageFonts(m_hWnd);
  const std::string title = " Corvant Server Side Install " + ProgramString(kWelcomeReleaseString);
  ::SetDlgItemText(m_hWnd, kIntroTitle, title.c_str());
  PreparePage(m_hWnd);
  logo_.SubclassDlgItem(kIntroLogo, this);
  // The 8 extra pixels are those DrawLogo takes off again: a 32-pixel icon gives 72, and 72 - 8 =
  // 64 is exactly twice the icon.
  const int size = 2 * GetSystemMetrics(SM_CXICON) + 8, height = 2 * GetSystemMetrics(SM_CYICON) + 8;
  logo_.SetWindowPos(nullptr, 0, 0, size, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CIntroDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kIntroNext:
      EndDialog(2);
      return TRUE;
    case kPageExitButton:
      EndDialog(0);
      return TRUE;
    // Escape arrives here as IDCANCEL and ends in the empty OnCancel, so it doesn't close the
    // page.
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

}  // namespace srvsetup
