// A table of fixed-size entries held in one global memory block that grows
// by a number of entries at a time; the block stays locked while it lives.
#pragma once

#include <win/kernel.h>

#include <cstddef>
#include <type_traits>

namespace codeaudit {

template <typename Entry>
class GlobalTable {
  static_assert(std::is_trivially_copyable_v<Entry>, "entries are moved as bytes");

 public:
  // Makes room for `step` more entries, allocating the block on the first
  // call; false when it cannot be allocated or resized (the table is then
  // unchanged) or locked again after a resize (the table is then freed).
  bool Grow(size_t step) {
    size_t bytes = (capacity_ + step) * sizeof(Entry);
    HGLOBAL block = nullptr;
    if (block_ == nullptr) {
      block = GlobalAlloc(GHND, bytes);
    } else {
      GlobalUnlock(block_);
      block = GlobalReAlloc(block_, bytes, GHND);
      if (block == nullptr) {
        entries_ = static_cast<Entry*>(GlobalLock(block_));
        return false;
      }
    }
    if (block == nullptr) return false;
    auto* entries = static_cast<Entry*>(GlobalLock(block));
    if (entries == nullptr) {
      block_ = block;
      Free();
      return false;
    }
    block_ = block;
    entries_ = entries;
    capacity_ += step;
    return true;
  }

  // Frees the block; no entries, no room.
  void Free() {
    if (block_ != nullptr) {
      GlobalUnlock(block_);
      GlobalFree(block_);
    }
    block_ = nullptr;
    entries_ = nullptr;
    count_ = capacity_ = 0;
  }

  // Forgets the entries and keeps the room.
  void Empty() { count_ = 0; }
  bool allocated() const { return block_ != nullptr; }
  bool full() const { return count_ == capacity_; }
  size_t count() const { return count_; }
  size_t capacity() const { return capacity_; }
  Entry& operator[](size_t index) { return entries_[index]; }
  // Appends an entry; the caller has made room.
  Entry& Append(const Entry& entry) { return entries_[count_++] = entry; }

 private:
  HGLOBAL block_ = nullptr;
  Entry* entries_ = nullptr;
  size_t count_ = 0;
  size_t capacity_ = 0;
};

}  // namespace codeaudit
