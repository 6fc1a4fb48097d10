/*
 * Checks the shared section's allocator by comparing its block list with exact offsets and sizes.
 * proclink_allocsharedmemory cuts blocks from the top of the free space downwards,
 * proclink_registerprocess takes entries from the bottom, and proclink_endcallprocedure gives a
 * block back and merges it with free neighbours. Blocks() lists {offset, size, in use}; a block
 * starts 12 bytes below the address handed out, and its size includes that header.
 */
#include <memory>

#include "section_fixture.h"

namespace proclinktest {
namespace {

using SharedHeapTest = SectionTest;

// One past the last heap byte; a zero-byte block's address equals it, since only its header lies
// inside.
constexpr uint32_t kHeapEnd = kHeapStart + kHeapSize;

TEST_F(SharedHeapTest, ZeroBytesTakeAHeaderOnlyBlockFromTheTop) {
  void* block = proclink_allocsharedmemory(0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(OffsetOf(block), kHeapEnd);
  EXPECT_EQ(Blocks(), (std::vector<Block>{{kHeapStart, kHeapSize - 12, 0}, {kHeapEnd - 12, 12, 1}}));
  // The free block of kHeapSize - 12 bytes needs 12 for its own header, which leaves kHeapSize -
  // 24 to ask for.
  EXPECT_EQ(proclink_getmaxfreesizesharedmemory(), kHeapSize - 24);
  proclink_endcallprocedure(0, block);
  EXPECT_EQ(Blocks(), (std::vector<Block>{{kHeapStart, kHeapSize, 0}}));
}

TEST_F(SharedHeapTest, SizesRoundUpToFourAndTopBlocksStackDownwards) {
  void* a = proclink_allocsharedmemory(1);
  void* b = proclink_allocsharedmemory(8);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(OffsetOf(a), kHeapEnd - 4);
  // Block a occupies 4 + 12 = 16 bytes at the top, so b's 8 bytes end where a's header begins.
  EXPECT_EQ(OffsetOf(b), kHeapEnd - 16 - 8);
  EXPECT_EQ(Blocks(), (std::vector<Block>{
                          {kHeapStart, kHeapSize - 36, 0}, {kHeapEnd - 36, 20, 1}, {kHeapEnd - 16, 16, 1}}));
}

TEST_F(SharedHeapTest, FreeingNeighboursInEitherOrderGivesOneBlock) {
  for (bool upperFirst : {false, true}) {
    SCOPED_TRACE(upperFirst);
    void* keep = proclink_allocsharedmemory(40);
    void* upper = proclink_allocsharedmemory(100);
    void* lower = proclink_allocsharedmemory(200);
    // Keeps the merged hole apart from the large free block below; without it the two would join
    // and the count of four would fail.
    void* fence = proclink_allocsharedmemory(16);
    ASSERT_TRUE(keep && upper && lower && fence);
    proclink_endcallprocedure(0, upperFirst ? upper : lower);
    proclink_endcallprocedure(0, upperFirst ? lower : upper);
    std::vector<Block> blocks = Blocks();
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[2], (Block{OffsetOf(lower) - 12, 112 + 212, 0})) << "one free block between the fences";
    proclink_endcallprocedure(0, fence);
    proclink_endcallprocedure(0, keep);
    EXPECT_EQ(Blocks(), (std::vector<Block>{{kHeapStart, kHeapSize, 0}}));
  }
}

// The margin is measured before the new header is counted: 112 - 80 = 32 is not more than 32, so
// the hole goes whole, while 112 - 76 = 36 splits it into 24 free bytes below and 88 taken.
TEST_F(SharedHeapTest, AHoleIsTakenWholeUnlessMoreThan32BytesWouldRemain) {
  struct Case {
    uint32_t request;
    std::vector<uint32_t> holeSizes;  // the hole's blocks afterwards
    bool splits;
  } cases[] = {{80, {112}, false}, {76, {24, 88}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    void* upper = proclink_allocsharedmemory(20);
    void* hole = proclink_allocsharedmemory(100);  // a block of 112 bytes
    void* lower = proclink_allocsharedmemory(20);
    proclink_endcallprocedure(0, hole);
    // Uses up the large free block, so that the hole is the only place left for the next request.
    void* rest = proclink_allocsharedmemory(proclink_getmaxfreesizesharedmemory());
    ASSERT_TRUE(upper && hole && lower && rest);
    void* taken = proclink_allocsharedmemory(c.request);
    ASSERT_NE(taken, nullptr) << "first fit finds the hole";
    EXPECT_EQ(taken == hole, !c.splits);
    std::vector<uint32_t> holeSizes;
    for (const Block& block : Blocks()) {
      if (block.offset >= OffsetOf(hole) - 12 && block.offset < OffsetOf(upper) - 12)
        holeSizes.push_back(block.size);
    }
    EXPECT_EQ(holeSizes, c.holeSizes);
    for (void* block : {taken, rest, lower, upper}) proclink_endcallprocedure(0, block);
    EXPECT_EQ(Blocks(), (std::vector<Block>{{kHeapStart, kHeapSize, 0}}));
  }
}

TEST_F(SharedHeapTest, EntriesFromTheBottomAndBlocksFromTheTopKeepAddressOrder) {
  void* top = proclink_allocsharedmemory(64);
  ASSERT_TRUE(proclink_registerprocess("first"));
  ASSERT_TRUE(proclink_registerprocess("second"));
  std::vector<Block> blocks = Blocks();
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[0], (Block{kHeapStart, 12 + kEntrySize, 1}));
  EXPECT_EQ(blocks[1], (Block{kHeapStart + 60, 12 + kEntrySize, 1}));
  EXPECT_EQ(blocks[2].inUse, 0u);
  EXPECT_EQ(blocks[3], (Block{OffsetOf(top) - 12, 76, 1}));
  uint32_t total = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    total += blocks[i].size;
    if (i + 1 < blocks.size()) {
      EXPECT_EQ(blocks[i].offset + blocks[i].size, blocks[i + 1].offset);
    }
  }
  EXPECT_EQ(total, kHeapSize);
}

TEST_F(SharedHeapTest, OversizedRequestsAndUnknownAddressesChangeNothing) {
  // Rounding 0xFFFFFFFF up to four would wrap to 0, and so would 0xFFFFFFF4 plus the 12-byte
  // header.
  EXPECT_EQ(proclink_allocsharedmemory(0xFFFFFFFFu), nullptr) << "no wrap-around to a tiny block";
  EXPECT_EQ(proclink_allocsharedmemory(0xFFFFFFF4u), nullptr);
  EXPECT_EQ(proclink_allocsharedmemory(kHeapSize - 11), nullptr);
  void* block = proclink_allocsharedmemory(40);
  ASSERT_NE(block, nullptr);
  std::vector<Block> before = Blocks();
  int local = 0;
  // None of these three is the address of a handed-out block: one lies inside it, one outside the
  // section, one at the free block's header.
  proclink_endcallprocedure(0, static_cast<char*>(block) + 4);
  proclink_endcallprocedure(0, &local);
  proclink_endcallprocedure(0, At(kHeapStart));
  EXPECT_EQ(Blocks(), before);
  proclink_endcallprocedure(0, block);
  proclink_endcallprocedure(0, block);  // a second free changes nothing
  EXPECT_EQ(Blocks(), (std::vector<Block>{{kHeapStart, kHeapSize, 0}}));
}

TEST_F(SharedHeapTest, TheLargestFreeSizeCanBeTakenAndThenNothingIsLeft) {
  void* all = proclink_allocsharedmemory(proclink_getmaxfreesizesharedmemory());
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(proclink_getmaxfreesizesharedmemory(), 0u);
  EXPECT_EQ(proclink_allocsharedmemory(0), nullptr);
  EXPECT_FALSE(proclink_registerprocess("full")) << "a full heap refuses the entry";
  proclink_endcallprocedure(0, all);
  EXPECT_EQ(proclink_getmaxfreesizesharedmemory(), kHeapSize - 12);
}

TEST_F(SharedHeapTest, ProcessesAllocatingAtOnceNeverShareABlock) {
  std::vector<std::unique_ptr<Peer>> peers;
  // All four start before the first ReadLine, so that their work can overlap.
  for (int i = 0; i < 4; ++i)
    peers.push_back(std::make_unique<Peer>(std::vector<std::string>{"churn", "400"}));
  for (auto& peer : peers) EXPECT_EQ(peer->ReadLine(), "churn ok");
  for (auto& peer : peers) EXPECT_EQ(peer->Wait(), 0);
  EXPECT_EQ(Blocks(), (std::vector<Block>{{kHeapStart, kHeapSize, 0}}));
}

}  // namespace
}  // namespace proclinktest
