// The shared heap. Every operation runs under the heap lock.
#include "shared_heap.h"

#include "spin_lock.h"

namespace proclink {
namespace {

sComBlock* BlockAt(uint32_t offset) { return static_cast<sComBlock*>(com_offset2ptr(offset)); }

// Offset of the block after `offset`, or 0 at the end or on a broken link.
uint32_t NextBlock(uint32_t offset) {
  uint32_t next = BlockAt(offset)->next;
  return next > offset && next + kBlockHeader <= kHeapEnd ? next : 0;
}

void InitialiseOnFirstUse(sComArea* area) {
  if (area->heapInitialised) return;
  area->heapInitialised = 1;
  *BlockAt(kHeapStart) = sComBlock{0, kHeapSize, 0};
}

// Offset of the block whose data begin at `data`, 0 when none.
uint32_t FindBlock(const void* data) {
  if (!IsInHeap(data)) return 0;
  uint32_t wanted = com_ptr2offset(data) - kBlockHeader;
  for (uint32_t at = kHeapStart; at; at = NextBlock(at))
    if (at == wanted) return at;
  return 0;
}

}  // namespace

void* com_sharedalloc(uint32_t size, bool fromTop) {
  sComArea* area = MappedSection();
  // A size near the heap's would wrap once rounded and given its header.
  if (size > kHeapSize - kBlockHeader) return nullptr;
  LockGuard guard(Lock::Heap);
  InitialiseOnFirstUse(area);
  size = (size + 3) & ~3u;
  const uint32_t needed = size + kBlockHeader;
  for (uint32_t at = kHeapStart; at; at = NextBlock(at)) {
    sComBlock* block = BlockAt(at);
    if (block->inUse || block->size < needed) continue;
    uint32_t taken = at;
    if (block->size > size + 32) {
      if (fromTop) {
        taken = at + block->size - needed;
        *BlockAt(taken) = sComBlock{block->next, needed, 1};
        block->next = taken;
        block->size -= needed;
      } else {
        uint32_t rest = at + needed;
        *BlockAt(rest) = sComBlock{block->next, block->size - needed, 0};
        *block = sComBlock{rest, needed, 1};
      }
    } else {
      block->inUse = 1;
    }
    return static_cast<uint8_t*>(com_offset2ptr(taken)) + kBlockHeader;
  }
  return nullptr;
}

bool com_sharedfree(const void* data) {
  if (!data || !IsInHeap(data)) return false;
  LockGuard guard(Lock::Heap);
  if (!MappedSection()->heapInitialised) return false;
  uint32_t before = 0;
  uint32_t wanted = com_ptr2offset(data) - kBlockHeader;
  uint32_t at = kHeapStart;
  while (at && at != wanted) {
    before = at;
    at = NextBlock(at);
  }
  if (!at || !BlockAt(at)->inUse) return false;
  sComBlock* block = BlockAt(at);
  block->inUse = 0;
  if (uint32_t after = NextBlock(at); after && !BlockAt(after)->inUse) {
    block->size += BlockAt(after)->size;
    block->next = BlockAt(after)->next;
  }
  if (before && !BlockAt(before)->inUse) {
    BlockAt(before)->size += block->size;
    BlockAt(before)->next = block->next;
  }
  return true;
}

uint32_t com_sharedmaxfree() {
  sComArea* area = MappedSection();
  LockGuard guard(Lock::Heap);
  InitialiseOnFirstUse(area);
  uint32_t largest = kBlockHeader;
  for (uint32_t at = kHeapStart; at; at = NextBlock(at))
    if (!BlockAt(at)->inUse && BlockAt(at)->size > largest) largest = BlockAt(at)->size;
  return largest - kBlockHeader;
}

bool com_sharedinuse(const void* data) {
  LockGuard guard(Lock::Heap);
  if (!MappedSection()->heapInitialised) return false;
  uint32_t at = FindBlock(data);
  return at && BlockAt(at)->inUse;
}

}  // namespace proclink
