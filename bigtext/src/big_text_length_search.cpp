// Length, character search and concatenation.
#include <bigtext/length_search.h>

#include "big_text_frame.h"

using bigtext::AsciiUpper;

namespace {

// First character of `s` equal to `c` after folding by `fold`; the
// terminator for 0; NULL if absent.
template <typename Fold>
char* ForwardSearch(const char* s, char c, Fold fold) {
  // The wanted character is folded once and each text character is folded as it is read, so with
  // AsciiUpper a search for 'a' stops at 'A' as well as at 'a'.
  const char wanted = fold(c);
  for (;; ++s) {
    // The comparison comes before the end test. That order lets a search for 0 stop on the
    // terminator and return its address instead of NULL.
    if (fold(*s) == wanted) return const_cast<char*>(s);
    if (*s == 0) return nullptr;
  }
}

// The n-th character of `s` equal to `c` after folding, counted from the
// end (n >= 1); the first character is compared and never passed.
template <typename Fold>
char* BackwardSearch(const char* s, uint32_t n, char c, Fold fold) {
  // The end has to be found first because the string carries no length. The scan then runs back
  // from the terminator.
  const char* end = s;
  while (*end) ++end;
  // The terminator occurs once, so a search for 0 gives its address whatever `n` is.
  if (c == 0) return const_cast<char*>(end);
  const char wanted = fold(c);
  // Stepping back before reading skips the terminator and still compares the first character, and
  // an empty string never enters the loop. With "abcabc", 'b' and n = 2, the match at index 4
  // brings `n` to 1 and the one at index 1 brings it to 0, so s + 1 is returned. An `n` of 0 would
  // wrap at the decrement, so callers must rule it out.
  for (const char* p = end; p != s;) {
    --p;
    if (fold(*p) == wanted && --n == 0) return const_cast<char*>(p);
  }
  return nullptr;
}

// Fold for the case-sensitive searches: the templates then compare the characters as they are.
char Same(char c) { return c; }

}  // namespace

extern "C" {

uint32_t _hstrlen(const char* string) {
  if (!string) {
    BIGTEXT_WARN(0);
    return 0;
  }
  const char* p = string;
  while (*p) ++p;
  // The pointer difference is cut to 32 bits, so the result is exact up to 4294967295 characters.
  return static_cast<uint32_t>(p - string);
}

char* _hstreos(const char* string) {
  if (!string) {
    BIGTEXT_WARN(5);
    return nullptr;
  }
  while (*string) ++string;
  // The const is cast away so that callers can write at the end of a buffer they own; the string
  // itself is not changed here.
  return const_cast<char*>(string);
}

// Shares warning 1 with _hstrichr, whose text names both functions. A search for 0 returns the
// terminator, as ForwardSearch compares before it tests for the end.
char* _hstrchr(const char* string, char c) {
  if (!string) {
    BIGTEXT_WARN(1);
    return nullptr;
  }
  return ForwardSearch(string, c, Same);
}

char* _hstrichr(const char* string, char c) {
  if (!string) {
    BIGTEXT_WARN(1);
    return nullptr;
  }
  return ForwardSearch(string, c, AsciiUpper);
}

// Counts matches from the front. `n` is decremented only when the character matches, because &&
// skips its right side otherwise: in "abcabc", 'b' with n = 2 gives index 4.
char* _hstrNthchr(const char* string, uint32_t n, char c) {
  if (!string) {
    BIGTEXT_WARN(1);
    return nullptr;
  }
  // Without this test the first match would wrap `n` to 4294967295 and the search would go on past
  // it. It also comes before the terminator case, so n = 0 gives NULL even for c = 0.
  if (n == 0) return nullptr;
  // The loop below ends before it compares the terminator, so a search for 0 needs its own answer.
  if (c == 0) return _hstreos(string);
  for (; *string; ++string)
    if (*string == c && --n == 0) return const_cast<char*>(string);
  return nullptr;
}

char* _hstrrchr(const char* string, char c) {
  if (!string) {
    BIGTEXT_WARN(2);
    return nullptr;
  }
  return BackwardSearch(string, 1, c, Same);
}

char* _hstrrichr(const char* string, char c) {
  if (!string) {
    BIGTEXT_WARN(3);
    return nullptr;
  }
  return BackwardSearch(string, 1, c, AsciiUpper);
}

char* _hstrNthrchr(const char* string, uint32_t n, char c) {
  if (!string) {
    BIGTEXT_WARN(4);
    return nullptr;
  }
  // BackwardSearch requires n >= 1, since it decrements before comparing with 0.
  if (n == 0) return nullptr;
  return BackwardSearch(string, n, c, Same);
}

// `dest` must have room for both texts and one terminator, and `src` must not overlap it: the
// first character copied replaces the terminator of `dest`.
char* _hstrcat(char* dest, const char* src) {
  if (!dest) {
    BIGTEXT_WARN(6);
    return nullptr;
  }
  if (!src) {
    BIGTEXT_WARN(7);
    return dest;
  }
  char* out = dest;
  while (*out) ++out;
  // The assignment is also the loop test, so the terminator of `src` is copied before the loop
  // ends and the body stays empty.
  while ((*out++ = *src++) != 0) {
  }
  return dest;
}

// Appends at most `count` characters and then a terminator, so `dest` needs room for its own
// length plus `count` plus 1 bytes.
char* _hstrncat(char* dest, const char* src, uint32_t count) {
  if (!dest) {
    BIGTEXT_WARN(10);
    return nullptr;
  }
  if (!src) {
    BIGTEXT_WARN(11);
    return dest;
  }
  char* out = dest;
  while (*out) ++out;
  // If `src` ends within `count`, its terminator has just been copied and the function returns.
  // Otherwise the loop runs out and the line after it ends the string: "ab" with "cdef" and count
  // 2 gives "abcd". With count 0 that line just rewrites the existing terminator.
  for (; count > 0; --count)
    if ((*out++ = *src++) == 0) return dest;
  *out = 0;
  return dest;
}

}  // extern "C"
