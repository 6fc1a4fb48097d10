// Length deltas of replacements and multi-replacement with hstr_couple lists.
#pragma once

#include <bigtext/big_text_types.h>
#include <bigtext/bigtext_export.h>

#include <cstdint>

extern "C" {

// Length change of replacing every occurrence of `s1` by `s2`; BIG_TEXT_ERR
// on error.
BIGTEXT_EXPORT int32_t _hstrdeltalen(const char* string, const char* s1, const char* s2);
// Sum of the length changes of a list, each measured on the unchanged
// string; BIG_TEXT_ERR on error.
BIGTEXT_EXPORT int32_t _hstrmultideltalen(const char* string, const hstr_couple* list);
// Applies every couple of the list in order (_hstrNreplace); NULL when one
// is refused or would pass `maxLen`.
BIGTEXT_EXPORT char* _hstrmultireplace(char* string, const hstr_couple* list, uint32_t maxLen);
// As _hstrmultireplace with whole-word replacement (_hstrNreplace1).
BIGTEXT_EXPORT char* _hstrmultireplace1(char* string, const hstr_couple* list, uint32_t maxLen,
                                        const char* delimiters);

}  // extern "C"
