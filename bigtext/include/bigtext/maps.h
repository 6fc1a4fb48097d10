// Character maps: which characters comparisons and searches treat as the
// same. A NULL map translates nothing; BIG_TEXT_ERR is the invalid map.
#pragma once

#include <bigtext/big_text_types.h>
#include <bigtext/bigtext_export.h>

#include <cstdint>

extern "C" {

// Builds a map from a definition such as "a-z=A-Z"; NULL when it maps
// nothing, BIG_TEXT_ERR on a syntax error or without memory.
BIGTEXT_EXPORT hmap_handle _hmapdefine(const char* definition);
// Releases a map: TRUE when released or NULL, FALSE when invalid or failed.
BIGTEXT_EXPORT int _hmapfree(hmap_handle map);

}  // extern "C"
