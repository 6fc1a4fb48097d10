// Compares that follow a server sort order: with a character map the
// mapped forms of bigtext, else the plain or case-blind ones.
#pragma once

#include <bigtext/big_text_types.h>
#include <linesift/linesift_export.h>

#include <cstdint>

extern "C" {

// Order of two texts: through the map, else case-blind when `ignoreCase`.
LINESIFT_EXPORT int SpecialStrcmp(hmap_handle map, int ignoreCase, const char* first, const char* second);
// Case-blind order of two texts, through the map when there is one.
LINESIFT_EXPORT int SpecialStricmp(hmap_handle map, int unused, const char* first, const char* second);
// Order over at most `count` characters.
LINESIFT_EXPORT int SpecialStrncmp(hmap_handle map, int ignoreCase, const char* first, const char* second,
                                   uint32_t count);
// Case-blind order over at most `count` characters.
LINESIFT_EXPORT int SpecialStrnicmp(hmap_handle map, int unused, const char* first, const char* second,
                                    uint32_t count);
// First occurrence of `sought` in `text`, or null.
LINESIFT_EXPORT char* SpecialStrstr(hmap_handle map, int ignoreCase, const char* text, const char* sought);
// First case-blind occurrence of `sought` in `text`, or null.
LINESIFT_EXPORT char* SpecialStristr(hmap_handle map, int unused, const char* text, const char* sought);

}  // extern "C"
