// Windows attributes and times of directory entries, path separators and
// case-blind names.
#include "file_entries.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace win::detail {
namespace {

FILETIME FromTimestamp(const statx_timestamp& at) { return win::FileTimeFromUnix(at.tv_sec, at.tv_nsec); }

bool IsDotName(const std::string& name) {
  return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

// Attributes of what `mode` describes; `writable` for a regular file.
DWORD AttributesOf(mode_t mode, bool writable, const std::string& name) {
  // The name matters only for directories: ".config" is a hidden directory, while a regular file
  // with a dot name gets no hidden attribute.
  if (S_ISDIR(mode)) return FILE_ATTRIBUTE_DIRECTORY | (IsDotName(name) ? FILE_ATTRIBUTE_HIDDEN : 0);
  if (S_ISREG(mode)) return FILE_ATTRIBUTE_ARCHIVE | (writable ? 0 : FILE_ATTRIBUTE_READONLY);
  return FILE_ATTRIBUTE_SYSTEM;
}

}  // namespace

std::string LastPart(const std::string& path) {
  // Trailing slashes go first, so "/a/b//" gives "b". A lone "/" is kept by the size test and then
  // yields the empty text after its slash.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const size_t slash = trimmed.rfind('/');
  return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

bool ReadEntryInfo(int directoryFd, const char* name, EntryInfo* info) {
  const unsigned mask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;
  // An empty name describes the open file `directoryFd` itself.
  const int empty = *name ? 0 : AT_EMPTY_PATH;
  struct statx entry {};
  // Looks at the entry itself first, without following a link, so that a link whose target is
  // missing can still be described.
  if (statx(directoryFd, name, AT_SYMLINK_NOFOLLOW | empty, mask, &entry) != 0) return false;
  const std::string shownName = LastPart(name);
  bool isLink = S_ISLNK(entry.stx_mode);
  if (isLink) {
    struct statx target {};
    // For a link, the type, size and times come from its target; only the reparse attribute added
    // below still tells that it was a link.
    if (statx(directoryFd, name, empty, mask, &target) == 0) {
      entry = target;
    } else {
      *info = EntryInfo{};
      info->attributes = FILE_ATTRIBUTE_REPARSE_POINT;
      // The target can't be reached, so `entry` still describes the link itself, and its
      // modification time serves for all three times.
      info->lastWrite = info->lastAccess = info->creation = FromTimestamp(entry.stx_mtime);
      return true;
    }
  }
  // Writable for this user, and not a file whose every write bit is clear
  // (which the superuser could still write).
  const bool writable = S_ISREG(entry.stx_mode) && (entry.stx_mode & 0222) != 0 &&
                        (!*name || faccessat(directoryFd, name, W_OK, AT_EACCESS) == 0);
  // `writable` counts only for regular files. With an empty name there is no entry to check access
  // on, so the mode bits alone decide.
  info->attributes =
      AttributesOf(entry.stx_mode, writable, shownName) | (isLink ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
  info->size = S_ISREG(entry.stx_mode) ? entry.stx_size : 0;
  info->lastWrite = FromTimestamp(entry.stx_mtime);
  info->lastAccess = FromTimestamp(entry.stx_atime);
  // Not every file system records a creation time; stx_mask tells whether the kernel filled it in.
  // Without it the last write time stands in.
  info->creation = (entry.stx_mask & STATX_BTIME) ? FromTimestamp(entry.stx_btime) : info->lastWrite;
  return true;
}

}  // namespace win::detail

namespace win {

std::string NativePath(LPCSTR path) {
  std::string native = path ? path : "";
  // Only separators change: "a\b" becomes "a/b". A null path becomes an empty one.
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}

std::string FindNameIgnoringCase(const std::string& directory, const std::string& name) {
  const std::string folder = directory.empty() ? "." : directory;
  struct stat exact {};
  // An exact spelling wins without reading the directory. Links aren't followed, so one with a
  // missing target still counts as present.
  if (fstatat(AT_FDCWD, (folder + "/" + name).c_str(), &exact, AT_SYMLINK_NOFOLLOW) == 0) return name;
  DIR* listing = opendir(folder.c_str());
  if (!listing) return "";
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(listing))
    if (strcasecmp(entry->d_name, name.c_str()) == 0) matches.emplace_back(entry->d_name);
  closedir(listing);
  if (matches.empty()) return "";
  // readdir gives no fixed order, so the smallest name in byte order is taken to keep the answer
  // stable: of "Readme" and "README", "README" wins because 'E' sorts before 'e'.
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace win
