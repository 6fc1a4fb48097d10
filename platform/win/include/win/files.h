// Files of the Windows layer: handles with the Windows dispositions and
// share modes, reading, writing and seeking, attributes, directory search
// with case-blind patterns, and the OpenFile and SearchPath searches.
// Paths may use "\" as well as "/" as their separator. Searching for a file
// only looks at directories: it never opens, loads or runs what it finds.
#pragma once

#include <win/error_codes.h>
#include <win/types.h>
#include <win/wall_clock.h>
#include <winkernel/winkernel_export.h>

#include <string>

extern "C" {

struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  LPVOID lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;
// Asynchronous input and output; this layer has none (pass NULL).
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)))

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_ALL = 0x10000000;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// Opens or creates a file. The disposition decides what happens to an
// existing file: CREATE_NEW fails (ERROR_FILE_EXISTS), CREATE_ALWAYS
// truncates it and OPEN_ALWAYS opens it, both then setting
// ERROR_ALREADY_EXISTS; OPEN_EXISTING and TRUNCATE_EXISTING fail without one
// (ERROR_FILE_NOT_FOUND). An open whose access or share mode conflicts with
// a handle already open on the file fails with ERROR_SHARING_VIOLATION and
// changes nothing; between processes, an open that shares nothing excludes
// every other. FILE_FLAG_WRITE_THROUGH makes each write reach the disk
// before it returns. A directory cannot be opened (ERROR_ACCESS_DENIED).
// INVALID_HANDLE_VALUE on failure.
WINKERNEL_EXPORT HANDLE CreateFile(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                                   LPSECURITY_ATTRIBUTES security, DWORD creationDisposition,
                                   DWORD flagsAndAttributes, HANDLE templateFile);
// Reads up to `toRead` bytes; TRUE with 0 bytes read at the end of the file.
WINKERNEL_EXPORT BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD bytesRead,
                               LPOVERLAPPED overlapped);
// Writes every byte or fails.
WINKERNEL_EXPORT BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD bytesWritten,
                                LPOVERLAPPED overlapped);
// Moves the file pointer; without `distanceHigh` the distance is a signed
// 32-bit value. Returns the low 32 bits of the new position (the high ones in
// *distanceHigh), INVALID_SET_FILE_POINTER with ERROR_NEGATIVE_SEEK before
// the start.
WINKERNEL_EXPORT DWORD SetFilePointer(HANDLE file, LONG distance, LPLONG distanceHigh, DWORD moveMethod);
// Size of the file: low 32 bits returned, high ones in *sizeHigh.
WINKERNEL_EXPORT DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Ends the file at the file pointer.
WINKERNEL_EXPORT BOOL SetEndOfFile(HANDLE file);
WINKERNEL_EXPORT BOOL FlushFileBuffers(HANDLE file);
// Creation, last-access and last-write times (each may be NULL).
WINKERNEL_EXPORT BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess,
                                  LPFILETIME lastWrite);
// Sets the last-access and last-write times (the creation time cannot be set
// on this system and is ignored).
WINKERNEL_EXPORT BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                                  const FILETIME* lastWrite);
// Deletes a file (a symbolic link itself, never its target); fails with
// ERROR_SHARING_VIOLATION while a handle that does not share deletion is
// open on it.
WINKERNEL_EXPORT BOOL DeleteFile(LPCSTR fileName);
// A regular file is ARCHIVE, plus READONLY when it cannot be written; a
// directory is DIRECTORY, plus HIDDEN when its name starts with a dot; a
// symbolic link has its target's attributes (none when it dangles) plus
// REPARSE_POINT; anything else is SYSTEM. INVALID_FILE_ATTRIBUTES on failure.
WINKERNEL_EXPORT DWORD GetFileAttributes(LPCSTR fileName);

// One entry found by FindFirstFile or FindNextFile.
struct WIN32_FIND_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATA = WIN32_FIND_DATA*;

// Starts a search of the entries of a directory whose names match the
// pattern's last part without regard to case: "*" any run, "?" one
// character; a pattern ending in ".*" or "." also matches a name without a
// dot (so "*.*" matches every entry and "*." those without an extension).
// Entries come in name order without regard to case, "." and ".." included
// when they match. INVALID_HANDLE_VALUE
// with ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND when
// the directory does not exist.
WINKERNEL_EXPORT HANDLE FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA found);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last.
WINKERNEL_EXPORT BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATA found);
WINKERNEL_EXPORT BOOL FindClose(HANDLE search);

using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;
constexpr int OFS_MAXPATHNAME = 128;
// What OpenFile reports: the error code and the full path found.
struct OFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  WORD Reserved1;
  WORD Reserved2;
  CHAR szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_EXIST = 0x4000;

// The existence test (OF_EXIST, the only mode of this layer): a name with a
// directory is looked at there; a bare name is searched, without regard to
// case, in the current directory, the program's directory, the system
// directory, the Windows directory and the directories of PATH. Returns 1
// with the full path in szPathName, or HFILE_ERROR with nErrCode set.
WINKERNEL_EXPORT HFILE OpenFile(LPCSTR fileName, LPOFSTRUCT info, UINT style);
// Searches `fileName` (with `extension` added when it has none) in the
// ";"-separated directories of `path`, or without a path in the directories
// OpenFile searches. Returns the length of the full path written, or the
// size needed with the terminator when the buffer is too small; 0
// (ERROR_FILE_NOT_FOUND) when not found. `filePart` gets the name's place in
// the buffer.
WINKERNEL_EXPORT DWORD SearchPath(LPCSTR path, LPCSTR fileName, LPCSTR extension, DWORD bufferLength,
                                  LPSTR buffer, LPSTR* filePart);
// "<Windows directory>/system"; returns the length, or the size needed.
WINKERNEL_EXPORT UINT GetSystemDirectory(LPSTR buffer, UINT size);

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOALIGNMENTFAULTEXCEPT = 0x0004;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
// Sets the process's error mode and returns the previous one. This layer
// shows no system error boxes, so the mode is only kept.
WINKERNEL_EXPORT UINT SetErrorMode(UINT mode);

}  // extern "C"

namespace win {

// The path with every "\" turned into "/".
WINKERNEL_EXPORT std::string NativePath(LPCSTR path);

// The entry of `directory` named `name` without regard to case: the exact
// name when it exists, else the first matching entry in name order; empty
// when there is none.
WINKERNEL_EXPORT std::string FindNameIgnoringCase(const std::string& directory, const std::string& name);

}  // namespace win
