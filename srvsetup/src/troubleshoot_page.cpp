// The troubleshooting page and its template.
#include "troubleshoot_page.h"

#include <win/dialogs.h>
#include <win/kernel.h>
#include <win/user.h>

#include "config_report.h"
#include "diagnostics_page.h"
#include "page_setup.h"
#include "picture_buttons.h"

namespace srvsetup {
namespace {

// Builds the page's template in memory and starts one of two tools from it. The constructor
// registers the template, OnInitDialog loads the button pictures and disables IDOK, and OnCommand
// maps a click to the report, the diagnostics page or the exit. Other commands go to CDialog.
win::DialogTemplate TroubleshootTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kTroubleshootDialog);
  page.caption = "Troubleshooting";
  page.cx = 300;
  page.cy = 120;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls = {
      {"Button", kConfigReportButton, "CONFIG", 10, 8, 30, 30, tab | BS_OWNERDRAW},
      {"Static", kConfigReportTitle, "Print config report", 50, 8, 240, 10, WS_VISIBLE},
      {"Static", 1033, "Print a report describing the main parameters of your SQL Server configuration.", 50,
       19, 240, 18, WS_VISIBLE},
      {"Button", kDiagnosticsButton, "DIAG", 10, 48, 30, 30, tab | BS_OWNERDRAW},
      {"Static", kDiagnosticsTitle, "Diagnostic", 50, 48, 240, 10, WS_VISIBLE},
      {"Static", 1036, "Display information about DB-Library and Net-Library", 50, 59, 240, 18, WS_VISIBLE},
  };
  // Must follow the assignment to the controls, which would discard buttons added before it.
  AddPageButtons(page, 98);
  return page;
}

}  // namespace

CTroubleshootDlg::CTroubleshootDlg(CWnd* parent) : CDialog(kTroubleshootDialog, parent) {
  // Registered before DoModal, which needs the template to create the window.
  RegisterPageTemplate<TroubleshootTemplate>();
}

BOOL CTroubleshootDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  LoadPictureButton(config_, kConfigReportButton, this);
  LoadPictureButton(diagnostics_, kDiagnosticsButton, this);
  PreparePage(m_hWnd, {kConfigReportTitle, kDiagnosticsTitle});
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
  return TRUE;
}

BOOL CTroubleshootDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Other notifications, such as a focus change, carry the same control id in the low word, so the
  // code is tested before the id starts an action.
  if (HIWORD(wParam) != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case kConfigReportButton:
      PrintConfigReport(m_hWnd);
      return TRUE;
    case kDiagnosticsButton:
      // The modal result is dropped, so this page stays open whichever way the diagnostics page
      // closes.
      CDiagnosticsDlg(this).DoModal();
      return TRUE;
    case kPageExitButton:
      EndDialog(0);
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

}  // namespace srvsetup
