// Mapped translation, copies and comparisons.
#include <bigtext/case_compare_copy.h>
#include <bigtext/mapped_strings.h>

#include "big_text_frame.h"
#include "big_text_map.h"

using bigtext::KindOf;
using bigtext::LoweredMapped;
using bigtext::MapKind;
using bigtext::Mapped;
using bigtext::Table;

namespace {

// Count passed by the comparisons that take none. CompareValues still counts it down, so they stop
// after 4294967295 equal characters at the latest.
constexpr uint32_t kUnbounded = 0xFFFFFFFFu;

// Messages of one comparison: invalid map, both NULL, first NULL, second NULL.
struct CompareMessages {
  // The order matters, as the callers fill it with plain lists such as {138, 157, 158, 159}.
  int invalid, both, first, second;
};

// The comparison under a valid map: walk while the values are equal and the
// first string goes on; the signed difference of the values at the stop.
template <typename Value>
int CompareValues(const char* a, const char* b, uint32_t n, Value value) {
  // The count is tested before the characters are read, so n = 0 gives 0 without touching either
  // string.
  for (; n > 0; --n, ++a, ++b) {
    const unsigned char va = value(*a), vb = value(*b);
    // Testing the end of `a` is enough. In a table from _hmapdefine the terminator alone has the
    // value 0, so if `b` ends first the values differ and the walk stops there too. The difference
    // is taken on signed values: 'b' against 'a' gives 98 - 97 = 1, while a value of 0xE9 counts
    // as -23 and sorts before the letters.
    if (va != vb || *a == 0) return static_cast<signed char>(va) - static_cast<signed char>(vb);
  }
  return 0;
}

// The common frame of the four comparisons; `fold` gives the first
// characters of a missing-string result, `plain` is the twin.
template <typename Value, typename Fold, typename Plain>
int MappedCompare(int line, hmap_handle map, const char* a, const char* b, uint32_t n,
                  const CompareMessages& messages, Fold fold, Plain plain) {
  // The map is judged before the strings. With an invalid or NULL map the twin gets the arguments
  // untouched and deals with missing strings itself, under its own messages.
  switch (KindOf(map)) {
    case MapKind::Invalid:
      // `line` comes from the exported function, so the record points there and not at this shared
      // template.
      bigtext::_hwarn(line, messages.invalid);
      [[fallthrough]];
    case MapKind::Identity:
      return plain();
    case MapKind::Valid:
      break;
  }
  if (!a && !b) {
    bigtext::_hwarn(line, messages.both);
    return 0;
  }
  if (!a) {
    bigtext::_hwarn(line, messages.first);
    // A missing first string sorts by the negated first character of the other, folded for case
    // but not mapped: _hmapstricmp(map, NULL, "Abc") gives -97, from 'a'. With n = 0 the result is
    // 0 and the character is not read.
    return n == 0 ? 0 : -static_cast<signed char>(fold(*b));
  }
  if (!b) {
    bigtext::_hwarn(line, messages.second);
    // The mirror case keeps the sign positive, so a present string, when it starts with an ASCII
    // character, compares greater than a missing one.
    return n == 0 ? 0 : static_cast<signed char>(fold(*a));
  }
  // The value type decides what is compared: Mapped looks the character up directly, LoweredMapped
  // lower-cases it before the lookup.
  return CompareValues(a, b, n, Value{Table(map)});
}

// Fold of the case-sensitive comparisons, used just for the first character reported when one
// string is missing.
char Same(char c) { return c; }

}  // namespace

extern "C" {

char _hmapchrapply(hmap_handle map, char c) {
  // NULL and invalid maps both return the character as it is, and no warning is recorded for the
  // invalid one.
  if (KindOf(map) != MapKind::Valid) return c;
  return static_cast<char>(Mapped{Table(map)}(c));
}

char* _hmapstrapply(hmap_handle map, char* string) {
  // A NULL map is the identity, so there is nothing to do, and a NULL string is handed back
  // without a warning. This comes first, so an invalid map together with a NULL string records
  // nothing.
  if (!map || !string) return string;
  if (KindOf(map) == MapKind::Invalid) {
    BIGTEXT_WARN(137);
    return string;
  }
  const Mapped value{Table(map)};
  // Translates in place. The length cannot change, because the loop ends at the terminator and no
  // other character maps to 0.
  for (char* p = string; *p; ++p) *p = static_cast<char>(value(*p));
  return string;
}

char* _hmapstrcpy(hmap_handle map, char* dest, const char* src) {
  // Without a usable map the plain copy does the work, including its own checks for NULL
  // arguments; an invalid map adds warning 147 before that.
  switch (KindOf(map)) {
    case MapKind::Invalid:
      BIGTEXT_WARN(147);
      [[fallthrough]];
    case MapKind::Identity:
      return _hstrcpy(dest, src);
    case MapKind::Valid:
      break;
  }
  if (!dest) {
    BIGTEXT_WARN(181);
    return nullptr;
  }
  if (!src) {
    BIGTEXT_WARN(182);
    return nullptr;
  }
  const Mapped value{Table(map)};
  char* out = dest;
  // The test is on the translated character. That works because a table from _hmapdefine keeps 0
  // at 0 and gives no other character that value, so the copy ends exactly at the end of `src`
  // with the terminator written. `dest` needs the length of `src` plus 1 bytes.
  while ((*out++ = static_cast<char>(value(*src++))) != 0) {
  }
  return dest;
}

// Follows the strncpy convention: exactly `n` bytes of `dest` are written, padded with zeros after
// a short source. A source of `n` or more characters leaves no terminator.
char* _hmapstrncpy(hmap_handle map, char* dest, const char* src, uint32_t n) {
  switch (KindOf(map)) {
    case MapKind::Invalid:
      BIGTEXT_WARN(148);
      [[fallthrough]];
    case MapKind::Identity:
      return _hstrncpy(dest, src, n);
    case MapKind::Valid:
      break;
  }
  if (!dest) {
    BIGTEXT_WARN(183);
    return nullptr;
  }
  if (!src) {
    BIGTEXT_WARN(184);
    return nullptr;
  }
  if (dest == src || n == 0) return dest;
  const Mapped value{Table(map)};
  uint32_t i = 0;
  // `i < n` is tested first, so a source without a terminator within `n` characters is not read
  // past that length.
  for (; i < n && src[i]; ++i) dest[i] = static_cast<char>(value(src[i]));
  // Continues from the same index: "ab" with n = 5 gives two translated characters and three
  // zeros, "abc" with n = 2 gives two characters and no terminator.
  for (; i < n; ++i) dest[i] = 0;
  return dest;
}

int _hmapstrcmp(hmap_handle map, const char* string1, const char* string2) {
  // The lambda puts off the plain comparison until MappedCompare has found that the map cannot be
  // used, so one call never runs both.
  return MappedCompare<Mapped>(__LINE__, map, string1, string2, kUnbounded, {138, 157, 158, 159}, Same,
                               [&] { return _hstrcmp(string1, string2); });
}

int _hmapstricmp(hmap_handle map, const char* string1, const char* string2) {
  // Case is folded before the lookup, so upper-case ASCII letters use the table entries of their
  // lower-case forms; entries given to 'A' to 'Z' themselves play no part here.
  return MappedCompare<LoweredMapped>(__LINE__, map, string1, string2, kUnbounded, {145, 175, 176, 177},
                                      bigtext::AsciiLower, [&] { return _hstricmp(string1, string2); });
}

int _hmapstrncmp(hmap_handle map, const char* string1, const char* string2, uint32_t n) {
  // `n` is passed twice: to the mapped walk and, through the lambda, to the twin.
  return MappedCompare<Mapped>(__LINE__, map, string1, string2, n, {139, 160, 161, 162}, Same,
                               [&] { return _hstrncmp(string1, string2, n); });
}

int _hmapstrnicmp(hmap_handle map, const char* string1, const char* string2, uint32_t n) {
  // AsciiLower matches the folding inside LoweredMapped, but is applied without the map when one
  // string is missing.
  return MappedCompare<LoweredMapped>(__LINE__, map, string1, string2, n, {146, 178, 179, 180},
                                      bigtext::AsciiLower, [&] { return _hstrnicmp(string1, string2, n); });
}

}  // extern "C"
