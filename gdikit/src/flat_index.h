// An open-addressing hash index with its slots in one array, so that a
// look-up among many entries costs about what one among few does.
#pragma once

#include <cstddef>
#include <vector>

namespace gdikit {

template <typename Key, typename Value, typename Hash>
class FlatIndex {
 public:
  // The value stored for the key, or null.
  const Value* Find(const Key& key) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash{}(key)&mask;; i = (i + 1) & mask) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }
  // Adds a key that is not yet present; may throw std::bad_alloc.
  void Insert(const Key& key, const Value& value) {
    if ((count_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 64 : slots_.size() * 2);
    Place(slots_, key, value);
    ++count_;
  }
  void Clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };
  // Mixes every bit of the hash into the low bits that pick the slot.
  static size_t Spread(size_t hash) {
    hash *= 0x9E3779B97F4A7C15ull;
    return hash ^ (hash >> 29);
  }
  static void Place(std::vector<Slot>& slots, const Key& key, const Value& value) {
    const size_t mask = slots.size() - 1;
    size_t i = Hash{}(key)&mask;
    while (slots[i].used) i = (i + 1) & mask;
    slots[i] = Slot{key, value, true};
  }
  void Rehash(size_t capacity) {
    std::vector<Slot> grown(capacity);
    for (const Slot& slot : slots_)
      if (slot.used) Place(grown, slot.key, slot.value);
    slots_.swap(grown);
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace gdikit
