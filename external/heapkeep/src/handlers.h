// The process's table of memory handlers and the header kept before each
// block they give out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace heapkeep {

constexpr uint32_t kLiveMagic = 0x4b50484bu;

// Precedes every block; the live blocks of a handler form a list.
struct BlockHeader {
  BlockHeader* prev;
  BlockHeader* next;
  size_t size;
  const char* tag;
  uint32_t magic;
  int32_t handler;
  uint64_t serial;
};
static_assert(sizeof(BlockHeader) % alignof(std::max_align_t) == 0);

struct Handler {
  BlockHeader* first = nullptr;
  int32_t balance = 0;
  size_t bytes = 0;
  uint64_t nextSerial = 1;
};

// The handler of a number, or null when it is not live.
Handler* FindHandler(int32_t number);

inline void* DataOf(BlockHeader* header) { return header + 1; }
inline BlockHeader* HeaderOf(void* data) { return static_cast<BlockHeader*>(data) - 1; }

}  // namespace heapkeep
