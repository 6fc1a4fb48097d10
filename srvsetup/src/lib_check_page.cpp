// The compatibility page, its template and its picture.
#include "lib_check_page.h"

#include <win/bitmap_resources.h>
#include <win/controls.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <string>
#include <vector>

#include "lib_file_info.h"
#include "page_setup.h"

namespace srvsetup {

// Shows which client library is in use and holds back Next until the user ticks the confirmation
// box. The constructor registers the template and picture, then loads the picture, which the
// object owns until its destructor. OnInitDialog fills the fields from ClientLibraryInUse and
// disables Next; OnCommand switches Next with the box. The page ends with 0 for Exit, while Next
// and Back keep the base dialog's IDOK and IDCANCEL.
const char* const kLibCheckNoticeText =
    "                                  Attention !\r\n"
    "         Corvant is designed to work with:\r\n"
    "           * Sybase Open Client 10.0.3 or higher\r\n"
    "           * Microsoft DB-Library 6.50.252 or higher\r\n"
    "             (shipped with MS-SQL Server 6.5 service pack 3\r\n"
    "\r\n"
    "Tavrel cannot guarantee correct operation with other releases.\r\n"
    "Please make sure you are using one of these versions.\r\n"
    "\r\n"
    "\r\n"
    "You are currently using:\r\n";

namespace {

constexpr int kPictureSize = 32;

win::DialogTemplate LibCheckTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kLibCheckDialog);
  page.caption = "DB-Library information";
  page.cx = 300;
  page.cy = 215;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls = {
      {"Static", kLibCheckNotice, "", 40, 8, 250, 100, WS_VISIBLE},
      {"Static", 1065, "DLL Name:", 10, 112, 60, 10, WS_VISIBLE},
      {"Static", kLibCheckModule, "", 75, 112, 215, 20, WS_VISIBLE},
      {"Static", 1063, "String version:", 10, 136, 60, 10, WS_VISIBLE},
      {"Static", kLibCheckVersion, "", 75, 136, 215, 30, WS_VISIBLE},
      {"Button", kLibCheckConfirm, "Yes, I'm sure that my DB-Library is compatible with Corvant", 10, 172,
       280, 12, tab | BS_AUTOCHECKBOX},
      {"Button", 9, "Help", 10, 192, 50, 14, tab},
      {"Button", IDCANCEL, "< Back", 120, 192, 50, 14, tab},
      {"Button", IDOK, "Next >", 175, 192, 50, 14, tab | BS_DEFPUSHBUTTON},
      {"Button", kLibCheckExit, "Exit", 240, 192, 50, 14, tab},
  };
  return page;
}

// A book in the page's corner: a blue cover with a white band.
std::vector<COLORREF> BookPicture() {
  // Pixels lie row by row, so (x, y) is at y * 32 + x. The band below covers rows 12 to 17 and
  // columns 4 to 27.
  std::vector<COLORREF> pixels(static_cast<size_t>(kPictureSize) * kPictureSize, RGB(0, 64, 160));
  for (int y = 12; y < 18; ++y)
    for (int x = 4; x < kPictureSize - 4; ++x)
      pixels[static_cast<size_t>(y) * kPictureSize + x] = RGB(255, 255, 255);
  return pixels;
}

}  // namespace

void RegisterLibCheckResources() {
  // Initializing a static runs the lambda on the first call only; later pages find the resources
  // already registered.
  static const bool registered = [] {
    // Static because the picture record keeps a bare pointer to these pixels, which must not
    // dangle once the lambda returns.
    static const std::vector<COLORREF> pixels = BookPicture();
    static const BitmapResource picture{kLibCheckPicture, nullptr, kPictureSize, kPictureSize, pixels.data()};
    win::RegisterBitmaps(GetModuleHandle(nullptr), &picture, 1);
    win::RegisterDialogTemplates(GetModuleHandle(nullptr), {LibCheckTemplate()});
    return true;
  }();
  (void)registered;
}

CDbLibCheckDlg::CDbLibCheckDlg(CWnd* parent) : CDialog(kLibCheckDialog, parent) {
  RegisterLibCheckResources();
  // Must follow the registration above, since that is what makes the bitmap known under this
  // number.
  picture_ = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(kLibCheckPicture));
}

CDbLibCheckDlg::~CDbLibCheckDlg() {
  if (picture_) DeleteObject(picture_);
}

BOOL CDbLibCheckDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd, {}, {kLibCheckNotice, kLibCheckModule, 1063, 1065, kLibCheckVersion});
  ::SetDlgItemText(m_hWnd, kLibCheckNotice, kLibCheckNoticeText);
  std::string version, module;
  // Without an answer from the client layer the page still opens, with a substitute version text
  // and the module field left blank as in the template.
  if (!ClientLibraryInUse(&version, &module)) {
    version = "Unknown version string";
    module.clear();
  }
  if (!module.empty()) ::SetDlgItemText(m_hWnd, kLibCheckModule, module.substr(0, 255).c_str());
  // Only the first bar becomes a line break: "a|b|c" shows as "a" above "b|c".
  if (const size_t bar = version.find('|'); bar != std::string::npos) version.replace(bar, 1, "\r\n");
  ::SetDlgItemText(m_hWnd, kLibCheckVersion, version.c_str());
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
  return TRUE;
}

BOOL CDbLibCheckDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    // The box is an automatic one, so its state has already changed when the click arrives.
    // Clearing it disables Next again.
    case kLibCheckConfirm:
      ::EnableWindow(::GetDlgItem(m_hWnd, IDOK),
                     ::IsDlgButtonChecked(m_hWnd, kLibCheckConfirm) == BST_CHECKED);
      return TRUE;
    case kLibCheckExit:
      EndDialog(0);
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

void CDbLibCheckDlg::Paint() { PaintPagePicture(m_hWnd, picture_, kLibCheckPictureX, kLibCheckPictureY); }

LRESULT CDbLibCheckDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class doesn't get WM_PAINT, so the page's own surface is painted through
  // PaintPagePicture alone.
  if (message == WM_PAINT) {
    Paint();
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace srvsetup
