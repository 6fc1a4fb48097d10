// The scrambling of the setup data files: byte i of a file is XORed with
// byte (i mod 32) of the program's key, so that scrambling and
// descrambling are the same operation.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace srvsetup {

inline constexpr size_t kScrambleKeySize = 32;

// The key, built when first asked for.
const std::array<uint8_t, kScrambleKeySize>& ScrambleKey();
// Scrambles or descrambles `size` bytes in place.
void Descramble(char* bytes, size_t size);

}  // namespace srvsetup
