// Bounded copies.
#include <linesift/copies.h>

namespace linesift {
namespace {

// Three exported names share one copy loop that includes the character at index count, so a count
// of 2 turns "abcdef" into "abc"; a null pointer makes the call do nothing.
void CopyUpTo(char* destination, const char* source, uint32_t count) {
  if (destination == nullptr || source == nullptr) return;
  // A 32-bit index could not exceed a count of 0xFFFFFFFF, and the loop would not end.
  for (uint64_t i = 0; i <= count; ++i) {
    destination[i] = source[i];
    if (source[i] == '\0') break;
  }
  destination[static_cast<uint64_t>(count) + 1] = '\0';
}

}  // namespace
}  // namespace linesift

extern "C" {

void CopyNchars(char* destination, const char* source, unsigned count) {
  linesift::CopyUpTo(destination, source, count);
}

void hCopyNchars(char* destination, const char* source, unsigned count) {
  linesift::CopyUpTo(destination, source, count);
}

void hhCopyNchars(char* destination, const char* source, uint32_t count) {
  linesift::CopyUpTo(destination, source, count);
}

}  // extern "C"
