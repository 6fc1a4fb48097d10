// Heap copies of zero-ended texts (new[], freed with delete[]).
#pragma once

#include <cstring>

namespace diagkit {

// A copy of the text, or null for null.
inline char* CopyHeapText(const char* text) {
  if (!text) return nullptr;
  const size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

}  // namespace diagkit
