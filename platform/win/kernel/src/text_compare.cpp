// MulDiv and the lstr text functions with the Windows word sort.
#include <win/formatting.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Punctuation in the order the word sort gives it; hyphen and apostrophe
// are absent because they weigh only on a tie.
constexpr char kSymbolOrder[] = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

constexpr int kDigitBase = 64;
constexpr int kLetterBase = kDigitBase + 10;
constexpr int kHighBase = kLetterBase + 26;

bool IsIgnorable(unsigned char c) { return c == '-' || c == '\'' || c < 0x20 || c == 0x7F; }

// Weight of a character that is not ignorable; letters without case.
int PrimaryWeight(unsigned char c) {
  if (c >= '0' && c <= '9') return kDigitBase + (c - '0');
  if (c >= 'a' && c <= 'z') return kLetterBase + (c - 'a');
  if (c >= 'A' && c <= 'Z') return kLetterBase + (c - 'A');
  if (c >= 0x80) return kHighBase + c;
  const char* at = strchr(kSymbolOrder, static_cast<char>(c));
  return at ? 1 + static_cast<int>(at - kSymbolOrder) : kHighBase;
}

int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// The word sort: letters and symbols first, then case (lower before upper)
// unless ignored, then the ignorable characters.
int WordSortCompare(const unsigned char* a, const unsigned char* b, bool ignoreCase) {
  int caseOrder = 0;
  const unsigned char *p = a, *q = b;
  for (;;) {
    while (*p && IsIgnorable(*p)) ++p;
    while (*q && IsIgnorable(*q)) ++q;
    if (!*p || !*q) {
      if (*p || *q) return *p ? 1 : -1;
      break;
    }
    const int difference = PrimaryWeight(*p) - PrimaryWeight(*q);
    if (difference != 0) return Sign(difference);
    if (caseOrder == 0 && *p != *q) caseOrder = (*p >= 'a' && *p <= 'z') ? -1 : 1;
    ++p;
    ++q;
  }
  if (!ignoreCase && caseOrder != 0) return caseOrder;
  // Equal but for hyphens, apostrophes and control characters: the text
  // with fewer of them first, then byte order.
  auto ignorables = [](const unsigned char* text) {
    int count = 0;
    for (; *text; ++text) count += IsIgnorable(*text);
    return count;
  };
  const int fewer = ignorables(a) - ignorables(b);
  if (fewer != 0) return Sign(fewer);
  for (p = a, q = b; *p && *q; ++p, ++q) {
    if (!IsIgnorable(*p) && !IsIgnorable(*q)) continue;
    if (*p != *q) return *p < *q ? -1 : 1;
  }
  return 0;
}

int CompareTexts(LPCSTR a, LPCSTR b, bool ignoreCase) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return WordSortCompare(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b),
                         ignoreCase);
}

}  // namespace

extern "C" int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t product = static_cast<int64_t>(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const uint64_t magnitude = static_cast<uint64_t>(product < 0 ? -product : product);
  const uint64_t divisor = static_cast<uint64_t>(c < 0 ? -static_cast<int64_t>(c) : c);
  const uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (quotient > static_cast<uint64_t>(INT_MAX)) return -1;
  return negative ? static_cast<int>(-static_cast<int64_t>(quotient)) : static_cast<int>(quotient);
}

extern "C" int lstrcmp(LPCSTR a, LPCSTR b) { return CompareTexts(a, b, false); }

extern "C" int lstrcmpi(LPCSTR a, LPCSTR b) { return CompareTexts(a, b, true); }

extern "C" int lstrlen(LPCSTR text) { return text ? static_cast<int>(strlen(text)) : 0; }
