// The diagnostics page and its template.
#include "diagnostics_page.h"

#include <strings.h>
#include <win/controls.h>
#include <win/dialogs.h>
#include <win/kernel.h>

#include "lib_finder_dialog.h"
#include "page_setup.h"
#include "session.h"
#include "sql_calls.h"

namespace srvsetup {
namespace {

// Builds the dialog's template in code and fills in its values when the dialog opens. The opening
// steps depend on their order: the table of known libraries comes first because both file
// examinations use it, the client library step stores clientPath_, and the server step returns the
// configuration text from which the network library's path is made. Value fields start as
// "Unknown" and keep that text where nothing was found. The table stays filled for the More Info
// dialog until Close clears it.
constexpr int kNetLibNameLimit = 19;

// Lays out five rows of label and value, 12 units apart. Starting at 20 they stand at 20, 32, 44,
// 56 and 68, which ends above the server heading at 84, so another row here needs the controls
// below moved. Labels share the id -1 because no code addresses them, while each value has its own
// id for SetDlgItemText.
void AddLibraryFields(win::DialogTemplate& page, int top, int path, int size, int version, int description,
                      int date) {
  const struct {
    const char* label;
    int id;
  } fields[] = {{"Path:", path},
                {"Size:", size},
                {"Version:", version},
                {"DLL version:", description},
                {"Date:", date}};
  for (const auto& field : fields) {
    page.controls.push_back({"Static", -1, field.label, 20, top, 60, 10, WS_VISIBLE});
    page.controls.push_back({"Static", field.id, "Unknown", 85, top, 205, 10, WS_VISIBLE});
    top += 12;
  }
}

win::DialogTemplate DiagnosticsTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kDiagnosticsDialog);
  page.caption = "Diagnotics";
  page.cx = 300;
  page.cy = 250;
  page.controls.push_back({"Static", 1071, "Current DB-Library:", 10, 8, 200, 10, WS_VISIBLE});
  AddLibraryFields(page, 20, kLibPathField, kLibSizeField, kLibVersionField, kLibDescriptionField,
                   kLibDateField);
  page.controls.push_back({"Static", 1000, "Server information:", 10, 84, 200, 10, WS_VISIBLE});
  page.controls.push_back({"Static", -1, "Name:", 20, 96, 60, 10, WS_VISIBLE});
  page.controls.push_back({"Static", kServerNameField, "Unknown", 85, 96, 205, 10, WS_VISIBLE});
  page.controls.push_back({"Static", -1, "Configuration:", 20, 108, 60, 10, WS_VISIBLE});
  page.controls.push_back({"Static", kServerConfigField, "Unknown", 85, 108, 205, 10, WS_VISIBLE});
  page.controls.push_back({"Static", -1, "Source:", 20, 120, 60, 10, WS_VISIBLE});
  page.controls.push_back({"Static", kServerSourceField, "Unknown", 85, 120, 205, 10, WS_VISIBLE});
  page.controls.push_back({"Static", 1072, "Net-Library", 10, 138, 200, 10, WS_VISIBLE});
  AddLibraryFields(page, 150, kNetPathField, kNetSizeField, kNetVersionField, kNetDescriptionField,
                   kNetDateField);
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls.push_back({"Button", kMoreInfoButton, "More Info", 10, 230, 50, 14, tab});
  page.controls.push_back({"Button", 9, "Help", 65, 230, 50, 14, tab});
  page.controls.push_back({"Button", IDCANCEL, "< Back", 120, 230, 50, 14, tab});
  page.controls.push_back({"Button", IDOK, "Next >", 175, 230, 50, 14, tab});
  // As the default push button, Close is what Enter presses when no other button has the focus.
  page.controls.push_back({"Button", kDiagnosticsClose, "Close", 240, 230, 50, 14, tab | BS_DEFPUSHBUTTON});
  return page;
}

// Shows `info`'s fields in the page's five fields, each when present.
void ShowFields(HWND page, const CLibFileInfo& info, int size, int version, int description, int date) {
  // A zero size, an empty text or a zero time counts as not found and leaves the template's
  // "Unknown" standing.
  if (info.size() != 0) ::SetDlgItemText(page, size, std::to_string(info.size()).c_str());
  if (!info.versionString().empty()) ::SetDlgItemText(page, version, info.versionString().c_str());
  if (!info.embeddedVersion().empty()) ::SetDlgItemText(page, description, info.embeddedVersion().c_str());
  if (info.accessTime() != 0) ::SetDlgItemText(page, date, FormatFileDate(info.accessTime()).c_str());
}

}  // namespace

std::string NetworkLibraryPath(const std::string& configuration, const std::string& clientPath) {
  // The name ends at the first comma, or is the whole text without one, and is then cut to 19
  // characters. "tcp,a,1" gives "tcp" and so the client library's path; "abc,a,1" gives "abc.so".
  const std::string name = configuration.substr(0, configuration.find(',')).substr(0, kNetLibNameLimit);
  return strcasecmp(name.c_str(), "tcp") == 0 ? clientPath : name + ".so";
}

CDiagnosticsDlg::CDiagnosticsDlg(CWnd* parent) : CDialog(kDiagnosticsDialog, parent) {
  RegisterPageTemplate<DiagnosticsTemplate>();
}

BOOL CDiagnosticsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd, {1071, 1000, 1072});
  table_ = BuildKnownLibTable();
  ShowClientLibrary();
  ShowNetworkLibrary(ShowServer());
  return TRUE;
}

void CDiagnosticsDlg::ShowClientLibrary() {
  std::string version;
  // Without a client library to report, the five fields of the first block keep "Unknown".
  if (!ClientLibraryInUse(&version, &clientPath_)) return;
  CDbLibFileInfo info(clientPath_.c_str(), &table_);
  info.Examine(true);
  ::SetDlgItemText(m_hWnd, kLibPathField, info.path().c_str());
  ShowFields(m_hWnd, info, kLibSizeField, kLibVersionField, kLibDescriptionField, kLibDateField);
}

std::string CDiagnosticsDlg::ShowServer() {
  const char* current = TheSession().chosenServer;
  std::string configuration;
  char entry[DBSERVER_ENTRY_SIZE] = {};
  char path[MAX_PATH] = {};
  int source = 0;
  // The source is known from the first call alone, so it is shown even when the current server is
  // not in the list.
  if (Sql().getFirstServer(entry, &source, 0, path)) {
    ::SetDlgItemText(m_hWnd, kServerSourceField,
                     source == DBSERVERS_FROM_FILE       ? path
                     : source == DBSERVERS_FROM_REGISTRY ? "Registry"
                                                         : "Unknown");
    // Tells the two ends of the loop apart: a match breaks out with it still true, while running
    // out of entries makes it false.
    bool more = true;
    for (; more; more = Sql().getNextServer(entry) != 0) {
      // One entry buffer holds two texts, the name at the start and the configuration from
      // DBSERVER_NAME_SIZE on. Ending the name at its last byte keeps the comparison from running
      // into the configuration.
      entry[DBSERVER_NAME_SIZE - 1] = '\0';
      if (strcasecmp(entry, current) == 0) break;
    }
    if (more) {
      entry[DBSERVER_ENTRY_SIZE - 1] = '\0';
      configuration = entry + DBSERVER_NAME_SIZE;
      ::SetDlgItemText(m_hWnd, kServerConfigField, configuration.c_str());
    }
  }
  ::SetDlgItemText(m_hWnd, kServerNameField, current);
  // Empty when the list could not be read or no entry has the current server's name.
  return configuration;
}

void CDiagnosticsDlg::ShowNetworkLibrary(const std::string& configuration) {
  CNetLibFileInfo info(NetworkLibraryPath(configuration, clientPath_).c_str(), &table_);
  info.Examine(false);
  ::SetDlgItemText(m_hWnd, kNetPathField, info.path().c_str());
  if (!info.notLoaded())
    ShowFields(m_hWnd, info, kNetSizeField, kNetVersionField, kNetDescriptionField, kNetDateField);
}

BOOL CDiagnosticsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case kMoreInfoButton: {
      CLibFinderDlg finder(table_, this);
      finder.DoModal();
      return TRUE;
    }
    case kDiagnosticsClose:
      table_.clear();
      // Ends with 0, which differs from both IDOK and IDCANCEL, so the caller can tell Close from
      // Next and Back. Those two buttons go to the base class.
      EndDialog(0);
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

}  // namespace srvsetup
