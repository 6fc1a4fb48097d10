// OpenFile's existence test, SearchPath and the error mode: files are
// found by looking at directories only, never by opening or loading them.
#include <sys/stat.h>
#include <unistd.h>
#include <win/kernel.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "file_entries.h"

namespace {

std::atomic<UINT> errorMode{0};

std::string CurrentDirectory() {
  char path[PATH_MAX];
  return getcwd(path, sizeof path) ? path : ".";
}

std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  // Only joins the parts; "." and ".." inside the path stay as they are.
  return CurrentDirectory() + "/" + path;
}

std::string ProgramDirectory() {
  char exe[PATH_MAX];
  // readlink adds no terminator, so one byte is kept free for it.
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  exe[n] = 0;
  std::string path = exe;
  return path.substr(0, path.rfind('/'));
}

// The absolute directories of a list separated by `separator`.
std::vector<std::string> DirectoryList(const std::string& list, char separator) {
  std::vector<std::string> directories;
  // Empty entries are dropped and relative ones made absolute: with "/home" as current directory,
  // "/a::b" gives "/a" and "/home/b".
  for (size_t start = 0; start <= list.size();) {
    const size_t end = list.find(separator, start);
    const std::string entry = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!entry.empty()) directories.push_back(Absolute(entry));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return directories;
}

std::string SystemDirectory() { return std::string(win::WindowsDirectory()) + "/system"; }

// The current directory, the program's, the system and Windows directories
// and those of PATH, in that order.
std::vector<std::string> StandardSearchDirectories() {
  std::vector<std::string> directories = {CurrentDirectory(), ProgramDirectory(), SystemDirectory(),
                                          win::WindowsDirectory()};
  const char* path = getenv("PATH");
  // An unset PATH acts as an empty list and adds nothing. These entries come last, so the fixed
  // directories win over PATH.
  for (std::string& entry : DirectoryList(path ? path : "", ':')) directories.push_back(std::move(entry));
  return directories;
}

// The full path of `name` in `directory` (letter case ignored) when it is
// there and is not a directory; empty otherwise.
std::string FindIn(const std::string& directory, const std::string& name) {
  const std::string entry = win::FindNameIgnoringCase(directory, name);
  if (entry.empty()) return "";
  std::string path = Absolute(directory + "/" + entry);
  struct stat info {};
  // stat follows links, so a link to a directory is refused and one with a missing target counts
  // as not found.
  if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return "";
  return path;
}

// A name holding a directory is looked at there; a bare one is searched.
std::string Locate(const std::string& name, const std::vector<std::string>& directories) {
  // "a/b" is looked up as "b" in "a", and "/b" as "b" in "/". Only the last part ignores letter
  // case; the folder part must be spelled exactly.
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos)
    return FindIn(slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1));
  for (const std::string& directory : directories) {
    // The first directory that has the file wins, so the order of the list decides between files
    // of the same name.
    std::string path = FindIn(directory, name);
    if (!path.empty()) return path;
  }
  return "";
}

DWORD CopyPath(const std::string& text, LPSTR buffer, DWORD size) {
  // Success and a short buffer differ by the result: for "/a/b" a size of 5 copies and returns 4,
  // while a size of 4 writes nothing and returns 5.
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace

extern "C" HFILE OpenFile(LPCSTR fileName, LPOFSTRUCT info, UINT style) {
  // Each failure is reported twice, as the last error and in the caller's structure when there is
  // one.
  auto fail = [&](DWORD code) {
    SetLastError(code);
    if (info) info->nErrCode = static_cast<WORD>(code);
    return HFILE_ERROR;
  };
  if (!info) return fail(ERROR_INVALID_PARAMETER);
  info->cBytes = static_cast<BYTE>(sizeof *info);
  info->fFixedDisk = 1;
  info->nErrCode = 0;
  // Only the existence test is supported; any style without OF_EXIST is refused.
  if (!fileName || !*fileName || !(style & OF_EXIST)) return fail(ERROR_INVALID_PARAMETER);
  const std::string path = Locate(win::NativePath(fileName), StandardSearchDirectories());
  if (path.empty()) return fail(ERROR_FILE_NOT_FOUND);
  if (access(path.c_str(), R_OK) != 0) return fail(ERROR_ACCESS_DENIED);
  // The path and its terminator must fit in szPathName, so a length equal to its size is already
  // too long.
  if (path.size() >= sizeof info->szPathName) return fail(ERROR_FILENAME_EXCED_RANGE);
  memcpy(info->szPathName, path.c_str(), path.size() + 1);
  // Not an open file: the value only says that the file was found, and there is nothing to close.
  return 1;
}

extern "C" DWORD SearchPath(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD bufferLength, LPSTR buffer,
                            LPSTR* filePart) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name = win::NativePath(fileName);
  // Only the last part is checked for a dot, so a dot in a folder name doesn't count: "a.d/tool"
  // with ".exe" becomes "a.d/tool.exe", while "tool.txt" stays as it is.
  if (extension && *extension && win::detail::LastPart(name).find('.') == std::string::npos)
    name += extension;
  // A given path replaces the standard directories entirely. Its entries are separated by ';',
  // unlike those of PATH, which use ':'.
  const std::vector<std::string> directories =
      path ? DirectoryList(win::NativePath(path), ';') : StandardSearchDirectories();
  const std::string found = Locate(name, directories);
  if (found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const DWORD result = CopyPath(found, buffer, bufferLength);
  // When the buffer is too small the result exceeds bufferLength and filePart is left alone.
  // `found` is absolute, so it has a slash: in "/bin/ls" the last is at 4, and filePart points to
  // buffer + 5.
  if (result < bufferLength && filePart) *filePart = buffer + found.rfind('/') + 1;
  return result;
}

extern "C" UINT GetSystemDirectory(LPSTR buffer, UINT size) {
  return CopyPath(SystemDirectory(), buffer, size);
}

// Stores the new mode and returns the old one in a single atomic step, so a caller can put the
// former mode back later.
extern "C" UINT SetErrorMode(UINT mode) { return errorMode.exchange(mode); }
