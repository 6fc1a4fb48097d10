// String operations that compare characters through a character map. A
// NULL map makes each one its plain twin; BIG_TEXT_ERR records a warning
// and then does the same.
#pragma once

#include <bigtext/big_text_types.h>
#include <bigtext/bigtext_export.h>

#include <cstdint>

extern "C" {

// The mapped value of `c`.
BIGTEXT_EXPORT char _hmapchrapply(hmap_handle map, char c);
// Translates `string` in place; returns it.
BIGTEXT_EXPORT char* _hmapstrapply(hmap_handle map, char* string);
// Copies `src` translated; returns `dest`.
BIGTEXT_EXPORT char* _hmapstrcpy(hmap_handle map, char* dest, const char* src);
// Writes exactly `n` bytes: `src` translated, then zeros; returns `dest`.
BIGTEXT_EXPORT char* _hmapstrncpy(hmap_handle map, char* dest, const char* src, uint32_t n);
// Order of the mapped values (signed 8-bit difference).
BIGTEXT_EXPORT int _hmapstrcmp(hmap_handle map, const char* string1, const char* string2);
// Order of the mapped lower-cased characters.
BIGTEXT_EXPORT int _hmapstricmp(hmap_handle map, const char* string1, const char* string2);
// Order over at most `n` characters.
BIGTEXT_EXPORT int _hmapstrncmp(hmap_handle map, const char* string1, const char* string2, uint32_t n);
// Order of the mapped lower-cased characters over at most `n`.
BIGTEXT_EXPORT int _hmapstrnicmp(hmap_handle map, const char* string1, const char* string2, uint32_t n);
// First character matching `c` under the map, or NULL.
BIGTEXT_EXPORT char* _hmapstrchr(hmap_handle map, const char* string, char c);
// First character whose upper-cased mapped value matches, or NULL.
BIGTEXT_EXPORT char* _hmapstrichr(hmap_handle map, const char* string, char c);
// Last character matching `c` under the map, or NULL.
BIGTEXT_EXPORT char* _hmapstrrchr(hmap_handle map, const char* string, char c);
// First occurrence of `string2` under the map, or NULL.
BIGTEXT_EXPORT char* _hmapstrstr(hmap_handle map, const char* string1, const char* string2);
// First occurrence over upper-cased mapped values, or NULL.
BIGTEXT_EXPORT char* _hmapstristr(hmap_handle map, const char* string1, const char* string2);
// Last occurrence under the map, or NULL.
BIGTEXT_EXPORT char* _hmapstrrstr(hmap_handle map, const char* string1, const char* string2);
// Number of characters matching `c` under the map.
BIGTEXT_EXPORT uint32_t _hmapstrccnt(hmap_handle map, const char* string, char c);
// Non-overlapping occurrences of `string2` under the map; -1 when too long.
BIGTEXT_EXPORT int32_t _hmapstrstrcnt(hmap_handle map, const char* string1, const char* string2);
// Length change of replacing `s1` (found under the map) by `s2`.
BIGTEXT_EXPORT int32_t _hmapstrdeltalen(hmap_handle map, const char* string, const char* s1, const char* s2);
// Sum of the mapped length changes of a list.
BIGTEXT_EXPORT int32_t _hmapstrmultideltalen(hmap_handle map, const char* string, const hstr_couple* list);
// Replaces the first occurrence of `s1` found under the map by `s2`.
BIGTEXT_EXPORT char* _hmapstr1replace(hmap_handle map, char* string, const char* s1, const char* s2,
                                      uint32_t maxLen);

}  // extern "C"
