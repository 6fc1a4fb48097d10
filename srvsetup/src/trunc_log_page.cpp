// The truncate-log page and its template.
#include "trunc_log_page.h"

#include <win/controls.h>
#include <win/dialogs.h>
#include <win/kernel.h>

#include "page_setup.h"
#include "server_connection.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"
#include "trunc_log_option.h"

namespace srvsetup {
namespace {

// Offers the option on a page that stays out of the way when there is nothing to ask. OnInitDialog
// hides the window, undoes an earlier switch by this program and queries the server; if the option
// is still on, the page ends with -1. Otherwise Next switches it on if the box is checked and ends
// with 1, Back ends with 2 and Exit with 0.
win::DialogTemplate TruncLogTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kTruncLogDialog);
  page.caption = "Server Side Install";
  page.cx = 280;
  page.cy = 150;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls = {
      {"Static", kTruncLogText, "", 10, 10, 260, 40, WS_VISIBLE},
      {"Button", kTruncLogCheck, "Turn on  option \"trunc log on checkpoint\"", 10, 58, 260, 12,
       tab | BS_AUTOCHECKBOX},
      {"Static", kTruncLogWarning,
       "If you turn on this option, you MUST have a dump of your entire database in order to restore it.", 10,
       78, 260, 30, WS_VISIBLE},
      {"Button", IDCANCEL, "< Back", 60, 125, 50, 14, tab},
      {"Button", IDOK, "Next >", 115, 125, 50, 14, tab | BS_DEFPUSHBUTTON},
      {"Button", kPageExitButton, "Exit", 200, 125, 50, 14, tab},
  };
  return page;
}

}  // namespace

CString TruncLogOnQuery(const char* database) {
  CString query;
  // The option is the bit of value 8 in status: 12 & 8 is 8 and gives a row, 4 & 8 is 0 and gives
  // none.
  query.Format("select  1 from master..sysdatabases where status & 8 = 8 and name like '%s'", database);
  return query;
}

CTruncLogDlg::CTruncLogDlg(CWnd* parent) : CDialog(kTruncLogDialog, parent) {
  RegisterPageTemplate<TruncLogTemplate>();
}

BOOL CTruncLogDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ::ShowWindow(m_hWnd, SW_HIDE);
  // On a return to this page the option may still be on from the previous visit; without this the
  // query below would find it on and skip the page.
  if (TruncLogSwitchedOn()) SetTruncLogOption("FALSE");
  const CServerConnection* current = TheSession().current;
  const char* database = SystemProcedureDatabase(CurrentServerKind());
  // Without a connection, or when the query fails, the answer is 0 and the page is shown.
  if (QueryInteger(current ? current->mainHandle() : nullptr, TruncLogOnQuery(database), 0) != 0) {
    EndDialog(-1);
    return TRUE;
  }
  PreparePage(m_hWnd, {}, {kTruncLogWarning});
  CString text;
  text.Format(
      "The option \"trunc log on checkpoint\" on database %s is turned off.  Server Side Install hightly "
      "recommends to turn on this option. At the end of the install, this option will be turn off again.",
      database);
  ::SetDlgItemText(m_hWnd, kTruncLogText, text);
  return TRUE;
}

BOOL CTruncLogDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kPageExitButton) {
    EndDialog(0);
    return TRUE;
  }
  // The base class turns IDOK and IDCANCEL into OnOK and OnCancel.
  return CDialog::OnCommand(wParam, lParam);
}

void CTruncLogDlg::OnOK() {
  if (::IsDlgButtonChecked(m_hWnd, kTruncLogCheck) == BST_CHECKED) SetTruncLogOption("TRUE");
  EndDialog(1);
}

void CTruncLogDlg::OnCancel() { EndDialog(2); }

}  // namespace srvsetup
