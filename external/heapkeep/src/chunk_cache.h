// Chunks for the pooled blocks, kept for reuse once their handler is freed
// so that a process making and freeing handlers does not go back to the
// system for each one.
#pragma once

#include "handlers.h"

namespace heapkeep {

// A chunk of kChunkBytes aligned to its size, or null when there is no
// memory; `zeroed` tells whether it is still all zeros. A handler that is
// `growing` (it holds many chunks already) has the memory after the chunk
// readied for the chunks it will take next.
Chunk* TakeChunk(bool& zeroed, bool growing);
// Keeps the chunk for reuse; once none of its region's chunks is in use,
// the system may reclaim the region's pages.
void GiveBackChunk(Chunk* chunk);
// True when the address lies in memory the chunks are carved from, which
// can then be read whatever was last written there.
bool InChunkMemory(const void* address);

}  // namespace heapkeep
