// CArchive: buffered reading or writing of binary data and strings over a
// CFile. A read past the end of the file throws CArchiveException
// endOfFile; writing to a loading archive throws readOnly, reading from a
// storing one writeOnly.
#pragma once

#include <mfc/exceptions.h>
#include <mfc/file.h>
#include <mfc/string.h>

#include <vector>

class WINMFC_EXPORT CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* file, UINT mode, int bufferSize = 4096, void* buffer = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (mode_ & load) != 0; }
  BOOL IsStoring() const { return (mode_ & load) == 0; }
  CFile* GetFile() const { return file_; }

  // Reads up to `count` bytes; returns the number read, fewer at the end.
  UINT Read(void* buffer, UINT count);
  void Write(const void* buffer, UINT count);
  // Writes a text without its terminator.
  void WriteString(LPCSTR text);
  // Reads one line, without its CR LF or LF; FALSE at the end of the file.
  BOOL ReadString(CString& line);
  // Writes what is buffered to the file.
  void Flush();
  // Flushes and detaches from the file, which stays open.
  void Close();
  // Detaches without flushing.
  void Abort();

  CArchive& operator<<(BYTE v) { return Put(&v, sizeof v); }
  CArchive& operator<<(WORD v) { return Put(&v, sizeof v); }
  CArchive& operator<<(LONG v) { return Put(&v, sizeof v); }
  CArchive& operator<<(DWORD v) { return Put(&v, sizeof v); }
  CArchive& operator<<(float v) { return Put(&v, sizeof v); }
  CArchive& operator<<(double v) { return Put(&v, sizeof v); }
  CArchive& operator<<(const CString& s);
  CArchive& operator>>(BYTE& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(WORD& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(LONG& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(DWORD& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(float& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(double& v) { return Get(&v, sizeof v); }
  CArchive& operator>>(CString& s);

 private:
  CArchive& Put(const void* data, UINT count);
  CArchive& Get(void* data, UINT count);
  bool Fill();

  CFile* file_;
  UINT mode_;
  std::vector<BYTE> buffer_;
  UINT begin_ = 0;  // next byte to read
  UINT end_ = 0;    // bytes held (read) or written (store)
  bool closed_ = false;
};
