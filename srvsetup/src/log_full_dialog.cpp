// The log-space dialog and the dump of a full log.
#include "log_full_dialog.h"

#include <win/controls.h>
#include <win/kernel.h>

#include <cstdlib>
#include <cstring>

#include "page_setup.h"
#include "program_resources.h"
#include "program_strings.h"
#include "server_connection.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Handles a full transaction log by letting the user choose between dumping it and declining. The
// constructor takes the database name from the error text, and both the explanation and the dump
// command use that name. Ticking a box enables OK, and OnOK then runs the dump or records the
// refusal. The outcome leaves through the process-wide TheDumpDecision, because OnOK closes the
// dialog with IDOK whichever way it went.
constexpr int kDumpCheck = 1074;
constexpr int kNoDumpCheck = 1075;
constexpr int kExplanation = 1076;
constexpr int kInformation = 1078;
constexpr int kExitButton = 1013;

bool Checked(HWND dialog, int id) {
  return ::SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace

// Hands out a reference to the single stored value, so OnOK assigns straight through the call.
DumpDecision& TheDumpDecision() {
  static DumpDecision decision = kDumpUndecided;
  return decision;
}

// The search order decides when several names occur: a text with both "master" and "VUDI" gives
// "VUDI". The match is a case-sensitive substring test, and a null text gives an empty name.
CString DatabaseNamedIn(const char* text) {
  for (const char* name : {"VUDI", "sybsystemprocs", "master"})
    if (text && std::strstr(text, name)) return CString(name);
  return CString();
}

CLogFullDlg::CLogFullDlg(const char* text, DBINT, CWnd* parent)
    : CDialog(kLogFullDialog, parent), database_(DatabaseNamedIn(text)) {
  RegisterProgramResources();
}

// OK starts disabled because neither box is ticked yet; OnCheck enables it.
BOOL CLogFullDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd, {}, {kExplanation});
  CString explanation;
  explanation.Format("An error occurred because log space could not be allocated in database %s .",
                     static_cast<LPCSTR>(database_));
  ::SetDlgItemText(m_hWnd, kExplanation, explanation);
  ::SetDlgItemText(
      m_hWnd, kInformation,
      IsSybaseKind(CurrentServerKind())
          ? "The installation process keeps suspended. You have to free your log in another application."
          : "The installation process will be halted.");
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), FALSE);
  return TRUE;
}

BOOL CLogFullDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kDumpCheck:
      OnCheck(kDumpCheck, kNoDumpCheck);
      return TRUE;
    case kNoDumpCheck:
      OnCheck(kNoDumpCheck, kDumpCheck);
      return TRUE;
    case kExitButton:
      OnExit();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// Runs after the clicked box has changed state, so ticking one clears the other and at most one
// stays on. Unticking it leaves both off, which disables OK again.
void CLogFullDlg::OnCheck(int id, int other) {
  if (Checked(m_hWnd, id)) ::CheckDlgButton(m_hWnd, other, BST_UNCHECKED);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), Checked(m_hWnd, id) || Checked(m_hWnd, other));
}

void CLogFullDlg::OnOK() {
  if (!Checked(m_hWnd, kDumpCheck)) {
    TheDumpDecision() = kDumpDeclined;
  } else {
    const CServerConnection* current = TheSession().current;
    DBPROCESS* second = current ? current->secondHandle() : nullptr;
    CString batch;
    batch.Format("dump tran %s with no_log", static_cast<LPCSTR>(database_));
    // Without a current connection or a second handle no request is sent and the message box
    // appears. The request is ended only if it was started, and a failed dump leaves the decision
    // at its former value.
    if (second && Sql().callRequest(second, batch)) {
      Sql().endRequest(second);
      TheDumpDecision() = kDumpDone;
    } else {
      ::MessageBox(m_hWnd, "Unable to dump the log", kBoxCaption, MB_OK);
    }
  }
  EndDialog(IDOK);
}

void CLogFullDlg::OnExit() {
  if (::MessageBox(m_hWnd, "Do you really want to quit Server Side Install ?", kBoxCaption, MB_YESNO) ==
      IDYES)
    AbortInstall();
}

}  // namespace srvsetup
