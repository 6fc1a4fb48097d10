// Memory handlers: allocation, release and the counts they keep.
#include <heapkeep/heap_keep.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "handlers.h"

namespace heapkeep {
namespace {

// Slot n-1 holds handler n; a released handler leaves an empty slot.
std::vector<std::unique_ptr<Handler>>& Table() {
  static auto* table = new std::vector<std::unique_ptr<Handler>>();
  return *table;
}

int g_failAllocations = 0;

size_t SizeClass(size_t size) { return (size + kGranule - 1) / kGranule; }

// A pooled block's header and data: a freed block of the class, else the
// next bytes of the newest chunk.
BlockHeader* TakePooled(Handler& handler, size_t size) {
  size_t sizeClass = SizeClass(size);
  if (FreeBlock* block = handler.freeBlocks[sizeClass]) {
    handler.freeBlocks[sizeClass] = block->next;
    return HeaderOf(block);
  }
  size_t bytes = sizeof(BlockHeader) + sizeClass * kGranule;
  if (handler.chunkNext == nullptr || static_cast<size_t>(handler.chunkEnd - handler.chunkNext) < bytes) {
    void* chunk = std::malloc(kChunkBytes);
    if (chunk == nullptr) return nullptr;
    handler.chunks.push_back(chunk);
    handler.chunkNext = static_cast<char*>(chunk);
    handler.chunkEnd = handler.chunkNext + kChunkBytes;
  }
  auto* header = reinterpret_cast<BlockHeader*>(handler.chunkNext);
  handler.chunkNext += bytes;
  return header;
}

void Unlink(Handler& handler, BlockHeader* header) {
  if (header->prev != nullptr)
    header->prev->next = header->next;
  else
    handler.first = header->next;
  if (header->next != nullptr) header->next->prev = header->prev;
}

}  // namespace

Handler* FindHandler(int32_t number) {
  auto& table = Table();
  if (number < 1 || static_cast<size_t>(number) > table.size()) return nullptr;
  return table[number - 1].get();
}

void FailAllocationsForTesting(int count) { g_failAllocations = count; }

}  // namespace heapkeep

using namespace heapkeep;

extern "C" {

int32_t HeapKeepDLL_AllocMemoryHandler(int32_t) {
  auto& table = Table();
  for (size_t i = 0; i < table.size(); ++i) {
    if (!table[i]) {
      table[i] = std::make_unique<Handler>();
      return static_cast<int32_t>(i + 1);
    }
  }
  if (table.size() >= INT32_MAX - 1) return -1;
  table.push_back(std::make_unique<Handler>());
  return static_cast<int32_t>(table.size());
}

int32_t HeapKeepDLL_GoodMemHandlerNo(int32_t handler) { return FindHandler(handler) != nullptr ? 1 : 0; }

void* HeapKeepDLL_BytesAlloc(int32_t number, size_t size, uint32_t flags, const char* tag) {
  Handler* handler = FindHandler(number);
  if (handler == nullptr || flags != 0 || size > SIZE_MAX - sizeof(BlockHeader)) return nullptr;
  if (g_failAllocations > 0) {
    --g_failAllocations;
    return nullptr;
  }
  bool pooled = size <= kLargestPooled;
  BlockHeader* header = pooled ? TakePooled(*handler, size)
                               : static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
  if (header == nullptr) return nullptr;
  std::memset(DataOf(header), 0, size);
  header->prev = nullptr;
  header->size = size;
  header->tag = tag;
  header->magic = pooled ? kLivePooled : kLiveLarge;
  header->handler = number;
  header->serial = handler->nextSerial++;
  header->next = handler->first;
  if (handler->first != nullptr) handler->first->prev = header;
  handler->first = header;
  ++handler->balance;
  handler->bytes += size;
  return DataOf(header);
}

int32_t HeapKeepDLL_BytesFree(int32_t number, void* block, uint32_t, const char*) {
  Handler* handler = FindHandler(number);
  if (handler == nullptr || block == nullptr) return 0;
  BlockHeader* header = HeaderOf(block);
  if ((header->magic != kLivePooled && header->magic != kLiveLarge) || header->handler != number) return 0;
  Unlink(*handler, header);
  --handler->balance;
  handler->bytes -= header->size;
  if (header->magic == kLiveLarge) {
    header->magic = 0;
    std::free(header);
    return 1;
  }
  header->magic = 0;
  auto* freed = static_cast<FreeBlock*>(block);
  size_t sizeClass = SizeClass(header->size);
  freed->next = handler->freeBlocks[sizeClass];
  handler->freeBlocks[sizeClass] = freed;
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
  for (BlockHeader* header = handler->first; header != nullptr;) {
    BlockHeader* next = header->next;
    if (header->magic == kLiveLarge) std::free(header);
    header = next;
  }
  for (void* chunk : handler->chunks) std::free(chunk);
  Table()[number - 1].reset();
  return 1;
}

}  // extern "C"
