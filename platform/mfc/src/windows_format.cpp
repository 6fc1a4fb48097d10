// Translation of Windows printf formats to this C library's rules.
#include "windows_format.h"

#include <cstring>

namespace mfc_detail {

std::string TranslateWindowsFormat(const char* format) {
  std::string out;
  if (!format) return out;
  const char* p = format;
  while (*p) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    out += *p++;
    if (*p == '%') {
      out += *p++;
      continue;
    }
    // Flags, width and precision pass unchanged.
    while (*p && std::strchr("-+ #0", *p)) out += *p++;
    while (*p && (std::strchr("0123456789.*", *p))) out += *p++;
    // Size prefix.
    std::string size;
    if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
      size = "ll";
      p += 3;
    } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
      p += 3;
    } else if (p[0] == 'l' && p[1] == 'l') {
      size = "ll";
      p += 2;
    } else if (*p == 'l' || *p == 'L' || *p == 'w') {
      ++p;  // 32 bits, a double, or a character: no prefix here
    } else if (*p == 'h') {
      size = "h";
      ++p;
    } else if (*p == 'I') {
      size = "z";
      ++p;
    }
    if (!*p) break;
    const char conv = *p++;
    if (conv == 'S' || conv == 'C') {
      out += static_cast<char>(conv == 'S' ? 's' : 'c');
      continue;
    }
    if (std::strchr("diouxX", conv)) out += size;
    out += conv;
  }
  return out;
}

}  // namespace mfc_detail
