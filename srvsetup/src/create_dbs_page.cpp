// The two-database creation page and its template.
#include "create_dbs_page.h"

#include <win/controls.h>
#include <win/dialogs.h>
#include <win/kernel.h>

#include "page_setup.h"
#include "program_strings.h"
#include "server_connection.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// The controls of one database's group, `top` dialog units down.
void AddGroup(win::DialogTemplate& page, const DeviceGroup& g, int check, const char* title, int top) {
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  const DWORD list = tab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL;
  const DWORD field = tab | WS_BORDER | ES_AUTOHSCROLL;
  const std::vector<win::DialogControl> items = {
      {"Button", check, title, 10, top, 200, 12, tab | BS_AUTOCHECKBOX},
      {"Static", -1, "Data device:", 10, top + 18, 60, 10, WS_VISIBLE},
      {"ComboBox", g.dataList, "", 75, top + 16, 110, 80, list},
      {"Edit", g.dataFree, "", 190, top + 16, 40, 12, WS_VISIBLE | WS_BORDER | ES_READONLY},
      {"Edit", g.dataSize, "", 240, top + 16, 40, 12, field},
      {"Static", -1, "Log device:", 10, top + 34, 60, 10, WS_VISIBLE},
      {"ComboBox", g.logList, "", 75, top + 32, 110, 80, list},
      {"Edit", g.logFree, "", 190, top + 32, 40, 12, WS_VISIBLE | WS_BORDER | ES_READONLY},
      {"Edit", g.logSize, "", 240, top + 32, 40, 12, field},
      {"Static", -1, "SQL query", 10, top + 50, 80, 10, WS_VISIBLE},
      {"Edit", g.sqlText, "", 10, top + 62, 280, 44,
       WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL},
  };
  page.controls.insert(page.controls.end(), items.begin(), items.end());
}

win::DialogTemplate CreateDbsTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kCreateDbsDialog);
  page.caption = "Create database";
  page.cx = 300;
  page.cy = 260;
  // The tops keep the groups apart: the first group's SQL text runs from 8 + 62 = 70 to 114, the
  // second group starts at 122 and ends at 122 + 62 + 44 = 228, above the buttons at 240.
  AddGroup(page, kRepositoryGroup, kCreateRepositoryCheck, "Create database VUDI", 8);
  AddGroup(page, kBookshopGroup, kCreateBookshopCheck, "Create database QV_Bookshop", 122);
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls.push_back({"Button", 9, "Help", 10, 240, 50, 14, tab});
  page.controls.push_back({"Button", IDCANCEL, "< Back", 120, 240, 50, 14, tab});
  page.controls.push_back({"Button", IDOK, "Next >", 175, 240, 50, 14, tab | BS_DEFPUSHBUTTON});
  page.controls.push_back({"Button", kCreateDbsExit, "Exit", 240, 240, 50, 14, tab});
  return page;
}

}  // namespace

CCreateDbsDlg::CCreateDbsDlg(CWnd* parent) : CDialog(kCreateDbsDialog, parent) {
  RegisterPageTemplate<CreateDbsTemplate>();
}

// Made anew on each call, as is Bookshop; what the user chose lives in the controls, so nothing is
// lost between calls.
DatabaseCreation CCreateDbsDlg::Repository() const {
  return DatabaseCreation(m_hWnd, kRepositoryGroup, kRepositoryDatabase, "VUDI", kBoxCaption);
}

DatabaseCreation CCreateDbsDlg::Bookshop() const {
  return DatabaseCreation(m_hWnd, kBookshopGroup, kBookshopDatabase, "QV_BOOKSHOP", kBoxCaption);
}

bool CCreateDbsDlg::Checked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

void CCreateDbsDlg::EnableGroup(const DeviceGroup& group, bool enable) const {
  // The two free-space fields are left out, as they are read-only anyway.
  for (const int id : {group.dataList, group.logList, group.dataSize, group.logSize, group.sqlText})
    ::EnableWindow(::GetDlgItem(m_hWnd, id), enable);
}

BOOL CCreateDbsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  const CServerConnection* current = TheSession().current;
  DBPROCESS* handle = current ? current->mainHandle() : nullptr;
  const bool repository = QueryInteger(handle, DatabaseCountQuery(kRepositoryDatabase.name, false), 0) > 0;
  const bool bookshop = QueryInteger(handle, DatabaseCountQuery(kBookshopDatabase.name, false), 0) > 0;
  // With nothing left to create, the page ends as if Next had been pressed, before any list is
  // filled. The flag lets the caller tell this from a real creation.
  if (repository && bookshop) {
    bothExisted_ = true;
    EndDialog(IDOK);
    return TRUE;
  }
  // Cleared here so that a dialog object shown again does not keep the earlier answer.
  bothExisted_ = false;
  PreparePage(m_hWnd);
  const std::vector<Device> devices = QueryDevices(handle);
  // Both groups are filled, even for a database that exists, so that ticking its box later finds
  // devices and sizes in place.
  for (const DatabaseCreation& creation : {Repository(), Bookshop()}) {
    creation.FillDeviceLists(devices);
    creation.ApplyProposal();
  }
  ::CheckDlgButton(m_hWnd, kCreateRepositoryCheck, repository ? BST_UNCHECKED : BST_CHECKED);
  ::CheckDlgButton(m_hWnd, kCreateBookshopCheck, bookshop ? BST_UNCHECKED : BST_CHECKED);
  // Setting a check mark from code sends no click, so the groups must be enabled here to match the
  // boxes.
  EnableGroup(kRepositoryGroup, !repository);
  EnableGroup(kBookshopGroup, !bookshop);
  return TRUE;
}

BOOL CCreateDbsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (id == kCreateRepositoryCheck || id == kCreateBookshopCheck) {
    // The box has already toggled itself when its click arrives, so Checked gives the new state.
    EnableGroup(id == kCreateRepositoryCheck ? kRepositoryGroup : kBookshopGroup, Checked(id));
    return TRUE;
  }
  if (id == kCreateDbsExit) {
    EndDialog(0);
    return TRUE;
  }
  // The two groups share no control number, so at most one of them takes the message.
  if (Repository().OnControl(id, code) || Bookshop().OnControl(id, code)) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

void CCreateDbsDlg::OnOK() {
  const bool repository = Checked(kCreateRepositoryCheck), bookshop = Checked(kCreateBookshopCheck);
  // Both groups are tested before leaving, so the user sees the complaints about both at once, and
  // nothing is created until each ticked one fits.
  bool fit = true;
  if (repository && !Repository().SizesFit()) fit = false;
  if (bookshop && !Bookshop().SizesFit()) fit = false;
  if (!fit) return;
  // The repository goes first. The pointers serve as labels: the address tells which database the
  // flag belongs to.
  for (const bool* wanted : {&repository, &bookshop}) {
    if (!*wanted) continue;
    const DatabaseCreation creation = wanted == &repository ? Repository() : Bookshop();
    // Master is selected again in each round because a successful creation leaves the connection
    // in the new database. The sizes were checked above, so Run skips that. If the second database
    // fails, the first one stays and the page remains open.
    if (!UseMaster(m_hWnd, kBoxCaption) || !creation.Run(false, false)) return;
  }
  // Also reached with neither box ticked: the loop then does nothing and the page counts as done.
  EndDialog(IDOK);
}

void CCreateDbsDlg::OnCancel() { EndDialog(IDCANCEL); }

}  // namespace srvsetup
