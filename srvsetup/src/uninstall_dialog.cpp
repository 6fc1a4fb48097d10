// The uninstallation page and its run.
#include "uninstall_dialog.h"

#include <mfc/cmd_target.h>
#include <win/controls.h>
#include <win/kernel.h>

#include <cstdio>
#include <string>
#include <vector>

#include "data_file_formats.h"
#include "data_file_read.h"
#include "data_file_runs.h"
#include "data_files.h"
#include "exec_batch.h"
#include "install_files.h"
#include "install_state.h"
#include "messages_window.h"
#include "page_setup.h"
#include "procedures.h"
#include "progress_dialog.h"
#include "server_connection.h"
#include "server_kind.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// The page's boxes carry the caption with a trailing blank.
constexpr const char* kPageCaption = "Corvant Server Side Install ";
constexpr int kExitButton = 1013;
constexpr int kHelpButton = 9;

// Back and Next carry IDCANCEL and IDOK, which CDialog handles itself; Help and Exit have ids of
// their own that OnCommand must catch.
win::DialogTemplate UninstallTemplate() {
  win::DialogTemplate dialog;
  dialog.name = MAKEINTRESOURCE(kUninstallDialog);
  dialog.caption = "Uninstallation";
  dialog.cx = 260;
  dialog.cy = 110;
  const DWORD check = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  const DWORD button = WS_VISIBLE | WS_TABSTOP;
  dialog.controls = {
      {"Button", kUninstallRepositoryBox, "Uninstall Tavrel Repository", 20, 14, 220, 12, check},
      {"Button", kUninstallQuerionBox, "Uninstall Querion procedures", 20, 32, 220, 12, check},
      {"Button", kUninstallStavemarkBox, "Uninstall Stavemark procedures", 20, 50, 220, 12, check},
      {"Button", kHelpButton, "Help", 10, 86, 50, 14, button},
      {"Button", IDCANCEL, "< Back", 85, 86, 50, 14, button},
      {"Button", IDOK, "Next >", 140, 86, 50, 14, button | BS_DEFPUSHBUTTON},
      {"Button", kExitButton, "Exit", 200, 86, 50, 14, button},
  };
  return dialog;
}

int PageBox(const char* text, UINT flags) {
  return ::MessageBox(TheSession().backdrop, text, kPageCaption, flags);
}

// Does nothing while no messages window exists.
void Line(const char* text) {
  if (CMessagesWnd* window = MessagesWindow()) window->AddLine(text);
}

// A step: a plain line, a hidden record, and the progress dialog's caption.
void StepText(const char* text) {
  if (CMessagesWnd* window = MessagesWindow()) {
    window->AddLine(text);
    window->AddMessage(text, 0, 0, nullptr, FALSE);
  }
  if (CProgressDlg* progress = TheProgressDialog()) ::SetWindowText(progress->GetSafeHwnd(), text);
}

bool Checked(HWND page, int id) { return ::IsDlgButtonChecked(page, id) == BST_CHECKED; }

// Looks in the database that fits the kind: for kind 11 it counts in sybsystemprocs..sysobjects,
// for 65 in master..sysobjects. A null connection or a failed query counts as 0, so the procedure
// is taken as absent.
bool ProcedureInSystemDatabase(DBPROCESS* connection, int kind, const char* name) {
  char query[256];
  std::snprintf(query, sizeof query, "select count(*) from %s..sysobjects where type = 'P' and name = '%s'",
                SystemProcedureDatabase(kind), name);
  return QueryInteger(connection, query, 0) != 0;
}

}  // namespace

// Drops the procedures listed in one data file. It returns nothing; a missing file is reported
// through the shared install state, which callers test before going on.
void RunDropSetFile(const char* file) {
  if (FindDataFile(file).empty()) {
    char text[300];
    std::snprintf(text, sizeof text, "Error: file '%s' not found !", file);
    PageBox(text, MB_OK | MB_ICONERROR);
    TheInstallState().error = true;
    return;
  }
  std::string text;
  if (ReadDataFile(file, true, &text)) ParseDropSet(text);
}

void ParseDropSet(std::string_view text) {
  std::vector<ProcSetEntry> table;
  // The parser also returns where the procedure texts begin; a drop needs the names alone, so the
  // offset is not used.
  size_t textsStart = 0;
  if (!ParseProcSetNames(text, &table, &textsStart)) {
    PageBox("File format error", MB_OK | MB_ICONERROR);
    TheInstallState().error = true;
    return;
  }
  if (!DropProcedures(table)) TheInstallState().error = true;
}

CUninstallDlg::CUninstallDlg(CWnd* parent) : CDialog(kUninstallDialog, parent) {
  RegisterPageTemplate<UninstallTemplate>();
  // Keeps the wait cursor up until the constructor returns, as the lookups below query the server.
  CWaitCursor wait;
  if (const CServerConnection* current = TheSession().current) {
    kind_ = current->serverKind();
    connection_ = current->mainHandle();
    repositoryExists_ = current->repositoryExists();
  }
  repositoryFile_ = !FindDataFile("REPSET01.DLL").empty();
  querionFile_ = !FindDataFile("QRPROCTF.DLL").empty();
  stavemarkFile_ = !FindDataFile("SVPROCTF.DLL").empty();
  // These two lookups need kind_ and connection_ from above: the kind selects the database, the
  // connection runs the query.
  querionProcedure_ = ProcedureInSystemDatabase(connection_, kind_, "sp_a_returnalltype");
  stavemarkProcedure_ = ProcedureInSystemDatabase(connection_, kind_, "sp_a_spinfo");
}

BOOL CUninstallDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd);
  ::EnableWindow(::GetDlgItem(m_hWnd, kUninstallRepositoryBox), repositoryEnabled());
  ::EnableWindow(::GetDlgItem(m_hWnd, kUninstallQuerionBox), querionEnabled());
  ::EnableWindow(::GetDlgItem(m_hWnd, kUninstallStavemarkBox), stavemarkEnabled());
  return TRUE;
}

BOOL CUninstallDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kExitButton:
      EndDialog(0);
      return TRUE;
    case kHelpButton:
      OnHelp();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

// A result of 1 from useDb means success. Callers here ignore the return value and test the shared
// error flag instead, so a failure must set it.
bool CUninstallDlg::UseDatabase(const char* name) {
  if (Sql().useDb(connection_, name, 0) == 1) return true;
  char text[96];
  std::snprintf(text, sizeof text, "You cannot use database %s !", name);
  PageBox(text, MB_OK | MB_ICONERROR);
  TheInstallState().error = true;
  return false;
}

// Runs the chosen removals in a fixed order, repository, Querion, then Stavemark, each only while
// the shared error flag is clear, so the first recorded failure stops the rest. An empty selection
// or a declined question leaves the page open; after a run it closes with IDOK whether or not an
// error occurred.
void CUninstallDlg::OnOK() {
  // The enabled test is repeated here so that a checked but disabled box cannot start a removal.
  const bool repository = Checked(m_hWnd, kUninstallRepositoryBox) && repositoryEnabled();
  const bool querion = Checked(m_hWnd, kUninstallQuerionBox) && querionEnabled();
  const bool stavemark = Checked(m_hWnd, kUninstallStavemarkBox) && stavemarkEnabled();
  if (!repository && !querion && !stavemark) {
    PageBox("                       No selection !", MB_OK | MB_ICONWARNING);
    return;
  }
  if (PageBox("Do you really want to uninstall ?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  InstallState& state = TheInstallState();
  // The flag is shared with other work, and a value left from an earlier failure would block every
  // removal below.
  state.error = false;
  label_ = "";
  // The 2 stands for the two StepProgress calls in RemoveRepository; the counts of the drop files
  // are added to it. Two repository files with 40 and 25 entries give 2 + 40 + 25 = 67.
  int32_t range = repository ? 2 : 0;
  if (repository)
    for (const char* file : RepositoryDropFiles(kind_)) range += ReadProcSetCount(file);
  if (querion)
    for (const char* file : QuerionFiles(kind_)) range += ReadProcSetCount(file);
  if (stavemark) range += ReadProcSetCount(StavemarkDropFile(kind_));
  if (CProgressDlg* progress = CProgressDlg::Open()) progress->SetRange(range);
  if (repository) RemoveRepository();
  // Needed even though RemoveRepository ends in this database, because it may not have been
  // selected. If the change fails, the flag skips both removals below.
  if ((querion || stavemark) && !state.error) UseDatabase(SystemProcedureDatabase(kind_));
  if (querion && !state.error) RemoveQuerion();
  if (stavemark && !state.error) RemoveStavemark();
  CProgressDlg::Close();
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  if (state.error) {
    char text[256];
    // label_ was set by the last removal that started.
    std::snprintf(text, sizeof text,
                  "An error occured during uninstallation of\r\n%s. See messages and errors window.", label_);
    PageBox(text, MB_OK | MB_ICONERROR);
  } else {
    PageBox("Uninstallation successfully done.", MB_OK | MB_ICONWARNING);
  }
  EndDialog(IDOK);
}

// Works in stages gated by the error flag: drop the database and check that it is gone, drop the
// login and change database, then run the drop files. A failed stage skips the later ones, but the
// closing line is written either way.
void CUninstallDlg::RemoveRepository() {
  InstallState& state = TheInstallState();
  label_ = "Tavrel Repository";
  StepText("Dropping database VUDI...");
  // A database cannot be dropped while its own connection is using it, so the connection moves to
  // master first.
  UseDatabase("master");
  AnimateProgress();
  if (!state.error) {
    StepProgress();
    ExecBatch(connection_, "drop database VUDI", true);
    StepProgress();
    DBSMALLINT left = 0;
    // Judges the drop by asking the server, not by the result of the drop batch: a count of 1
    // means VUDI is still there and sets the error.
    if (ExecBatch(connection_, "select count(*) from master..sysdatabases where name = 'VUDI'", false))
      while (Sql().scanf(connection_, nullptr, "%h", &left)) state.error = left != 0;
    RemoveIdleCallback(connection_);
  }
  if (!state.error) {
    // Recorded at once, because the database is gone even if a later stage fails.
    if (CServerConnection* current = TheSession().current) current->setRepositoryExists(false);
    StepText("Deleting user 'VUDI'...");
    // The login comes after the database, since sp_droplogin refuses a login that still owns a
    // database.
    ExecBatch(connection_, "sp_droplogin VUDI", true);
    const bool sybase = IsSybaseKind(kind_);
    StepText(sybase ? "Dropping procedures in database sybsystemprocs..."
                    : "Dropping procedures in database master...");
    UseDatabase(SystemProcedureDatabase(kind_));
  }
  if (!state.error)
    for (const char* file : RepositoryDropFiles(kind_))
      if (!state.error) RunDropSetFile(file);
  Line(state.error ? "Error during Tavrel Repository removing...\r\n"
                   : "Tavrel Repository successfully removed...\r\n");
}

// Expects the connection to be in the system-procedure database already, which OnOK arranges. The
// flag is tested before each file, so one failing file stops those after it.
void CUninstallDlg::RemoveQuerion() {
  StepText("Removing Querion procedures...");
  label_ = "Querion";
  for (const char* file : QuerionFiles(kind_))
    if (!TheInstallState().error) RunDropSetFile(file);
  Line(TheInstallState().error ? "Error during Querion procedures removing...\r\n"
                               : "Querion procedures successfully removed...\r\n");
}

// OnOK calls this only with a clear flag, so an error seen at the end arose during this removal.
void CUninstallDlg::RemoveStavemark() {
  StepText("Removing Stavemark procedures...");
  label_ = "Stavemark";
  RunDropSetFile(StavemarkDropFile(kind_));
  Line(TheInstallState().error ? "Error during Stavemark procedures removing...\r\n"
                               : "Stavemark procedures successfully removed...\r\n");
}

}  // namespace srvsetup
