// What the file services share: the Windows attributes and times of a
// directory entry, and the closing of file handles for CloseHandle.
#pragma once

#include <win/files.h>

#include <string>

namespace win::detail {

// Attributes, times and size of the entry `name` of the directory open as
// `directoryFd` (AT_FDCWD for a path); false with errno set when it is
// missing.
struct EntryInfo {
  DWORD attributes = 0;
  FILETIME creation{}, lastAccess{}, lastWrite{};
  uint64_t size = 0;
};
bool ReadEntryInfo(int directoryFd, const char* name, EntryInfo* info);

// The last part of a path ("" for "/").
std::string LastPart(const std::string& path);

// Closes a file handle; false when `handle` is none.
bool CloseFileHandle(HANDLE handle);

}  // namespace win::detail
