// CFile over the Windows layer's file handles.
#include <mfc/file.h>
#include <win/files.h>
#include <win/kernel.h>
#include <win/process.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Wraps one Windows file handle in an object whose failed reads, writes and seeks become
// CFileException throws. Open turns the mode and share bits into CreateFile arguments and stores
// the handle with the full path; the reading, seeking and length calls then work on that handle
// and put the stored path in their exceptions. m_hFile equal to INVALID_HANDLE_VALUE means closed,
// and that state decides whether Open may run and whether Close has anything to release. The
// static GetStatus, Rename and Remove work from names and need no open object.
IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

constexpr UINT kAccessMask = CFile::modeRead | CFile::modeWrite | CFile::modeReadWrite;
constexpr UINT kShareMask = 0x70;

DWORD AccessOf(UINT flags) {
  switch (flags & kAccessMask) {
    case CFile::modeRead:
      return GENERIC_READ;
    case CFile::modeWrite:
      return GENERIC_WRITE;
    case CFile::modeReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    // Reached when the bits match none of the three modes; Open refuses the full mask before it
    // calls this.
    default:
      return 0;
  }
}

DWORD ShareOf(UINT flags) {
  switch (flags & kShareMask) {
    case CFile::shareExclusive:
      return 0;
    case CFile::shareDenyWrite:
      return FILE_SHARE_READ;
    case CFile::shareDenyRead:
      return FILE_SHARE_WRITE;
    default:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;  // compatible, deny none
  }
}

// modeNoTruncate counts only beside modeCreate: modeCreate alone empties an existing file, both
// together keep its contents, and without modeCreate a missing file makes the open fail.
DWORD DispositionOf(UINT flags) {
  if (flags & CFile::modeCreate) return (flags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
  return OPEN_EXISTING;
}

// The full path of a name: relative names are taken from the current
// directory; "\" separators become "/".
std::string FullPath(LPCSTR name) {
  std::string path(name ? name : "");
  for (char& c : path)
    if (c == '\\') c = '/';
  // With the current directory /home/u, "a\b.txt" becomes "/home/u/a/b.txt"; "." and ".." parts
  // stay as they are.
  if (!path.empty() && path[0] != '/') {
    char cwd[PATH_MAX];
    if (GetCurrentDirectory(sizeof cwd, cwd) > 0) path = std::string(cwd) + "/" + path;
  }
  return path;
}

CTime TimeOf(const FILETIME& t) {
  // Integer division drops the part of a second, so 1,999,999,999 ns becomes second 1.
  return CTime(static_cast<time_t>(win::UnixNanosecondsFromFileTime(t) / 1000000000));
}

[[noreturn]] void ThrowLastError(const CString& name) {
  // Read the code before anything else, as a later system call may replace it.
  const DWORD error = GetLastError();
  AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(error)),
                        static_cast<LONG>(error), name);
}

}  // namespace

CFile::CFile() : m_hFile(INVALID_HANDLE_VALUE), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCSTR fileName, UINT openFlags) : CFile() {
  CFileException error;
  if (!Open(fileName, openFlags, &error))
    AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::~CFile() {
  // Abort is used because Close can throw, and an exception leaving a destructor ends the program.
  if (m_hFile != INVALID_HANDLE_VALUE && m_bCloseOnDelete) Abort();
}

BOOL CFile::Open(LPCSTR fileName, UINT openFlags, CFileException* error) {
  // Opening again would lose the handle already held, so an open object is refused along with an
  // empty name.
  if (m_hFile != INVALID_HANDLE_VALUE || !fileName || !*fileName ||
      (openFlags & kAccessMask) == kAccessMask) {
    if (error) {
      error->m_cause = CFileException::generic;
      error->m_lOsError = static_cast<LONG>(ERROR_INVALID_PARAMETER);
      error->m_strFileName = fileName;
    }
    return FALSE;
  }
  m_strFileName = FullPath(fileName).c_str();
  HANDLE h = CreateFile(fileName, AccessOf(openFlags), ShareOf(openFlags), nullptr, DispositionOf(openFlags),
                        FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (error) {
      const DWORD code = GetLastError();
      error->m_lOsError = static_cast<LONG>(code);
      error->m_cause = CFileException::OsErrorToException(static_cast<LONG>(code));
      error->m_strFileName = fileName;
    }
    m_strFileName.Empty();
    return FALSE;
  }
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

UINT CFile::Read(void* buffer, UINT count) {
  if (count == 0) return 0;
  DWORD read = 0;
  if (!ReadFile(m_hFile, buffer, count, &read, nullptr)) ThrowLastError(m_strFileName);
  // A short count is not an error: near the end of the file fewer bytes come back, and 0 at the
  // end itself.
  return read;
}

void CFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  DWORD written = 0;
  if (!WriteFile(m_hFile, buffer, count, &written, nullptr)) ThrowLastError(m_strFileName);
  // A call that succeeds but stores only part, say 60 of 100 bytes, counts as a full disk; -1 is
  // passed because there is no system error to report.
  if (written != count) AfxThrowFileException(CFileException::diskFull, -1, m_strFileName);
}

LONG CFile::Seek(LONG offset, UINT from) {
  const DWORD method = from == begin ? FILE_BEGIN : from == current ? FILE_CURRENT : FILE_END;
  // The mapping above gives FILE_END for an unknown origin, so such a value must be stopped here
  // before the pointer moves.
  if (from > end) AfxThrowFileException(CFileException::badSeek, -1, m_strFileName);
  const DWORD at = SetFilePointer(m_hFile, offset, nullptr, method);
  if (at == INVALID_SET_FILE_POINTER) ThrowLastError(m_strFileName);
  return static_cast<LONG>(at);
}

DWORD CFile::GetPosition() const {
  const DWORD at = SetFilePointer(m_hFile, 0, nullptr, FILE_CURRENT);
  if (at == INVALID_SET_FILE_POINTER) ThrowLastError(m_strFileName);
  return at;
}

DWORD CFile::GetLength() const {
  const DWORD size = GetFileSize(m_hFile, nullptr);
  // 0xFFFFFFFF can also be the low half of a real size, so only the last error tells failure from
  // success.
  if (size == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) ThrowLastError(m_strFileName);
  return size;
}

void CFile::SetLength(DWORD newLength) {
  // SetEndOfFile cuts or extends at the file pointer, so the pointer goes to the new length and
  // then back. Cutting to 200 bytes returns position 50 to 50 but leaves position 500 at 200.
  const DWORD at = GetPosition();
  Seek(static_cast<LONG>(newLength), begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError(m_strFileName);
  Seek(static_cast<LONG>(at < newLength ? at : newLength), begin);
}

void CFile::Flush() {
  if (m_hFile != INVALID_HANDLE_VALUE && !FlushFileBuffers(m_hFile)) ThrowLastError(m_strFileName);
}

void CFile::Close() {
  const bool ok = m_hFile == INVALID_HANDLE_VALUE || CloseHandle(m_hFile);
  // The code and the name are saved before the members are reset, so that the object already
  // counts as closed when the exception leaves, even if CloseHandle failed.
  const DWORD code = GetLastError();
  m_hFile = INVALID_HANDLE_VALUE;
  m_bCloseOnDelete = FALSE;
  const CString name = m_strFileName;
  m_strFileName.Empty();
  if (!ok)
    AfxThrowFileException(CFileException::OsErrorToException(static_cast<LONG>(code)),
                          static_cast<LONG>(code), name);
}

void CFile::Abort() {
  if (m_hFile != INVALID_HANDLE_VALUE) CloseHandle(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const {
  // FullPath has turned every backslash into "/", so one separator is enough to look for.
  const int slash = m_strFileName.ReverseFind('/');
  return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

BOOL CFile::GetStatus(CFileStatus& status) const {
  // Cleared first, so that a failed call leaves no values from an earlier one.
  status = CFileStatus{};
  if (m_hFile == INVALID_HANDLE_VALUE) return FALSE;
  FILETIME created{}, accessed{}, written{};
  if (!GetFileTime(m_hFile, &created, &accessed, &written)) return FALSE;
  status.m_ctime = TimeOf(created);
  status.m_atime = TimeOf(accessed);
  status.m_mtime = TimeOf(written);
  status.m_size = static_cast<LONG>(GetFileSize(m_hFile, nullptr));
  const DWORD attributes = GetFileAttributes(m_strFileName);
  // Only the low six bits are kept: the archive bit 0x20 survives, while FILE_ATTRIBUTE_NORMAL,
  // 0x80, becomes 0.
  status.m_attribute = attributes == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<BYTE>(attributes & 0x3F);
  std::snprintf(status.m_szFullName, sizeof status.m_szFullName, "%s", static_cast<LPCSTR>(m_strFileName));
  return TRUE;
}

BOOL CFile::GetStatus(LPCSTR fileName, CFileStatus& status) {
  status = CFileStatus{};
  // A status names one file: wildcards would make it a search.
  if (!fileName || !*fileName || std::strpbrk(fileName, "*?")) return FALSE;
  const std::string full = FullPath(fileName);
  // A path as long as the buffer is refused too, because the copy below also needs room for the
  // closing zero.
  if (full.size() >= sizeof status.m_szFullName) return FALSE;
  WIN32_FIND_DATA found;
  HANDLE search = FindFirstFile(fileName, &found);
  if (search == INVALID_HANDLE_VALUE) return FALSE;
  FindClose(search);
  status.m_ctime = TimeOf(found.ftCreationTime);
  status.m_atime = TimeOf(found.ftLastAccessTime);
  status.m_mtime = TimeOf(found.ftLastWriteTime);
  status.m_size = static_cast<LONG>(found.nFileSizeLow);
  status.m_attribute = static_cast<BYTE>(found.dwFileAttributes & 0x3F);
  std::memcpy(status.m_szFullName, full.c_str(), full.size() + 1);
  return TRUE;
}

void CFile::Rename(LPCSTR oldName, LPCSTR newName) {
  const std::string from = FullPath(oldName), to = FullPath(newName);
  // std::rename reports through errno, not GetLastError, hence the different throwing call.
  if (std::rename(from.c_str(), to.c_str()) != 0) CFileException::ThrowErrno(errno, oldName);
}

void CFile::Remove(LPCSTR fileName) {
  if (!DeleteFile(fileName)) ThrowLastError(fileName);
}
