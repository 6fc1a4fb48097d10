// The process's spare chunks.
#include "chunk_cache.h"

#include <cstdlib>

namespace heapkeep {
namespace {

// Spare chunks are kept up to 16 MiB.
constexpr size_t kMostSpareChunks = (16 << 20) / kChunkBytes;

struct SpareChunk {
  SpareChunk* next;
};

SpareChunk* g_spare = nullptr;
size_t g_spareCount = 0;

}  // namespace

Chunk* TakeChunk() {
  if (SpareChunk* spare = g_spare) {
    g_spare = spare->next;
    --g_spareCount;
    return reinterpret_cast<Chunk*>(spare);
  }
  return static_cast<Chunk*>(std::aligned_alloc(kChunkBytes, kChunkBytes));
}

void GiveBackChunk(Chunk* chunk) {
  if (g_spareCount >= kMostSpareChunks) {
    std::free(chunk);
    return;
  }
  auto* spare = reinterpret_cast<SpareChunk*>(chunk);
  spare->next = g_spare;
  g_spare = spare;
  ++g_spareCount;
}

}  // namespace heapkeep
