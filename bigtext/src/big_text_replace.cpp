// In-place replacement: first, every, case-insensitive, anchored, whole
// word, by zero; and the clean of bracketed sections.
#include <bigtext/case_compare_copy.h>
#include <bigtext/length_search.h>
#include <bigtext/replace.h>

#include <cstring>

#include "big_text_frame.h"
#include "big_text_replace_engine.h"

using bigtext::Finder;
using bigtext::kEveryOccurrence;
using bigtext::ReplaceOccurrences;
using bigtext::WordTable;

namespace {

// Edits zero-ended strings inside the caller's buffer. Most of the replace functions choose a
// match mode, a count and perhaps a delimiter table and pass them to Replace, which turns away
// refused or pointless calls, builds a Finder and hands the run to ReplaceOccurrences. The
// replacement by zero calls that engine directly, while the clean of sections does its own search
// and moves. The buffer is not reallocated, so it must have room for a result that grows.
enum class Match { Exact, Folded };

// The checks of the replace family, then the run. NULL for refused
// arguments and for a run that would pass `maxLen`.
// `knownLength`, when given, holds the string's length and follows it.
char* Replace(int line, int nullMessage, char* string, const char* s1, const char* s2, uint32_t maxLen,
              Match match, size_t maxCount, const WordTable* words, size_t* knownLength = nullptr) {
  // This test comes first, so a missing pattern is reported even when the string is null too; a
  // null string alone gives NULL without a warning.
  if (!s1 || !s2) {
    bigtext::_hwarn(line, nullMessage);
    return nullptr;
  }
  if (!string) return nullptr;
  if (s1 == s2 || !*s1) return string;
  // In Folded mode, texts that differ only in case count as equal, so replacing abc by ABC leaves
  // the string as it is.
  if (match == Match::Folded ? _hstricmp(s1, s2) == 0 : strcmp(s1, s2) == 0) return string;
  size_t length = knownLength ? *knownLength : bigtext::kUnknownLength;
  const size_t patternLength = strlen(s1);
  if (knownLength && length < patternLength) return string;
  const Finder finder(s1, patternLength, match == Match::Folded);
  char* result = ReplaceOccurrences(string, length, finder, s2, strlen(s2), maxLen, maxCount, words);
  // Stored even after a NULL result, since the engine may already have replaced the occurrences
  // that fit maxLen.
  if (knownLength) *knownLength = length;
  return result;
}

// Where the next `marker` lies from `from` on, NULL if nowhere.
char* FindMarker(char* from, const char* marker) {
  return marker[1] ? strstr(from, marker) : strchr(from, marker[0]);
}

}  // namespace

namespace bigtext {

char* ReplaceEvery(char* string, size_t& length, const char* s1, const char* s2, uint32_t maxLen,
                   const char* delimiters) {
  if (!delimiters || !*delimiters)
    return Replace(__LINE__, 61, string, s1, s2, maxLen, Match::Exact, kEveryOccurrence, nullptr, &length);
  const WordTable words(delimiters);
  return Replace(__LINE__, 61, string, s1, s2, maxLen, Match::Exact, kEveryOccurrence, &words, &length);
}

}  // namespace bigtext

extern "C" {

char* _hstr1replace(char* string, const char* s1, const char* s2, uint32_t maxLen) {
  return Replace(__LINE__, 61, string, s1, s2, maxLen, Match::Exact, 1, nullptr);
}

// With maxLen 3, replacing X by YY in XX leaves room for one growth of 1: the string becomes YYX
// and NULL is returned.
char* _hstrNreplace(char* string, const char* s1, const char* s2, uint32_t maxLen) {
  return Replace(__LINE__, 61, string, s1, s2, maxLen, Match::Exact, kEveryOccurrence, nullptr);
}

char* _hstriNreplace(char* string, const char* s1, const char* s2, uint32_t maxLen) {
  return Replace(__LINE__, 61, string, s1, s2, maxLen, Match::Folded, kEveryOccurrence, nullptr);
}

char* _hlfcstrNreplace(char, char* string, const char* s1, const char* s2, uint32_t maxLen) {
  // The anchored search finds the same first occurrences as the plain one.
  return Replace(__LINE__, 63, string, s1, s2, maxLen, Match::Exact, kEveryOccurrence, nullptr);
}

char* _hstrNreplace1(char* string, const char* s1, const char* s2, uint32_t maxLen, const char* delimiters) {
  if (!delimiters || !*delimiters) return _hstrNreplace(string, s1, s2, maxLen);
  const WordTable words(delimiters);
  return Replace(__LINE__, 61, string, s1, s2, maxLen, Match::Exact, kEveryOccurrence, &words);
}

char* _hstrNby0replace(char* string, const char* s1) {
  if (!s1) {
    BIGTEXT_WARN(62);
    return nullptr;
  }
  if (!string) return nullptr;
  const size_t length = strlen(string);
  const size_t patternLength = strlen(s1);
  if (patternLength == 0 || length < patternLength) return string;
  const Finder finder(s1, patternLength, false);
  size_t newLength = length;
  // Length 1 makes the terminator of the empty string the replacement, so a;b with pattern ;
  // becomes the bytes a, 0, b. The text cannot grow, as the pattern has at least one byte.
  return ReplaceOccurrences(string, newLength, finder, "", 1, bigtext::kNoLimit, kEveryOccurrence, nullptr);
}

char* _hstrclean(char* string, const char* s1, const char* s2, int keepOpening, int keepClosing) {
  if (!string || !*string) return string;
  if (!s1 || !*s1) {
    BIGTEXT_WARN(173);
    return string;
  }
  if (!s2 || !*s2) {
    BIGTEXT_WARN(174);
    return string;
  }
  const size_t openLength = strlen(s1);
  const size_t closeLength = strlen(s2);
  char* cursor = string;
  for (;;) {
    char* open = FindMarker(cursor, s1);
    if (!open) return string;
    // Nesting is not tracked: the first closing marker after the opening one ends the section, so
    // with [ and ] the text a[b[c]d]e becomes ad]e.
    char* close = FindMarker(open + openLength, s2);
    if (!close) return string;
    char* cut = keepOpening ? open + openLength : open;
    char* keep = keepClosing ? close : close + closeLength;
    memmove(cut, keep, strlen(keep) + 1);
    // The search resumes behind the markers that were kept; starting before them would find the
    // same section again without end.
    cursor = keepClosing ? cut + closeLength : cut;
  }
}

}  // extern "C"
