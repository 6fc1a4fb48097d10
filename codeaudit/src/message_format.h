// Message formatting by wsprintf rules over the catalogue's formats.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace codeaudit {

// wsprintf writes at most this many characters.
constexpr size_t kFormattedLimit = 1024;

// Formats `format` into `output` (cut and terminated): %d, %ld, %u, %lu,
// %x, %lx take an int32_t, %s a text (null prints as "(null)", as glibc does).
void FormatMessageV(char* output, size_t size, const char* format, va_list args);

}  // namespace codeaudit
