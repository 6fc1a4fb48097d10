// Message formatting by wsprintf rules over the catalogue's formats.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace codeaudit {

// wsprintf writes at most this many characters.
constexpr size_t kFormattedLimit = 1024;

// One value for a conversion of a format.
struct FormatArg {
  bool isText = false;
  int32_t number = 0;
  const char* text = nullptr;
};

// Formats `format` into `output` (cut and terminated), one argument per
// conversion: %d, %ld, %u, %lu, %x, %lx and %c take a number, %s a text
// (null prints "(null)"). A missing argument, or one of the other sort,
// prints as 0 or as an empty text.
void FormatMessageArgs(char* output, size_t size, const char* format, const FormatArg* args, size_t count);
// The same, reading each conversion's argument from `args`: an int32_t
// for the number conversions, a const char* for %s.
void FormatMessageV(char* output, size_t size, const char* format, va_list args);

}  // namespace codeaudit
