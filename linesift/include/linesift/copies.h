// Bounded copies: characters 0 to `count` of the source, stopping after a
// zero byte, then a zero at position count + 1; the destination holds
// count + 2 bytes.
#pragma once

#include <linesift/linesift_export.h>

#include <cstdint>

extern "C" {

LINESIFT_EXPORT void CopyNchars(char* destination, const char* source, unsigned count);
// The same, for texts of any size.
LINESIFT_EXPORT void hCopyNchars(char* destination, const char* source, unsigned count);
// The same with a 32-bit count.
LINESIFT_EXPORT void hhCopyNchars(char* destination, const char* source, uint32_t count);

}  // extern "C"
