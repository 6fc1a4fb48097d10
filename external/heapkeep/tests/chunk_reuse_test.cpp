// Chunks going from one handler to the next: blocks always start zero
// filled, whichever handler used their memory before and however the
// handlers were freed, also beyond the first mapped region.
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr size_t kBlockBytes = 200;

// Fills `count` blocks of a new handler with 0xAB, checking each starts zero.
int32_t FilledHandler(size_t count, std::vector<void*>* blocks = nullptr) {
  const int32_t handler = HeapKeepDLL_AllocMemoryHandler(32);
  EXPECT_GT(handler, 0);
  for (size_t i = 0; i < count; ++i) {
    auto* block = static_cast<unsigned char*>(HeapKeepDLL_BytesAlloc(handler, kBlockBytes, 0, "fill"));
    if (block == nullptr) {
      ADD_FAILURE() << "block " << i << " not allocated";
      break;
    }
    for (size_t k = 0; k < kBlockBytes; ++k)
      if (block[k] != 0) {
        ADD_FAILURE() << "block " << i << " byte " << k << " is " << int{block[k]};
        return handler;
      }
    std::memset(block, 0xAB, kBlockBytes);
    if (blocks != nullptr) blocks->push_back(block);
  }
  return handler;
}

// About 70 MB of blocks: more than two of the regions chunks come from.
constexpr size_t kManyBlocks = 300000;

TEST(HeapKeepChunkReuse, HandlersFreedInAnyOrderLeaveZeroFilledMemory) {
  // Four handlers grow side by side, so their chunks interleave; freeing
  // two of them leaves holes that the next handlers fill first.
  std::vector<int32_t> handlers;
  for (int i = 0; i < 4; ++i) handlers.push_back(FilledHandler(kManyBlocks / 4));
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(handlers[1]), 1);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(handlers[3]), 1);
  const int32_t refill = FilledHandler(kManyBlocks / 2);
  EXPECT_EQ(HeapKeepDLL_GetBalance(refill), static_cast<int32_t>(kManyBlocks / 2));
  for (int32_t h : {handlers[0], handlers[2], refill}) EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
  // Every region is empty now; its old pages come back cleared.
  const int32_t again = FilledHandler(kManyBlocks);
  EXPECT_EQ(HeapKeepDLL_RAMusage(again), static_cast<int32_t>(kManyBlocks * kBlockBytes));
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(again), 1);
}

TEST(HeapKeepChunkReuse, BlocksOfAFreedHandlerAreNotTakenBackByAnother) {
  std::vector<void*> blocks;
  const int32_t first = FilledHandler(1000, &blocks);
  const int32_t second = FilledHandler(10);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(first), 1);
  for (void* block : blocks) ASSERT_EQ(HeapKeepDLL_BytesFree(second, block, 0, nullptr), 0);
  EXPECT_EQ(HeapKeepDLL_GetBalance(second), 10);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(second), 1);
}

#if defined(__SANITIZE_ADDRESS__)
// Leaves the only pointer to a new block of the C library in `slot`.
__attribute__((noinline)) void KeepOnlyIn(void** slot) {
  *slot = std::malloc(4000);
  asm volatile("" ::: "memory");
}

// The leak checker reads the blocks: memory of the C library whose only
// pointer lies in a block is not a leak.
TEST(HeapKeepChunkReuse, PointersKeptInBlocksKeepTheirMemoryReachable) {
  const int32_t handler = HeapKeepDLL_AllocMemoryHandler(32);
  ASSERT_GT(handler, 0);
  auto* slot = static_cast<void**>(HeapKeepDLL_BytesAlloc(handler, sizeof(void*), 0, "slot"));
  ASSERT_NE(slot, nullptr);
  KeepOnlyIn(slot);
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  std::free(*slot);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(handler), 1);
}
#endif

}  // namespace
