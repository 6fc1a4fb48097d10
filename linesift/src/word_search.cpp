// Word search: a scan that skips quoted strings (except in comment text)
// and compares candidates case-blind through a work buffer.
#include <bigtext/bigtext.h>
#include <linesift/word_search.h>
#include <win/kernel.h>

#include <cctype>
#include <cstring>

namespace linesift {
namespace {

// Finds a word by one forward scan that the three exported searches share, differing in whether
// quoted strings are skipped. A cheap test of the first character picks candidates; each is copied
// to a buffer of the word's length, compared case-blind and, for whole words, checked for
// delimiters on both sides.
bool IsAfterDelimiter(char c) {
  return c == '\0' || c == ' ' || c == ',' || c == '.' || c == ':' || c == '(' || c == ')' || c == '\r' ||
         c == '\n' || c == '\t';
}

// The dash and star count only in front, so "--word" matches in comment text but "word--" does
// not.
bool IsBeforeDelimiter(char c, bool inComment) {
  if (inComment && (c == '-' || c == '*')) return true;
  return c != '\0' && IsAfterDelimiter(c);
}

unsigned char Upper(char c) {
  return static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
}

// Case-blind equality of two zero-ended texts.
bool SameIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  // True only when both texts ended together, so a candidate cut short by the end of the text
  // fails.
  return *a == *b;
}

// Copies up to `count` characters from `from`, never past its terminator.
void CopyCandidate(char* buffer, const char* from, size_t count) {
  size_t i = 0;
  for (; i < count && from[i] != '\0'; ++i) buffer[i] = from[i];
  buffer[i] = '\0';
}

bool FirstCharacterMatches(char candidate, char wordStart) {
  unsigned char c = static_cast<unsigned char>(candidate);
  // Only characters 32 to 127 are folded here; a word starting with any other must match that
  // first character exactly.
  if (c >= 32 && c <= 127) return Upper(candidate) == Upper(wordStart);
  return candidate == wordStart;
}

uint32_t ScanForWord(const char* text, const char* word, bool wholeWord, bool inComment) {
  if (text == nullptr || word == nullptr || *text == '\0' || *word == '\0') return 0;
  size_t wordLength = std::strlen(word);
  HGLOBAL block = GlobalAlloc(GHND, wordLength + 1);
  if (block == nullptr) return 0;
  char* buffer = static_cast<char*>(GlobalLock(block));
  if (buffer == nullptr) {
    GlobalFree(block);
    return 0;
  }
  uint32_t found = 0;
  for (size_t i = 0; text[i] != '\0';) {
    char c = text[i];
    if (!inComment && (c == '"' || c == '\'')) {
      // A doubled quote needs no special case: in 'it''s' the second string opens right where the
      // first closed.
      const char* closing = std::strchr(text + i + 1, c);
      // An unclosed quote hides the rest of the text, so the search ends with 0.
      if (closing == nullptr) break;
      i = static_cast<size_t>(closing - text) + 1;
      continue;
    }
    if (FirstCharacterMatches(c, word[0])) {
      CopyCandidate(buffer, text + i, wordLength);
      if (SameIgnoringCase(buffer, word)) {
        // The compare has matched wordLength characters, so this index reaches the terminator at
        // most.
        bool delimited =
            IsAfterDelimiter(text[i + wordLength]) && (i == 0 || IsBeforeDelimiter(text[i - 1], inComment));
        if (!wholeWord || delimited) {
          found = static_cast<uint32_t>(i + 1);
          break;
        }
      }
    }
    ++i;
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return found;
}

}  // namespace
}  // namespace linesift

extern "C" {

uint32_t FindWord(HWND, const char* text, const char* word, int wholeWord) {
  return linesift::ScanForWord(text, word, wholeWord != 0, false);
}

uint32_t hFindWord(HWND, const char* text, const char* word, int wholeWord) {
  if (text == nullptr || _hstrlen(text) == 0) return 0;
  return linesift::ScanForWord(text, word, wholeWord != 0, false);
}

uint32_t FindWordInComment(HWND, const char* text, const char* word, int wholeWord) {
  return linesift::ScanForWord(text, word, wholeWord != 0, true);
}

}  // extern "C"
