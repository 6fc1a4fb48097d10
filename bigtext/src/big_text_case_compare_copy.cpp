// Case conversion, comparison and copying.
#include <bigtext/case_compare_copy.h>

#include "big_text_frame.h"

using bigtext::AsciiLower;
using bigtext::AsciiUpper;
using bigtext::SignedDiff;

namespace {

constexpr uint32_t kCaseBufferSize = 512;
char g_lowerized[kCaseBufferSize];
char g_upperized[kCaseBufferSize];

// Walks both strings while the folded characters are equal, over at most
// `count` characters; the signed difference where the walk stopped.
template <typename Fold>
int Compare(const char* a, const char* b, uint32_t count, Fold fold) {
  for (; count > 0; --count, ++a, ++b) {
    const char ca = fold(*a), cb = fold(*b);
    if (ca != cb || ca == 0) return SignedDiff(ca, cb);
  }
  return 0;
}

char Same(char c) { return c; }

// The value a comparison gives when a string is missing: 0 when both are,
// else the folded first character of the present one (negated for the
// second); ids are the both/first/second messages.
template <typename Fold>
int CompareMissing(const char* a, const char* b, uint32_t count, Fold fold, int bothId, int firstId,
                   int secondId, int line) {
  if (!a && !b) {
    bigtext::_hwarn(line, bothId);
    return 0;
  }
  if (!a) {
    bigtext::_hwarn(line, firstId);
    return count == 0 ? 0 : -static_cast<signed char>(fold(*b));
  }
  bigtext::_hwarn(line, secondId);
  return count == 0 ? 0 : static_cast<signed char>(fold(*a));
}

constexpr uint32_t kUnbounded = 0xFFFFFFFFu;

// Copied, case-converted text in a static buffer; the empty text for NULL.
char* CaseConvertedCopy(char* buffer, const char* string, char* (*convert)(char*)) {
  if (!_hstrncpy(buffer, string, kCaseBufferSize)) {
    buffer[0] = 0;
    return buffer;
  }
  buffer[kCaseBufferSize - 1] = 0;
  return convert(buffer);
}

}  // namespace

extern "C" {

char* _hstrlower(char* string) {
  if (!string) {
    BIGTEXT_WARN(104);
    return nullptr;
  }
  for (char* p = string; *p; ++p) *p = AsciiLower(*p);
  return string;
}

char* _hstrupper(char* string) {
  if (!string) {
    BIGTEXT_WARN(105);
    return nullptr;
  }
  for (char* p = string; *p; ++p) *p = AsciiUpper(*p);
  return string;
}

char* _hstrlowerized(const char* string) { return CaseConvertedCopy(g_lowerized, string, _hstrlower); }

char* _hstrupperized(const char* string) { return CaseConvertedCopy(g_upperized, string, _hstrupper); }

int _hstrcmp(const char* string1, const char* string2) {
  if (!string1 || !string2) return CompareMissing(string1, string2, kUnbounded, Same, 27, 28, 29, __LINE__);
  return Compare(string1, string2, kUnbounded, Same);
}

int _hstricmp(const char* string1, const char* string2) {
  if (!string1 || !string2)
    return CompareMissing(string1, string2, kUnbounded, AsciiLower, 30, 31, 32, __LINE__);
  return Compare(string1, string2, kUnbounded, AsciiLower);
}

int _hstrncmp(const char* string1, const char* string2, uint32_t count) {
  if (!string1 || !string2) return CompareMissing(string1, string2, count, Same, 33, 34, 35, __LINE__);
  return Compare(string1, string2, count, Same);
}

int _hstrnicmp(const char* string1, const char* string2, uint32_t count) {
  if (!string1 || !string2) return CompareMissing(string1, string2, count, AsciiLower, 36, 37, 38, __LINE__);
  return Compare(string1, string2, count, AsciiLower);
}

char* _hstrneq(const char* string1, const char* string2) {
  if (!string1 && !string2) {
    BIGTEXT_WARN(115);
    return nullptr;
  }
  if (!string1) {
    BIGTEXT_WARN(117);
    return nullptr;
  }
  if (!string2) {
    BIGTEXT_WARN(116);
    return nullptr;
  }
  while (*string1 == *string2 && *string1) ++string1, ++string2;
  return *string1 == *string2 ? nullptr : const_cast<char*>(string1);
}

char* _hstrcpy(char* dest, const char* src) {
  if (!dest) {
    BIGTEXT_WARN(39);
    return nullptr;
  }
  if (!src) {
    BIGTEXT_WARN(40);
    return nullptr;
  }
  char* out = dest;
  while ((*out++ = *src++) != 0) {
  }
  return dest;
}

char* _hstrncpy(char* dest, const char* src, uint32_t count) {
  if (!dest) {
    BIGTEXT_WARN(41);
    return nullptr;
  }
  if (!src) {
    BIGTEXT_WARN(42);
    return nullptr;
  }
  if (dest == src) return dest;
  uint32_t i = 0;
  for (; i < count && src[i]; ++i) dest[i] = src[i];
  for (; i < count; ++i) dest[i] = 0;
  return dest;
}

char* _hsamestrncpy(char* dest, const char* src, uint32_t count) {
  if (!dest) {
    BIGTEXT_WARN(43);
    return nullptr;
  }
  if (!src) {
    BIGTEXT_WARN(44);
    return nullptr;
  }
  if (dest == src || count == 0) return dest;
  if (dest < src || dest >= src + count) {
    uint32_t i = 0;
    for (; i < count && src[i]; ++i) dest[i] = src[i];
    for (; i < count; ++i) dest[i] = 0;
    return dest;
  }
  // dest lies inside the first `count` bytes after src: the zero fill goes
  // first (it lies past the characters still to be read), then the
  // characters from the last to the first.
  uint32_t k = 0;
  while (k < count && src[k]) ++k;
  for (uint32_t i = count; i > k; --i) dest[i - 1] = 0;
  for (uint32_t i = k; i > 0; --i) dest[i - 1] = src[i - 1];
  return dest;
}

char* _hmemcpy(char* dest, const char* src, uint32_t count) {
  if (!dest) {
    BIGTEXT_WARN(45);
    return nullptr;
  }
  if (!src) {
    BIGTEXT_WARN(46);
    return nullptr;
  }
  if (dest == src) return dest;
  for (uint32_t i = 0; i < count; ++i) dest[i] = src[i];
  return dest;
}

char* _hmemset(char* buffer, char c, uint32_t count) {
  if (!buffer) {
    BIGTEXT_WARN(47);
    return nullptr;
  }
  for (uint32_t i = 0; i < count; ++i) buffer[i] = c;
  return buffer;
}

}  // extern "C"
