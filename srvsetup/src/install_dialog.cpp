// The installation page: its facts, its boxes and its buttons.
#include "install_dialog.h"

#include <win/controls.h>
#include <win/kernel.h>

#include <cstdio>

#include "data_files.h"
#include "page_setup.h"
#include "program_strings.h"
#include "server_connection.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Runs the installation page from its facts to its choices. The constructor asks the current
// connection and the data files what can be installed, and OnInitDialog turns these facts into
// enabled, ticked boxes, or goes straight to the install when a resume record for this server is
// accepted. The OK button hands over to RunInstall, which reads the boxes back through Checked and
// stores progress through SaveResume. The running page is kept in one static slot, set when the
// dialog opens and cleared by the destructor.
CInstallDlg*& RunningPage() {
  static CInstallDlg* page = nullptr;
  return page;
}

// The bookshop box is indented by 16 units because it depends on the repository box above it; its
// width is reduced by the same amount, so both end at 240.
win::DialogTemplate InstallTemplate() {
  win::DialogTemplate dialog;
  dialog.name = MAKEINTRESOURCE(kInstallDialog);
  dialog.caption = "Installation";
  dialog.cx = 260;
  dialog.cy = 130;
  const DWORD check = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  const DWORD button = WS_VISIBLE | WS_TABSTOP;
  dialog.controls = {
      {"Button", kRepositoryBox, "Install Tavrel Repository", 20, 14, 220, 12, check},
      {"Button", kBookshopBox, "Install Bookshop demo", 36, 30, 204, 12, check},
      {"Button", kQuerionBox, "Install Querion procedures", 20, 46, 220, 12, check},
      {"Button", kStavemarkBox, "Install Stavemark procedures", 20, 62, 220, 12, check},
      {"Button", kPageHelpButton, "Help", 10, 106, 50, 14, button},
      {"Button", IDCANCEL, "< Back", 85, 106, 50, 14, button},
      {"Button", IDOK, "Next >", 140, 106, 50, 14, button | BS_DEFPUSHBUTTON},
      {"Button", kPageExitButton, "Exit", 200, 106, 50, 14, button},
  };
  return dialog;
}

bool BoxChecked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Sets the tick together with the enabled state. A disabled box is thus unticked and reads as not
// chosen, while enabling a box ticks it again whatever the user had set.
void Enable(HWND page, int id, bool enabled) {
  ::EnableWindow(::GetDlgItem(page, id), enabled);
  ::CheckDlgButton(page, id, enabled ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

CInstallDlg* RunningInstallPage() { return RunningPage(); }

BOOL CInstallDlg::DataFileExists(const char* name) { return !FindDataFile(name).empty(); }

// Gathers the facts once; they are not refreshed while the page is open. Without a current
// connection kind_ stays -1 and databaseExists_ false, so no query is sent from here.
CInstallDlg::CInstallDlg(CWnd* parent, int mode) : CDialog(kInstallDialog, parent), mode_(mode) {
  RegisterPageTemplate<InstallTemplate>();
  if (const CServerConnection* current = TheSession().current) {
    kind_ = current->serverKind();
    connection_ = current->mainHandle();
    // Keeps a pointer into the connection object, which must therefore outlive the page.
    server_ = &current->server();
    databaseExists_ = current->repositoryExists();
  }
  // One file stands for each product here; the run opens the other files when it needs them.
  repositoryFile_ = DataFileExists("REPSET01.DLL");
  querionFile_ = DataFileExists("QRPROCTF.DLL");
  stavemarkFile_ = DataFileExists("SVPROCTF.DLL");
  resume_ = server_ && IsResumeForServer(*server_);
  if (RepositoryAvailable()) {
    // The user table Parms in VUDI marks an installed repository.
    repositoryInstalled_ =
        QueryInteger(connection_, "select count(*) from VUDI..sysobjects where name = 'Parms' and type = 'U'",
                     0) != 0;
    // Parms is read only once it is known to exist. The limit is exclusive: an IntVal of 9999
    // still allows the bookshop, while 10000 sets highIds_ and rules it out.
    if (repositoryInstalled_)
      highIds_ = QueryInteger(connection_,
                              "select count(*) from VUDI..Parms where Lib = 'Id' and IntVal > 9999", 0) != 0;
  }
}

CInstallDlg::~CInstallDlg() {
  // Clears the slot only if it still holds this page, so that destroying an older page does not
  // lose a newer one.
  if (RunningPage() == this) RunningPage() = nullptr;
}

bool CInstallDlg::CanInstallAnything() const {
  return RepositoryAvailable() || querionFile_ || stavemarkFile_;
}

bool CInstallDlg::CanInstallBookshop() const { return RepositoryAvailable() && !highIds_; }

// Looks on the page's own connection, in the database that SystemProcedureDatabase gives for the
// kind. The install run uses it too, to tell an update from a first installation.
BOOL CInstallDlg::SystemProcExists(const char* name) {
  char query[256];
  std::snprintf(query, sizeof query, "select count(*) from %s..sysobjects where type = 'P' and name = '%s'",
                SystemProcedureDatabase(kind_), name);
  return QueryInteger(connection_, query, 0) != 0;
}

// Has two roads: an accepted resume runs the install at once and leaves the boxes unset, otherwise
// the boxes are filled from the constructor's facts.
BOOL CInstallDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd);  // which shows the page
  RunningPage() = this;
  // Must follow PreparePage, which shows the window. A page that is resuming stays hidden even in
  // shown mode, until the user declines.
  if (mode_ != kInstallShown || resume_) ::ShowWindow(m_hWnd, SW_HIDE);
  if (resume_) {
    if (::MessageBox(m_hWnd,
                     "The last install failed. Do you want that Server Side install try to reinstall ? ",
                     kBoxCaption, MB_YESNO | MB_ICONQUESTION) == IDYES) {
      // Set before the run so that RunInstall leaves closing the dialog to the line below it.
      ranFromRecord_ = true;
      RunInstall();
      if (mode_ == kInstallShown) EndDialog(IDOK);  // the hidden page is ended by its creator
      return TRUE;
    }
    // Once declined, the run must read the boxes and not the record, so both the flag and the
    // record go.
    resume_ = false;
    DeleteResumeRecord();
    if (mode_ == kInstallShown) ::ShowWindow(m_hWnd, SW_SHOW);
  }
  const bool repository = RepositoryAvailable();
  Enable(m_hWnd, kRepositoryBox, repository);
  Enable(m_hWnd, kQuerionBox, querionFile_);
  Enable(m_hWnd, kStavemarkBox, stavemarkFile_);
  Enable(m_hWnd, kBookshopBox, CanInstallBookshop());
  if (repository && repositoryInstalled_) {
    ::SetDlgItemText(m_hWnd, kRepositoryBox, "Update Tavrel Repository");
    ::SetWindowText(m_hWnd, "Installation and/or updating");
  }
  // The file is tested first, so the server is not asked about a product that cannot be installed.
  if (querionFile_ && SystemProcExists("sp_a_returnalltype")) {
    ::SetDlgItemText(m_hWnd, kQuerionBox, "Update Querion procedures");
    ::SetWindowText(m_hWnd, "Installation and/or updating");
  }
  if (stavemarkFile_ && SystemProcExists("sp_a_spinfo"))
    ::SetDlgItemText(m_hWnd, kStavemarkBox, "Update Stavemark procedures");
  return TRUE;
}

// Back ends the page with 2 and Exit with 0. OK falls through to the base class, which calls OnOK.
BOOL CInstallDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kRepositoryBox:
      OnRepositoryClicked();
      return TRUE;
    case IDCANCEL:
      EndDialog(2);
      return TRUE;
    case kPageExitButton:
      EndDialog(0);
      return TRUE;
    case kPageHelpButton:
      OnHelp();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

void CInstallDlg::OnRepositoryClicked() {
  // An automatic check box has already toggled when its click arrives, so this reads the new
  // state. With no repository installed, unticking the repository disables the bookshop; with one
  // installed, the bookshop stays available.
  const bool bookshop = !highIds_ && (BoxChecked(m_hWnd, kRepositoryBox) || repositoryInstalled_);
  Enable(m_hWnd, kBookshopBox, bookshop);
}

// Does not call the base class, which would close the page; RunInstall decides whether it closes.
void CInstallDlg::OnOK() { RunInstall(); }

int32_t CInstallDlg::Checked(int box) const { return BoxChecked(m_hWnd, box) ? 1 : 0; }

// Takes the choices as an argument because the run passes a copy with finished products set to 0.
// The pending steps come from pending_, so a caller must clear a finished step before saving.
void CInstallDlg::SaveResume(const Choices& values, int32_t refTypPresent) {
  ResumeRecord record;
  record.server = server_ ? static_cast<const char*>(*server_) : "";
  record.repositoryInstalled = repositoryInstalled_;
  record.highIds = highIds_;
  record.repositoryChoice = values.repository;
  record.bookshopChoice = values.bookshop;
  record.querionChoice = values.querion;
  record.stavemarkChoice = values.stavemark;
  record.refTypPresent = refTypPresent;
  for (int step = 0; step < kPendingSteps; ++step) record.pending[step] = pending_[step];
  SaveResumeRecord(record);
}

// Restores what SaveResume wrote. If loading fails, pending_ keeps its present values while the
// other fields take what the record object holds.
void CInstallDlg::LoadResume() {
  ResumeRecord record;
  const bool loaded = LoadResumeRecord(&record);
  repositoryInstalled_ = record.repositoryInstalled;
  highIds_ = record.highIds;
  choices_ = {record.repositoryChoice, record.bookshopChoice, record.querionChoice, record.stavemarkChoice};
  refTypPresent_ = record.refTypPresent;
  if (loaded)
    for (int step = 0; step < kPendingSteps; ++step) pending_[step] = record.pending[step];
}

}  // namespace srvsetup
