// Finding the delimiters of strings and comments on one line.
#include "color_scan.h"

#include <cstring>

namespace codepad::scan {

int FindOpener(const char* text, int length, int from, const Grammar& grammar, Opener* kind) {
  // Dashes open a comment only while slash comments are off.
  const bool dash = grammar.dashComments && !grammar.slashComments;
  for (int i = from; i < length; ++i) {
    const char c = text[i];
    if (c == '\'') {
      *kind = Opener::SingleQuote;
      return i;
    }
    if (c == '"') {
      *kind = Opener::DoubleQuote;
      return i;
    }
    // The last character can still be a quote, tested above, but cannot begin a two-character
    // opener.
    if (i + 1 >= length) break;
    const char next = text[i + 1];
    if (c == '/' && next == '*') {
      *kind = Opener::Comment;
      return i;
    }
    if ((c == '/' && next == '/' && grammar.slashComments) || (c == '-' && next == '-' && dash)) {
      *kind = Opener::LineComment;
      return i;
    }
  }
  *kind = Opener::None;
  return -1;
}

// A doubled quote gets no special case: the first one closes the string and the caller's next scan
// opens another at the second.
int FindClosingQuote(const char* text, int length, int from, char quote, bool escapes) {
  while (from < length) {
    const void* hit = std::memchr(text + from, quote, static_cast<size_t>(length - from));
    if (!hit) return -1;
    const int at = static_cast<int>(static_cast<const char*>(hit) - text);
    int backslashes = 0;
    while (escapes && at - backslashes - 1 >= 0 && text[at - backslashes - 1] == '\\') ++backslashes;
    // An even count means the backslashes escape each other: the quote after two backslashes
    // closes, the one after a single backslash does not.
    if (backslashes % 2 == 0) return at;
    from = at + 1;
  }
  return -1;
}

namespace {

// The first "ab" pair at or after `from`, or -1.
int FindPair(const char* text, int length, int from, char a, char b) {
  for (int i = from; i + 1 < length; ++i)
    if (text[i] == a && text[i + 1] == b) return i;
  return -1;
}

}  // namespace

int FindCommentEnd(const char* text, int length, int from, int* depth, bool nested) {
  for (;;) {
    const int close = FindPair(text, length, from, '*', '/');
    const int open = nested ? FindPair(text, length, from, '/', '*') : -1;
    if (open >= 0 && (close < 0 || open < close)) {
      ++*depth;
      from = open + 2;
      continue;
    }
    if (close < 0) return -1;
    from = close + 2;
    // Without nesting the first closing pair ends the comment whatever the depth was.
    if (!nested || --*depth == 0) {
      *depth = 0;
      return from;
    }
  }
}

int SkipBlanks(const char* text, int length, int from) {
  while (from < length && (text[from] == ' ' || text[from] == '\t')) ++from;
  return from;
}

}  // namespace codepad::scan
