// CFile, a file of the Windows layer opened with the class's mode and
// share flags, its status record, and CMemFile, a growable file in memory.
#pragma once

#include <mfc/exceptions.h>
#include <mfc/object.h>
#include <mfc/string.h>
#include <mfc/time.h>
#include <win/types.h>

struct CFileStatus {
  CTime m_ctime;
  CTime m_mtime;
  CTime m_atime;
  LONG m_size;
  BYTE m_attribute;
  BYTE m_padding;
  char m_szFullName[MAX_PATH];
};

class WINMFC_EXPORT CFile : public CObject {
  DECLARE_DYNAMIC(CFile)
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000
  };
  enum Attribute : BYTE {
    normal = 0x00,
    readOnly = 0x01,
    hidden = 0x02,
    system = 0x04,
    volume = 0x08,
    directory = 0x10,
    archive = 0x20
  };
  enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

  CFile();
  // Opens the file, throwing a CFileException on failure.
  CFile(LPCSTR fileName, UINT openFlags);
  ~CFile() override;

  // Opens the file; on failure returns FALSE and fills `error` when given.
  virtual BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr);
  // Reads up to `count` bytes; returns the number read (0 at the end).
  virtual UINT Read(void* buffer, UINT count);
  // Writes all `count` bytes or throws.
  virtual void Write(const void* buffer, UINT count);
  // Moves the position; returns the new one.
  virtual LONG Seek(LONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
  virtual DWORD GetPosition() const;
  virtual DWORD GetLength() const;
  virtual void SetLength(DWORD newLength);
  virtual void Flush();
  // Closes the file, throwing on failure.
  virtual void Close();
  // Closes the file and ignores any failure.
  virtual void Abort();
  // Status of the open file, or of a named file.
  BOOL GetStatus(CFileStatus& status) const;
  static BOOL GetStatus(LPCSTR fileName, CFileStatus& status);
  virtual CString GetFileName() const;
  virtual CString GetFilePath() const { return m_strFileName; }
  static void Rename(LPCSTR oldName, LPCSTR newName);
  static void Remove(LPCSTR fileName);

  HANDLE m_hFile;
  BOOL m_bCloseOnDelete;
  CString m_strFileName;
};

class WINMFC_EXPORT CMemFile : public CFile {
  DECLARE_DYNAMIC(CMemFile)
 public:
  // A file in memory growing by `growBytes` at a time.
  explicit CMemFile(UINT growBytes = 1024);
  // A file over the caller's buffer, growing (into memory of its own)
  // only when `growBytes` is not 0.
  CMemFile(BYTE* buffer, UINT size, UINT growBytes = 0);
  ~CMemFile() override;

  BOOL Open(LPCSTR fileName, UINT openFlags, CFileException* error = nullptr) override;
  UINT Read(void* buffer, UINT count) override;
  void Write(const void* buffer, UINT count) override;
  LONG Seek(LONG offset, UINT from) override;
  DWORD GetPosition() const override { return position_; }
  DWORD GetLength() const override { return length_; }
  void SetLength(DWORD newLength) override;
  void Flush() override {}
  void Close() override;
  void Abort() override { Close(); }
  CString GetFileName() const override { return CString(); }
  // Hands the memory over to the caller (free()) and empties the file.
  BYTE* Detach();

 private:
  void Grow(DWORD needed);

  BYTE* data_ = nullptr;
  DWORD length_ = 0;
  DWORD capacity_ = 0;
  DWORD position_ = 0;
  UINT grow_bytes_;
  bool owns_data_ = true;
};
