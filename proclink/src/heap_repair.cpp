// Mending the shared heap after a process died in the middle of an update
// or after its records were damaged.
#include "heap_repair.h"

#include <win/process.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "process_registry.h"

namespace proclink {
namespace {

sComBlock* BlockAt(uint32_t offset) { return static_cast<sComBlock*>(com_offset2ptr(offset)); }

// True when a block of `size` at `at` can lie in the heap.
bool Fits(uint32_t at, uint32_t size) {
  return size >= kBlockHeader && size % 4 == 0 && at >= kHeapStart && size <= kHeapEnd - at;
}

struct Span {
  uint32_t at, size, inUse;
};

// The blocks that the sizes give from the heap's start, empty when they do
// not reach its end exactly.
std::vector<Span> BlocksBySize() {
  std::vector<Span> blocks;
  for (uint32_t at = kHeapStart; at < kHeapEnd;) {
    const sComBlock& block = *BlockAt(at);
    if (!Fits(at, block.size) || block.inUse > 1) return {};
    blocks.push_back(Span{at, block.size, block.inUse});
    at += block.size;
  }
  return blocks;
}

// Writes `blocks` (in address order, covering the heap) as the list,
// merging neighbouring free blocks.
void WriteBlocks(const std::vector<Span>& blocks) {
  std::vector<Span> merged;
  for (const Span& span : blocks) {
    if (!merged.empty() && !merged.back().inUse && !span.inUse)
      merged.back().size += span.size;
    else
      merged.push_back(span);
  }
  for (size_t i = 0; i < merged.size(); ++i) {
    uint32_t next = i + 1 < merged.size() ? merged[i + 1].at : 0;
    *BlockAt(merged[i].at) = sComBlock{next, merged[i].size, merged[i].inUse};
  }
}

// The data blocks that must survive a rebuild: entries of live processes and
// the pending call's block. Entries that cannot be kept leave the list.
std::vector<Span> LiveBlocks() {
  sComArea* area = MappedSection();
  std::vector<Span> live;
  std::vector<uint32_t> kept;
  for (uint32_t at : ListedEntries()) {
    const sComProcess& entry = *EntryAt(at);
    uint64_t start = (uint64_t{entry.startTimeHigh} << 32) | entry.startTimeLow;
    if (!win::IsSameProcessRunning(entry.processId, start)) continue;
    live.push_back(Span{at - kBlockHeader, kBlockHeader + sizeof(sComProcess), 1});
    kept.push_back(at);
  }
  uint32_t pending = Shared(area->pendingBlock).load();
  bool pendingKept = false;
  if (pending >= kHeapStart + kBlockHeader && pending <= kHeapEnd &&
      Fits(pending - kBlockHeader, BlockAt(pending - kBlockHeader)->size)) {
    live.push_back(Span{pending - kBlockHeader, BlockAt(pending - kBlockHeader)->size, 1});
    pendingKept = true;
  }
  std::sort(live.begin(), live.end(), [](const Span& a, const Span& b) { return a.at < b.at; });
  std::vector<Span> disjoint;
  for (const Span& span : live) {
    // The first block at the heap's start leaves no room for a free one before it.
    uint32_t end = disjoint.empty() ? kHeapStart : disjoint.back().at + disjoint.back().size;
    uint32_t gap = span.at - end;
    if (span.at < end || (gap > 0 && gap < kBlockHeader && disjoint.empty())) {
      if (span.at + kBlockHeader == pending) pendingKept = false;
      kept.erase(std::remove(kept.begin(), kept.end(), span.at + kBlockHeader), kept.end());
      continue;
    }
    if (gap > 0 && gap < kBlockHeader) disjoint.back().size += gap;
    disjoint.push_back(span);
  }
  RelinkEntries(kept);
  if (!pendingKept) {
    Shared(area->pendingBlock).store(0);
    Shared(area->callPending).store(0);
  }
  return disjoint;
}

// Blocks covering the heap: `live` with free blocks in the gaps.
std::vector<Span> AroundLiveBlocks(const std::vector<Span>& live) {
  std::vector<Span> blocks;
  uint32_t at = kHeapStart;
  for (const Span& span : live) {
    if (span.at > at) blocks.push_back(Span{at, span.at - at, 0});
    blocks.push_back(span);
    at = span.at + span.size;
  }
  if (at < kHeapEnd) {
    if (kHeapEnd - at >= kBlockHeader)
      blocks.push_back(Span{at, kHeapEnd - at, 0});
    else
      blocks.back().size += kHeapEnd - at;
  }
  return blocks;
}

}  // namespace

void StoreInOrder(uint32_t& field, uint32_t value) {
  std::atomic_ref<uint32_t>(field).store(value, std::memory_order_release);
}

bool HeapIsSound() {
  bool lastFree = false;
  for (uint32_t at = kHeapStart;;) {
    const sComBlock& block = *BlockAt(at);
    if (!Fits(at, block.size) || block.inUse > 1 || (lastFree && !block.inUse)) return false;
    lastFree = !block.inUse;
    uint32_t end = at + block.size;
    if (end == kHeapEnd) return block.next == 0;
    if (block.next != end) return false;
    at = end;
  }
}

void MendHeap() {
  std::vector<Span> blocks = BlocksBySize();
  if (!blocks.empty()) {
    WriteBlocks(blocks);
    return;
  }
  fprintf(stderr, "proclink: shared heap damaged; rebuilt around the blocks of the live processes\n");
  WriteBlocks(AroundLiveBlocks(LiveBlocks()));
}

}  // namespace proclink
