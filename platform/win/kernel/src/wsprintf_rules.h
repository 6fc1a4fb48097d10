// The wsprintf formatting engine, shared by wsprintf and the inserts of
// FormatMessage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace win::detail {

// Where the values of a format come from.
class FormatArguments {
 public:
  virtual ~FormatArguments() = default;
  virtual int32_t NextInt() = 0;
  virtual const char* NextText() = 0;
};

// Appends `format` rendered with the wsprintf rules; at most `limit`
// characters are appended.
void AppendWsprintf(std::string& out, const char* format, FormatArguments& arguments, size_t limit);

}  // namespace win::detail
