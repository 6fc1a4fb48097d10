// The install information page and its template.
#include "install_info_page.h"

#include <win/bitmap_resources.h>
#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include "lib_check_page.h"
#include "page_setup.h"

namespace srvsetup {
namespace {

// Shows two caller-supplied texts beside a picture and reports the button pressed as the dialog's
// result. The constructor registers the template and resources and loads the picture, OnInitDialog
// fills in the texts, and each WM_PAINT draws the picture again. The page owns the bitmap until
// its destructor.
win::DialogTemplate InstallInfoTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kInstallInfoDialog);
  page.caption = "Install information";
  page.cx = 300;
  page.cy = 250;
  page.controls = {
      {"Static", kInstallInfoUpper, "", 40, 8, 250, 100, WS_VISIBLE},
      {"Static", kInstallInfoLower, "", 40, 112, 250, 110, WS_VISIBLE},
  };
  AddPageButtons(page, 228, kInstallInfoBack);
  return page;
}

}  // namespace

CInstallInfoDlg::CInstallInfoDlg(CWnd* parent, const CString& upper, const CString& lower)
    : CDialog(kInstallInfoDialog, parent), upper_(upper), lower_(lower) {
  // The resources are registered before LoadBitmap asks for the picture, and the template before
  // the dialog is opened.
  RegisterLibCheckResources();
  RegisterPageTemplate<InstallInfoTemplate>();
  picture_ = LoadBitmap(GetModuleHandle(nullptr), MAKEINTRESOURCE(kInstallInfoPicture));
}

CInstallInfoDlg::~CInstallInfoDlg() {
  // The handle may be null if loading failed.
  if (picture_) DeleteObject(picture_);
}

BOOL CInstallInfoDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd, {}, {kInstallInfoUpper, kInstallInfoLower});
  ::SetDlgItemText(m_hWnd, kInstallInfoUpper, upper_);
  ::SetDlgItemText(m_hWnd, kInstallInfoLower, lower_);
  return TRUE;
}

BOOL CInstallInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kInstallInfoBack:
      EndDialog(2);
      return TRUE;
    case kPageExitButton:
      EndDialog(0);
      return TRUE;
    // Next is left to the base class, which ends the dialog with IDOK.
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

void CInstallInfoDlg::Paint() { PaintPagePicture(m_hWnd, picture_, 10, 10); }

LRESULT CInstallInfoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    Paint();
    // The base class does not see this message, so Paint has to do the whole painting.
    return 0;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

}  // namespace srvsetup
