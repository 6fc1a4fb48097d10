// wsprintf rules on a 64-bit build: the "l" size letter names the same
// 32-bit width as none. Each conversion is formatted on its own with its
// typed value, so no format reads an argument it was not given.
#include "message_format.h"

#include <cstdio>
#include <string>
#include <vector>

namespace codeaudit {
namespace {

// One conversion of a format: its text without the size letter and its
// conversion letter.
struct Conversion {
  std::string spec;
  char letter = 0;
};

// Splits `format` into literal runs and conversions, calling `literal`
// and `conversion` in order.
template <typename Literal, typename Convert>
void Walk(const char* format, Literal literal, Convert conversion) {
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      literal(*p);
      continue;
    }
    if (p[1] == '%') {
      literal('%');
      ++p;
      continue;
    }
    Conversion c;
    c.spec = "%";
    while (p[1] == '-' || p[1] == '0' || p[1] == '#' || (p[1] >= '1' && p[1] <= '9')) c.spec += *++p;
    if (p[1] == 'l') ++p;
    if (p[1] == '\0') break;
    c.letter = *++p;
    c.spec += c.letter;
    conversion(c);
  }
}

bool IsNumberLetter(char letter) {
  return letter == 'd' || letter == 'i' || letter == 'u' || letter == 'x' || letter == 'X' || letter == 'c';
}

}  // namespace

void FormatMessageArgs(char* output, size_t size, const char* format, const FormatArg* args, size_t count) {
  if (size == 0) return;
  std::string text;
  size_t next = 0;
  Walk(
      format, [&](char c) { text += c; },
      [&](const Conversion& c) {
        const FormatArg* arg = next < count ? &args[next] : nullptr;
        ++next;
        char piece[kFormattedLimit];
        if (c.letter == 's') {
          const char* value =
              arg != nullptr && arg->isText ? (arg->text != nullptr ? arg->text : "(null)") : "";
          std::snprintf(piece, sizeof piece, c.spec.c_str(), value);
        } else if (IsNumberLetter(c.letter)) {
          int32_t value = arg != nullptr && !arg->isText ? arg->number : 0;
          std::snprintf(piece, sizeof piece, c.spec.c_str(), static_cast<int>(value));
        } else {
          piece[0] = '\0';
        }
        text += piece;
      });
  std::snprintf(output, size, "%s", text.c_str());
}

void FormatMessageV(char* output, size_t size, const char* format, va_list args) {
  std::vector<FormatArg> values;
  va_list copy;
  va_copy(copy, args);
  Walk(
      format, [](char) {},
      [&](const Conversion& c) {
        FormatArg arg;
        if (c.letter == 's') {
          arg.isText = true;
          arg.text = va_arg(copy, const char*);
        } else if (IsNumberLetter(c.letter)) {
          arg.number = va_arg(copy, int32_t);
        }
        values.push_back(arg);
      });
  va_end(copy);
  FormatMessageArgs(output, size, format, values.data(), values.size());
}

}  // namespace codeaudit
