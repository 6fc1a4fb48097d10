// How the searches compare bytes: a fold maps each byte to the value that
// is compared. `kProbeBytes` bounds how many bytes share one value, which
// the block filter of the pattern search tests at once.
#pragma once

namespace bigtext {

// Bytes as they are.
struct SameBytes {
  static constexpr int kProbeBytes = 1;
  unsigned char operator()(char c) const { return static_cast<unsigned char>(c); }
};

// ASCII letters upper-cased, every other byte as it is.
struct UpperAscii {
  static constexpr int kProbeBytes = 2;
  unsigned char operator()(char c) const {
    unsigned char b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') ? static_cast<unsigned char>(b - ('a' - 'A')) : b;
  }
};

}  // namespace bigtext
