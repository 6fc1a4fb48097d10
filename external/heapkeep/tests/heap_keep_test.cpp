/*
 * Drives the handler and block calls from outside and checks the counts, the returned memory and
 * the written reports against each other. The free-standing tests make their own handlers, while
 * the fixture first fills one with 3000 blocks of mixed sizes that its tests then release, offer
 * again or report. Reports go to files in the working directory and are read back as text. Block
 * numbers start at 1 in each new handler and are not given out again after a release, which lets
 * the tests predict the report lines exactly.
 */
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that can't be opened gives an empty string, so a missing report shows up as a failed
// comparison.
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
  // Index 29 is the last of the 30 bytes, so the zero fill has to reach the end of the block.
  EXPECT_EQ(static_cast<unsigned char*>(b)[29], 0);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h), 2);
  // Usage counts the bytes asked for, 10 + 30, without headers or rounding.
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
  // A refused release must change nothing: the block still counts in h1 and can be released there
  // afterwards.
  EXPECT_EQ(HeapKeepDLL_BytesFree(h2, block, 0, nullptr), 0);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h1), 1);
  EXPECT_EQ(HeapKeepDLL_BytesFree(h1, nullptr, 0, nullptr), 0);
  EXPECT_NE(HeapKeepDLL_BytesFree(h1, block, 0, nullptr), 0);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h1), 1);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h2), 1);
}

TEST(HeapKeepTest, BadHandlersAreRefused) {
  // Covers a negative number, zero and a number far above the few handlers these tests hold at
  // once.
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
  // The freed number is handed out again at once, and the new handler must start at balance 0
  // although the old one was freed with a 100-byte block still live.
  EXPECT_EQ(HeapKeepDLL_AllocMemoryHandler(32), h);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h), 0);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
}

TEST(HeapKeepTest, InjectedFailureGivesNullAndCountsNothing) {
  int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  // The argument 1 makes just the next allocation fail; the one after it succeeds again without
  // any reset.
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
  // Only two of the three bytes are set, so the last one prints as 00 and a dot. 0x7f is the first
  // value past the printable range 0x20 to 0x7e, so it also prints as a dot.
  first[0] = 'a';
  first[1] = 'b';
  second[0] = 0x7f;
  // Releasing the middle block leaves a gap in the numbers: the report shows blocks 1 and 3, with
  // 3 + 2 = 5 bytes.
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

TEST(HeapKeepTest, BlocksOfEverySizeAreAlignedAndApart) {
  int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  std::vector<unsigned char*> blocks;
  for (size_t size = 0; size <= 600; ++size) {
    auto* block = static_cast<unsigned char*>(HeapKeepDLL_BytesAlloc(h, size, 0, "sized"));
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
    // Blocks allocated one after another get different fill values, for example 255, 0 and 1 for
    // sizes 255, 256 and 257. A block running into its neighbour therefore shows in the second
    // loop, which starts only once all blocks are filled.
    std::memset(block, static_cast<int>(size & 0xff), size);
    blocks.push_back(block);
  }
  for (size_t size = 0; size < blocks.size(); ++size) {
    for (size_t i = 0; i < size; ++i) ASSERT_EQ(blocks[size][i], size & 0xff) << size << " byte " << i;
  }
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
}

TEST(HeapKeepTest, LeakReportNamesEveryTagWhenTagsAreMany) {
  int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  std::vector<std::string> tags;
  // With 1100 different tags in one handler, a tag index that wrapped or was shared would put a
  // wrong name on some line. Line i after the heading belongs to block i + 1, as numbers start at
  // 1.
  for (int i = 0; i < 1100; ++i) tags.push_back("tag" + std::to_string(i));
  for (const std::string& tag : tags) ASSERT_NE(HeapKeepDLL_BytesAlloc(h, 4, 0, tag.c_str()), nullptr);
  ASSERT_EQ(HeapKeepDLL_ReportCheks(h, "many_tags.txt"), 1);
  std::istringstream report(ReadFile("many_tags.txt"));
  std::string line;
  std::getline(report, line);
  for (size_t i = 0; i < tags.size(); ++i) {
    ASSERT_TRUE(std::getline(report, line));
    EXPECT_EQ(line, "block " + std::to_string(i + 1) + ": 4 bytes, tag \"" + tags[i] +
                        "\", data 00 00 00 00 |....|");
  }
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
}

TEST(HeapKeepTest, BlocksWithAChunkOfTheirOwnAreTrimmed) {
  int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  int32_t other = HeapKeepDLL_AllocMemoryHandler(32);
  auto* block = static_cast<unsigned char*>(HeapKeepDLL_BytesAlloc(h, heapkeep::kChunkBlockBytes, 0, "own"));
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x77, heapkeep::kChunkBlockBytes);
  // Each case breaks one condition for trimming: the block must have a chunk of its own, the size
  // must not grow, and handler and pointer must match the block exactly.
  struct Case {
    const char* what;
    int32_t handler;
    void* block;
    size_t size;
  } refused[] = {
      {"a pooled block", h, HeapKeepDLL_BytesAlloc(h, 100, 0, nullptr), 10},
      {"a block of the C library", h, HeapKeepDLL_BytesAlloc(h, 5000, 0, nullptr), 10},
      {"a larger size", h, block, heapkeep::kChunkBlockBytes + 1},
      {"another handler", other, block, 10},
      {"a pointer inside the block", h, block + 16, 10},
  };
  // Taken after the table above, whose initialisers allocate another 100 and 5000 bytes in h. The
  // refused trims must leave this sum as it is.
  const int32_t before = HeapKeepDLL_RAMusage(h);
  for (const Case& c : refused) EXPECT_EQ(heapkeep::TrimBlock(c.handler, c.block, c.size), 0) << c.what;
  EXPECT_EQ(HeapKeepDLL_RAMusage(h), before);
  ASSERT_EQ(heapkeep::TrimBlock(h, block, 100), 1);
  // Only the trimmed part leaves the count: what remains is 100 bytes here plus the 100 and 5000
  // of the other two blocks.
  EXPECT_EQ(HeapKeepDLL_RAMusage(h), before - static_cast<int32_t>(heapkeep::kChunkBlockBytes - 100));
  for (size_t i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0x77) << i;
  ASSERT_EQ(HeapKeepDLL_ReportCheks(h, "trimmed.txt"), 1);
  EXPECT_NE(ReadFile("trimmed.txt").find(": 100 bytes, tag \"own\""), std::string::npos);
  EXPECT_EQ(HeapKeepDLL_BytesFree(h, block, 0, nullptr), 1);
  // Its chunk serves the next block, all zeros again.
  auto* again =
      static_cast<unsigned char*>(HeapKeepDLL_BytesAlloc(h, heapkeep::kChunkBlockBytes, 0, nullptr));
  ASSERT_NE(again, nullptr);
  for (size_t i = 0; i < heapkeep::kChunkBlockBytes; ++i) ASSERT_EQ(again[i], 0) << i;
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(other), 1);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
}

// Blocks of every kind (empty, pooled, large, large with a chunk of its
// own) spread over several chunks.
class HeapKeepManyBlocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handler = HeapKeepDLL_AllocMemoryHandler(32);
    ASSERT_GT(handler, 0);
    // Block i has size kSizes[i % 11], which the tests use to work out sizes again from an index.
    // The 0xee fill makes memory that is handed out again without clearing visible.
    for (size_t i = 0; i < 3000; ++i) {
      size_t size = kSizes[i % std::size(kSizes)];
      auto* block = static_cast<unsigned char*>(HeapKeepDLL_BytesAlloc(handler, size, 0, "many"));
      ASSERT_NE(block, nullptr);
      for (size_t j = 0; j < size; ++j) ASSERT_EQ(block[j], 0) << "block " << i << " byte " << j;
      if (size > 0) std::memset(block, 0xee, size);
      blocks.push_back(block);
      bytes += size;
    }
  }
  // Frees the handler with whatever blocks a test left live, so the tests must not free it
  // themselves.
  void TearDown() override { EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(handler), 1); }

  // The order matters, as tests pick blocks by index: 3 and 4 are pooled blocks of 16 and 17
  // bytes, 9 is the large one of 5000, and 10 has a chunk of its own.
  static constexpr size_t kSizes[] = {0, 1, 8, 16, 17, 56, 100, 512, 513, 5000, heapkeep::kChunkBlockBytes};
  int32_t handler = -1;
  std::vector<unsigned char*> blocks;
  size_t bytes = 0;
};

TEST_F(HeapKeepManyBlocksTest, CountsFollowEveryBlockAndReleaseBalances) {
  EXPECT_EQ(HeapKeepDLL_GetBalance(handler), 3000);
  EXPECT_EQ(HeapKeepDLL_RAMusage(handler), static_cast<int32_t>(bytes));
  // Releasing every second block first means the other half is released between neighbours that
  // are already free.
  for (size_t i = 0; i < blocks.size(); i += 2)
    ASSERT_EQ(HeapKeepDLL_BytesFree(handler, blocks[i], 0, nullptr), 1);
  for (size_t i = 1; i < blocks.size(); i += 2)
    ASSERT_EQ(HeapKeepDLL_BytesFree(handler, blocks[i], 0, nullptr), 1);
  EXPECT_EQ(HeapKeepDLL_GetBalance(handler), 0);
  EXPECT_EQ(HeapKeepDLL_RAMusage(handler), 0);
}

// Blocks of every kind released in a random order, each offered a second
// time right after: the second release is refused whatever moved meanwhile.
TEST_F(HeapKeepManyBlocksTest, ReleaseInAnyOrderRefusesEachBlockASecondTime) {
  std::vector<size_t> order(blocks.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The fixed seed repeats the same order on each run with the same standard library, so a failure
  // can be reproduced.
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (size_t i : order) {
    ASSERT_EQ(HeapKeepDLL_BytesFree(handler, blocks[i], 0, nullptr), 1) << i;
    ASSERT_EQ(HeapKeepDLL_BytesFree(handler, blocks[i], 0, nullptr), 0) << i;
  }
  EXPECT_EQ(HeapKeepDLL_GetBalance(handler), 0);
  EXPECT_EQ(HeapKeepDLL_RAMusage(handler), 0);
}

// A small block whose data lie where those of a block with a chunk of its
// own would start is still released as the small block it is.
TEST(HeapKeepOwnChunk, SmallBlockAtAnOwnBlocksPlaceIsNotTakenForOne) {
  const int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  void* first = HeapKeepDLL_BytesAlloc(h, 8, 0, nullptr);
  void* second = HeapKeepDLL_BytesAlloc(h, 8, 0, nullptr);
  ASSERT_NE(second, nullptr);
  // Guards the setup: the second block's data must lie 32 bytes past a 16 KB boundary. Should the
  // layout change, the test stops here instead of passing without having tried the case.
  ASSERT_EQ((reinterpret_cast<uintptr_t>(second) - 32) % (16 * 1024), 0u) << "the chunk's second slot";
  // Size 0 is no larger than the block's 8 bytes, so the refusal has to come from the kind of
  // block and not from its size.
  EXPECT_EQ(heapkeep::TrimBlock(h, second, 0), 0);
  EXPECT_EQ(HeapKeepDLL_BytesFree(h, second, 0, nullptr), 1);
  EXPECT_EQ(HeapKeepDLL_BytesFree(h, first, 0, nullptr), 1);
  EXPECT_EQ(HeapKeepDLL_GetBalance(h), 0);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
}

TEST_F(HeapKeepManyBlocksTest, ReusedBlocksComeBackZeroFilled) {
  // The first 20 blocks take in all eleven sizes once and the first nine again. The same sizes are
  // then asked for, so freed memory still holding 0xee can come back, and the balance returns from
  // 2980 to 3000.
  for (size_t i = 0; i < 20; ++i) HeapKeepDLL_BytesFree(handler, blocks[i], 0, nullptr);
  for (size_t i = 0; i < 20; ++i) {
    size_t size = kSizes[i % std::size(kSizes)];
    auto* block = static_cast<unsigned char*>(HeapKeepDLL_BytesAlloc(handler, size, 0, nullptr));
    ASSERT_NE(block, nullptr);
    for (size_t j = 0; j < size; ++j) ASSERT_EQ(block[j], 0) << "size " << size << " byte " << j;
  }
  EXPECT_EQ(HeapKeepDLL_GetBalance(handler), 3000);
}

TEST_F(HeapKeepManyBlocksTest, BlocksNotLiveInTheHandlerAreRefused) {
  int32_t other = HeapKeepDLL_AllocMemoryHandler(32);
  int local = 0;
  // The initialisers allocate three blocks in the other handler, which must all still be counted
  // there at the end. The offset 16 stays within even the 17-byte block 4, so those pointers are
  // aligned and inside a live block yet not its start.
  struct Case {
    const char* what;
    void* block;
  } cases[] = {
      {"another handler's pooled block", HeapKeepDLL_BytesAlloc(other, 24, 0, nullptr)},
      {"another handler's large block", HeapKeepDLL_BytesAlloc(other, 2000, 0, nullptr)},
      {"a pointer inside a pooled block", blocks[4] + 16},
      {"a pointer inside a large block", blocks[9] + 16},
      {"a pointer inside a block with a chunk of its own", blocks[10] + 16},
      {"another handler's block with a chunk of its own",
       HeapKeepDLL_BytesAlloc(other, heapkeep::kChunkBlockBytes, 0, nullptr)},
      {"memory of no handler", &local},
  };
  for (const Case& c : cases) EXPECT_EQ(HeapKeepDLL_BytesFree(handler, c.block, 0, nullptr), 0) << c.what;
  // One block each of the pooled, large and own-chunk kinds; the three releases that succeed bring
  // 3000 down to 2997, and the repeated ones count for nothing.
  for (size_t i : {3, 9, 10}) {
    EXPECT_EQ(HeapKeepDLL_BytesFree(handler, blocks[i], 0, nullptr), 1);
    EXPECT_EQ(HeapKeepDLL_BytesFree(handler, blocks[i], 0, nullptr), 0) << "freed twice, size " << kSizes[i];
  }
  EXPECT_EQ(HeapKeepDLL_GetBalance(handler), 2997);
  EXPECT_EQ(HeapKeepDLL_GetBalance(other), 3);
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(other), 1);
}

TEST_F(HeapKeepManyBlocksTest, LeakReportListsEveryLiveBlockInAllocationOrder) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    // Keeps blocks 0, 7, 14 and so on. As 7 and 11 share no factor, the survivors include every
    // size: index 7 is listed as block 8 with 512 bytes, index 14 as block 15 with 16 bytes.
    if (i % 7 != 0) HeapKeepDLL_BytesFree(handler, blocks[i], 0, nullptr);
  }
  ASSERT_EQ(HeapKeepDLL_ReportCheks(handler, "many_leaks.txt"), 1);
  std::istringstream report(ReadFile("many_leaks.txt"));
  std::string line;
  std::getline(report, line);
  size_t liveBytes = 0;
  std::vector<std::string> expected;
  for (size_t i = 0; i < blocks.size(); i += 7) {
    size_t size = kSizes[i % std::size(kSizes)];
    liveBytes += size;
    expected.push_back("block " + std::to_string(i + 1) + ": " + std::to_string(size) +
                       " bytes, tag \"many\"");
  }
  EXPECT_EQ(line, "memory handler " + std::to_string(handler) + ": " + std::to_string(expected.size()) +
                      " live blocks, " + std::to_string(liveBytes) + " bytes");
  for (const std::string& start : expected) {
    ASSERT_TRUE(std::getline(report, line));
    // Compares just the start of the line, up to the tag, because the data shown after it varies
    // with the size.
    EXPECT_EQ(line.substr(0, start.size()), start);
  }
  EXPECT_FALSE(std::getline(report, line)) << line;
}

TEST(HeapKeepTest, FreeingAnEmptyBlockLeavesItsNeighboursListed) {
  int32_t h = HeapKeepDLL_AllocMemoryHandler(32);
  void* empty = HeapKeepDLL_BytesAlloc(h, 0, 0, "empty");
  void* middle = HeapKeepDLL_BytesAlloc(h, 8, 0, "middle");
  ASSERT_NE(HeapKeepDLL_BytesAlloc(h, 8, 0, "last"), nullptr);
  // The report reaches block 3 by stepping over the two freed blocks ahead of it, so an empty
  // block must still lead on to its neighbour after its release.
  ASSERT_EQ(HeapKeepDLL_BytesFree(h, empty, 0, nullptr), 1);
  ASSERT_EQ(HeapKeepDLL_BytesFree(h, middle, 0, nullptr), 1);
  ASSERT_EQ(HeapKeepDLL_ReportCheks(h, "empty_block.txt"), 1);
  EXPECT_EQ(ReadFile("empty_block.txt"), "memory handler " + std::to_string(h) +
                                             ": 1 live blocks, 8 bytes\n"
                                             "block 3: 8 bytes, tag \"last\", data 00 00 00 00 00 00 00 00 "
                                             "|........|\n");
  EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(h), 1);
}

}  // namespace
