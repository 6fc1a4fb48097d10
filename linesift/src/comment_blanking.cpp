// Comment blanking: one pass that tracks quoted strings and blanks line
// comments and nested block comments, one output character per input one.
#include <linesift/comment_blanking.h>

#include <cstring>

namespace linesift {
namespace {

struct Options {
  bool dashes;          // "--" starts a line comment
  bool blankStrings;    // quoted strings and their quotes become blanks
  bool keepDelimiters;  // a block comment's "/*" and closing "*/" are kept
};

// How a pass ended: completed, inside a block comment, or on a "/*" in
// the last two characters.
enum class Outcome { Done, OpenAtEnd, OpenInLastTwo };

// Blanks the block comment whose "/*" is at `at`: a two-character window
// slides from the character after it, "/*" nesting and "*/" closing, and
// skips one more character after each pair. Gives the position after the
// comment, or `length` with `closed` false when it is still open.
size_t BlankBlockComment(const char* source, char* destination, size_t at, size_t length, bool keepDelimiters,
                         bool& closed) {
  destination[at] = keepDelimiters ? '/' : ' ';
  destination[at + 1] = keepDelimiters ? '*' : ' ';
  int depth = 1;
  size_t j = at + 2;
  closed = false;
  while (j < length) {
    bool pair = j + 1 < length;
    if (pair && source[j] == '/' && source[j + 1] == '*') {
      ++depth;
    } else if (pair && source[j] == '*' && source[j + 1] == '/') {
      if (--depth == 0) {
        destination[j] = keepDelimiters ? '*' : ' ';
        destination[j + 1] = keepDelimiters ? '/' : ' ';
        closed = true;
        return j + 2;
      }
    } else {
      destination[j] = ' ';
      ++j;
      continue;
    }
    destination[j] = ' ';
    destination[j + 1] = ' ';
    j += 2;
  }
  return length;
}

Outcome Blank(const char* source, char* destination, size_t length, const Options& options) {
  bool inDouble = false;
  bool inSingle = false;
  for (size_t i = 0; i < length;) {
    char c = source[i];
    bool quoted = inDouble || inSingle;
    if (c == '"' && !inSingle) {
      inDouble = !inDouble;
      quoted = true;
    } else if (c == '\'' && !inDouble) {
      inSingle = !inSingle;
      quoted = true;
    }
    if (quoted) {
      destination[i] = options.blankStrings ? ' ' : c;
      ++i;
      continue;
    }
    bool pair = i + 1 < length;
    if (options.dashes && pair && c == '-' && source[i + 1] == '-') {
      while (i < length && source[i] != '\r' && source[i] != '\n') destination[i++] = ' ';
      continue;
    }
    if (pair && c == '/' && source[i + 1] == '*') {
      if (i + 2 >= length) {
        destination[i] = options.keepDelimiters ? '/' : ' ';
        destination[i + 1] = options.keepDelimiters ? '*' : ' ';
        return Outcome::OpenInLastTwo;
      }
      bool closed = false;
      i = BlankBlockComment(source, destination, i, length, options.keepDelimiters, closed);
      if (!closed) return Outcome::OpenAtEnd;
      continue;
    }
    destination[i] = c;
    ++i;
  }
  return Outcome::Done;
}

}  // namespace
}  // namespace linesift

extern "C" {

int ChangeWithoutComment(HWND, const char* source, char* destination) {
  if (source == nullptr || destination == nullptr) return 0;
  size_t length = std::strlen(source);
  linesift::Outcome outcome = linesift::Blank(source, destination, length, {true, false, false});
  destination[length] = '\0';
  return outcome == linesift::Outcome::Done ? 1 : 0;
}

int hChangeWithoutComment(HWND, const char* source, char* destination, uint32_t length, int dashes,
                          int strings, int delimiters) {
  if (source == nullptr || destination == nullptr) return 0;
  linesift::Outcome outcome =
      linesift::Blank(source, destination, length, {dashes != 0, strings != 0, delimiters == 0});
  return outcome == linesift::Outcome::OpenInLastTwo ? 0 : 1;
}

}  // extern "C"
