/*
 * Wraps malloc and free to count live blocks and to make allocations fail on request. Blocks must
 * be released through HeapFree, or the count drifts.
 */
#include "heap.h"

#include <faultlog/testing.h>

#include <cstdlib>
#include <cstring>

namespace faultlog {
namespace {

int failuresPending = 0;
size_t liveBlocks = 0;

}  // namespace

void* HeapAlloc(size_t size) {
  if (failuresPending > 0) {
    --failuresPending;
    return nullptr;
  }
  // malloc may return null for size 0, which callers would take for exhausted memory, so one byte
  // is requested.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block != nullptr) ++liveBlocks;
  return block;
}

void HeapFree(void* block) {
  if (block == nullptr) return;
  --liveBlocks;
  std::free(block);
}

char* HeapCopyText(const char* text) {
  if (text == nullptr) return nullptr;
  size_t length = std::strlen(text);
  auto* copy = static_cast<char*>(HeapAlloc(length + 1));
  if (copy != nullptr) std::memcpy(copy, text, length + 1);
  return copy;
}

void FailHeapAllocationsForTesting(int count) { failuresPending = count; }

void HeapFreeForTesting(void* block) { HeapFree(block); }

size_t LiveHeapBlocksForTesting() { return liveBlocks; }

}  // namespace faultlog
