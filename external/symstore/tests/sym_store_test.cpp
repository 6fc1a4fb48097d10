/*
 * Checks symbol tables through their exported functions: inserting, finding, deleting and walking
 * names, and what happens to the others as names come and go. The fixture gives each of its tests
 * a new table in a memory handler of its own, and the handler's balance must be zero once the
 * table is deleted. The longer tests keep a simple record of the names that should be present and
 * compare the table with it at intervals, which puts the growth of the index, the moves after a
 * deletion and the closing of slot gaps to the proof. The growth test makes its own table, as it
 * needs the smallest one.
 */
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <symstore/sym_store.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

class SymStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handler_ = HeapKeepDLL_AllocMemoryHandler(32);
    // Room for 16 names gives an index of 32 places, which first doubles at the 25th name, when
    // three quarters would be exceeded.
    table_ = SymStoreDLL_Create(16, 1, handler_);
    ASSERT_NE(table_, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when SetUp has failed, and then there may be no table. The table must go
    // before the balance is read, and the handler last, since the table's blocks live in it.
    if (table_ != nullptr) {
      EXPECT_EQ(SymStoreDLL_Delete(table_), 1);
    }
    EXPECT_EQ(HeapKeepDLL_GetBalance(handler_), 0);
    HeapKeepDLL_FreeMemoryHandler(handler_);
  }
  // The first command ignores what the cursor held, so any value may be passed in. The cursor is
  // the caller's and is left behind the last slot, which lets a test go on from the end of the
  // walk.
  std::vector<std::string> Walk(int32_t& cursor) {
    std::vector<std::string> names;
    for (char* name = SymStoreDLL_Enumerate_Symbols(&cursor, table_, 1); name != nullptr;
         name = SymStoreDLL_Enumerate_Symbols(&cursor, table_, 2)) {
      names.push_back(name);
    }
    return names;
  }
  int32_t handler_ = -1;
  tbl_symb* table_ = nullptr;
};

TEST_F(SymStoreTest, InsertFindAndDeleteAreCaseSensitive) {
  char name[] = "@@error";
  symbol_elt* element = SymStoreDLL_Symbol_Inserts(name, table_);
  ASSERT_NE(element, nullptr);
  // Changes the caller's buffer after the insertion; the stored name must not follow.
  name[2] = 'E';
  EXPECT_STREQ(element->name, "@@error") << "the table keeps its own copy";
  EXPECT_EQ(element->data, nullptr);
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("@@error", table_), element);
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("@@ERROR", table_), nullptr);
  EXPECT_EQ(SymStoreDLL_Symbol_Inserts("@@error", table_), nullptr) << "no duplicate names";
  int slot = 7;
  element->data = &slot;
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("@@error", table_)->data, &slot);
  EXPECT_EQ(SymStoreDLL_Symbol_Deletes("@@ERROR", table_), 0);
  EXPECT_NE(SymStoreDLL_Symbol_Deletes("@@error", table_), 0);
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("@@error", table_), nullptr);
}

TEST_F(SymStoreTest, ManyNamesInFewBucketsAllStayReachable) {
  for (int i = 0; i < 500; ++i)
    ASSERT_NE(SymStoreDLL_Symbol_Inserts(("n" + std::to_string(i)).c_str(), table_), nullptr);
  for (int i = 0; i < 500; i += 2)
    ASSERT_NE(SymStoreDLL_Symbol_Deletes(("n" + std::to_string(i)).c_str(), table_), 0);
  // At 512 slots the array is full with 262 names alive, more than half, so it doubles to 1024 and
  // keeps its gaps instead of closing them.
  for (int i = 500; i < 700; ++i)
    ASSERT_NE(SymStoreDLL_Symbol_Inserts(("n" + std::to_string(i)).c_str(), table_), nullptr);
  for (int i = 0; i < 700; ++i) {
    bool present = i >= 500 || i % 2 == 1;
    EXPECT_EQ(SymStoreDLL_Symbol_Exists(("n" + std::to_string(i)).c_str(), table_) != nullptr, present) << i;
  }
  int32_t cursor = -1;
  // The 250 odd names below 500 and the 200 new ones; the walk has to step over the 250 slots that
  // the deletions emptied.
  EXPECT_EQ(Walk(cursor).size(), 450u);
}

TEST_F(SymStoreTest, SeveralCursorsWalkIndependently) {
  for (const char* name : {"a", "b", "c"}) SymStoreDLL_Symbol_Inserts(name, table_);
  int32_t outer = -1, inner = -1;
  std::vector<std::string> pairs;
  for (char* x = SymStoreDLL_Enumerate_Symbols(&outer, table_, 1); x != nullptr;
       x = SymStoreDLL_Enumerate_Symbols(&outer, table_, 2)) {
    for (char* y = SymStoreDLL_Enumerate_Symbols(&inner, table_, 1); y != nullptr;
         y = SymStoreDLL_Enumerate_Symbols(&inner, table_, 2)) {
      pairs.push_back(std::string(x) + y);
    }
    // Command 0 sets the cursor to -1 and gives null; the next pass of the outer loop starts the
    // inner walk afresh with command 1.
    EXPECT_EQ(SymStoreDLL_Enumerate_Symbols(&inner, table_, 0), nullptr);
  }
  EXPECT_EQ(SymStoreDLL_Enumerate_Symbols(&outer, table_, 0), nullptr);
  EXPECT_EQ(pairs, (std::vector<std::string>{"aa", "ab", "ac", "ba", "bb", "bc", "ca", "cb", "cc"}));
  EXPECT_EQ(SymStoreDLL_Enumerate_Symbols(&outer, table_, 2), nullptr) << "stopped cursor gives nothing";
}

TEST_F(SymStoreTest, DeletingTheCurrentElementKeepsTheWalkGoing) {
  for (const char* name : {"a", "b", "c", "d"}) SymStoreDLL_Symbol_Inserts(name, table_);
  int32_t cursor = -1;
  std::vector<std::string> seen;
  for (symbol_elt* e = SymStoreDLL_Enumerate_Elements(&cursor, table_, 1); e != nullptr;
       e = SymStoreDLL_Enumerate_Elements(&cursor, table_, 2)) {
    // The name is copied before the deletion, which frees the entry and its text. The loop step
    // then needs only the cursor, which holds a slot number and no pointer.
    seen.push_back(e->name);
    if (seen.back() != "c") {
      EXPECT_NE(SymStoreDLL_Symbol_Deletes(e->name, table_), 0);
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(Walk(cursor), (std::vector<std::string>{"c"}));
  // The walk left the cursor at 4, the number of slots; a further step looks past the last slot,
  // finds nothing and sets it to 4 again.
  EXPECT_EQ(SymStoreDLL_Enumerate_Elements(&cursor, table_, 2), nullptr) << "past the end stays at the end";
}

// Names deleted in an order unlike their insertion's, then inserted again:
// at every step each name present is found and each absent one is not.
TEST_F(SymStoreTest, DeletionsInAnyOrderKeepTheOtherNamesReachable) {
  constexpr int kNames = 3000;
  const auto name = [](int i) { return "n" + std::to_string(i); };
  for (int i = 0; i < kNames; ++i) ASSERT_NE(SymStoreDLL_Symbol_Inserts(name(i).c_str(), table_), nullptr);
  std::vector<bool> present(kNames, true);
  // Round 0 deletes every name and round 1 inserts them all again. The array has 4096 slots, 3000
  // of them spent in the first filling, so after 1096 new names it is full with under half alive;
  // the next insertion closes the gaps and rebuilds the index.
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < kNames; ++k) {
      // 1103 shares no factor with 3000, so each round meets every name exactly once, in leaps:
      // round 0 goes 0, 1103, 2206, 309 and so on.
      const int i = (k * 1103 + round * 17) % kNames;
      if (present[i] == (round == 0)) {
        ASSERT_EQ(round == 0 ? SymStoreDLL_Symbol_Deletes(name(i).c_str(), table_) != 0
                             : SymStoreDLL_Symbol_Inserts(name(i).c_str(), table_) != nullptr,
                  true)
            << name(i);
        present[i] = !present[i];
      }
      // Looking up all 3000 names after each edit would be slow, so it is done at every 97th one,
      // 31 times a round.
      if (k % 97 != 0) continue;
      for (int j = 0; j < kNames; ++j)
        ASSERT_EQ(SymStoreDLL_Symbol_Exists(name(j).c_str(), table_) != nullptr, present[j]) << name(j);
    }
  }
}

// Random insertions and deletions over a few hundred names, so that runs
// of the index wrap around its end and deletions move entries up: the
// table answers as a plain list of the names present, in insertion order.
TEST_F(SymStoreTest, RandomEditsAnswerAsAListOfTheNamesPresent) {
  // The fixed seed makes each run take the same steps, so the step number in a failure message can
  // be reached again.
  std::mt19937 random(42);
  std::vector<std::string> present;
  for (int step = 0; step < 20000; ++step) {
    const std::string name = "x" + std::to_string(random() % 400);
    const auto found = std::find(present.begin(), present.end(), name);
    if (random() % 2 == 0) {
      ASSERT_EQ(SymStoreDLL_Symbol_Inserts(name.c_str(), table_) != nullptr, found == present.end()) << step;
      // A name inserted again goes to the end of the list, as the table gives it a new slot;
      // erasing keeps the order of the rest.
      if (found == present.end()) present.push_back(name);
    } else {
      ASSERT_EQ(SymStoreDLL_Symbol_Deletes(name.c_str(), table_) != 0, found != present.end()) << step;
      if (found != present.end()) present.erase(found);
    }
    if (step % 500 != 0) continue;
    for (int i = 0; i < 400; ++i) {
      const std::string probe = "x" + std::to_string(i);
      const symbol_elt* element = SymStoreDLL_Symbol_Exists(probe.c_str(), table_);
      ASSERT_EQ(element != nullptr, std::count(present.begin(), present.end(), probe) == 1) << probe;
      if (element != nullptr) ASSERT_EQ(element->name, probe);
    }
    int32_t cursor = -1;
    // Compares the order as well as the names, so a closing of slot gaps that shuffled entries
    // would fail here.
    ASSERT_EQ(Walk(cursor), present) << step;
  }
}

TEST_F(SymStoreTest, EmptyTableAndBadArguments) {
  int32_t cursor = -1;
  EXPECT_EQ(SymStoreDLL_Enumerate_Elements(&cursor, table_, 1), nullptr);
  EXPECT_EQ(SymStoreDLL_Enumerate_Elements(nullptr, table_, 1), nullptr);
  EXPECT_EQ(SymStoreDLL_Enumerate_Elements(&cursor, nullptr, 1), nullptr);
  EXPECT_EQ(SymStoreDLL_Symbol_Inserts(nullptr, table_), nullptr);
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("x", nullptr), nullptr);
  EXPECT_EQ(SymStoreDLL_Delete(nullptr), 0);
  // The handler number and the kind are each refused by themselves: first a handler that does not
  // exist, then a kind other than 1.
  EXPECT_EQ(SymStoreDLL_Create(16, 1, -1), nullptr);
  EXPECT_EQ(SymStoreDLL_Create(16, 2, handler_), nullptr);
}

TEST_F(SymStoreTest, FailedAllocationLeavesTheTableUnchanged) {
  SymStoreDLL_Symbol_Inserts("a", table_);
  // With "a" in the table both the slot array and the index have room, so the entry of "b" is the
  // only block the insertion asks for. Its failure comes before any count, slot or index place is
  // changed.
  heapkeep::FailAllocationsForTesting(1);
  EXPECT_EQ(SymStoreDLL_Symbol_Inserts("b", table_), nullptr);
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("b", table_), nullptr);
  int32_t cursor = -1;
  EXPECT_EQ(Walk(cursor), (std::vector<std::string>{"a"}));
}

// A table made with one bucket takes a hundred thousand names: every one
// is found, the walk keeps insertion order, and deletions still work.
TEST(SymStoreGrowth, TableMadeSmallTakesManyNames) {
  const int32_t handler = HeapKeepDLL_AllocMemoryHandler(32);
  // Size 1 gives the smallest index, 8 places; a hundred thousand names need 262144, so it doubles
  // 15 times on the way.
  tbl_symb* table = SymStoreDLL_Create(1, 1, handler);
  ASSERT_NE(table, nullptr);
  constexpr int kNames = 100000;
  for (int i = 0; i < kNames; ++i)
    ASSERT_NE(SymStoreDLL_Symbol_Inserts(("@v" + std::to_string(i)).c_str(), table), nullptr) << i;
  EXPECT_EQ(SymStoreDLL_Symbol_Inserts("@v777", table), nullptr);
  for (int i = 0; i < kNames; i += 3)
    ASSERT_NE(SymStoreDLL_Symbol_Deletes(("@v" + std::to_string(i)).c_str(), table), 0) << i;
  for (int i = 0; i < kNames; ++i) {
    const symbol_elt* element = SymStoreDLL_Symbol_Exists(("@v" + std::to_string(i)).c_str(), table);
    ASSERT_EQ(element == nullptr, i % 3 == 0) << i;
  }
  int32_t cursor = 0;
  int expected = 1;
  for (char* name = SymStoreDLL_Enumerate_Symbols(&cursor, table, 1); name != nullptr;
       name = SymStoreDLL_Enumerate_Symbols(&cursor, table, 2)) {
    ASSERT_EQ(name, "@v" + std::to_string(expected));
    // The multiples of 3 are gone, so the names left run 1, 2, 4, 5, 7: one further after a
    // remainder of 1, two further after a remainder of 2. The last one is 99998, which brings the
    // count to exactly 100000.
    expected += expected % 3 == 1 ? 1 : 2;
  }
  EXPECT_EQ(expected, kNames);
  EXPECT_EQ(SymStoreDLL_Delete(table), 1);
  EXPECT_EQ(HeapKeepDLL_GetBalance(handler), 0);
  HeapKeepDLL_FreeMemoryHandler(handler);
}

}  // namespace
