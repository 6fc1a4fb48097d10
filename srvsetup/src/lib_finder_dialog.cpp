// The library finder and its template.
#include "lib_finder_dialog.h"

#include <fnmatch.h>
#include <mfc/cmd_target.h>
#include <sys/stat.h>
#include <win/controls.h>
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "page_setup.h"
#include "program_strings.h"

namespace srvsetup {
namespace {

// Searches a directory tree for known client libraries and shows details of the one selected. Find
// checks the typed directory and hands it to ScanLibDirectory, which walks the tree and calls
// ScanFiles for each folder. ScanFiles adds every match to the list box and stores its index in
// table_ as item data. ShowSelected later uses that index to choose the file-info class, so the
// stored indexes hold only while the table's order stays the same.
constexpr int kDirectoryLimit = 199;

win::DialogTemplate LibFinderTemplate() {
  win::DialogTemplate page;
  page.name = MAKEINTRESOURCE(kLibFinderDialog);
  page.caption = "Net Lib and Db Lib";
  page.cx = 300;
  page.cy = 230;
  const DWORD tab = WS_VISIBLE | WS_TABSTOP;
  page.controls = {
      {"Static", -1, "Find in:", 10, 10, 40, 10, WS_VISIBLE},
      {"Edit", kFinderDirectory, "", 55, 8, 180, 12, tab | WS_BORDER | ES_AUTOHSCROLL},
      {"Button", kFinderBrowse, "...", 240, 8, 16, 12, tab},
      {"Button", IDOK, "Find", 262, 8, 30, 12, tab | BS_DEFPUSHBUTTON},
      {"ListBox", kFinderList, "", 10, 26, 280, 90, tab | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY},
      {"Static", kFinderStatus, "", 10, 120, 280, 10, WS_VISIBLE},
      {"Static", -1, "Path:", 10, 136, 50, 10, WS_VISIBLE},
      {"Static", kLibPathField, "Unknown", 65, 136, 225, 10, WS_VISIBLE},
      {"Static", -1, "Size:", 10, 150, 50, 10, WS_VISIBLE},
      {"Static", kLibSizeField, "Unknown", 65, 150, 225, 10, WS_VISIBLE},
      {"Static", -1, "Version:", 10, 164, 50, 10, WS_VISIBLE},
      {"Static", kLibVersionField, "Unknown", 65, 164, 225, 10, WS_VISIBLE},
      {"Static", -1, "Description:", 10, 178, 50, 10, WS_VISIBLE},
      {"Static", kLibDescriptionField, "Unknown", 65, 178, 225, 10, WS_VISIBLE},
      {"Static", -1, "Date:", 10, 192, 50, 10, WS_VISIBLE},
      {"Static", kLibDateField, "Unknown", 65, 192, 225, 10, WS_VISIBLE},
      {"Button", IDCANCEL, "Close", 240, 210, 50, 14, tab},
  };
  return page;
}

std::string ItemText(HWND dialog, int id, int size) {
  // One character more than the limit, for the ending zero; the text is then cut to the length
  // actually copied.
  std::string text(static_cast<size_t>(size) + 1, '\0');
  text.resize(static_cast<size_t>(::GetDlgItemText(dialog, id, text.data(), size + 1)));
  return text;
}

}  // namespace

CLibFinderDlg::CLibFinderDlg(const KnownLibTable& table, CWnd* parent)
    : CDialog(kLibFinderDialog, parent), table_(table) {
  RegisterPageTemplate<LibFinderTemplate>();
}

BOOL CLibFinderDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  PreparePage(m_hWnd);
  RECT field{};
  ::GetClientRect(::GetDlgItem(m_hWnd, kLibPathField), &field);
  HDC dc = ::GetDC(m_hWnd);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  ::ReleaseDC(m_hWnd, dc);
  // The number of average-width characters that fit in the path field, used by ShowSelected to
  // shorten paths. A field 450 pixels wide with 6-pixel characters gives 75. Without usable
  // metrics it is 0, which avoids a division by zero.
  pathFit_ = metrics.tmAveCharWidth > 0 ? static_cast<size_t>(field.right / metrics.tmAveCharWidth) : 0;
  return TRUE;
}

BOOL CLibFinderDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The list box sends other notifications under the same control number, so the code in the high
  // word is checked too.
  if (LOWORD(wParam) == kFinderList && HIWORD(wParam) == LBN_SELCHANGE) {
    ShowSelected();
    return TRUE;
  }
  if (LOWORD(wParam) == kFinderBrowse) return TRUE;
  return CDialog::OnCommand(wParam, lParam);
}

// The base version is not called because it would close the dialog; Find can be pressed again and
// again, and Close ends it.
void CLibFinderDlg::OnOK() { Find(); }

void CLibFinderDlg::Find() {
  std::string directory = ItemText(m_hWnd, kFinderDirectory, kDirectoryLimit);
  // Paths are built as directory + "/" + name, so a trailing slash would be doubled. A lone "/" is
  // kept for the check below.
  if (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  struct stat status {};
  // This check comes before the list is cleared, so a mistyped directory leaves the earlier
  // results in place.
  if (directory.empty() || stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    ::MessageBox(m_hWnd, " The directory does not exists", kBoxCaption, MB_OK);
    return;
  }
  // Root travels on as an empty text: "" + "/" + "lib" gives "/lib" instead of "//lib". Both
  // directory loops turn the empty text back into "/" when they open it.
  if (directory == "/") directory.clear();
  CWaitCursor wait;
  ::SendDlgItemMessage(m_hWnd, kFinderList, LB_RESETCONTENT, 0, 0);
  const int count = ScanLibDirectory(directory);
  CString text;
  text.Format("%d files found", count);
  ::SetDlgItemText(m_hWnd, kFinderStatus, text);
}

void CLibFinderDlg::ScanFiles(const std::string& directory, int* count) {
  std::error_code error;
  // The error_code forms don't throw on file system errors, so a folder that can't be read just
  // ends the loop.
  for (std::filesystem::directory_iterator it(directory.empty() ? "/" : directory, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The pattern is a cheap first filter, and FindKnownLib decides. The file test follows links,
    // so a link to a library is listed under its own name as well as the library itself.
    if (fnmatch("*.so*", name.c_str(), FNM_CASEFOLD) != 0 || !it->is_regular_file(error)) continue;
    const int known = FindKnownLib(table_, name.c_str());
    if (known < 0) continue;
    const std::string path = directory + "/" + name;
    const LRESULT at =
        ::SendDlgItemMessage(m_hWnd, kFinderList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(path.c_str()));
    // The list is sorted, so the new line can land anywhere; the index must go to the position
    // LB_ADDSTRING returned. A negative result means that the line was not added.
    if (at >= 0) ::SendDlgItemMessage(m_hWnd, kFinderList, LB_SETITEMDATA, static_cast<WPARAM>(at), known);
    ++*count;
  }
}

int CLibFinderDlg::ScanLibDirectory(const std::string& directory) {
  int count = 0;
  // Folders still to visit, used as a stack in place of recursion, so deep trees don't use up the
  // call stack.
  std::vector<std::string> pending{directory};
  while (!pending.empty()) {
    const std::string folder = pending.back();
    pending.pop_back();
    if (folder != directory) ::SetDlgItemText(m_hWnd, kFinderStatus, folder.c_str());
    ScanFiles(folder, &count);
    std::vector<std::string> below;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder.empty() ? "/" : folder, error), end;
         !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      // Linked directories are skipped, which keeps a link to a parent folder from sending the
      // walk round in circles. Folders whose name starts with a dot are left out too.
      if (name.empty() || name[0] == '.' || it->is_symlink(error) || !it->is_directory(error)) continue;
      below.push_back(folder + "/" + name);
    }
    // Depth first, in name order.
    std::sort(below.rbegin(), below.rend());
    // The names were sorted in descending order because the loop takes from the back. With a, b
    // and c the stack gets c, b, a, so a and all below it are scanned before b.
    pending.insert(pending.end(), below.begin(), below.end());
  }
  return count;
}

void CLibFinderDlg::ShowSelected() {
  // Resetting every field first means that a value the new file lacks reads "Unknown" and not the
  // previous file's value.
  for (const int id : {kLibPathField, kLibSizeField, kLibDescriptionField, kLibDateField, kLibVersionField})
    ::SetDlgItemText(m_hWnd, id, "Unknown");
  const LRESULT index = ::SendDlgItemMessage(m_hWnd, kFinderList, LB_GETCURSEL, 0, 0);
  if (index < 0) return;
  const LRESULT length =
      ::SendDlgItemMessage(m_hWnd, kFinderList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return;
  // LB_GETTEXT also writes an ending zero, which the reported length leaves out. The extra
  // character makes room for it and is cut off afterwards.
  std::string path(static_cast<size_t>(length) + 1, '\0');
  ::SendDlgItemMessage(m_hWnd, kFinderList, LB_GETTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(path.data()));
  path.resize(static_cast<size_t>(length));
  ::SetDlgItemText(m_hWnd, kLibPathField, ShortenPath(path, pathFit_).c_str());
  const auto known = static_cast<size_t>(
      ::SendDlgItemMessage(m_hWnd, kFinderList, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  // The range test comes first: an error result of -1 turns into a huge unsigned number and is
  // then treated as not a client library.
  const bool client = known < table_.size() && table_[known].kind == kClientLibrary;
  CDbLibFileInfo clientInfo(path.c_str(), &table_);
  CNetLibFileInfo networkInfo(path.c_str(), &table_);
  // Both objects exist, but only the chosen one is examined. The cast gives the two branches a
  // common base type, so the call below reaches the right MakeVersionString.
  CLibFileInfo& info = client ? static_cast<CLibFileInfo&>(clientInfo) : networkInfo;
  // False because the listed file is wanted here, not the library that the program is using.
  info.Examine(false);
  if (info.size() != 0) ::SetDlgItemText(m_hWnd, kLibSizeField, std::to_string(info.size()).c_str());
  // The date shown is that of the last access, not of the last change.
  if (info.accessTime() != 0)
    ::SetDlgItemText(m_hWnd, kLibDateField, FormatFileDate(info.accessTime()).c_str());
  if (!info.versionString().empty()) ::SetDlgItemText(m_hWnd, kLibVersionField, info.versionString().c_str());
  // A version taken from the file name, such as "4.0.0", appears in the description field, while
  // the version field above shows only what MakeVersionString produced.
  if (!info.embeddedVersion().empty())
    ::SetDlgItemText(m_hWnd, kLibDescriptionField, info.embeddedVersion().c_str());
}

}  // namespace srvsetup
