// The line object's text operations.
#include <codepad/string_ex.h>

#include <algorithm>

using codepad::IsBlank;
using codepad::IsSeparator;

namespace {

constexpr char kCr = '\r';

// Length without the carriage return of an ended line.
int BodyLength(CStringEx& line) { return line.m_Text.GetLength() - line.IsEnded(); }

}  // namespace

CStringEx::~CStringEx() = default;

// The result is exactly 1 or 0, and callers subtract it from the length to leave out the carriage
// return.
int CStringEx::IsEnded() {
  int n = m_Text.GetLength();
  return n > 0 && m_Text.GetAt(n - 1) == kCr ? 1 : 0;
}

void CStringEx::EnsureEnded() {
  if (!IsEnded()) m_Text += kCr;
}

void CStringEx::EnsureMinimumLength(int n) {
  int body = BodyLength(*this);
  if (body >= n) return;
  // The spaces go in before the carriage return, so an ended line stays ended.
  m_Text.Insert(body, CString(' ', n - body));
}

int CStringEx::GetVisibleLength() {
  int n = BodyLength(*this);
  const char* t = m_Text;
  while (n > 0 && IsBlank(t[n - 1])) --n;
  return n;
}

int CStringEx::GetFirstWordLength() {
  int body = BodyLength(*this);
  if (body == 0) return 0;
  const char* t = m_Text;
  int i = 0;
  while (i < body && IsBlank(t[i])) ++i;
  while (i < body && !IsSeparator(t[i])) ++i;
  if (i >= body) return body;
  // A line starting with a separator gives 1, so the result is 0 only when the body is empty.
  return i == 0 ? 1 : i;
}

void CStringEx::InsertChar(int pos, char c) {
  pos = std::clamp(pos, 0, m_Text.GetLength());
  m_Text.Insert(pos, c);
}

void CStringEx::RemoveChar(int pos, int count, int keepEnd) {
  int n = m_Text.GetLength();
  if (pos < 0 || pos >= n || count <= 0) return;
  // With keepEnd the carriage return is out of reach. From "abc" and its return, removing 10
  // characters at position 1 takes 2 and leaves "a" and the return.
  int limit = keepEnd && IsEnded() ? n - 1 : n;
  count = std::min(count, limit - pos);
  if (count > 0) m_Text.Delete(pos, count);
}

// Moves text from the front of this line to the very end of the other. By word it takes leading
// blanks, the word and the separator after it, or a leading minus with the character that follows.
int CStringEx::TransferStart(CStringEx& to, int word) {
  int n = m_Text.GetLength();
  if (n == 0) return 0;
  int count = 1;
  if (word) {
    const char* t = m_Text;
    int body = BodyLength(*this);
    if (t[0] == '-') {
      count = std::min(2, n);
    } else {
      int i = 0;
      while (i < body && IsBlank(t[i])) ++i;
      while (i < body && !IsSeparator(t[i])) ++i;
      count = i < body ? i + 1 : body;
      // An empty body still gives up its carriage return, so a successful call always shortens the
      // line.
      if (count == 0) count = 1;
    }
  }
  to.m_Text += m_Text.Left(count);
  m_Text.Delete(0, count);
  return 1;
}

int CStringEx::TransferEnd(CStringEx& to, int word) {
  int n = m_Text.GetLength();
  if (n == 0) return 0;
  int count = 1;
  if (word) {
    const char* t = m_Text;
    int body = BodyLength(*this);
    int trailing = 0;
    while (trailing < body && IsSeparator(t[body - 1 - trailing])) ++trailing;
    // With two or more separators at the end only the last character moves. With fewer, the word
    // goes along with its separator and the carriage return.
    if (trailing < 2) {
      int i = body - trailing;
      while (i > 0 && !IsSeparator(t[i - 1])) --i;
      // If the word reaches back to the start of the line, a single character is moved instead of
      // emptying the line.
      count = i > 0 ? n - i : 1;
    }
  }
  to.m_Text.Insert(0, m_Text.Right(count));
  m_Text.Delete(n - count, count);
  return 1;
}

void CStringEx::TransferStartingSpaces(CStringEx& to) {
  const char* t = m_Text;
  int i = 0;
  while (i < m_Text.GetLength() && IsBlank(t[i])) ++i;
  if (i == 0) return;
  to.m_Text += m_Text.Left(i);
  m_Text.Delete(0, i);
}

char* CStringEx::GetSpecificInfo() { return nullptr; }

void CStringEx::SetSpecificInfo(char*) {}
