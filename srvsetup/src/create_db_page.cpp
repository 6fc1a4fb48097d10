// The one-database creation page and its template.
#include "create_db_page.h"

#include <win/controls.h>
#include <win/dialogs.h>
#include <win/kernel.h>

#include <string>

#include "page_setup.h"
#include "program_strings.h"
#include "server_connection.h"
#include "session.h"

namespace srvsetup {
namespace {

// Lets the user create one of two databases, chosen by radio button, from a single set of
// controls. The page keeps no state of its own: Chosen builds a DatabaseCreation for the checked
// radio whenever one is needed, and that object reads and writes the controls. OnInitDialog fills
// the device lists and the first proposal, OnCommand passes list and size changes on so that the
// SQL text follows, and OnOK switches to master before it runs the creation.
constexpr unsigned kApplicationTitleString = 2;

win::DialogTemplate CreateDbTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kCreateDbDialog);
  page.caption = "Database creation";
  page.cx = 300;
  page.cy = 200;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  const DWORD list = tab | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL;
  const DWORD field = tab | WS_BORDER | ES_AUTOHSCROLL;
  const DeviceGroup& g = kCreateDbGroup;
  page.controls = {
      {"Button", kRepositoryRadio, "VUDI", 10, 8, 80, 12, tab | BS_AUTORADIOBUTTON | WS_GROUP},
      {"Button", kBookshopRadio, "QV_bookshop", 100, 8, 80, 12, WS_VISIBLE | BS_AUTORADIOBUTTON},
      {"Static", -1, "Data device:", 10, 28, 60, 10, WS_VISIBLE},
      {"ComboBox", g.dataList, "", 75, 26, 110, 80, list},
      {"Edit", g.dataFree, "", 190, 26, 40, 12, WS_VISIBLE | WS_BORDER | ES_READONLY},
      {"Edit", g.dataSize, "", 240, 26, 40, 12, field},
      {"Static", -1, "Log device:", 10, 46, 60, 10, WS_VISIBLE},
      {"ComboBox", g.logList, "", 75, 44, 110, 80, list},
      {"Edit", g.logFree, "", 190, 44, 40, 12, WS_VISIBLE | WS_BORDER | ES_READONLY},
      {"Edit", g.logSize, "", 240, 44, 40, 12, field},
      {"Static", -1, "SQL request", 10, 66, 80, 10, WS_VISIBLE},
      {"Edit", g.sqlText, "", 10, 78, 280, 80,
       WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL},
      {"Button", 9, "Help", 10, 175, 50, 14, tab},
      {"Button", IDCANCEL, "< Back", 120, 175, 50, 14, tab},
      {"Button", IDOK, "Next >", 175, 175, 50, 14, tab | BS_DEFPUSHBUTTON},
      {"Button", kCreateDbExit, "Exit", 240, 175, 50, 14, tab},
  };
  return page;
}

// The title is loaded on the first call and then kept, so the pointer Chosen takes from it stays
// valid after Chosen returns.
const std::string& ApplicationTitle() {
  static const std::string title = ProgramString(kApplicationTitleString);
  return title;
}

}  // namespace

CCreateDbDlg::CCreateDbDlg(CWnd* parent) : CDialog(kCreateDbDialog, parent) {
  RegisterPageTemplate<CreateDbTemplate>();
}

DatabaseCreation CCreateDbDlg::Chosen() const {
  // Without a checked bookshop radio the repository is taken. The two constants are passed
  // themselves, not copies, because the creation code tells them apart by address.
  const bool bookshop = ::IsDlgButtonChecked(m_hWnd, kBookshopRadio) == BST_CHECKED;
  return DatabaseCreation(m_hWnd, kCreateDbGroup, bookshop ? kBookshopDatabase : kRepositoryDatabase,
                          bookshop ? "QV_Bookshop" : "VUDI", ApplicationTitle().c_str());
}

BOOL CCreateDbDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd);
  ::CheckRadioButton(m_hWnd, kRepositoryRadio, kBookshopRadio, kRepositoryRadio);
  const CServerConnection* current = TheSession().current;
  const std::vector<Device> devices = QueryDevices(current ? current->mainHandle() : nullptr);
  // Chosen reads the radios, so one must be checked before this. The lists are filled before the
  // proposal, which searches their entries.
  const DatabaseCreation creation = Chosen();
  creation.FillDeviceLists(devices);
  creation.ApplyProposal();
  return TRUE;
}

BOOL CCreateDbDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if ((id == kRepositoryRadio || id == kBookshopRadio) && code == BN_CLICKED) {
    // Changing the database puts its own devices and sizes in the shared controls, overwriting
    // what was typed.
    Chosen().ApplyProposal();
    return TRUE;
  }
  if (Chosen().OnControl(id, code)) return TRUE;
  if (id == kCreateDbExit) {
    EndDialog(0);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CCreateDbDlg::OnOK() {
  if (!UseMaster(m_hWnd, ApplicationTitle().c_str())) return;
  // Free space is read again after a drop and the sizes are checked. On failure or refusal the
  // page stays open for another try.
  if (Chosen().Run(true, true)) EndDialog(IDOK);
}

void CCreateDbDlg::OnCancel() { EndDialog(IDCANCEL); }

}  // namespace srvsetup
