// Memory handlers: allocation, release and the counts they keep.
#include <heapkeep/heap_keep.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "chunk_cache.h"
#include "handlers.h"

namespace heapkeep {
namespace {

// Slot n-1 holds handler n; a released handler leaves an empty slot. Made
// with the first handler; a plain pointer keeps the look-up of a handler,
// made for every block, short enough to be inlined.
std::vector<std::unique_ptr<Handler>>* g_table = nullptr;

int g_failAllocations = 0;

// A handler holding this many chunks is taken to grow on.
constexpr size_t kGrowingChunks = 16;

// Starts a new chunk for the handler; false when there is no memory.
bool StartChunk(Handler& handler) {
  bool zeroed = false;
  Chunk* chunk = TakeChunk(zeroed, handler.chunks.size() >= kGrowingChunks);
  if (chunk == nullptr) return false;
  try {
    handler.chunks.insert(std::lower_bound(handler.chunks.begin(), handler.chunks.end(), chunk), chunk);
  } catch (const std::bad_alloc&) {
    GiveBackChunk(chunk);
    return false;
  }
  // Zeroed once, so that the blocks carved from it need no clearing.
  if (!zeroed) std::memset(chunk, 0, kChunkBytes);
  chunk->used = FirstBlockOf(chunk);
  handler.current = chunk;
  return true;
}

// A pooled block's header and data: a freed block of the class (`reused`),
// else the next bytes of the current chunk, still zero.
BlockHeader* TakePooled(Handler& handler, size_t sizeClass, bool& reused) {
  if (FreeBlock* block = handler.freeBlocks[sizeClass]) {
    handler.freeBlocks[sizeClass] = block->next;
    reused = true;
    return HeaderOf(block);
  }
  reused = false;
  size_t bytes = sizeClass * kGranule;
  Chunk* chunk = handler.current;
  if (chunk == nullptr ||
      static_cast<size_t>(reinterpret_cast<char*>(chunk) + kChunkBytes - chunk->used) < bytes) {
    if (!StartChunk(handler)) return nullptr;
    chunk = handler.current;
  }
  auto* header = reinterpret_cast<BlockHeader*>(chunk->used);
  chunk->used += bytes;
  return header;
}

// The number of a tag in the handler, or kMostTags when the handler has no
// room for another.
size_t TagNumber(Handler& handler, const char* tag) {
  if (handler.tags[handler.lastTag] == tag) return handler.lastTag;
  auto found = std::find(handler.tags.begin(), handler.tags.end(), tag);
  if (found == handler.tags.end()) {
    if (handler.tags.size() == kMostTags) return kMostTags;
    found = handler.tags.insert(found, tag);
  }
  handler.lastTag = static_cast<size_t>(found - handler.tags.begin());
  return handler.lastTag;
}

void* AllocPooled(Handler& handler, size_t size, size_t tag) {
  bool reused;
  BlockHeader* header = TakePooled(handler, SizeClass(size), reused);
  if (header == nullptr) return nullptr;
  header->word = PackLive(size, tag, handler.nextSerial++);
  if (reused) std::memset(DataOf(header), 0, size);
  return DataOf(header);
}

// A zero-filled block at the start of a chunk of its own; null when there
// is no memory.
LargeHeader* TakeOwnChunk(Handler& handler, size_t size) {
  bool zeroed = false;
  // Its place in `own` first, so that nothing is left to fail once the
  // chunk is taken.
  try {
    handler.own.push_back(nullptr);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  Chunk* chunk = TakeChunk(zeroed, handler.chunks.size() + handler.own.size() > kGrowingChunks);
  if (chunk == nullptr) {
    handler.own.pop_back();
    return nullptr;
  }
  if (!zeroed) std::memset(chunk, 0, sizeof(LargeHeader) + size);
  auto* header = reinterpret_cast<LargeHeader*>(chunk);
  handler.own.back() = header;
  header->ownChunk = handler.own.size();
  return header;
}

// Gives the block's memory back and drops it from `own`; a block of the C
// library has been taken from the set by the caller.
void ReleaseLarge(Handler& handler, LargeHeader* header) {
  if (header->ownChunk == 0) {
    std::free(header);
    return;
  }
  // The last block of `own` takes the place of the one released.
  LargeHeader* last = handler.own.back();
  handler.own[header->ownChunk - 1] = last;
  last->ownChunk = header->ownChunk;
  handler.own.pop_back();
  GiveBackChunk(reinterpret_cast<Chunk*>(header));
}

void* AllocLarge(Handler& handler, size_t size, const char* tag) {
  const bool ownChunk = size >= kLeastOwnChunk && size <= kChunkBlockBytes;
  LargeHeader* header;
  if (ownChunk) {
    header = TakeOwnChunk(handler, size);
    if (header == nullptr) return nullptr;
  } else {
    header = static_cast<LargeHeader*>(std::calloc(1, sizeof(LargeHeader) + size));
    if (header == nullptr) return nullptr;
    try {
      handler.large.insert(header);
    } catch (const std::bad_alloc&) {
      std::free(header);
      return nullptr;
    }
  }
  header->size = size;
  header->tag = tag;
  header->serial = KeptSerial(handler.nextSerial++);
  return DataOf(header);
}

// The live block with a chunk of its own of the handler whose data start
// at `block`, or null. Only an address where such a block's data would
// start, in the chunks' memory, has its header read.
LargeHeader* OwnBlockOf(const Handler& handler, void* block) {
  LargeHeader* header = LargeHeaderOf(block);
  if ((reinterpret_cast<uintptr_t>(header) & (kChunkBytes - 1)) != 0 || !InChunkMemory(header)) return nullptr;
  const uint64_t place = header->ownChunk;
  return place != 0 && place <= handler.own.size() && handler.own[place - 1] == header ? header : nullptr;
}

// The live pooled block whose data starts at `block` in the handler's
// chunk, or null when no such block is there.
BlockHeader* LivePooled(Chunk* chunk, void* block) {
  auto* data = static_cast<char*>(block);
  char* first = FirstBlockOf(chunk) + sizeof(BlockHeader);  // the first slot's data
  if (data < first || data >= chunk->used || (data - first) % kGranule != 0) return nullptr;
  BlockHeader* header = HeaderOf(block);
  return StateOf(header) == kLive ? header : nullptr;
}

}  // namespace

Handler* FindHandler(int32_t number) {
  if (g_table == nullptr || number < 1 || static_cast<size_t>(number) > g_table->size()) return nullptr;
  return (*g_table)[number - 1].get();
}

bool HoldsChunk(const Handler& handler, Chunk* chunk) {
  return chunk == handler.current || chunk == handler.lastFreedFrom ||
         std::binary_search(handler.chunks.begin(), handler.chunks.end(), chunk);
}

int32_t TrimBlock(int32_t number, void* block, size_t size) {
  Handler* handler = FindHandler(number);
  if (handler == nullptr || block == nullptr) return 0;
  LargeHeader* header = OwnBlockOf(*handler, block);
  if (header == nullptr || size > header->size) return 0;
  handler->bytes -= header->size - size;
  header->size = size;
  static const auto kPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t end = reinterpret_cast<uintptr_t>(header) + kChunkBytes;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + size + kPage - 1) & ~(kPage - 1);
  if (from < end) madvise(reinterpret_cast<void*>(from), end - from, MADV_FREE);
  return 1;
}

void FailAllocationsForTesting(int count) { g_failAllocations = count; }

}  // namespace heapkeep

using namespace heapkeep;

extern "C" {

int32_t HeapKeepDLL_AllocMemoryHandler(int32_t) {
  try {
    if (g_table == nullptr) g_table = new std::vector<std::unique_ptr<Handler>>();
    auto& table = *g_table;
    for (size_t i = 0; i < table.size(); ++i) {
      if (!table[i]) {
        table[i] = std::make_unique<Handler>();
        return static_cast<int32_t>(i + 1);
      }
    }
    if (table.size() >= INT32_MAX - 1) return -1;
    table.push_back(std::make_unique<Handler>());
    return static_cast<int32_t>(table.size());
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int32_t HeapKeepDLL_GoodMemHandlerNo(int32_t handler) { return FindHandler(handler) != nullptr ? 1 : 0; }

void* HeapKeepDLL_BytesAlloc(int32_t number, size_t size, uint32_t flags, const char* tag) {
  Handler* handler = FindHandler(number);
  if (handler == nullptr || flags != 0 || size > SIZE_MAX - sizeof(LargeHeader)) return nullptr;
  if (g_failAllocations > 0) {
    --g_failAllocations;
    return nullptr;
  }
  size_t tagNumber = kMostTags;
  if (size <= kLargestPooled) {
    try {
      tagNumber = TagNumber(*handler, tag);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }
  void* block =
      tagNumber < kMostTags ? AllocPooled(*handler, size, tagNumber) : AllocLarge(*handler, size, tag);
  if (block == nullptr) return nullptr;
  ++handler->balance;
  handler->bytes += size;
  return block;
}

int32_t HeapKeepDLL_BytesFree(int32_t number, void* block, uint32_t, const char*) {
  Handler* handler = FindHandler(number);
  if (handler == nullptr || block == nullptr) return 0;
  Chunk* chunk = ChunkOf(block);
  if (HoldsChunk(*handler, chunk)) {
    BlockHeader* header = LivePooled(chunk, block);
    if (header == nullptr) return 0;
    handler->lastFreedFrom = chunk;
    size_t size = SizeOf(header);
    header->word = (header->word & ~kStateMask) | kFree;
    auto* freed = static_cast<FreeBlock*>(block);
    size_t sizeClass = SizeClass(size);
    freed->next = handler->freeBlocks[sizeClass];
    handler->freeBlocks[sizeClass] = freed;
    --handler->balance;
    handler->bytes -= size;
    return 1;
  }
  LargeHeader* header = OwnBlockOf(*handler, block);
  if (header == nullptr) {
    auto found = handler->large.find(LargeHeaderOf(block));
    if (found == handler->large.end()) return 0;
    header = *found;
    handler->large.erase(found);
  }
  --handler->balance;
  handler->bytes -= header->size;
  ReleaseLarge(*handler, header);
  return 1;
}

int32_t HeapKeepDLL_GetBalance(int32_t number) {
  Handler* handler = FindHandler(number);
  return handler != nullptr ? handler->balance : 0;
}

int32_t HeapKeepDLL_RAMusage(int32_t number) {
  Handler* handler = FindHandler(number);
  if (handler == nullptr) return 0;
  return handler->bytes > INT32_MAX ? INT32_MAX : static_cast<int32_t>(handler->bytes);
}

int32_t HeapKeepDLL_FreeMemoryHandler(int32_t number) {
  Handler* handler = FindHandler(number);
  if (handler == nullptr) return 0;
  for (LargeHeader* header : handler->large) std::free(header);
  for (LargeHeader* header : handler->own) GiveBackChunk(reinterpret_cast<Chunk*>(header));
  for (Chunk* chunk : handler->chunks) GiveBackChunk(chunk);
  (*g_table)[number - 1].reset();
  return 1;
}

}  // extern "C"
