/*
 * Checks movable global memory through its handles: lock counting, growth in place of the handle,
 * and refusals. A block is reached by locking its handle, and the count of locks decides what each
 * unlock reports. Failures are injected through test hooks.
 */
#include <win/kernel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(GlobalMemoryTest, ZeroInitAndLockCounts) {
  HGLOBAL block = GlobalAlloc(GHND, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(GlobalSize(block), 16u);
  auto* data = static_cast<char*>(GlobalLock(block));
  ASSERT_NE(data, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(data[i], 0);
  EXPECT_EQ(GlobalLock(block), data);
  EXPECT_EQ(GlobalFlags(block), 2u);
  EXPECT_TRUE(GlobalUnlock(block));  // still locked once
  // The last unlock also returns false, so only the error, reset to NO_ERROR, tells it from an
  // unlock too many.
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), NO_ERROR);
  EXPECT_FALSE(GlobalUnlock(block));
  EXPECT_EQ(GetLastError(), ERROR_NOT_LOCKED);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block) << "a freed handle is refused";
}

TEST(GlobalMemoryTest, ReAllocKeepsContentsAndZeroesTheGrowth) {
  HGLOBAL block = GlobalAlloc(GHND, 4);
  memcpy(GlobalLock(block), "abcd", 4);
  GlobalUnlock(block);
  ASSERT_EQ(GlobalReAlloc(block, 8, GMEM_MOVEABLE | GMEM_ZEROINIT), block);
  // The handle stays the same, but the memory may have moved, so the pointer is fetched again.
  auto* data = static_cast<char*>(GlobalLock(block));
  EXPECT_EQ(std::string(data, 8), std::string("abcd\0\0\0\0", 8));
  GlobalUnlock(block);
  GlobalFree(block);
}

TEST(GlobalMemoryTest, InjectedFailures) {
  size_t before = win::LiveGlobalBlocks();
  // The 1 makes just the next allocation fail; the one after it succeeds.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  EXPECT_EQ(GlobalAlloc(GHND, 4), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  HGLOBAL block = GlobalAlloc(GHND, 4);
  ASSERT_NE(block, nullptr);
  win::FailGlobalMemoryForTesting(win::GlobalOp::Lock, 1);
  EXPECT_EQ(GlobalLock(block), nullptr);
  win::FailGlobalMemoryForTesting(win::GlobalOp::Free, 1);
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(win::LiveGlobalBlocks(), before);
}

}  // namespace
