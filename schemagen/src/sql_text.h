// Formatting and quoting helpers for the SQL and the script texts that
// schemagen builds.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace schemagen {

// printf into a text of its own length.
inline std::string Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Formatted(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  va_list copy;
  va_copy(copy, arguments);
  int length = vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return text;
}

// `text` (null for none) with every single quote doubled, so that it stays
// one T-SQL string literal.
inline std::string DoubleQuotes(const char* text) {
  std::string doubled;
  for (const char* c = text ? text : ""; *c; ++c) {
    doubled += *c;
    if (*c == '\'') doubled += '\'';
  }
  return doubled;
}

// True when `name` holds what could take it out of its place in a script:
// a control character, a quote, ';', '[', ']', "--", "/*" or "*/".
inline bool IsUnsafeName(const char* name) {
  for (const char* c = name; *c; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7F || strchr("'\";[]", byte)) return true;
  }
  return strstr(name, "--") || strstr(name, "/*") || strstr(name, "*/");
}

}  // namespace schemagen
