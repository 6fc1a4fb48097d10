// Types and values shared by bigtext's functions: the error value, the
// character-map handle and the replacement couple.
#pragma once

#include <bigtext/bigtext_export.h>

#include <cstdint>

// Error result of the length-difference functions; as a map handle, the
// invalid map that a failed definition returns.
#define BIG_TEXT_ERR ((int32_t)0x80000001)

// A character map: NULL (identity), BIG_TEXT_ERR (invalid) or the address of
// a 256-byte translation table.
typedef void* hmap_handle;

// One replacement of a list; a list ends at the first couple whose two texts
// are both NULL.
struct hstr_couple {
  const char* search;
  const char* replacement;
};
