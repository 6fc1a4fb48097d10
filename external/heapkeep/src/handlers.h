// The process's table of memory handlers, the chunks their small blocks are
// carved from and the headers kept before each block.
#pragma once

#include <heapkeep/heap_keep.h>

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace heapkeep {

// Blocks up to kLargestPooled bytes are carved from chunks of their handler,
// in slots of whole granules: the block's header, then its data, which keep
// the granule's alignment. Larger blocks are allocated on their own.
constexpr size_t kGranule = 16;
constexpr size_t kLargestPooled = 512;
// Chunks are aligned to their size, so a block's chunk is its address masked.
constexpr size_t kChunkBytes = 16 * 1024;

// The header of a pooled block: one packed word holding the block's state,
// its exact size, its tag's number in the handler and its serial number.
struct BlockHeader {
  uint64_t word;
};
static_assert(sizeof(BlockHeader) == kGranule / 2);

constexpr unsigned kStateBits = 12;
constexpr unsigned kSizeBits = 10;
constexpr unsigned kTagBits = 10;
constexpr unsigned kSerialShift = kStateBits + kSizeBits + kTagBits;
constexpr uint64_t kStateMask = (uint64_t{1} << kStateBits) - 1;
constexpr uint64_t kSizeMask = (uint64_t{1} << kSizeBits) - 1;
constexpr uint64_t kTagMask = (uint64_t{1} << kTagBits) - 1;
constexpr uint64_t kLive = 0xa5cu;
constexpr uint64_t kFree = 0x3f1u;
static_assert(kLargestPooled <= kSizeMask);
// Tags a handler numbers; blocks of further tags are allocated on their own.
constexpr size_t kMostTags = kTagMask + 1;

inline uint64_t StateOf(const BlockHeader* header) { return header->word & kStateMask; }
inline size_t SizeOf(const BlockHeader* header) { return (header->word >> kStateBits) & kSizeMask; }
inline size_t TagOf(const BlockHeader* header) {
  return (header->word >> (kStateBits + kSizeBits)) & kTagMask;
}
inline uint64_t SerialOf(const BlockHeader* header) { return header->word >> kSerialShift; }
// Serials as the headers keep them: they wrap after 2^32 blocks of a handler.
inline uint64_t KeptSerial(uint64_t serial) { return serial & (~uint64_t{0} >> kSerialShift); }
inline uint64_t PackLive(size_t size, size_t tag, uint64_t serial) {
  return KeptSerial(serial) << kSerialShift | uint64_t{tag} << (kStateBits + kSizeBits) |
         uint64_t{size} << kStateBits | kLive;
}
// A size's class: the granules of its slot, header included; a freed block's
// data always hold its free-list link.
inline size_t SizeClass(size_t size) { return (size + sizeof(BlockHeader) + kGranule - 1) / kGranule; }
constexpr size_t kSizeClasses = (kLargestPooled + sizeof(BlockHeader) + kGranule - 1) / kGranule + 1;

// The start of a chunk; its slots follow it, up to `used`.
struct Chunk {
  char* used;
};
static_assert(sizeof(Chunk) == sizeof(BlockHeader));

inline Chunk* ChunkOf(const void* data) {
  return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(data) & ~(uintptr_t{kChunkBytes} - 1));
}
// The first slot's header, just after the chunk's own.
inline char* FirstBlockOf(Chunk* chunk) { return reinterpret_cast<char*>(chunk + 1); }

// The header of a block allocated on its own: from the C library, or at the
// start of a chunk of its own.
struct LargeHeader {
  size_t size;
  const char* tag;
  uint64_t serial;
  uint64_t ownChunk;  // 0 for the C library's, else the block's place in its handler's `own` plus one
};
static_assert(sizeof(LargeHeader) % alignof(std::max_align_t) == 0);

// Blocks that fill most of a chunk take a chunk of their own, so that their
// memory goes back to the chunks kept for reuse rather than to the C library.
constexpr size_t kLeastOwnChunk = kChunkBytes / 4 * 3;
static_assert(kChunkBlockBytes == kChunkBytes - sizeof(LargeHeader));

struct FreeBlock {
  FreeBlock* next;
};

struct Handler {
  int32_t balance = 0;
  size_t bytes = 0;
  uint64_t nextSerial = 1;
  Chunk* current = nullptr;                  // the chunk new blocks are carved from
  std::vector<Chunk*> chunks;                // every chunk of the handler, by address
  std::unordered_set<LargeHeader*> large;    // blocks of the C library
  std::vector<LargeHeader*> own;             // blocks with a chunk of their own, in any order
  FreeBlock* freeBlocks[kSizeClasses] = {};  // freed pooled blocks by size class
  std::vector<const char*> tags{nullptr};    // the tags of pooled blocks by number
  size_t lastTag = 0;                        // the number of the tag last given
  Chunk* lastFreedFrom = nullptr;            // a chunk known to be the handler's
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
