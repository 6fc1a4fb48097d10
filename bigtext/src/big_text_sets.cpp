// Character sets: member strings and bracketed set definitions, the cached
// parsers of definitions and the span functions over both.
#include <bigtext/big_text_sets.h>
#include <win/types.h>

#include <cstring>

#include "big_text_frame.h"

namespace bigtext {
namespace {

constexpr char kEscape = '`';
constexpr size_t kCacheSize = 256;

// One parsed definition: its membership table and the text it was built from.
struct ParsedSet {
  unsigned char table[256];
  char cache[kCacheSize];
};

ParsedSet g_members = {};
ParsedSet g_complement = {};

inline unsigned char Byte(char c) { return static_cast<unsigned char>(c); }

// Marks every byte from `low` to `high`, compared as signed characters; the
// terminator is never marked.
void MarkRange(unsigned char* table, char low, char high, unsigned char value) {
  for (int v = static_cast<signed char>(low); v <= static_cast<signed char>(high); ++v) {
    if (v != 0) table[static_cast<unsigned char>(v)] = value;
  }
}

// Reads the items of `setdef` (which begins with "[" and has more) into
// `table`; false on a syntax error.
bool ReadItems(const char* setdef, unsigned char* table, unsigned char member) {
  const char* p = setdef + 1;
  while (p[1] != '\0') {
    char low;
    if (p[0] == kEscape) {
      if (p[2] == '\0') return false;  // ends right after the escaped character
      if (p[2] != '-') {
        table[Byte(p[1])] = member;
        p += 2;
        continue;
      }
      low = p[1];
      p += 3;
    } else if (p[0] == '-') {
      return false;  // a minus member needs the escape
    } else if (p[1] != '-') {
      table[Byte(p[0])] = member;
      p += 1;
      continue;
    } else {
      low = p[0];
      p += 2;
    }
    // Upper bound of a range, then at least one more character.
    if (*p == kEscape) ++p;
    if (*p == '\0') return false;
    char high = *p++;
    if (*p == '\0') return false;
    MarkRange(table, low, high, member);
  }
  return p[0] == ']';
}

// Parses `setdef` into `set`, reusing the table when the text is the cached
// one; NULL on a syntax error.
const unsigned char* Parse(ParsedSet& set, const char* setdef, bool complement) {
  if (std::strcmp(setdef, set.cache) == 0) return set.table;
  if (setdef[0] != '[' || setdef[1] == '\0') return nullptr;
  std::memset(set.table, complement ? 1 : 0, sizeof set.table);
  set.table[0] = 0;
  if (!ReadItems(setdef, set.table, complement ? 0 : 1)) {
    set.cache[0] = '\0';
    return nullptr;
  }
  size_t length = std::strlen(setdef);
  if (length < kCacheSize) {
    std::memcpy(set.cache, setdef, length + 1);
  } else {
    set.cache[0] = '\0';
  }
  return set.table;
}

uint32_t RunLength(const char* string, const unsigned char* table) {
  const char* p = string;
  while (table[Byte(*p)] != 0) ++p;
  return static_cast<uint32_t>(p - string);
}

uint32_t RunOf(const char* string, char c) {
  const char* p = string;
  while (*p == c) ++p;
  return static_cast<uint32_t>(p - string);
}

uint32_t RunWithout(const char* string, char c) {
  const char* p = string;
  while (*p != '\0' && *p != c) ++p;
  return static_cast<uint32_t>(p - string);
}

// Table of the characters of `set`: 1 for members (or for non-members when
// `complement`), never for the terminator.
void FillTable(unsigned char* table, const char* set, bool complement) {
  std::memset(table, complement ? 1 : 0, 256);
  table[0] = 0;
  for (const char* p = set; *p != '\0'; ++p) table[Byte(*p)] = complement ? 0 : 1;
}

uint32_t Span(const char* string1, const char* string2) {
  if (string2[1] == '\0') return RunOf(string1, string2[0]);
  unsigned char table[256];
  FillTable(table, string2, false);
  return RunLength(string1, table);
}

uint32_t ComplementSpan(const char* string1, const char* string2) {
  if (string2[1] == '\0') return RunWithout(string1, string2[0]);
  unsigned char table[256];
  FillTable(table, string2, true);
  return RunLength(string1, table);
}

char* CharAt(const char* string, uint32_t offset) {
  const char* p = string + offset;
  return *p != '\0' ? const_cast<char*>(p) : nullptr;
}

}  // namespace

const unsigned char* ParseSetDefinition(const char* setdef) { return Parse(g_members, setdef, false); }

const unsigned char* ParseComplementSetDefinition(const char* setdef) {
  return Parse(g_complement, setdef, true);
}

}  // namespace bigtext

using namespace bigtext;

extern "C" {

uint32_t _hstrspn(const char* string1, const char* string2) {
  if (string1 == nullptr) return _hwarn(__LINE__, 12), 0;
  if (*string1 == '\0') return 0;
  if (string2 == nullptr) return _hwarn(__LINE__, 13), 0;
  if (*string2 == '\0') return 0;
  return Span(string1, string2);
}

uint32_t _hstrcspn(const char* string1, const char* string2) {
  if (string1 == nullptr) return _hwarn(__LINE__, 48), 0;
  if (*string1 == '\0') return 0;
  if (string2 == nullptr) return _hwarn(__LINE__, 49), 0;
  if (*string2 == '\0') return static_cast<uint32_t>(std::strlen(string1));
  return ComplementSpan(string1, string2);
}

char* _hstrpos(const char* string, const char* set) {
  if (string == nullptr || *string == '\0' || set == nullptr || *set == '\0') return nullptr;
  return CharAt(string, Span(string, set));
}

char* _hstrcpos(const char* string, const char* set) {
  if (string == nullptr || *string == '\0' || set == nullptr || *set == '\0') return nullptr;
  return CharAt(string, ComplementSpan(string, set));
}

char* _hstrpbrk(const char* string1, const char* string2) {
  if (string1 == nullptr) return _hwarn(__LINE__, 53), nullptr;
  if (*string1 == '\0') return nullptr;
  if (string2 == nullptr) return _hwarn(__LINE__, 54), nullptr;
  if (*string2 == '\0') return nullptr;
  return CharAt(string1, ComplementSpan(string1, string2));
}

uint32_t _hstrspnex(const char* string, const char* setdef) {
  if (string == nullptr) return _hwarn(__LINE__, 14), 0;
  if (*string == '\0') return 0;
  if (setdef == nullptr) return _hwarn(__LINE__, 15), 0;
  const unsigned char* table = *setdef != '\0' ? ParseSetDefinition(setdef) : nullptr;
  if (table == nullptr) return _hwarn(__LINE__, 16), 0;
  return RunLength(string, table);
}

uint32_t _hstrcspnex(const char* string, const char* setdef) {
  if (string == nullptr) return _hwarn(__LINE__, 50), 0;
  if (*string == '\0') return 0;
  if (setdef == nullptr) return _hwarn(__LINE__, 51), 0;
  const unsigned char* table = *setdef != '\0' ? ParseComplementSetDefinition(setdef) : nullptr;
  if (table == nullptr) return _hwarn(__LINE__, 52), 0;
  return RunLength(string, table);
}

int _hchrspnex(char c, const char* setdef) {
  if (setdef == nullptr) return _hwarn(__LINE__, 112), FALSE;
  if (*setdef == '\0') return _hwarn(__LINE__, 113), FALSE;
  const unsigned char* table = ParseSetDefinition(setdef);
  if (table == nullptr) return _hwarn(__LINE__, 114), FALSE;
  return table[Byte(c)] != 0 ? TRUE : FALSE;
}

}  // extern "C"
