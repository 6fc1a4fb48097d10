// Length deltas shared by the plain and the mapped functions.
#pragma once

#include <bigtext/big_text_types.h>

#include <cstddef>
#include <cstdint>

namespace bigtext {

// Message ids of one family of delta functions.
struct DeltaMessages {
  int nullText;      // s1 or s2 NULL
  int longS1;        // s1 beyond 2147483647 characters
  int longS2;        // s2 likewise
  int overflow;      // the result does not fit
  int elementError;  // a list element failed
};

// Length change of replacing every occurrence of `s1` by `s2`, counted by
// `count`; BIG_TEXT_ERR after a warning.
int32_t DeltaLength(int line, const DeltaMessages& messages, const char* string, const char* s1,
                    const char* s2, size_t (*count)(const char* string, const char* s1, size_t s1Length));

// Sum of `delta` over a list, each on the unchanged string; BIG_TEXT_ERR
// after a warning.
int32_t SumDeltaLengths(int line, const DeltaMessages& messages, const char* string, const hstr_couple* list,
                        int32_t (*delta)(const char*, const char*, const char*));

}  // namespace bigtext
