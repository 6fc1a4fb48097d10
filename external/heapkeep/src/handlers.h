// The process's table of memory handlers, the chunks their small blocks are
// carved from and the headers kept before each block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace heapkeep {

// Blocks up to kLargestPooled bytes are carved from chunks of their handler,
// in size classes of kGranule bytes; larger ones are allocated on their own.
constexpr size_t kGranule = 16;
constexpr size_t kLargestPooled = 512;
constexpr size_t kSizeClasses = kLargestPooled / kGranule + 1;
// Chunks are aligned to their size, so a block's chunk is its address masked.
constexpr size_t kChunkBytes = 16 * 1024;

// The header of a pooled block: its tag and one packed word holding the
// block's state, its exact size and its serial number in the handler.
struct BlockHeader {
  const char* tag;
  uint64_t word;
};
static_assert(sizeof(BlockHeader) == kGranule);

constexpr unsigned kStateBits = 12;
constexpr unsigned kSizeBits = 10;
constexpr uint64_t kStateMask = (uint64_t{1} << kStateBits) - 1;
constexpr uint64_t kSizeMask = (uint64_t{1} << kSizeBits) - 1;
constexpr uint64_t kLive = 0xa5cu;
constexpr uint64_t kFree = 0x3f1u;
static_assert(kLargestPooled <= kSizeMask);

inline uint64_t StateOf(const BlockHeader* header) { return header->word & kStateMask; }
inline size_t SizeOf(const BlockHeader* header) { return (header->word >> kStateBits) & kSizeMask; }
inline uint64_t SerialOf(const BlockHeader* header) { return header->word >> (kStateBits + kSizeBits); }
inline uint64_t PackLive(size_t size, uint64_t serial) {
  return serial << (kStateBits + kSizeBits) | uint64_t{size} << kStateBits | kLive;
}
// Serials as the headers keep them: they wrap after 2^42 blocks of a handler.
inline uint64_t KeptSerial(uint64_t serial) { return serial & (~uint64_t{0} >> (kStateBits + kSizeBits)); }
// A size's class: the number of granules of its data, at least one so that a
// freed block can hold its free-list link.
inline size_t SizeClass(size_t size) { return size == 0 ? 1 : (size + kGranule - 1) / kGranule; }

// The start of a chunk; its blocks follow it, up to `used`.
struct alignas(kGranule) Chunk {
  char* used;
};

inline Chunk* ChunkOf(const void* data) {
  return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(data) & ~(uintptr_t{kChunkBytes} - 1));
}
inline char* FirstBlockOf(Chunk* chunk) { return reinterpret_cast<char*>(chunk + 1); }

// The header of a block allocated on its own.
struct LargeHeader {
  size_t size;
  const char* tag;
  uint64_t serial;
  uint64_t reserved;
};
static_assert(sizeof(LargeHeader) % alignof(std::max_align_t) == 0);

struct FreeBlock {
  FreeBlock* next;
};

struct Handler {
  int32_t balance = 0;
  size_t bytes = 0;
  uint64_t nextSerial = 1;
  Chunk* current = nullptr;    // the chunk new blocks are carved from
  std::vector<Chunk*> chunks;  // every chunk of the handler, by address
  std::unordered_set<LargeHeader*> large;
  FreeBlock* freeBlocks[kSizeClasses] = {};  // freed pooled blocks by size class
};

// The handler of a number, or null when it is not live.
Handler* FindHandler(int32_t number);

// True when the chunk belongs to the handler.
bool HoldsChunk(const Handler& handler, Chunk* chunk);

inline void* DataOf(BlockHeader* header) { return header + 1; }
inline BlockHeader* HeaderOf(void* data) { return static_cast<BlockHeader*>(data) - 1; }
inline void* DataOf(LargeHeader* header) { return header + 1; }
inline LargeHeader* LargeHeaderOf(void* data) { return static_cast<LargeHeader*>(data) - 1; }

}  // namespace heapkeep
