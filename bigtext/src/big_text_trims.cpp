// Trims, piecewise extraction, head and tail tests, quoting and unquoting,
// replication and case patterns.
#include <bigtext/big_text_search.h>
#include <bigtext/big_text_trims.h>
#include <bigtext/case_compare_copy.h>
#include <win/types.h>

#include <cstring>

#include "big_text_frame.h"

namespace bigtext {
namespace {

// Edits and tests zero-terminated strings: the trims shorten the caller's string in place, while
// quoting, unquoting and replication build their results in static buffers that later calls
// overwrite. Extraction is the one operation that runs across calls: it remembers a position
// inside the caller's string and the character it overwrote there, and a call with going FALSE
// must end the run while that string still exists. Case patterns turn a word's capitals into bits
// and back. Most bad arguments raise a numbered warning and return a fallback value.
constexpr char kBlank = ' ';
constexpr size_t kQuotedCharacters = 511;
constexpr size_t kUnquotedCharacters = 513;
// Longest quoted input that is unquoted in full: 513 inner characters plus the two enclosing ones.
constexpr size_t kUnquotedWhole = 515;
constexpr int kReplicateCharacters = 255;
constexpr int kCaseCharacters = 31;

// Extraction under way: where the next search starts (NULL when none) and
// the character the last piece's end replaced with a zero byte.
char* g_extractPosition = nullptr;
char g_extractPending = '\0';

// The three extra bytes hold the opening character, the closing character and the terminator.
// Empty results have buffers of their own, so making one leaves an earlier non-empty result
// intact.
char g_quoted[kQuotedCharacters + 3];
char g_encapsulated[kQuotedCharacters + 3];
char g_emptyQuoted[3];
char g_emptyEncapsulated[3];
char g_unquoted[kUnquotedCharacters + 1];
char g_creplicated[kReplicateCharacters + 1];
char g_replicated[kReplicateCharacters + 1];
char g_emptyReplicated[1];
char g_lastReplicatedChar = '\0';
// No accepted count is -1, so the first valid call cannot match this cached pair and has to fill
// the buffer.
int g_lastReplicatedCount = -1;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// True when the `count` characters at `a` and `b` are the same.
bool SameText(const char* a, const char* b, size_t count, bool caseSensitive) {
  const uint32_t n = static_cast<uint32_t>(count);
  return (caseSensitive ? _hstrncmp(a, b, n) : _hstrnicmp(a, b, n)) == 0;
}

// Undoes the cut made by the last piece. It must run before the position moves, because the saved
// character belongs at that address. A saved zero means the piece ended at the string's own
// terminator, so nothing needs writing back.
void RestorePending() {
  if (g_extractPosition != nullptr && g_extractPending != '\0') *g_extractPosition = g_extractPending;
  g_extractPending = '\0';
}

// First occurrence of `what` from `from`: a character search for at most
// one character (so an empty text finds the terminator) unless `emptyHere`.
char* FindPiece(char* from, const char* what, bool emptyHere) {
  if (what[0] == '\0' && emptyHere) return from;
  if (what[0] == '\0' || what[1] == '\0') return std::strchr(from, what[0]);
  return _hstrstr(from, what);
}

// `open`, at most 511 characters of `string`, `close`; true when cut.
bool Enclose(char* buffer, const char* string, char open, char close) {
  // Looking at no more than 512 characters is enough to tell a string that fits from one that must
  // be cut, without measuring all of a long one.
  size_t length = strnlen(string, kQuotedCharacters + 1);
  const bool cut = length > kQuotedCharacters;
  if (cut) length = kQuotedCharacters;
  buffer[0] = open;
  std::memcpy(buffer + 1, string, length);
  buffer[length + 1] = close;
  buffer[length + 2] = '\0';
  return cut;
}

char* EmptyEnclosed(char* buffer, char open, char close) {
  buffer[0] = open;
  buffer[1] = close;
  buffer[2] = '\0';
  return buffer;
}

char* Fill(char* buffer, char c, int count) {
  std::memset(buffer, c, static_cast<size_t>(count));
  buffer[count] = '\0';
  return buffer;
}

}  // namespace
}  // namespace bigtext

using namespace bigtext;

extern "C" {

char* _hstrltrim(char* string) {
  if (string == nullptr) return _hwarn(__LINE__, 58), nullptr;
  if (string[0] != kBlank) return string;
  const char* rest = string;
  while (*rest == kBlank) ++rest;
  // Source and destination overlap, hence memmove; the extra byte carries the terminator. For an
  // all-blank string only the terminator moves, which leaves it empty.
  std::memmove(string, rest, std::strlen(rest) + 1);
  return string;
}

char* _hstrrtrim(char* string) {
  if (string == nullptr) return _hwarn(__LINE__, 59), nullptr;
  char* end = string + std::strlen(string);
  while (end > string && end[-1] == kBlank) --end;
  *end = '\0';
  return string;
}

char* _hstrbtrim(char* string) {
  if (string == nullptr) return _hwarn(__LINE__, 60), nullptr;
  // Trimming the right end first leaves fewer bytes for the left trim to move.
  return _hstrltrim(_hstrrtrim(string));
}

// The first call passes the string, later ones pass NULL. With "(" and ")" on "a(b)c(d)", the
// first call zeroes the ")" at index 3 and returns "b"; the second puts it back, searches on from
// there and returns "d". A failed search keeps the run open, so a new string is refused until
// going is FALSE.
char* _hstrextract(char* string, const char* header, const char* footer, int going) {
  if (going == FALSE) {
    RestorePending();
    g_extractPosition = nullptr;
    return nullptr;
  }
  if (going != TRUE) return _hwarn(__LINE__, 67), nullptr;
  if (header == nullptr || footer == nullptr) return _hwarn(__LINE__, 64), nullptr;
  if (g_extractPosition != nullptr) {
    RestorePending();
    if (string != nullptr) return _hwarn(__LINE__, 65), nullptr;
  } else {
    if (string == nullptr) return _hwarn(__LINE__, 66), nullptr;
    g_extractPosition = string;
    g_extractPending = '\0';
  }
  if (header[0] == '\0' && footer[0] == '\0') {
    // With neither header nor footer the rest is skipped: the position moves to the terminator and
    // the result is an empty string.
    g_extractPosition += std::strlen(g_extractPosition);
    return g_extractPosition;
  }
  char* headerAt = FindPiece(g_extractPosition, header, true);
  if (headerAt == nullptr) return nullptr;
  char* piece = headerAt + std::strlen(header);
  char* footerAt = FindPiece(piece, footer, false);
  if (footerAt == nullptr) return nullptr;
  // The position stays on the footer itself, not behind it, so the next search sees the restored
  // footer character first.
  g_extractPosition = footerAt;
  g_extractPending = *footerAt;
  *footerAt = '\0';
  return piece;
}

int _hstrishead(const char* string, const char* head, int caseSensitive) {
  if (string == nullptr && head == nullptr) return _hwarn(__LINE__, 68), TRUE;
  if (string == nullptr || head == nullptr) return _hwarn(__LINE__, 69), FALSE;
  return SameText(string, head, std::strlen(head), caseSensitive != 0) ? TRUE : FALSE;
}

int _hstristail(const char* string, const char* tail, int caseSensitive) {
  if (string == nullptr && tail == nullptr) return _hwarn(__LINE__, 70), TRUE;
  if (string == nullptr || tail == nullptr) return _hwarn(__LINE__, 71), FALSE;
  const size_t length = std::strlen(string);
  const size_t tailLength = std::strlen(tail);
  // This test must come before the subtraction below, which would otherwise point ahead of the
  // string.
  if (tailLength > length) return FALSE;
  return SameText(string + length - tailLength, tail, tailLength, caseSensitive != 0) ? TRUE : FALSE;
}

char* _hstrquoted(const char* string, char q) {
  if (string == nullptr) return _hwarn(__LINE__, 89), EmptyEnclosed(g_emptyQuoted, q, q);
  if (*string == '\0') return EmptyEnclosed(g_emptyQuoted, q, q);
  if (Enclose(g_quoted, string, q, q)) _hwarn(__LINE__, 90);
  return g_quoted;
}

char* _hstrencapsulated(const char* string, char open, char close) {
  if (string == nullptr) return _hwarn(__LINE__, 91), EmptyEnclosed(g_emptyEncapsulated, open, close);
  if (*string == '\0') return EmptyEnclosed(g_emptyEncapsulated, open, close);
  if (Enclose(g_encapsulated, string, open, close)) _hwarn(__LINE__, 92);
  return g_encapsulated;
}

char* _hstrunquoted(char* string, char q) {
  if (string == nullptr) return _hwarn(__LINE__, 93), nullptr;
  if (*string == '\0') return nullptr;
  const size_t length = std::strlen(string);
  // A zero q skips this test, and the first and last characters are dropped whatever they are.
  // Otherwise a string not enclosed in q comes back as the caller's own pointer, not as a copy.
  if (q != '\0' && (length < 2 || string[0] != q || string[length - 1] != q)) {
    return _hwarn(__LINE__, 95), string;
  }
  // A single character, possible here only with a zero q, gives an empty result instead of
  // wrapping below zero.
  size_t inner = length >= 2 ? length - 2 : 0;
  const bool cut = length > kUnquotedWhole;
  if (cut) inner = kUnquotedCharacters;
  std::memcpy(g_unquoted, string + 1, inner);
  g_unquoted[inner] = '\0';
  if (cut) _hwarn(__LINE__, 94);
  return g_unquoted;
}

uint32_t _hstrsetlen(const char* string) {
  if (string == nullptr) return _hwarn(__LINE__, 80), 0;
  return static_cast<uint32_t>(std::strlen(string) + 1);
}

char* _hstrcreplicate(char c, int count) {
  if (count < 0 || count > kReplicateCharacters) return _hwarn(__LINE__, 108), g_emptyReplicated;
  // The same character and count as last time reuse the buffer without filling it again.
  if (c == g_lastReplicatedChar && count == g_lastReplicatedCount) return g_creplicated;
  g_lastReplicatedChar = c;
  g_lastReplicatedCount = count;
  return Fill(g_creplicated, c, count);
}

char* _hstrreplicate(const char* s, int count) {
  if (s == nullptr) return nullptr;
  const size_t length = std::strlen(s);
  if (length == 0) return Fill(g_replicated, '\0', 0);
  // Dividing avoids an overflowing product: for length 4, 255 / 4 is 63, so 63 copies (252 bytes)
  // pass and 64 are refused. The negative test comes first because the cast would turn such a
  // count into a huge one.
  if (count < 0 || static_cast<size_t>(kReplicateCharacters) / length < static_cast<size_t>(count)) {
    return _hwarn(__LINE__, 109), g_emptyReplicated;
  }
  if (length == 1) return Fill(g_replicated, s[0], count);
  for (int i = 0; i < count; ++i) std::memcpy(g_replicated + i * length, s, length);
  g_replicated[count * length] = '\0';
  return g_replicated;
}

uint32_t _hstrcase2val(const char* word) {
  if (word == nullptr || *word == '\0') return 0;
  // Bit 0 marks a non-empty word, so an all-lower-case word gives 1 and not 0. Character i,
  // counted from 1, owns bit i: "McD" gives 1 + 2 + 8 = 11. Characters after the 31st have no bit
  // left.
  uint32_t pattern = 1;
  for (int i = 1; i <= kCaseCharacters && word[i - 1] != '\0'; ++i) {
    if (IsUpper(word[i - 1])) pattern |= uint32_t{1} << i;
  }
  return pattern;
}

char* _hstrval2case(char* word, uint32_t pattern) {
  // Zero is what an empty word yields, so it carries no case information and the word is left as
  // it is. With another pattern, clear bits lower their letters, and characters after the 31st
  // keep their case.
  if (pattern == 0 || word == nullptr || *word == '\0') return word;
  for (int i = 1; i <= kCaseCharacters && word[i - 1] != '\0'; ++i) {
    char& c = word[i - 1];
    const bool upper = (pattern >> i) & 1;
    c = upper ? AsciiUpper(c) : AsciiLower(c);
  }
  return word;
}

uint32_t _hstrcompress(char*, char*) { return 0; }

uint32_t _hstrexpand(char*, char*) { return 0; }

}  // extern "C"
