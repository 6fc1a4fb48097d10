// Chunks for the pooled blocks, kept for reuse once their handler is freed
// so that a process making and freeing handlers does not go back to the
// system for each one.
#pragma once

#include "handlers.h"

namespace heapkeep {

// A chunk of kChunkBytes aligned to its size, or null when there is no memory.
Chunk* TakeChunk();
// Keeps the chunk for reuse, or frees it when enough are kept.
void GiveBackChunk(Chunk* chunk);

}  // namespace heapkeep
