// The lexical scan of the colouring zone over one line's text: delimiters
// of strings and comments, and the character classes of its word tests.
#pragma once

namespace codepad::scan {

// What the zone's flags make of the text.
struct Grammar {
  bool slashComments;
  bool dashComments;
  bool escapes;
  bool nested;
  bool sql;
};

// What opens a string or a comment in normal text.
enum class Opener { None, Comment, SingleQuote, DoubleQuote, LineComment };

// The earliest opener at or after `from`; its index, or -1 with None.
int FindOpener(const char* text, int length, int from, const Grammar& grammar, Opener* kind);

// The quote closing a string, searched from `from`; with escapes a quote after an odd number of
// backslashes is skipped. -1 when there is none.
int FindClosingQuote(const char* text, int length, int from, char quote, bool escapes);

// The index past the "*/" that closes a comment at `*depth`, searched from `from`; with nesting each
// "/*" met first raises the depth and each "*/" lowers it. -1 when the comment runs on, `*depth` then
// holding its depth at the end.
int FindCommentEnd(const char* text, int length, int from, int* depth, bool nested);

// The first index at or after `from` that is neither a space nor a tab.
int SkipBlanks(const char* text, int length, int from);

inline bool IsAlnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
// A character that may not touch an SQL keyword: letter, digit, _, @, # or 0x80 and above.
inline bool IsSqlWordChar(unsigned char c) {
  return IsAlnum(c) || c == '_' || c == '@' || c == '#' || c >= 0x80;
}
// A character that may not stand after a C keyword: letter, digit, _ or 0x80 and above.
inline bool IsCWordChar(unsigned char c) { return IsAlnum(c) || c == '_' || c >= 0x80; }
// A character that may not stand before a C keyword: those and #.
inline bool IsCWordCharBefore(unsigned char c) { return IsCWordChar(c) || c == '#'; }
// A character of a variable's name: letter, digit, _, #, @, $ or 0x80 to 0xFE.
inline bool IsNameChar(unsigned char c) {
  return IsAlnum(c) || c == '_' || c == '#' || c == '@' || c == '$' || (c >= 0x80 && c <= 0xFE);
}

}  // namespace codepad::scan
