// wsprintf rules on a 64-bit build: the "l" size letter names the same
// 32-bit width as none, so it is dropped before formatting.
#include "message_format.h"

#include <cstdio>
#include <string>

namespace codeaudit {

void FormatMessageV(char* output, size_t size, const char* format, va_list args) {
  if (size == 0) return;
  std::string plain;
  for (const char* p = format; *p != '\0'; ++p) {
    plain += *p;
    if (*p != '%') continue;
    // Copy flags and width, then drop a size letter.
    while (p[1] != '\0' && (p[1] == '-' || p[1] == '0' || p[1] == '#' || (p[1] >= '1' && p[1] <= '9'))) {
      plain += *++p;
    }
    if (p[1] == 'l') ++p;
    if (p[1] != '\0') plain += *++p;
  }
  va_list copy;
  va_copy(copy, args);
  std::vsnprintf(output, size, plain.c_str(), copy);
  va_end(copy);
}

}  // namespace codeaudit
