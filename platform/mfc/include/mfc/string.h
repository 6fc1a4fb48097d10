// CString: a growable text of 8-bit bytes; bytes 0x80-0xFF are kept as
// they are and compared as unsigned values.
#pragma once

#include <win/types.h>
#include <winmfc/winmfc_export.h>

#include <cstdarg>
#include <string>

class WINMFC_EXPORT CString {
 public:
  CString() = default;
  CString(const CString& other) = default;
  CString(CString&& other) noexcept = default;
  CString(LPCSTR text);  // NOLINT: converts like the Windows class
  CString(LPCSTR text, int length);
  CString(char ch, int repeat = 1);
  ~CString() = default;

  CString& operator=(const CString& other) = default;
  CString& operator=(CString&& other) noexcept = default;
  CString& operator=(LPCSTR text);
  CString& operator=(char ch);
  CString& operator+=(const CString& other);
  CString& operator+=(LPCSTR text);
  CString& operator+=(char ch);

  // Number of bytes, not counting the terminating zero.
  int GetLength() const { return static_cast<int>(text_.size()); }
  BOOL IsEmpty() const { return text_.empty(); }
  // Makes the text empty and releases its storage.
  void Empty();
  // Byte at `index`; 0 outside the text.
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  // Replaces the byte at `index`; ignored outside the text.
  void SetAt(int index, char ch);
  operator LPCSTR() const { return text_.c_str(); }

  // A writable buffer of at least `minLength` bytes plus the terminator,
  // holding the current text; ReleaseBuffer ends the writing.
  LPSTR GetBuffer(int minLength);
  // GetBuffer, with the length set to exactly `length`.
  LPSTR GetBufferSetLength(int length);
  // Takes the buffer's text up to `newLength` bytes, or up to its first
  // zero byte when `newLength` is -1.
  void ReleaseBuffer(int newLength = -1);

  CString Left(int count) const;
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Right(int count) const;
  // Leading bytes that are all in `set`, or none of which are in `set`.
  CString SpanIncluding(LPCSTR set) const;
  CString SpanExcluding(LPCSTR set) const;

  // Index of the first occurrence at or after `start`, -1 when absent.
  int Find(char ch) const { return Find(ch, 0); }
  int Find(char ch, int start) const;
  int Find(LPCSTR sub) const { return Find(sub, 0); }
  int Find(LPCSTR sub, int start) const;
  // Index of the last occurrence of `ch`, -1 when absent.
  int ReverseFind(char ch) const;
  // Index of the first byte that is in `set`, -1 when none.
  int FindOneOf(LPCSTR set) const;

  // Inserts at `index` (clamped to the text); returns the new length.
  int Insert(int index, char ch);
  int Insert(int index, LPCSTR text);
  // Deletes `count` bytes from `index`; returns the new length.
  int Delete(int index, int count = 1);
  // Replaces every occurrence; returns the number replaced.
  int Replace(char oldCh, char newCh);
  int Replace(LPCSTR oldText, LPCSTR newText);
  // Removes every occurrence of `ch`; returns the number removed.
  int Remove(char ch);

  // Removes leading or trailing white space (space, tab, CR, LF, VT, FF),
  // or the given byte.
  void TrimLeft();
  void TrimLeft(char target);
  void TrimRight();
  void TrimRight(char target);
  // Letter case of the ASCII letters; other bytes are unchanged.
  void MakeUpper();
  void MakeLower();
  void MakeReverse();

  // <0, 0 or >0 as strcmp, bytes compared unsigned.
  int Compare(LPCSTR other) const;
  // Compare, with ASCII letters compared without case.
  int CompareNoCase(LPCSTR other) const;
  int Collate(LPCSTR other) const { return Compare(other); }

  // printf formatting with the Windows rules: "l" means 32 bits, "I64"
  // 64 bits, and the result has no length limit.
  void Format(LPCSTR format, ...);
  void FormatV(LPCSTR format, va_list args);
  // Format with the format text taken from the string table.
  void Format(UINT formatId, ...);
  // The text of string `id` from the resource module; FALSE (text
  // unchanged) when it has none.
  BOOL LoadString(UINT id);

 private:
  std::string text_;
};

WINMFC_EXPORT CString operator+(const CString& a, const CString& b);
WINMFC_EXPORT CString operator+(const CString& a, LPCSTR b);
WINMFC_EXPORT CString operator+(LPCSTR a, const CString& b);
WINMFC_EXPORT CString operator+(const CString& a, char b);
WINMFC_EXPORT CString operator+(char a, const CString& b);

inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator==(const CString& a, LPCSTR b) { return a.Compare(b) == 0; }
inline bool operator==(LPCSTR a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator!=(const CString& a, LPCSTR b) { return a.Compare(b) != 0; }
inline bool operator!=(LPCSTR a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator<(const CString& a, LPCSTR b) { return a.Compare(b) < 0; }
inline bool operator<(LPCSTR a, const CString& b) { return b.Compare(a) > 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator>(const CString& a, LPCSTR b) { return a.Compare(b) > 0; }
inline bool operator>(LPCSTR a, const CString& b) { return b.Compare(a) < 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator<=(const CString& a, LPCSTR b) { return a.Compare(b) <= 0; }
inline bool operator<=(LPCSTR a, const CString& b) { return b.Compare(a) >= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
inline bool operator>=(const CString& a, LPCSTR b) { return a.Compare(b) >= 0; }
inline bool operator>=(LPCSTR a, const CString& b) { return b.Compare(a) <= 0; }
