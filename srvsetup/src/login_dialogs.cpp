// The connection pages.
#include "login_dialogs.h"

#include <win/controls.h>
#include <win/dialogs.h>
#include <win/kernel.h>

#include <string>

#include "page_setup.h"
#include "server_connection.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Builds the three connection dialogs from templates made in memory, fills them from the shared
// Session and hands on what the user enters or picks. Each constructor registers the templates, so
// they exist before its dialog is run. The login page passes its texts to the target connection,
// the list page keeps a pointer to the chosen connection, and the workstation page keeps a short
// text. Edited text is read through ItemText, which gives an empty string for a missing control
// and reserves one extra character for the terminator.
std::string ItemText(HWND dialog, int id) {
  HWND item = ::GetDlgItem(dialog, id);
  const int length = item ? ::GetWindowTextLength(item) : 0;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  if (item) ::GetWindowText(item, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Writing through a volatile pointer keeps the compiler from dropping the zeroing of a string that
// is about to be destroyed. The string keeps its length.
void Scrub(std::string& secret) {
  volatile char* bytes = secret.data();
  for (size_t i = 0; i < secret.size(); ++i) bytes[i] = '\0';
}

win::DialogTemplate LoginTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kLoginDialog);
  page.caption = "SQL Server connection";
  page.cx = 240;
  page.cy = 120;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls = {
      {"Static", -1, "Server:", 10, 12, 60, 10, WS_VISIBLE},
      {"ComboBox", kServerCombo, "", 75, 10, 150, 80, tab | CBS_DROPDOWNLIST | WS_VSCROLL},
      {"Static", -1, "User:", 10, 32, 60, 10, WS_VISIBLE},
      {"Edit", kUserEdit, "", 75, 30, 150, 12, tab | WS_BORDER | ES_AUTOHSCROLL},
      {"Static", -1, "Password:", 10, 52, 60, 10, WS_VISIBLE},
      {"Edit", kPasswordEdit, "", 75, 50, 150, 12, tab | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD},
      {"Button", IDCANCEL, "< Back", 40, 95, 50, 14, tab},
      {"Button", IDOK, "Next >", 95, 95, 50, 14, tab | BS_DEFPUSHBUTTON},
      {"Button", 9, "Help", 175, 95, 50, 14, tab},
  };
  return page;
}

win::DialogTemplate ConnectionListTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kConnectionListDialog);
  page.caption = "Existing Connections";
  page.cx = 240;
  page.cy = 120;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls = {
      {"ListBox", kConnectionList, "", 10, 10, 220, 75,
       tab | WS_BORDER | WS_VSCROLL | LBS_USETABSTOPS | LBS_NOTIFY},
      {"Button", IDOK, "OK", 10, 95, 50, 14, tab | BS_DEFPUSHBUTTON},
      {"Button", kNewConnectionButton, "New", 65, 95, 50, 14, tab},
      {"Button", IDCANCEL, "Cancel", 120, 95, 50, 14, tab},
      {"Button", kConnectionHelpButton, "Help", 180, 95, 50, 14, tab},
  };
  return page;
}

win::DialogTemplate ClientIdTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kClientIdDialog);
  page.caption = "Client workstation";
  page.cx = 220;
  page.cy = 80;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls = {
      {"Static", -1, "Please enter up to 10 characters to identify your client workstation", 10, 8, 200, 20,
       WS_VISIBLE},
      {"Edit", kClientIdEdit, "", 10, 32, 120, 12, tab | WS_BORDER | ES_AUTOHSCROLL},
      {"Button", IDOK, "OK", 100, 58, 50, 14, tab | BS_DEFPUSHBUTTON},
      {"Button", IDCANCEL, "Cancel", 160, 58, 50, 14, tab},
  };
  return page;
}

}  // namespace

// The static's initializer runs on the first call and later calls skip it, so every dialog
// constructor can call this without registering the templates twice.
void RegisterLoginTemplates() {
  static const bool registered = [] {
    win::RegisterDialogTemplates(GetModuleHandle(nullptr),
                                 {LoginTemplate(), ConnectionListTemplate(), ClientIdTemplate()});
    return true;
  }();
  (void)registered;
}

void FillServerList(HWND page) {
  char entry[DBSERVER_ENTRY_SIZE] = {};
  // One buffer serves the whole enumeration: each step overwrites the previous entry, so a name
  // has to be added to the combo box before the next one is fetched.
  for (int more = Sql().getFirstServer(entry, nullptr, 0, nullptr); more; more = Sql().getNextServer(entry)) {
    // The entry buffer is larger than a name, so the string is ended at the last byte of the name
    // part and nothing beyond it is shown.
    entry[DBSERVER_NAME_SIZE - 1] = '\0';
    ::SendDlgItemMessage(page, kServerCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
}

CLoginDlg::CLoginDlg(CServerConnection* target, CWnd* parent)
    : CDialog(kLoginDialog, parent), target_(target) {
  RegisterLoginTemplates();
}

BOOL CLoginDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd);
  FillServerList(m_hWnd);
  const Session& session = TheSession();
  // Starting at -1 searches from the top of the list, and the whole name has to match, not just
  // its beginning.
  LRESULT at = ::SendDlgItemMessage(m_hWnd, kServerCombo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(static_cast<LPCSTR>(session.server)));
  // A session server that is not in the list falls back to the first row.
  if (at == CB_ERR) at = 0;
  ::SendDlgItemMessage(m_hWnd, kServerCombo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  ::SetDlgItemText(m_hWnd, kUserEdit, "sa");
  ::SetDlgItemText(m_hWnd, kPasswordEdit, session.password);
  return TRUE;
}

BOOL CLoginDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Next is available only while the user name is not empty; an empty password is accepted. The
  // message still goes on to the base class, which handles the buttons.
  if (LOWORD(wParam) == kUserEdit && HIWORD(wParam) == EN_CHANGE)
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), !ItemText(m_hWnd, kUserEdit).empty());
  return CDialog::OnCommand(wParam, lParam);
}

void CLoginDlg::OnOK() {
  // The texts are copied out before the dialog ends and its controls go away. Connect runs after
  // EndDialog and its result is not passed on here, so IDOK tells the caller only that Next was
  // pressed.
  std::string server = ItemText(m_hWnd, kServerCombo);
  std::string user = ItemText(m_hWnd, kUserEdit);
  std::string password = ItemText(m_hWnd, kPasswordEdit);
  EndDialog(IDOK);
  Session& session = TheSession();
  // A name too long for the session's buffer is cut and still terminated, while Connect receives
  // the full text.
  std::snprintf(session.chosenServer, sizeof session.chosenServer, "%s", server.c_str());
  target_->Connect(server.c_str(), user.c_str(), password.c_str());
  // Wiping has to wait until Connect has used the password.
  Scrub(password);
}

void CLoginDlg::OnCancel() { EndDialog(IDCANCEL); }

CConnectionListDlg::CConnectionListDlg(CWnd* parent) : CDialog(kConnectionListDialog, parent) {
  RegisterLoginTemplates();
}

BOOL CConnectionListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd);
  Session& session = TheSession();
  int selected = 0;
  int index = 0;
  // Rows are added in the order of the session's list, and the list box does not sort, so a row
  // number is also a position in that list. OnOK relies on this.
  for (POSITION p = session.connections.GetHeadPosition(); p; ++index) {
    auto* connection = static_cast<CServerConnection*>(session.connections.GetNext(p));
    ::SendDlgItemMessage(m_hWnd, kConnectionList, LB_ADDSTRING, 0,
                         reinterpret_cast<LPARAM>(static_cast<LPCSTR>(connection->ListLine())));
    // User, server and password must all match the session for a row to be preselected. If rows 1
    // and 3 both match, the later one, 3, is selected; with no match row 0 stays selected.
    if (connection->user() == session.user && connection->server() == session.server &&
        connection->password() == session.password)
      selected = index;
  }
  ::SendDlgItemMessage(m_hWnd, kConnectionList, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return TRUE;
}

BOOL CConnectionListDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kConnectionList && HIWORD(wParam) == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  if (LOWORD(wParam) == kNewConnectionButton) {
    EndDialog(kNewConnectionButton);
    return TRUE;
  }
  if (LOWORD(wParam) == kConnectionHelpButton) {
    OnHelp();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// With no selection the list box returns -1, so chosen_ stays null and the dialog ends as if
// cancelled. A caller that gets IDOK can therefore rely on a non-null chosen(), which points at
// the object in the session's list and not at a copy.
void CConnectionListDlg::OnOK() {
  const LRESULT index = ::SendDlgItemMessage(m_hWnd, kConnectionList, LB_GETCURSEL, 0, 0);
  Session& session = TheSession();
  if (index >= 0)
    if (POSITION at = session.connections.FindIndex(static_cast<int>(index)))
      chosen_ = static_cast<CServerConnection*>(session.connections.GetAt(at));
  EndDialog(chosen_ ? IDOK : IDCANCEL);
}

CClientIdDlg::CClientIdDlg(CWnd* parent) : CDialog(kClientIdDialog, parent) { RegisterLoginTemplates(); }

BOOL CClientIdDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd);
  ::SendDlgItemMessage(m_hWnd, kClientIdEdit, EM_LIMITTEXT, 10, 0);
  return TRUE;
}

void CClientIdDlg::OnOK() {
  // The edit control's limit applies to typing, so the cut here guarantees the length whatever the
  // control holds: "WORKSTATION7" would become "WORKSTATIO".
  text_ = ItemText(m_hWnd, kClientIdEdit).substr(0, 10).c_str();
  EndDialog(IDOK);
}

}  // namespace srvsetup
