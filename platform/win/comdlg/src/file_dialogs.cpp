// GetOpenFileName and GetSaveFileName: a dialog listing the current
// directory's files that match the chosen filter and its subdirectories;
// OK takes the name typed or picked, checked as the flags ask.
#include <limits.h>
#include <strings.h>
#include <unistd.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "comdlg_support.h"

namespace wincomdlg {
namespace {

namespace fs = std::filesystem;

// Implements the open and save dialogs as one modal dialog with a save flag. RunFileDialog checks
// the caller's structure, parses the filters and starts the dialog, and FileDialogProc passes its
// commands on. Typed names and double-clicked files or directories all go through Accept, which
// either changes the listing and stays open or checks the path and lets Choose write the results
// and end the dialog. The FileDialog state is shared throughout, and its directory and patterns
// must be set before List is called. The template must be registered under Module().
struct Filter {
  std::string description;
  std::vector<std::string> patterns;
};

// Lives on RunFileDialog's stack for as long as the modal dialog runs; the dialog keeps a pointer
// to it. The info pointer belongs to the caller, and error is read after the dialog has ended.
struct FileDialog {
  OPENFILENAME* info = nullptr;
  bool save = false;
  std::string caption;
  std::string directory;
  std::vector<Filter> filters;
  size_t filter = 0;
  std::vector<std::string> patterns;  // in force: the filter's or typed ones
  DWORD error = 0;
};

// Splits at semicolons, trims spaces and drops empty parts: "*.txt; *.log;" gives "*.txt" and
// "*.log".
std::vector<std::string> SplitPatterns(const std::string& text) {
  std::vector<std::string> patterns;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find(';', start);
    std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    while (!part.empty() && part.front() == ' ') part.erase(0, 1);
    while (!part.empty() && part.back() == ' ') part.pop_back();
    if (!part.empty()) patterns.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return patterns;
}

// Reads pairs of zero-terminated strings up to an empty one. For "Text\0*.txt\0\0" the description
// has 4 characters, so p moves on by 5 to the patterns. A null list gives no filters.
std::vector<Filter> ParseFilters(LPCSTR list) {
  std::vector<Filter> filters;
  for (const char* p = list; p && *p;) {
    Filter filter;
    filter.description = p;
    p += filter.description.size() + 1;
    // A description without patterns ends the list and is dropped.
    if (!*p) break;
    filter.patterns = SplitPatterns(p);
    p += strlen(p) + 1;
    filters.push_back(std::move(filter));
  }
  return filters;
}

bool HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Falls back to the root if the directory can't be read.
std::string CurrentDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) ? path : "/";
}

// Fills the file and directory lists of the current directory.
void List(HWND dialog, FileDialog& state) {
  SetDlgItemText(dialog, stc1, state.directory.c_str());
  SendDlgItemMessage(dialog, lst1, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(dialog, lst2, LB_RESETCONTENT, 0, 0);
  WIN32_FIND_DATA data;
  for (const std::string& pattern : state.patterns) {
    HANDLE search = FindFirstFile((state.directory + "/" + pattern).c_str(), &data);
    // A pattern that matches nothing must not keep the others from being listed.
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      const auto name = reinterpret_cast<LPARAM>(data.cFileName);
      // A file can match several patterns, such as "*.c" and "*.*", so it is added if the list
      // doesn't hold it yet.
      if (SendDlgItemMessage(dialog, lst1, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), name) == LB_ERR)
        SendDlgItemMessage(dialog, lst1, LB_ADDSTRING, 0, name);
    } while (FindNextFile(search, &data));
    FindClose(search);
  }
  // Directories need a search of their own, since they are listed whatever the patterns are.
  HANDLE search = FindFirstFile((state.directory + "/*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = data.cFileName;
    // The parent entry stays as the way up, except in the root, which has none.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." ||
        (name == ".." && state.directory == "/"))
      continue;
    SendDlgItemMessage(dialog, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(data.cFileName));
  } while (FindNextFile(search, &data));
  FindClose(search);
}

// The reverse of SplitPatterns, for showing the patterns in the name field.
std::string PatternText(const std::vector<std::string>& patterns) {
  std::string text;
  for (const std::string& pattern : patterns) text += (text.empty() ? "" : ";") + pattern;
  return text;
}

// Replaces typed patterns with the filter's own and overwrites the name field. An index beyond the
// filters is ignored.
void UseFilter(HWND dialog, FileDialog& state, size_t index) {
  if (index >= state.filters.size()) return;
  state.filter = index;
  state.patterns = state.filters[index].patterns;
  SetDlgItemText(dialog, edt1, PatternText(state.patterns).c_str());
  List(dialog, state);
}

void Initialise(HWND dialog, FileDialog& state) {
  OPENFILENAME& info = *state.info;
  SetWindowText(dialog, state.caption.c_str());
  std::string initial = info.lpstrFile ? win::NativePath(info.lpstrFile) : "";
  // The caller's initial directory wins, then the directory part of the given file name, then the
  // current directory.
  if (info.lpstrInitialDir && *info.lpstrInitialDir) {
    state.directory = win::NativePath(info.lpstrInitialDir);
  } else if (initial.find('/') != std::string::npos) {
    state.directory = initial.substr(0, initial.rfind('/'));
  } else {
    state.directory = CurrentDirectory();
  }
  if (initial.find('/') != std::string::npos) initial = initial.substr(initial.rfind('/') + 1);
  std::error_code error;
  // A file directly in the root, such as "/a.txt", leaves an empty directory part, which stands
  // for "/".
  const fs::path absolute = fs::absolute(state.directory.empty() ? "/" : state.directory, error);
  state.directory = error ? CurrentDirectory() : absolute.lexically_normal().string();
  // Keeps the directory without a trailing slash, the root excepted; Accept and the comparison
  // with "/" in List build on that form.
  if (state.directory.size() > 1 && state.directory.back() == '/') state.directory.pop_back();
  for (const Filter& filter : state.filters)
    SendDlgItemMessage(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(filter.description.c_str()));
  // nFilterIndex counts from 1. With three filters, 3 gives index 2, while 0 or 4 falls back to
  // the first.
  const size_t index =
      info.nFilterIndex > 0 && info.nFilterIndex <= state.filters.size() ? info.nFilterIndex - 1 : 0;
  SendDlgItemMessage(dialog, cmb1, CB_SETCURSEL, index, 0);
  state.patterns = state.filters.empty() ? std::vector<std::string>{"*.*"} : state.filters[index].patterns;
  state.filter = index;
  SetDlgItemText(dialog, edt1, initial.empty() ? PatternText(state.patterns).c_str() : initial.c_str());
  List(dialog, state);
  CheckDlgButton(dialog, chx1, (info.Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
  if (info.Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
  if (!(info.Flags & OFN_SHOWHELP)) ShowWindow(GetDlgItem(dialog, pshHelp), SW_HIDE);
}

// Asks a question of the user in a box owned by the dialog.
bool Confirm(HWND dialog, const FileDialog& state, const std::string& text) {
  return MessageBox(dialog, text.c_str(), state.caption.c_str(), MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
}

// Callers in Accept return right after it, so the dialog stays open for another try.
void Warn(HWND dialog, const FileDialog& state, const std::string& text) {
  MessageBox(dialog, text.c_str(), state.caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// True for directories as well as files.
bool Exists(const std::string& path) { return GetFileAttributes(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributes(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Hands the chosen path to the caller and ends the dialog.
void Choose(HWND dialog, FileDialog& state, const std::string& path) {
  OPENFILENAME& info = *state.info;
  const size_t slash = path.rfind('/');
  const std::string name = path.substr(slash + 1);
  // nMaxFile includes the terminating zero: a path of 10 characters needs 11, so a size of 10 is
  // too small.
  if (!info.lpstrFile || info.nMaxFile <= path.size()) {
    if (info.lpstrFile && info.nMaxFile >= 2) {
      // Tells the caller the needed size in the first two bytes of the buffer, capped at what a
      // WORD can hold.
      const auto needed = static_cast<WORD>(path.size() + 1 > 0xFFFF ? 0xFFFF : path.size() + 1);
      memcpy(info.lpstrFile, &needed, 2);
    }
    // Ending as cancelled makes the call return FALSE, and RunFileDialog then publishes this
    // error.
    state.error = FNERR_BUFFERTOOSMALL;
    EndDialog(dialog, IDCANCEL);
    return;
  }
  memcpy(info.lpstrFile, path.c_str(), path.size() + 1);
  info.nFileOffset = static_cast<WORD>(slash + 1);
  const size_t dot = name.rfind('.');
  // For "/tmp/a.txt" the slash is at 4 and the dot at 1 within the name: the file offset is 5 and
  // the extension offset 7. A name without a dot gives 0.
  info.nFileExtension = static_cast<WORD>(dot == std::string::npos ? 0 : slash + 1 + dot + 1);
  if (info.lpstrFileTitle && info.nMaxFileTitle > 0) {
    // A long title is cut to leave room for the terminating zero; it is not treated as an error.
    const size_t n = std::min<size_t>(name.size(), info.nMaxFileTitle - 1);
    memcpy(info.lpstrFileTitle, name.data(), n);
    info.lpstrFileTitle[n] = 0;
  }
  info.nFilterIndex = static_cast<DWORD>(state.filter + 1);
  // Both flags are results here, so the values passed in are cleared before they are set anew.
  info.Flags &= ~(OFN_READONLY | OFN_EXTENSIONDIFFERENT);
  if (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED) info.Flags |= OFN_READONLY;
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (info.lpstrDefExt && strcasecmp(extension.c_str(), info.lpstrDefExt) != 0)
    info.Flags |= OFN_EXTENSIONDIFFERENT;
  // For a file in the root the slash is at 0, and one character is kept so that the directory is
  // "/". A failed change is ignored, since the path is already chosen.
  if (!(info.Flags & OFN_NOCHANGEDIR)) (void)!chdir(path.substr(0, slash == 0 ? 1 : slash).c_str());
  EndDialog(dialog, IDOK);
}

// OK: a pattern filters, a directory is entered, a file name is checked and
// chosen.
void Accept(HWND dialog, FileDialog& state, std::string typed) {
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
  if (typed.empty()) return;
  typed = win::NativePath(typed.c_str());
  // Relative names are taken from the directory on display, which may differ from the process's
  // current one.
  std::string path = typed[0] == '/' ? typed : state.directory + "/" + typed;
  const size_t slash = path.rfind('/');
  if (HasWildcards(path.substr(slash + 1))) {
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    if (!IsDirectory(directory)) return Warn(dialog, state, directory + "\nPath does not exist.");
    state.directory = fs::path(directory).lexically_normal().string();
    if (state.directory.size() > 1 && state.directory.back() == '/') state.directory.pop_back();
    state.patterns = SplitPatterns(path.substr(slash + 1));
    SetDlgItemText(dialog, edt1, PatternText(state.patterns).c_str());
    return List(dialog, state);
  }
  // Resolves "." and ".." in the text, so "/tmp/sub/.." becomes "/tmp/" and, without its slash,
  // "/tmp".
  path = fs::path(path).lexically_normal().string();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  // This is also how a double-click on a directory, ".." included, moves the listing.
  if (IsDirectory(path)) {
    state.directory = path;
    SetDlgItemText(dialog, edt1, PatternText(state.patterns).c_str());
    return List(dialog, state);
  }
  const OPENFILENAME& info = *state.info;
  std::string name = path.substr(path.rfind('/') + 1);
  // Turns "notes" into "notes.txt" for the default "txt". When opening, an existing file with
  // exactly the typed name is taken as it is.
  if (info.lpstrDefExt && *info.lpstrDefExt && name.find('.') == std::string::npos &&
      !(!state.save && Exists(path)))
    path += std::string(".") + info.lpstrDefExt;
  name = path.substr(path.rfind('/') + 1);
  // For "/a.txt" the slash is at 0; keeping at least one character makes the parent "/".
  const std::string parent = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
  if ((state.save || (info.Flags & OFN_PATHMUSTEXIST)) && !IsDirectory(parent))
    return Warn(dialog, state, path + "\nPath does not exist.\nPlease verify the correct path was given.");
  const bool exists = Exists(path);
  // The create prompt takes precedence over the must-exist flag. With neither set, the path of a
  // missing file is accepted.
  if (!state.save && !exists) {
    if (info.Flags & OFN_CREATEPROMPT) {
      if (!Confirm(dialog, state, path + "\nThis file does not exist.\nCreate the file?")) return;
    } else if (info.Flags & OFN_FILEMUSTEXIST) {
      return Warn(dialog, state, path + "\nFile not found.\nPlease verify the correct file name was given.");
    }
  }
  // Answering No leaves the dialog open with the name still in the field.
  if (state.save && exists && (info.Flags & OFN_OVERWRITEPROMPT) &&
      !Confirm(dialog, state, path + " already exists.\nDo you want to replace it?"))
    return;
  Choose(dialog, state, path);
}

// Gives an empty string if nothing is selected or the length can't be read.
std::string SelectedItem(HWND dialog, int list) {
  const LRESULT index = SendDlgItemMessage(dialog, list, LB_GETCURSEL, 0, 0);
  if (index == LB_ERR) return "";
  const LRESULT length = SendDlgItemMessage(dialog, list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendDlgItemMessage(dialog, list, LB_GETTEXT, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

INT_PTR FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer, so messages that arrive earlier are left
  // unhandled.
  auto* state = reinterpret_cast<FileDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    state = reinterpret_cast<FileDialog*>(lParam);
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    Initialise(dialog, *state);
    return TRUE;
  }
  if (!state || message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == IDOK) {
    Accept(dialog, *state, ControlText(dialog, edt1));
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  } else if (id == lst1 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
    // A single click just copies the name to the field; a double-click accepts it as well.
    const std::string name = SelectedItem(dialog, lst1);
    SetDlgItemText(dialog, edt1, name.c_str());
    if (code == LBN_DBLCLK && !name.empty()) Accept(dialog, *state, name);
  } else if (id == lst2 && code == LBN_DBLCLK) {
    const std::string name = SelectedItem(dialog, lst2);
    if (!name.empty()) Accept(dialog, *state, name);
  } else if (id == cmb1 && code == CBN_SELCHANGE) {
    const LRESULT index = SendDlgItemMessage(dialog, cmb1, CB_GETCURSEL, 0, 0);
    if (index >= 0) UseFilter(dialog, *state, static_cast<size_t>(index));
  } else {
    return FALSE;
  }
  return TRUE;
}

// Clears the extended error first, so that FALSE with an error of 0 means the user cancelled.
BOOL RunFileDialog(LPOPENFILENAME info, bool save) {
  SetExtendedError(0);
  if (!info || info->lStructSize < sizeof(OPENFILENAME)) {
    SetExtendedError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (!info->lpstrFile || info->nMaxFile == 0) {
    SetExtendedError(FNERR_INVALIDFILENAME);
    return FALSE;
  }
  FileDialog state;
  state.info = info;
  state.save = save;
  state.caption = info->lpstrTitle ? info->lpstrTitle : (save ? "Save As" : "Open");
  state.filters = ParseFilters(info->lpstrFilter);
  // Returns after the dialog has ended, so handing it the address of the local state is sound.
  const INT_PTR result = DialogBoxParam(Module(), MAKEINTRESOURCE(FILEOPENORD), info->hwndOwner,
                                        FileDialogProc, reinterpret_cast<LPARAM>(&state));
  // -1 means the dialog could not be run at all, as opposed to IDCANCEL from the user or from
  // Choose.
  if (result == -1) {
    SetExtendedError(CDERR_INITIALIZATION);
    return FALSE;
  }
  SetExtendedError(state.error);
  return result == IDOK ? TRUE : FALSE;
}

}  // namespace
}  // namespace wincomdlg

extern "C" BOOL GetOpenFileName(LPOPENFILENAME info) { return wincomdlg::RunFileDialog(info, false); }

extern "C" BOOL GetSaveFileName(LPOPENFILENAME info) { return wincomdlg::RunFileDialog(info, true); }
