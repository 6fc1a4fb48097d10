// The exception classes, the AfxThrow calls and the TRY/CATCH macros.
// Exceptions are thrown as pointers to heap objects; a CATCH block deletes
// the one it caught when it ends, unless the block throws it on.
#pragma once

#include <mfc/object.h>
#include <mfc/string.h>

class WINMFC_EXPORT CException : public CObject {
  DECLARE_DYNAMIC(CException)
 public:
  explicit CException(BOOL autoDelete = TRUE) : m_bAutoDelete(autoDelete) {}
  // Deletes a heap exception; an exception a CATCH block holds is deleted
  // when that block ends instead.
  void Delete();
  // A text for the exception; FALSE when there is none.
  virtual BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr);

  BOOL m_bAutoDelete;
};

class WINMFC_EXPORT CMemoryException : public CException {
  DECLARE_DYNAMIC(CMemoryException)
 public:
  using CException::CException;
};

class WINMFC_EXPORT CNotSupportedException : public CException {
  DECLARE_DYNAMIC(CNotSupportedException)
 public:
  using CException::CException;
};

class WINMFC_EXPORT CResourceException : public CException {
  DECLARE_DYNAMIC(CResourceException)
 public:
  using CException::CException;
};

class WINMFC_EXPORT CUserException : public CException {
  DECLARE_DYNAMIC(CUserException)
 public:
  using CException::CException;
};

class WINMFC_EXPORT CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
 public:
  enum {
    none,
    generic,
    fileNotFound,
    badPath,
    tooManyOpenFiles,
    accessDenied,
    invalidFile,
    removeCurrentDir,
    directoryFull,
    badSeek,
    hardIO,
    sharingViolation,
    lockViolation,
    diskFull,
    endOfFile
  };
  explicit CFileException(int cause = none, LONG osError = -1, LPCSTR fileName = nullptr)
      : m_cause(cause), m_lOsError(osError), m_strFileName(fileName ? fileName : "") {}
  BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) override;
  // The cause that a Windows error code or an errno value stands for.
  static int OsErrorToException(LONG osError);
  static int ErrnoToException(int errnoValue);
  static void ThrowOsError(LONG osError, LPCSTR fileName = nullptr);
  static void ThrowErrno(int errnoValue, LPCSTR fileName = nullptr);

  int m_cause;
  LONG m_lOsError;
  CString m_strFileName;
};

class WINMFC_EXPORT CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
 public:
  enum { none, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
  explicit CArchiveException(int cause = none, LPCSTR fileName = nullptr)
      : m_cause(cause), m_strFileName(fileName ? fileName : "") {}
  BOOL GetErrorMessage(LPSTR buffer, UINT size, UINT* helpContext = nullptr) override;

  int m_cause;
  CString m_strFileName;
};

[[noreturn]] WINMFC_EXPORT void AfxThrowMemoryException();
[[noreturn]] WINMFC_EXPORT void AfxThrowNotSupportedException();
[[noreturn]] WINMFC_EXPORT void AfxThrowUserException();
[[noreturn]] WINMFC_EXPORT void AfxThrowResourceException();
[[noreturn]] WINMFC_EXPORT void AfxThrowFileException(int cause, LONG osError = -1,
                                                      LPCSTR fileName = nullptr);
[[noreturn]] WINMFC_EXPORT void AfxThrowArchiveException(int cause, LPCSTR fileName = nullptr);

namespace mfc_detail {

// Holds the exception of one CATCH block and deletes it when the block ends.
class WINMFC_EXPORT CatchScope {
 public:
  explicit CatchScope(CException* caught);
  ~CatchScope();
  CatchScope(const CatchScope&) = delete;
  CatchScope& operator=(const CatchScope&) = delete;
  // The block throws its exception on: it must outlive the block.
  void Release() { caught_ = nullptr; }
  // Whether this block or an enclosing one holds `e`.
  static bool Holds(const CException* e);

 private:
  CException* caught_;
  CatchScope* outer_;
};

}  // namespace mfc_detail

#define TRY try
#define CATCH(class_name, e) \
  catch (class_name * e) {   \
    ::mfc_detail::CatchScope mfc_catch_scope_(e);
#define AND_CATCH(class_name, e) \
  }                              \
  catch (class_name * e) {       \
    ::mfc_detail::CatchScope mfc_catch_scope_(e);
#define END_CATCH }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) AND_CATCH(CException, e)
#define END_CATCH_ALL }
#define THROW(e) throw e
#define THROW_LAST()            \
  do {                          \
    mfc_catch_scope_.Release(); \
    throw;                      \
  } while (0)
