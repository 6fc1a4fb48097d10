// The process's table of memory handlers and the header kept before each
// block they give out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace heapkeep {

// The magic of a live block: a pooled one lives in a chunk of its handler,
// a large one was allocated on its own.
constexpr uint32_t kLivePooled = 0x4b50484bu;
constexpr uint32_t kLiveLarge = 0x4b50484cu;
// Blocks up to this size are pooled, in size classes of kGranule bytes.
constexpr size_t kGranule = 16;
constexpr size_t kLargestPooled = 512;
constexpr size_t kChunkBytes = 64 * 1024;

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

struct FreeBlock {
  FreeBlock* next;
};

struct Handler {
  BlockHeader* first = nullptr;  // live blocks, newest first
  int32_t balance = 0;
  size_t bytes = 0;
  uint64_t nextSerial = 1;
  std::vector<void*> chunks;
  char* chunkNext = nullptr;  // the unused end of the newest chunk
  char* chunkEnd = nullptr;
  FreeBlock* freeBlocks[kLargestPooled / kGranule + 1] = {};  // freed pooled blocks by size class
};

// The handler of a number, or null when it is not live.
Handler* FindHandler(int32_t number);

inline void* DataOf(BlockHeader* header) { return header + 1; }
inline BlockHeader* HeaderOf(void* data) { return static_cast<BlockHeader*>(data) - 1; }

}  // namespace heapkeep
