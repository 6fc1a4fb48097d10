// The two-level line store: placement, removal and granularity.
#include <codepad/text_zone.h>
#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Inserts a line at n tagged with `tag` as its text.
CStringEx* Put(CTextZone& zone, int n, int tag) {
  // InsertLine gives null for a position it refuses. Put passes that on, so that a test can check
  // it.
  CStringEx* line = zone.InsertLine(n);
  if (line) line->m_Text = CString(std::to_string(tag).c_str());
  return line;
}

// The tags of every line in order, checking every line's block and slot.
std::vector<int> Tags(CTextZone& zone) {
  std::vector<int> tags;
  int total = 0;
  // Blocks come first: each one in use must hold a line, and their counts must add up to the line
  // count. Then each line is looked up by index and by block and slot, and both must give the same
  // object.
  for (int b = 0; b < zone.m_BlockCount; ++b) {
    EXPECT_GT(zone.m_BlockLineCounts[b], 0) << "block " << b << " in use holds no line";
    total += zone.m_BlockLineCounts[b];
  }
  EXPECT_EQ(total, zone.GetLineCount());
  for (int i = 0; i < zone.GetLineCount(); ++i) {
    int block = -1, slot = -1;
    EXPECT_EQ(zone.GetLineIndexes(i, &block, &slot), 1);
    EXPECT_EQ(zone.m_Blocks[block][slot], zone.GetLine(i));
    tags.push_back(std::stoi(std::string(zone.GetLine(i)->m_Text)));
  }
  return tags;
}

TEST(LineStore, EmptyStore) {
  CTextZone zone;
  EXPECT_EQ(zone.GetLine(0), nullptr);
  EXPECT_EQ(zone.GetLineCount(), 0);
  EXPECT_EQ(zone.GetLastLineIndex(), 0);
  int block = -1, slot = -1;
  // The lookup fails and still fills both outputs: block 0, and the index itself as the slot.
  EXPECT_EQ(zone.GetLineIndexes(3, &block, &slot), 0);
  EXPECT_EQ(block, 0);
  EXPECT_EQ(slot, 3);
  EXPECT_EQ(zone.InsertLine(1), nullptr);
  EXPECT_EQ(zone.GetLineCount(), 0);
  EXPECT_NE(zone.InsertLine(0), nullptr);
  EXPECT_EQ(zone.GetLineCount(), 1);
  EXPECT_EQ(zone.GetLine(-5), zone.GetLine(0));
}

TEST(LineStore, HundredAndOneInsertsExtendTheGranularityOnce) {
  CTextZone zone;
  // With a granularity of 10, a hundred appended lines fill ten blocks of ten. The next one has no
  // room, so the granularity goes to 20, and the lines must keep their order across the change.
  for (int i = 0; i < 100; ++i) ASSERT_NE(Put(zone, i, i), nullptr);
  EXPECT_EQ(zone.m_Granularity, 10);
  ASSERT_NE(Put(zone, 100, 100), nullptr);
  EXPECT_EQ(zone.m_Granularity, 20);
  std::vector<int> expected(101);
  for (int i = 0; i < 101; ++i) expected[i] = i;
  EXPECT_EQ(Tags(zone), expected);
  int block = -1, slot = -1;
  EXPECT_EQ(zone.GetLineIndexes(101, &block, &slot), 0);
  EXPECT_EQ(block, zone.m_BlockCount);
  EXPECT_EQ(slot, 0);
}

TEST(LineStore, InsertingAtTheFrontOfAFullBlockMovesALineIntoThePreviousBlock) {
  CTextZone zone;
  for (int i = 0; i < 20; ++i) Put(zone, i, i);  // two full blocks
  zone.RemoveLines(9, 1);                        // block 0 has room now
  ASSERT_EQ(zone.m_BlockLineCounts[0], 9);
  ASSERT_EQ(zone.m_BlockLineCounts[1], 10);
  Put(zone, 10, 100);  // slot 1 of the full block 1
  EXPECT_EQ(zone.m_BlockLineCounts[0], 10);
  EXPECT_EQ(zone.m_BlockLineCounts[1], 10);
  EXPECT_EQ(Tags(zone),
            (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 100, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(LineStore, RemovingEverythingLeavesNoBlockAndInsertingStartsAgain) {
  CTextZone zone;
  for (int i = 0; i < 35; ++i) Put(zone, i, i);
  zone.RemoveLines(0, 1000);
  EXPECT_EQ(zone.GetLineCount(), 0);
  EXPECT_EQ(zone.m_BlockCount, 0);
  Put(zone, 0, 7);
  EXPECT_EQ(zone.m_BlockCount, 1);
  EXPECT_EQ(Tags(zone), std::vector<int>{7});
  zone.RemoveLines(5, 1);  // a missing first line changes nothing
  EXPECT_EQ(zone.GetLineCount(), 1);
}

// The two removals differ by one line to pin both sides of the comparison: the remains at the two
// ends merge when their sum is below the granularity, and stay apart at exactly 10, though one
// block could hold them.
TEST(LineStore, ThreeBlockRemovalMergesOnlyBelowTheGranularity) {
  // Three full blocks of ten; the removal runs from block 0 slot 5 into block 2.
  {
    CTextZone zone;
    for (int i = 0; i < 30; ++i) Put(zone, i, i);
    zone.RemoveLines(5, 20);  // block 0 keeps 5, block 1 goes, block 2 keeps 5: 10 = G, not merged
    EXPECT_EQ(zone.m_BlockCount, 2);
    EXPECT_EQ(zone.m_BlockLineCounts[0], 5);
    EXPECT_EQ(zone.m_BlockLineCounts[1], 5);
    std::vector<int> expected{0, 1, 2, 3, 4, 25, 26, 27, 28, 29};
    EXPECT_EQ(Tags(zone), expected);
  }
  {
    CTextZone zone;
    for (int i = 0; i < 30; ++i) Put(zone, i, i);
    zone.RemoveLines(5, 21);  // 5 + 4 = 9 < G: merged into block 0
    EXPECT_EQ(zone.m_BlockCount, 1);
    EXPECT_EQ(zone.m_BlockLineCounts[0], 9);
    std::vector<int> expected{0, 1, 2, 3, 4, 26, 27, 28, 29};
    EXPECT_EQ(Tags(zone), expected);
  }
}

TEST(LineStore, RandomInsertsAndRemovalsFollowAPlainVector) {
  CTextZone zone;
  std::vector<int> model;
  std::mt19937 random(12345);
  int tag = 0;
  for (; tag < 250; ++tag) {
    int at = static_cast<int>(random() % (model.size() + 1));
    ASSERT_NE(Put(zone, at, tag), nullptr);
    model.insert(model.begin() + at, tag);
  }
  for (int step = 0; step < 4000; ++step) {
    int size = static_cast<int>(model.size());
    // Below 50 lines the step must insert. From 50 on, about a third of the steps remove some 20
    // lines each, so the store shrinks from 250 and then hovers near that floor.
    if (size < 50 || random() % 3 != 0) {
      int at = static_cast<int>(random() % (size + 1));
      ASSERT_NE(Put(zone, at, tag), nullptr);
      model.insert(model.begin() + at, tag++);
    } else {
      int at = static_cast<int>(random() % size);
      int count = 1 + static_cast<int>(random() % 40);
      // The count may run past the end; RemoveLines has to stop there, as std::min does for the
      // vector.
      zone.RemoveLines(at, count);
      model.erase(model.begin() + at, model.begin() + std::min(size, at + count));
    }
    if (step % 97 == 0) {
      ASSERT_EQ(Tags(zone), model) << "step " << step;
    }
  }
  EXPECT_EQ(Tags(zone), model);
  // The first 250 lines exceed the hundred that a granularity of 10 can hold, so it must have
  // grown.
  EXPECT_GT(zone.m_Granularity, 10);
  zone.FreeAllLines();
  EXPECT_EQ(zone.GetLineCount(), 0);
  EXPECT_EQ(zone.m_BlockCount, 0);
}

}  // namespace
