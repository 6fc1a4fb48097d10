// The data files' key is made from a seed by a xorshift sequence, so that
// the program holds no key table.
#include "scramble.h"

namespace srvsetup {

const std::array<uint8_t, kScrambleKeySize>& ScrambleKey() {
  static const std::array<uint8_t, kScrambleKeySize> key = [] {
    std::array<uint8_t, kScrambleKeySize> bytes{};
    uint32_t state = 0x7A3C91E5u;
    for (uint8_t& byte : bytes) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      byte = static_cast<uint8_t>(state >> 11);
    }
    return bytes;
  }();
  return key;
}

void Descramble(char* bytes, size_t size) {
  const auto& key = ScrambleKey();
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(bytes[i] ^ key[i % kScrambleKeySize]);
}

}  // namespace srvsetup
