// Checking and mending the shared heap's block list. An update of the list
// stores sizes before links, so that the sizes always tile the heap even
// when its process is killed in the middle; the links are then mended from
// the sizes. A heap whose sizes do not tile is rebuilt around the blocks of
// the live registered processes and the pending call.
#pragma once

#include "shared_heap.h"

namespace proclink {

// True when the links follow the sizes from the heap's start to its end,
// every size is at least a header and a multiple of 4, every flag is 0 or
// 1, and no two free blocks are neighbours.
bool HeapIsSound();
// Makes the list sound; the caller holds the heap lock.
void MendHeap();
// A 32-bit store of the heap that no later store of this process passes.
void StoreInOrder(uint32_t& field, uint32_t value);

}  // namespace proclink
