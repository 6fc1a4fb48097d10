// Trimming, delimited tokens and brace fields of record texts.
#include <gdikit/text_fields.h>

#include <cstring>
#include <memory>

namespace {

// Trims blanks in place and picks the nth token or the nth outermost brace field out of a text.
// The CString versions lend their buffer to the char versions, and a token or field that is not
// found gives an empty result.
constexpr char kBlank = ' ';
constexpr size_t kWorkAreaSize = 500;

bool IsDelimiter(char c, const char* delimiters) {
  // strchr also finds the terminator, so without the first test the end of the text would count as
  // a delimiter.
  return c != '\0' && std::strchr(delimiters, c) != nullptr;
}

}  // namespace

char* Trim(char* text) {
  if (!text) return text;
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == kBlank) --length;
  text[length] = '\0';
  return text;
}

char* LTrim(char* text) {
  if (!text || text[0] != kBlank) return text;
  size_t first = 0;
  while (text[first] == kBlank) ++first;
  std::memmove(text, text + first, std::strlen(text + first) + 1);
  return text;
}

CString& Trim(CString& text) {
  Trim(text.GetBuffer(0));
  // Recomputes the string's length from the terminator that the trimming moved.
  text.ReleaseBuffer();
  return text;
}

CString& LTrim(CString& text) {
  LTrim(text.GetBuffer(0));
  text.ReleaseBuffer();
  return text;
}

// Runs of delimiters count as one, so token 2 of "a,,b" is "b". An n below 1 means the first
// token, and out must have room for the token and its terminator.
void GetSubString(char* out, char* text, int n, char* delimiters) {
  if (!out) return;
  out[0] = '\0';
  if (!text) return;
  const char* separators = delimiters ? delimiters : "";
  // The text is split in a copy so that the caller's stays as it is.
  const size_t length = std::strlen(text);
  char small[kWorkAreaSize];
  std::unique_ptr<char[]> large;
  char* work = small;
  if (length >= kWorkAreaSize) {
    large = std::make_unique<char[]>(length + 2);
    work = large.get();
  }
  std::memcpy(work, text, length + 1);

  const int wanted = n < 1 ? 1 : n;
  int index = 0;
  char* p = work;
  while (*p) {
    while (IsDelimiter(*p, separators)) ++p;
    if (!*p) break;
    char* start = p;
    while (*p && !IsDelimiter(*p, separators)) ++p;
    if (++index == wanted) {
      const size_t tokenLength = static_cast<size_t>(p - start);
      std::memcpy(out, start, tokenLength);
      out[tokenLength] = '\0';
      return;
    }
  }
}

// Only braces at depth 0 open a field, so field 2 of "{a}{b{c}}" is "b{c}", with its inner braces
// kept.
void GetBracketString(CString& out, CString& text, int n) {
  const char* s = text;
  const int length = text.GetLength();
  int depth = 0;
  int field = 0;
  int start = -1;
  for (int i = 0; i < length; ++i) {
    if (s[i] == '{') {
      if (depth == 0) {
        start = i;
        ++field;
      }
      ++depth;
    } else if (s[i] == '}') {
      if (depth-- == 1 && field == n) {
        out = text.Mid(start + 1, i - start - 1);
        return;
      }
    }
  }
  out.Empty();
}
