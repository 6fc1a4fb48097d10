// Sort-order compares: bigtext's mapped forms when a map is given.
#include <bigtext/bigtext.h>
#include <linesift/sort_order_compare.h>

extern "C" {

// Picks the bigtext routine for each compare or search and returns its result as it is. A non-null
// map decides first, and ignoreCase is then not read; without a map, ignoreCase or the function's
// own case-blind form settles the choice.
int SpecialStrcmp(hmap_handle map, int ignoreCase, const char* first, const char* second) {
  if (map != nullptr) return _hmapstrcmp(map, first, second);
  return ignoreCase ? _hstricmp(first, second) : _hstrcmp(first, second);
}

// The unnamed int has no effect: passing 0 still gives a case-blind compare.
int SpecialStricmp(hmap_handle map, int, const char* first, const char* second) {
  return map != nullptr ? _hmapstricmp(map, first, second) : _hstricmp(first, second);
}

int SpecialStrncmp(hmap_handle map, int ignoreCase, const char* first, const char* second, uint32_t count) {
  if (map != nullptr) return _hmapstrncmp(map, first, second, count);
  return ignoreCase ? _hstrnicmp(first, second, count) : _hstrncmp(first, second, count);
}

int SpecialStrnicmp(hmap_handle map, int, const char* first, const char* second, uint32_t count) {
  return map != nullptr ? _hmapstrnicmp(map, first, second, count) : _hstrnicmp(first, second, count);
}

// A map takes precedence here too, so ignoreCase matters only when map is null.
char* SpecialStrstr(hmap_handle map, int ignoreCase, const char* text, const char* sought) {
  if (map != nullptr) return _hmapstrstr(map, text, sought);
  return ignoreCase ? _hstristr(text, sought) : _hstrstr(text, sought);
}

char* SpecialStristr(hmap_handle map, int, const char* text, const char* sought) {
  return map != nullptr ? _hmapstristr(map, text, sought) : _hstristr(text, sought);
}

}  // extern "C"
