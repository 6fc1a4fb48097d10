// The shared heap. Every operation runs under the heap lock and first
// mends a list that a process killed in an update left torn. An update
// writes a new block's header before the store that makes the sizes reach
// it and stores links last, so the sizes always tile the heap.
#include "shared_heap.h"

#include "heap_repair.h"
#include "spin_lock.h"

namespace proclink {
namespace {

sComBlock* BlockAt(uint32_t offset) { return static_cast<sComBlock*>(com_offset2ptr(offset)); }

// Offset of the block after `offset`, 0 at the end.
uint32_t NextBlock(uint32_t offset) { return BlockAt(offset)->next; }

void WriteHeader(uint32_t offset, const sComBlock& header) {
  sComBlock* block = BlockAt(offset);
  StoreInOrder(block->next, header.next);
  StoreInOrder(block->size, header.size);
  StoreInOrder(block->inUse, header.inUse);
}

// Makes the heap one free block on first use, and mends it; the caller
// holds the heap lock.
void PrepareHeap(sComArea* area) {
  if (!area->heapInitialised) {
    WriteHeader(kHeapStart, sComBlock{0, kHeapSize, 0});
    StoreInOrder(area->heapInitialised, 1);
  }
  if (!HeapIsSound()) MendHeap();
}

}  // namespace

void* com_sharedalloc(uint32_t size, bool fromTop) {
  sComArea* area = MappedSection();
  // A size near the heap's would wrap once rounded and given its header.
  if (size > kHeapSize - kBlockHeader) return nullptr;
  LockGuard guard(Lock::Heap);
  PrepareHeap(area);
  size = (size + 3) & ~3u;
  const uint32_t needed = size + kBlockHeader;
  for (uint32_t at = kHeapStart; at; at = NextBlock(at)) {
    sComBlock* block = BlockAt(at);
    if (block->inUse || block->size < needed) continue;
    uint32_t taken = at;
    if (block->size > size + 32) {
      if (fromTop) {
        taken = at + block->size - needed;
        WriteHeader(taken, sComBlock{block->next, needed, 1});
        StoreInOrder(block->size, block->size - needed);
        StoreInOrder(block->next, taken);
      } else {
        uint32_t rest = at + needed;
        WriteHeader(rest, sComBlock{block->next, block->size - needed, 0});
        StoreInOrder(block->size, needed);
        StoreInOrder(block->next, rest);
        StoreInOrder(block->inUse, 1);
      }
    } else {
      StoreInOrder(block->inUse, 1);
    }
    return static_cast<uint8_t*>(com_offset2ptr(taken)) + kBlockHeader;
  }
  return nullptr;
}

bool com_sharedfree(const void* data) {
  if (!data || !IsInHeap(data)) return false;
  LockGuard guard(Lock::Heap);
  sComArea* area = MappedSection();
  if (!area->heapInitialised) return false;
  PrepareHeap(area);
  uint32_t before = 0;
  uint32_t wanted = com_ptr2offset(data) - kBlockHeader;
  uint32_t at = kHeapStart;
  while (at && at != wanted) {
    before = at;
    at = NextBlock(at);
  }
  if (!at || !BlockAt(at)->inUse) return false;
  sComBlock* block = BlockAt(at);
  StoreInOrder(block->inUse, 0);
  if (uint32_t after = NextBlock(at); after && !BlockAt(after)->inUse) {
    StoreInOrder(block->size, block->size + BlockAt(after)->size);
    StoreInOrder(block->next, BlockAt(after)->next);
  }
  if (before && !BlockAt(before)->inUse) {
    StoreInOrder(BlockAt(before)->size, BlockAt(before)->size + block->size);
    StoreInOrder(BlockAt(before)->next, block->next);
  }
  return true;
}

uint32_t com_sharedmaxfree() {
  sComArea* area = MappedSection();
  LockGuard guard(Lock::Heap);
  PrepareHeap(area);
  uint32_t largest = kBlockHeader;
  for (uint32_t at = kHeapStart; at; at = NextBlock(at))
    if (!BlockAt(at)->inUse && BlockAt(at)->size > largest) largest = BlockAt(at)->size;
  return largest - kBlockHeader;
}

bool com_sharedinuse(const void* data) {
  if (!data || !IsInHeap(data)) return false;
  LockGuard guard(Lock::Heap);
  sComArea* area = MappedSection();
  if (!area->heapInitialised) return false;
  PrepareHeap(area);
  uint32_t wanted = com_ptr2offset(data) - kBlockHeader;
  for (uint32_t at = kHeapStart; at; at = NextBlock(at))
    if (at == wanted) return BlockAt(at)->inUse != 0;
  return false;
}

}  // namespace proclink
