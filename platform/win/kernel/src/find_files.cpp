// FindFirstFile, FindNextFile and FindClose: directory entries matching a
// pattern without regard to case, with their Windows attributes.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>
#include <win/kernel.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "file_entries.h"
#include "live_handles.h"

namespace {

// Runs a directory search on a snapshot: the first call reads the whole directory, keeps the
// matching entries sorted in a Search and hands out its address as the handle. Later calls step
// through that stored list, so files created or deleted meanwhile do not change the result. A set
// of live searches vets a handle before it is dereferenced, and the list stays in memory until the
// handle is closed.
struct Search {
  std::vector<WIN32_FIND_DATA> entries;
  size_t next = 0;
};

win::detail::LiveHandles<Search>& TheSearches() {
  static auto* searches = new win::detail::LiveHandles<Search>();
  return *searches;
}

bool SameLetter(char a, char b) {
  return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
}

// "*" and "?" wildcards over the whole name, letters compared without case.
bool Matches(const char* pattern, const char* name) {
  // These remember the pattern just behind the latest "*" and the name position where that star's
  // run ends. On a mismatch the star takes one more character and matching resumes there: for
  // "*ab" against "aab", "b" fails on the second "a", so the star swallows the first "a" and "ab"
  // then fits.
  const char* starPattern = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*pattern == '*') {
      starPattern = ++pattern;
      starName = name;
    } else if (*pattern == '?' || (*pattern && SameLetter(*pattern, *name))) {
      ++pattern;
      ++name;
    } else if (starPattern) {
      pattern = starPattern;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return !*pattern;
}

// A pattern ending in ".*" or "." also matches a name without a dot as if
// the name ended in a dot ("*.*" matches every name, "*." those without an
// extension).
bool MatchesName(const std::string& pattern, const std::string& name) {
  if (Matches(pattern.c_str(), name.c_str())) return true;
  const bool endsInDot = !pattern.empty() && pattern.back() == '.';
  const bool endsInDotStar = pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0;
  // "*." fails on "readme" itself but matches "readme."; "a.txt" already has a dot and gets no
  // second try.
  return (endsInDot || endsInDotStar) && name.find('.') == std::string::npos &&
         Matches(pattern.c_str(), (name + ".").c_str());
}

bool Before(const WIN32_FIND_DATA& a, const WIN32_FIND_DATA& b) {
  const int folded = strcasecmp(a.cFileName, b.cFileName);
  // Names that differ only in case can coexist here, so strcmp breaks the tie and keeps the order
  // definite.
  return folded != 0 ? folded < 0 : strcmp(a.cFileName, b.cFileName) < 0;
}

}  // namespace

extern "C" HANDLE FindFirstFile(LPCSTR patternText, LPWIN32_FIND_DATA found) {
  if (!patternText || !found) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::string path = win::NativePath(patternText);
  const size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
  const int directoryFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryFd < 0) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : win::ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_unique<Search>();
  // closedir also closes the descriptor behind the listing, so it gets a duplicate and directoryFd
  // stays open for ReadEntryInfo.
  if (DIR* listing = fdopendir(dup(directoryFd))) {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      // A path ending in a slash leaves an empty pattern, which matches nothing. Names that would
      // not fit cFileName with their terminator are left out rather than cut.
      if (pattern.empty() || name.size() >= MAX_PATH || !MatchesName(pattern, name)) continue;
      win::detail::EntryInfo info;
      if (!win::detail::ReadEntryInfo(directoryFd, name.c_str(), &info)) continue;
      WIN32_FIND_DATA data{};
      data.dwFileAttributes = info.attributes;
      data.ftCreationTime = info.creation;
      data.ftLastAccessTime = info.lastAccess;
      data.ftLastWriteTime = info.lastWrite;
      // The 64-bit size is split in two halves: 5 GiB is 0x140000000, giving high 1 and low
      // 0x40000000.
      data.nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
      data.nFileSizeLow = static_cast<DWORD>(info.size & 0xFFFFFFFFu);
      memcpy(data.cFileName, name.c_str(), name.size() + 1);
      search->entries.push_back(data);
    }
    closedir(listing);
  }
  close(directoryFd);
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::sort(search->entries.begin(), search->entries.end(), Before);
  *found = search->entries[0];
  // Entry 0 has just been returned, so FindNextFile goes on with entry 1.
  search->next = 1;
  Search* handle = search.release();
  TheSearches().Add(handle);
  return handle;
}

extern "C" BOOL FindNextFile(HANDLE handle, LPWIN32_FIND_DATA found) {
  Search* search = TheSearches().Find(handle);
  if (!search || !found) {
    SetLastError(search ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *found = search->entries[search->next++];
  return TRUE;
}

extern "C" BOOL FindClose(HANDLE handle) {
  // The handle leaves the live set before its memory is freed, so closing it again fails here
  // instead of deleting twice.
  if (!TheSearches().Remove(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete static_cast<Search*>(handle);
  return TRUE;
}
