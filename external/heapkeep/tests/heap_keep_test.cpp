#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const char* name) {
  std::ifstream in(name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(HeapKeepTest, BalanceAndUsageFollowAllocations) {
  int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  ASSERT_GT(h, 0);
  EXPECT_NE(HeapKeepDLL_GoodMemHandlerNo(h), 0);
  void* a = HeapKeepDLL_BytesAlloc(h, 10, 0, nullptr);
  void* b = HeapKeepDLL_BytesAlloc(h, 30, 0, "b");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(b)[29], 0);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h), 2);
  EXPECT_EQ(HeapKeepDLL_RAMusage(h), 40);
  EXPECT_NE(HeapKeepDLL_BytesFree(h, a, 0, nullptr), 0);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h), 1);
  EXPECT_EQ(HeapKeepDLL_RAMusage(h), 30);
  EXPECT_NE(HeapKeepDLL_BytesFree(h, b, 0, nullptr), 0);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h), 0);
  EXPECT_EQ(HeapKeepDLL_RAMusage(h), 0);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
  EXPECT_EQ(HeapKeepDLL_GoodMemHandlerNo(h), 0);
}

TEST(HeapKeepTest, BlocksBelongToTheirHandler) {
  int32_t h1 = HeapKeepDLL_AllocMemoryHandler(32);
  int32_t h2 = HeapKeepDLL_AllocMemoryHandler(32);
  ASSERT_NE(h1, h2);
  void* block = HeapKeepDLL_BytesAlloc(h1, 8, 0, nullptr);
  EXPECT_EQ(HeapKeepDLL_BytesFree(h2, block, 0, nullptr), 0);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h1), 1);
  EXPECT_EQ(HeapKeepDLL_BytesFree(h1, nullptr, 0, nullptr), 0);
  EXPECT_NE(HeapKeepDLL_BytesFree(h1, block, 0, nullptr), 0);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h1), 1);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h2), 1);
}

TEST(HeapKeepTest, BadHandlersAreRefused) {
  for (int32_t bad : {-1, 0, 9999}) {
    EXPECT_EQ(HeapKeepDLL_GoodMemHandlerNo(bad), 0);
    EXPECT_EQ(HeapKeepDLL_BytesAlloc(bad, 4, 0, nullptr), nullptr);
    EXPECT_EQ(HeapKeepDLL_GetBalance(bad), 0);
    EXPECT_EQ(HeapKeepDLL_RAMusage(bad), 0);
    EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(bad), 0);
    EXPECT_EQ(HeapKeepDLL_ReportCheks(bad, "never.txt"), 0);
  }
}

TEST(HeapKeepTest, FreedHandlerReleasesItsBlocksAndItsNumberIsReused) {
  int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  ASSERT_NE(HeapKeepDLL_BytesAlloc(h, 100, 0, nullptr), nullptr);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
  EXPECT_EQ(HeapKeepDLL_AllocMemoryHandler(32), h);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h), 0);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
}

TEST(HeapKeepTest, InjectedFailureGivesNullAndCountsNothing) {
  int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  heapkeep::FailAllocationsForTesting(1);
  EXPECT_EQ(HeapKeepDLL_BytesAlloc(h, 4, 0, nullptr), nullptr);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h), 0);
  void* block = HeapKeepDLL_BytesAlloc(h, 4, 0, nullptr);
  EXPECT_NE(block, nullptr);
  EXPECT_EQ(HeapKeepDLL_BytesAlloc(h, 4, 1, nullptr), nullptr) << "unknown flags";
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
}

TEST(HeapKeepTest, LeakReportListsLiveBlocksOldestFirst) {
  int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  auto* first = static_cast<char*>(HeapKeepDLL_BytesAlloc(h, 3, 0, "name"));
  void* freed = HeapKeepDLL_BytesAlloc(h, 7, 0, "gone");
  auto* second = static_cast<char*>(HeapKeepDLL_BytesAlloc(h, 2, 0, "leaf"));
  first[0] = 'a';
  first[1] = 'b';
  second[0] = 0x7f;
  HeapKeepDLL_BytesFree(h, freed, 0, nullptr);
  ASSERT_EQ(HeapKeepDLL_ReportCheks(h, "DBG_LEAK.#1"), 1);
  std::string report = ReadFile("DBG_LEAK.#1");
  std::string expected = "memory handler " + std::to_string(h) +
                         ": 2 live blocks, 5 bytes\n"
                         "block 1: 3 bytes, tag \"name\", data 61 62 00 |ab.|\n"
                         "block 3: 2 bytes, tag \"leaf\", data 7f 00 |..|\n";
  EXPECT_EQ(report, expected);
  EXPECT_EQ(HeapKeepDLL_ReportCheks(h, ""), 0);
  EXPECT_EQ(HeapKeepDLL_ReportCheks(h, "no-such-dir/leak.txt"), 0);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
}

}  // namespace
