// The couples of a multi-replacement run as a pipeline of streaming stages
// over blocks of the text, so that a large text passes the cache once.
#pragma once

#include <bigtext/multireplace.h>

#include <cstddef>
#include <cstdint>

namespace bigtext {

// Texts shorter than this are replaced couple after couple.
constexpr size_t kPipelineMinLength = 256 * 1024;

// Applies the couples of `list` to `string` (of `length` characters) as
// the couple-after-couple walk does, with whole words when `delimiters` is
// non-empty, and returns true; returns false without touching anything
// when the case is one the pipeline does not take (a null field, a result
// that could pass `maxLen`, a short text).
bool PipelineReplace(char* string, size_t length, const hstr_couple* list, uint32_t maxLen,
                     const char* delimiters);

}  // namespace bigtext
