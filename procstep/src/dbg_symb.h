// Memory of procstep's symbols, cells and caches: blocks of the heapkeep
// handlers that the library's first opening allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace procstep {

// A zero-filled block from the handler, or null after recording message 21.
void* AllocFromHandler(int32_t handler, size_t size);
// Gives a block back to its handler: true, or false after recording
// message 22. A null block is nothing to free.
bool FreeToHandler(int32_t handler, void* block);

}  // namespace procstep
