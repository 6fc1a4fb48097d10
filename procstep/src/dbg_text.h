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

// The trace of a generated text and its before and after code: each under
// its heading line, "(NULL)" for a missing code, sent with kind 0.
void TraceGeneratedTexts(const char* const (&headings)[3], const char* text, const char* before,
                         const char* after);

}  // namespace procstep
