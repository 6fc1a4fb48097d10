// The checks of a section when a process maps it.
#include "section_check.h"

#include "heap_repair.h"
#include "process_registry.h"
#include "spin_lock.h"

namespace proclink {

std::string AdoptSection(sComArea* area) {
  uint64_t layout = 0;
  // A failed swap loads the word it found into `layout`, so a section that another process has
  // already marked passes the second test.
  if (!std::atomic_ref<uint64_t>(area->layout).compare_exchange_strong(layout, kSectionLayout) &&
      layout != kSectionLayout)
    return "another layout or not a section of this library";
  // The locks find the section through MappedSection, so the caller must store the mapping before
  // this call.
  LockGuard processes(Lock::Process);
  LockGuard heap(Lock::Heap);
  if (area->heapInitialised > 1) return "the heap flag is neither 0 nor 1";
  if (area->callPending > 1) return "the call-pending flag is neither 0 nor 1";
  uint32_t pending = area->pendingBlock;
  if (pending && (pending < kHeapStart + kBlockHeader || pending > kHeapEnd))
    return "the pending call's block lies outside the heap";
  // Zero cannot mean "no fault" here, since it names the link in the section's start.
  uint32_t brokenLink = 0xFFFFFFFF;
  ListedEntries(&brokenLink);
  if (brokenLink != 0xFFFFFFFF)
    return "the process list breaks at the link " + (brokenLink
                                                         ? "of the entry at " + std::to_string(brokenLink)
                                                         : std::string("of the section's start"));
  // An uninitialised heap is left alone; its first allocation builds the block list.
  if (area->heapInitialised && !HeapIsSound()) MendHeap();
  return "";
}

}  // namespace proclink
