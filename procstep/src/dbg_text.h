// A text written into a caller's buffer of a known size, piece by piece,
// never past it.
#pragma once

#include <cstddef>
#include <string>

namespace procstep {

struct BoundedText {
  char* text;
  size_t capacity;  // terminator included
  size_t used = 0;
  // Appends the piece when it fits: true, or false after message 23 with
  // the text unchanged.
  bool Add(const std::string& piece);
};

}  // namespace procstep
