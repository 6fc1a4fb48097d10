// The exception classes, the AfxThrow calls and the CATCH block scopes.
#include <mfc/exceptions.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Defines exceptions that are thrown as pointers, their message texts, and the mapping from system
// errors to causes. The AfxThrow functions create them, and a catcher disposes of them through
// Delete. Inside a CATCH block a CatchScope owns the caught exception instead: scopes form a stack
// per thread, Delete leaves alone what a scope holds, and the scope's destructor frees it.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)

namespace {

// Head of this thread's chain of active scopes, linked through outer_; null outside any CATCH
// block.
thread_local mfc_detail::CatchScope* t_innermost_scope = nullptr;

// Too long a text is cut to size - 1 characters, always terminated, and still returns TRUE. The
// help context is set to 0 even when there is no buffer.
BOOL CopyMessage(LPCSTR text, LPSTR buffer, UINT size, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  if (!buffer || size == 0) return FALSE;
  std::snprintf(buffer, size, "%s", text);
  return TRUE;
}

// The cause is the index, so the order must match the cause values of CFileException. There are 15
// texts, so causes 0 to 14 have their own and 15 or -1 gets the unspecified one.
LPCSTR FileCauseText(int cause) {
  static const char* const texts[] = {
      "No error occurred.",
      "An unspecified error occurred.",
      "The file could not be located.",
      "All or part of the path is invalid.",
      "The permitted number of open files was exceeded.",
      "The file could not be accessed.",
      "There was an attempt to use an invalid file handle.",
      "The current working directory cannot be removed.",
      "There are no more directory entries.",
      "There was an error trying to set the file pointer.",
      "There was a hardware error.",
      "The file is in use by another process.",
      "There was an attempt to lock a region that was already locked.",
      "The disk is full.",
      "The end of the file was reached.",
  };
  return cause >= 0 && cause < static_cast<int>(sizeof texts / sizeof texts[0]) ? texts[cause] : texts[1];
}

}  // namespace

void CException::Delete() {
  if (mfc_detail::CatchScope::Holds(this)) return;  // the CATCH block deletes it
  // Exceptions made without auto-delete, such as the static memory exception, survive this call,
  // so a handler can call Delete on whatever it caught.
  if (m_bAutoDelete) delete this;
}

// The base class has no text: the buffer becomes an empty string and FALSE says so.
BOOL CException::GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext) {
  if (helpContext) *helpContext = 0;
  if (buffer && size) buffer[0] = '\0';
  return FALSE;
}

BOOL CFileException::GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext) {
  return CopyMessage(FileCauseText(m_cause), buffer, size, helpContext);
}

BOOL CArchiveException::GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext) {
  static const char* const texts[] = {"No error occurred.",
                                      "An unspecified error occurred.",
                                      "Tried to write to an archive opened for loading.",
                                      "The end of the file was reached.",
                                      "Tried to read from an archive opened for storing.",
                                      "The file has an invalid format.",
                                      "The file holds an unexpected object.",
                                      "The file holds an object with an unexpected version."};
  const int n = static_cast<int>(sizeof texts / sizeof texts[0]);
  // A cause outside the table gets the unspecified error text.
  return CopyMessage(texts[m_cause >= 0 && m_cause < n ? m_cause : 1], buffer, size, helpContext);
}

// Several system codes can share a cause, as 39 and 112 both give diskFull, so the cause cannot be
// turned back into the code. Codes not listed become generic.
int CFileException::OsErrorToException(LONG osError) {
  switch (osError) {
    case 0:
      return none;
    case 2:
      return fileNotFound;  // ERROR_FILE_NOT_FOUND
    case 3:
      return badPath;  // ERROR_PATH_NOT_FOUND
    case 4:
      return tooManyOpenFiles;  // ERROR_TOO_MANY_OPEN_FILES
    case 5:
      return accessDenied;  // ERROR_ACCESS_DENIED
    case 6:
      return invalidFile;  // ERROR_INVALID_HANDLE
    case 16:
      return removeCurrentDir;  // ERROR_CURRENT_DIRECTORY
    case 18:
      return directoryFull;  // ERROR_NO_MORE_FILES
    case 25:
      return badSeek;  // ERROR_SEEK
    case 29:
    case 30:
    case 31:
      return hardIO;
    case 32:
      return sharingViolation;  // ERROR_SHARING_VIOLATION
    case 33:
      return lockViolation;  // ERROR_LOCK_VIOLATION
    case 38:
      return endOfFile;  // ERROR_HANDLE_EOF
    case 39:
    case 112:
      return diskFull;
    case 80:
    case 183:
      return accessDenied;  // file exists
    case 123:
    case 161:
      return badPath;
    default:
      return generic;
  }
}

// The counterpart for errno values. An existing file gives accessDenied here too, matching codes
// 80 and 183 above, so callers see the same cause from either source.
int CFileException::ErrnoToException(int errnoValue) {
  switch (errnoValue) {
    case 0:
      return none;
    case ENOENT:
      return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return badPath;
    case EMFILE:
    case ENFILE:
      return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case EROFS:
      return accessDenied;
    case EBADF:
      return invalidFile;
    case ESPIPE:
    case EINVAL:
      return badSeek;
    case EIO:
      return hardIO;
    case EBUSY:
    case ETXTBSY:
      return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return diskFull;
    default:
      return generic;
  }
}

// Returns normally for 0, so it can be called straight after an operation with its error code.
void CFileException::ThrowOsError(LONG osError, LPCSTR fileName) {
  if (osError != 0) AfxThrowFileException(OsErrorToException(osError), osError, fileName);
}

void CFileException::ThrowErrno(int errnoValue, LPCSTR fileName) {
  // The errno value is stored where ThrowOsError puts a system code, so the number alone does not
  // tell which of the two it is.
  if (errnoValue != 0) AfxThrowFileException(ErrnoToException(errnoValue), errnoValue, fileName);
}

void AfxThrowMemoryException() {
  // One exception that is never deleted: making one could fail too.
  static CMemoryException out_of_memory(FALSE);
  // Shared by all threads, so handlers must not store anything of their own in it.
  throw &out_of_memory;
}
// The exception lives on the heap and belongs to whoever catches it, who must call Delete or
// rethrow it.
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowFileException(int cause, LONG osError, LPCSTR fileName) {
  throw new CFileException(cause, osError, fileName);
}
void AfxThrowArchiveException(int cause, LPCSTR fileName) { throw new CArchiveException(cause, fileName); }

namespace mfc_detail {

// Scopes must end in the reverse order of their creation, as local variables do, because the
// destructor puts outer_ back as the head.
CatchScope::CatchScope(CException* caught) : caught_(caught), outer_(t_innermost_scope) {
  t_innermost_scope = this;
}

CatchScope::~CatchScope() {
  // Unlinked before the delete, so the chain never holds a scope whose exception is gone.
  t_innermost_scope = outer_;
  if (caught_ && caught_->m_bAutoDelete) delete caught_;
}

// Walks outwards from the innermost scope. With A caught outside and B inside, Holds(A) passes B
// and finds A, so a nested handler cannot delete the outer exception early.
bool CatchScope::Holds(const CException* e) {
  for (const CatchScope* s = t_innermost_scope; s; s = s->outer_)
    if (s->caught_ == e) return true;
  return false;
}

}  // namespace mfc_detail
