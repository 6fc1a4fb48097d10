// CString.
#include <mfc/string.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "resource_module.h"
#include "windows_format.h"

namespace {

// Implements CString over a std::string. Constructors, assignments and comparisons take null text
// as empty, positions out of range are clamped or refused, and searches give -1 when nothing
// matches. The substring methods meet in Mid, and both forms of Format meet in FormatV. Text is
// treated as single bytes, with case and space rules for ASCII only, whatever the locale.
// GetBuffer lends out the storage, and ReleaseBuffer then sets the length to what was written.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
// Bytes outside A to Z, those from 128 up included, come back unchanged.
unsigned char Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

CString::CString(LPCSTR text) : text_(text ? text : "") {}
CString::CString(LPCSTR text, int length) {
  // strnlen stops at a terminator, so "ab" with length 10 gives two characters, and unterminated
  // text is read no further than length.
  if (text && length > 0) text_.assign(text, strnlen(text, static_cast<size_t>(length)));
}
CString::CString(char ch, int repeat) {
  if (repeat > 0) text_.assign(static_cast<size_t>(repeat), ch);
}

CString& CString::operator=(LPCSTR text) {
  if (!text) {
    text_.clear();
  } else {
    std::string copy(text);  // `text` may point into this string
    text_.swap(copy);
  }
  return *this;
}
CString& CString::operator=(char ch) {
  text_.assign(1, ch);
  return *this;
}
CString& CString::operator+=(const CString& other) {
  text_ += other.text_;
  return *this;
}
CString& CString::operator+=(LPCSTR text) {
  // Copied first, as the text may point into this string, whose storage can move while it grows.
  if (text) text_ += std::string(text);
  return *this;
}
CString& CString::operator+=(char ch) {
  text_ += ch;
  return *this;
}

// Swapping with a fresh string also lets go of the memory, which clear() need not do.
void CString::Empty() { std::string().swap(text_); }

char CString::GetAt(int index) const {
  return index >= 0 && index < GetLength() ? text_[static_cast<size_t>(index)] : '\0';
}
void CString::SetAt(int index, char ch) {
  if (index >= 0 && index < GetLength()) text_[static_cast<size_t>(index)] = ch;
}

// The padding with NULs counts towards the length until ReleaseBuffer: "abc" after GetBuffer(10)
// has length 10, and ReleaseBuffer(-1) brings it back to 3. The pointer holds only until the
// string next changes its storage.
LPSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) text_.resize(static_cast<size_t>(minLength), '\0');
  return text_.data();
}
LPSTR CString::GetBufferSetLength(int length) {
  text_.resize(static_cast<size_t>(std::max(length, 0)), '\0');
  return text_.data();
}
// A negative length means up to the first NUL. The result is capped at the current size, so this
// can shorten the string but not extend it.
void CString::ReleaseBuffer(int newLength) {
  size_t length = newLength < 0 ? strnlen(text_.data(), text_.size()) : static_cast<size_t>(newLength);
  text_.resize(std::min(length, text_.size()));
}

CString CString::Left(int count) const { return Mid(0, count); }
CString CString::Mid(int first) const { return Mid(first, GetLength()); }
CString CString::Mid(int first, int count) const {
  // The start is clamped first because the limit for count depends on it. On "hello", Mid(3, 10)
  // cuts count to 2 and gives "lo", and Mid(9, 1) gives "".
  first = std::clamp(first, 0, GetLength());
  count = std::clamp(count, 0, GetLength() - first);
  CString out;
  out.text_ = text_.substr(static_cast<size_t>(first), static_cast<size_t>(count));
  return out;
}
CString CString::Right(int count) const {
  count = std::clamp(count, 0, GetLength());
  return Mid(GetLength() - count, count);
}
CString CString::SpanIncluding(LPCSTR set) const {
  return Left(static_cast<int>(std::strspn(text_.c_str(), set ? set : "")));
}
CString CString::SpanExcluding(LPCSTR set) const {
  return Left(static_cast<int>(std::strcspn(text_.c_str(), set ? set : "")));
}

int CString::Find(char ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  const size_t at = text_.find(ch, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}
int CString::Find(LPCSTR sub, int start) const {
  // Unlike the character form, this accepts a start equal to the length, where an empty sub still
  // matches.
  if (!sub || start < 0 || start > GetLength()) return -1;
  const size_t at = text_.find(sub, static_cast<size_t>(start));
  return at == std::string::npos ? -1 : static_cast<int>(at);
}
int CString::ReverseFind(char ch) const {
  const size_t at = text_.rfind(ch);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}
int CString::FindOneOf(LPCSTR set) const {
  if (!set || !*set) return -1;
  const size_t at = text_.find_first_of(set);
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Insert(int index, char ch) {
  // An index outside the string inserts at the nearer end.
  text_.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), 1, ch);
  return GetLength();
}
int CString::Insert(int index, LPCSTR text) {
  if (text) text_.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), std::string(text));
  return GetLength();
}
int CString::Delete(int index, int count) {
  if (index >= 0 && index < GetLength() && count > 0)
    text_.erase(static_cast<size_t>(index), static_cast<size_t>(count));
  return GetLength();
}
int CString::Replace(char oldCh, char newCh) {
  int n = 0;
  for (char& c : text_)
    if (c == oldCh) c = newCh, ++n;
  return n;
}
// Replaced text is not searched again, because the result is built in a separate string: "a" to
// "aa" in "aba" gives "aabaa" and returns 2. An empty oldText would match everywhere without
// advancing, so it is refused.
int CString::Replace(LPCSTR oldText, LPCSTR newText) {
  if (!oldText || !*oldText) return 0;
  const std::string from(oldText), to(newText ? newText : "");
  std::string out;
  int n = 0;
  size_t pos = 0;
  for (size_t at; (at = text_.find(from, pos)) != std::string::npos; pos = at + from.size(), ++n)
    out.append(text_, pos, at - pos).append(to);
  if (n) text_ = out.append(text_, pos, std::string::npos);
  return n;
}
int CString::Remove(char ch) {
  const size_t before = text_.size();
  text_.erase(std::remove(text_.begin(), text_.end(), ch), text_.end());
  return static_cast<int>(before - text_.size());
}

void CString::TrimLeft() {
  size_t i = 0;
  while (i < text_.size() && IsSpace(text_[i])) ++i;
  text_.erase(0, i);
}
void CString::TrimLeft(char target) {
  size_t i = 0;
  while (i < text_.size() && text_[i] == target) ++i;
  text_.erase(0, i);
}
void CString::TrimRight() {
  while (!text_.empty() && IsSpace(text_.back())) text_.pop_back();
}
void CString::TrimRight(char target) {
  while (!text_.empty() && text_.back() == target) text_.pop_back();
}
void CString::MakeUpper() {
  for (char& c : text_) c = static_cast<char>(Upper(static_cast<unsigned char>(c)));
}
void CString::MakeLower() {
  for (char& c : text_) c = static_cast<char>(Lower(static_cast<unsigned char>(c)));
}
void CString::MakeReverse() { std::reverse(text_.begin(), text_.end()); }

int CString::Compare(LPCSTR other) const { return Sign(std::strcmp(text_.c_str(), other ? other : "")); }
int CString::CompareNoCase(LPCSTR other) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(text_.c_str());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
  for (;; ++a, ++b) {
    const int d = Lower(*a) - Lower(*b);
    // This also ends the loop when one string is shorter: its NUL differs from the other's byte,
    // and if both end together d is 0.
    if (d || !*a) return Sign(d);
  }
}

void CString::FormatV(LPCSTR format, va_list args) {
  const std::string translated = mfc_detail::TranslateWindowsFormat(format);
  va_list measure;
  // A va_list can be walked only once, so measuring uses a copy and leaves args for the writing
  // pass.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, translated.c_str(), measure);
  va_end(measure);
  // A negative length reports a formatting error, and the string becomes empty.
  if (length < 0) {
    text_.clear();
    return;
  }
  // The extra byte holds the terminator. A separate buffer is needed because an argument may be
  // this string's own text, which must stay readable until formatting is done.
  std::vector<char> out(static_cast<size_t>(length) + 1);
  std::vsnprintf(out.data(), out.size(), translated.c_str(), args);
  text_.assign(out.data(), static_cast<size_t>(length));
}
void CString::Format(LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}
void CString::Format(UINT formatId, ...) {
  CString format;
  // If the resource is absent or empty, the string keeps its old text.
  if (!format.LoadString(formatId)) return;
  va_list args;
  va_start(args, formatId);
  FormatV(format, args);
  va_end(args);
}

BOOL CString::LoadString(UINT id) {
  const char* text = win::FindString(mfc_detail::ResourceModule(), id);
  // An empty resource string counts as not found.
  if (!text || !*text) return FALSE;
  *this = text;
  return TRUE;
}

CString operator+(const CString& a, const CString& b) {
  CString out(a);
  out += b;
  return out;
}
CString operator+(const CString& a, LPCSTR b) {
  CString out(a);
  out += b;
  return out;
}
// Builds on a copy of the left operand, so neither operand changes, and a null one adds nothing.
CString operator+(LPCSTR a, const CString& b) {
  CString out(a);
  out += b;
  return out;
}
CString operator+(const CString& a, char b) {
  CString out(a);
  out += b;
  return out;
}
CString operator+(char a, const CString& b) {
  CString out(a);
  out += b;
  return out;
}
