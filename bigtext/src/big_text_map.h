// Character-map handles as the library reads them.
#pragma once

#include <bigtext/big_text_types.h>

#include <cstdint>

namespace bigtext {

// The value a failed definition returns.
inline hmap_handle InvalidMap() { return reinterpret_cast<hmap_handle>(static_cast<intptr_t>(BIG_TEXT_ERR)); }

// Whether `map` is BIG_TEXT_ERR, taken as a pointer with or without sign
// extension.
inline bool IsInvalidMap(hmap_handle map) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(map);
  return static_cast<uint32_t>(value) == 0x80000001u && ((value >> 32) == 0 || (value >> 32) == 0xFFFFFFFFu);
}

// The translation table of a valid map.
inline const unsigned char* Table(hmap_handle map) { return static_cast<const unsigned char*>(map); }

}  // namespace bigtext

namespace bigtext {

enum class MapKind { Identity, Invalid, Valid };

inline MapKind KindOf(hmap_handle map) {
  if (!map) return MapKind::Identity;
  return IsInvalidMap(map) ? MapKind::Invalid : MapKind::Valid;
}

// The comparison value of a character under a valid map.
struct Mapped {
  static constexpr int kProbeBytes = 4;
  const unsigned char* table;
  unsigned char operator()(char c) const { return table[static_cast<unsigned char>(c)]; }
};
// Lower-cased, then mapped (the case-insensitive comparisons).
struct LoweredMapped {
  static constexpr int kProbeBytes = 4;
  const unsigned char* table;
  unsigned char operator()(char c) const {
    return table[static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c)];
  }
};
// Mapped, then upper-cased (the case-insensitive searches).
struct MappedUpper {
  static constexpr int kProbeBytes = 4;
  const unsigned char* table;
  unsigned char operator()(char c) const {
    const unsigned char v = table[static_cast<unsigned char>(c)];
    return v >= 'a' && v <= 'z' ? static_cast<unsigned char>(v - 'a' + 'A') : v;
  }
};

}  // namespace bigtext
