// Character sets given as member strings or as bracketed set definitions
// ("[0-9A-Fa-f]", ranges, backquote escapes), and the spans over them.
#pragma once

#include <bigtext/bigtext_export.h>

#include <cstdint>

extern "C" {

// Length of the initial run of `string1` made of characters of `string2`.
BIGTEXT_EXPORT uint32_t _hstrspn(const char* string1, const char* string2);
// Length of the initial run of `string1` made of characters not in `string2`.
BIGTEXT_EXPORT uint32_t _hstrcspn(const char* string1, const char* string2);
// First character of `string` that is not in `set`; NULL when all are.
BIGTEXT_EXPORT char* _hstrpos(const char* string, const char* set);
// First character of `string` that is in `set`; NULL when none is.
BIGTEXT_EXPORT char* _hstrcpos(const char* string, const char* set);
// First character of `string1` that is in `string2`; NULL when none is.
BIGTEXT_EXPORT char* _hstrpbrk(const char* string1, const char* string2);
// Length of the initial run of `string` made of members of the set `setdef` defines.
BIGTEXT_EXPORT uint32_t _hstrspnex(const char* string, const char* setdef);
// Length of the initial run of `string` made of non-members of that set.
BIGTEXT_EXPORT uint32_t _hstrcspnex(const char* string, const char* setdef);
// TRUE when `c` is a member of the set `setdef` defines.
BIGTEXT_EXPORT int _hchrspnex(char c, const char* setdef);

}  // extern "C"
