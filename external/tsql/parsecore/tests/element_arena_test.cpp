// Elements share blocks of their memory handler: a block goes back only with
// the last of its elements, whatever order they are freed in, and elements
// too large to share have blocks of their own.
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/parsecore.h>
#include <parsecore/tree_builder.h>
#include <tsql/testing/line_tree.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct Made {
  TSQL_ELT* element;
  char kind;
  int32_t line;  // leaves: the line; nodes: the son count
};

// Once every element is freed: the name table goes, and every handler
// balances and is freed.
void ExpectEverythingGivenBack(const parsecore::ParseLists& lists) {
  EXPECT_EQ(SymStoreDLL_Delete(lists.names), 1);
  for (int32_t heap : lists.heaps) {
    EXPECT_EQ(HeapKeepDLL_GetBalance(heap), 0) << "heap " << heap;
    EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(heap), 1);
  }
}

int32_t Mark(const TSQL_ELT* element) {
  return element->kind == TSQL_NODE ? element->u.node.sonCount : element->u.leaf.line;
}

TEST(ElementArenaTest, BlocksGoBackWithTheirLastElementInAnyOrder) {
  parsecore::TreeBuilder builder;
  std::vector<Made> made;
  std::vector<TSQL_ELT*> groups;
  std::vector<TSQL_ELT*> sons;
  for (int32_t i = 1; i <= 3000; ++i) {
    // Constants of up to 400 bytes: the longer ones have blocks of their own.
    TSQL_ELT* leaf = i % 3 == 0 ? builder.Constant(std::string(static_cast<size_t>(i % 400), 'c'), i, 1)
                                : builder.Ident("n" + std::to_string(i % 50), i, 1);
    ASSERT_NE(leaf, nullptr);
    made.push_back({leaf, leaf->kind, i});
    sons.push_back(leaf);
    // Nodes of 1 to 45 sons: those past 26 have blocks of their own.
    if (sons.size() == static_cast<size_t>(i % 45 + 1)) {
      TSQL_ELT* node = builder.Make(TSQL_NODE, 100, sons.data(), static_cast<int32_t>(sons.size()));
      ASSERT_NE(node, nullptr);
      made.push_back({node, TSQL_NODE, node->u.node.sonCount});
      groups.push_back(node);
      sons.clear();
    }
  }
  TSQL_ELT* root = builder.Make(TSQL_NODE, 1, groups.data(), static_cast<int32_t>(groups.size()));
  ASSERT_NE(root, nullptr);
  made.push_back({root, TSQL_NODE, root->u.node.sonCount});
  parsecore::ParseLists lists = builder.Finish(root);
  parsecore::LiveParses().pop_back();  // released here element by element

  std::mt19937 random(7);
  std::shuffle(made.begin(), made.end(), random);
  const size_t half = made.size() / 2;
  for (size_t i = 0; i < half; ++i) parsecore::FreeElement(made[i].element);
  // Blocks freed too early would be handed out again here and overwritten.
  std::vector<std::pair<int32_t, void*>> fillers;
  for (int32_t heap : {lists.heaps[parsecore::kNodeHeap], lists.heaps[parsecore::kLeafHeap]}) {
    for (size_t bytes : {heapkeep::kChunkBlockBytes, size_t{300}}) {
      for (int k = 0; k < 20; ++k) {
        void* filler = HeapKeepDLL_BytesAlloc(heap, bytes, 0, "filler");
        ASSERT_NE(filler, nullptr);
        std::memset(filler, 0x5a, bytes);
        fillers.emplace_back(heap, filler);
      }
    }
  }
  for (size_t i = half; i < made.size(); ++i) {
    ASSERT_EQ(made[i].element->kind, made[i].kind) << i;
    ASSERT_EQ(Mark(made[i].element), made[i].line) << i;
  }
  for (auto [heap, filler] : fillers) ASSERT_EQ(HeapKeepDLL_BytesFree(heap, filler, 0, nullptr), 1);
  for (size_t i = half; i < made.size(); ++i) parsecore::FreeElement(made[i].element);
  ExpectEverythingGivenBack(lists);
}

// An element given back twice (a client's error) counts once in its block,
// so that the block stays while its other elements live.
TEST(ElementArenaTest, AnElementGivenBackTwiceCountsOnce) {
  parsecore::TreeBuilder builder;
  TSQL_ELT* a = builder.Ident("a", 1, 1);
  TSQL_ELT* b = builder.Ident("b", 2, 1);
  TSQL_ELT* c = builder.Ident("c", 3, 1);
  parsecore::ParseLists lists = builder.Finish(builder.Node(1, {a, b, c}));
  parsecore::LiveParses().pop_back();  // released here element by element
  const int32_t heap = lists.heaps[parsecore::kLeafHeap];
  parsecore::FreeElement(a);
  parsecore::FreeElement(a);
  parsecore::FreeElement(b);
  EXPECT_EQ(HeapKeepDLL_GetBalance(heap), 1) << "the block went with c still in it";
  void* filler = HeapKeepDLL_BytesAlloc(heap, heapkeep::kChunkBlockBytes, 0, "filler");
  ASSERT_NE(filler, nullptr);
  std::memset(filler, 0x5a, heapkeep::kChunkBlockBytes);
  EXPECT_EQ(c->kind, TSQL_IDENT);
  EXPECT_EQ(c->u.leaf.line, 3);
  EXPECT_EQ(HeapKeepDLL_BytesFree(heap, filler, 0, nullptr), 1);
  parsecore::FreeElement(c);
  parsecore::FreeElement(lists.root);
  ExpectEverythingGivenBack(lists);
}

// A parse holds little more than its elements' bytes, also a small one.
TEST(ElementArenaTest, ElementsArePackedInTheirBlocks) {
  {
    parsecore::TreeBuilder builder;
    TSQL_ELT* a = builder.Ident("a", 1, 1);
    TSQL_ELT* b = builder.Keyword(1, 1, 3);
    parsecore::ParseLists lists = builder.Finish(builder.Node(1, {a, b}));
    EXPECT_EQ(HeapKeepDLL_RAMusage(lists.heaps[parsecore::kLeafHeap]), 8 + 2 * TSQL_LEAF_BYTES);
    EXPECT_EQ(HeapKeepDLL_RAMusage(lists.heaps[parsecore::kNodeHeap]), 8 + TSQL_NODE_BYTES + 2 * 8);
    testing_tree::ReleaseAndCheck(lists);
  }
  parsecore::TreeBuilder builder;
  std::vector<TSQL_ELT*> leaves;
  for (int32_t i = 1; i <= 20000; ++i) leaves.push_back(builder.Ident("x", i, 1));
  TSQL_ELT* root = builder.Make(TSQL_NODE, 1, leaves.data(), 1);
  parsecore::ParseLists lists = builder.Finish(root);
  const double perLeaf =
      static_cast<double>(HeapKeepDLL_RAMusage(lists.heaps[parsecore::kLeafHeap])) / leaves.size();
  EXPECT_GE(perLeaf, TSQL_LEAF_BYTES);
  EXPECT_LT(perLeaf, TSQL_LEAF_BYTES * 1.02);
  EXPECT_EQ(ParsecoreDLL_DelListOfLeaves(lists.leafList), 1);
  for (TSQL_ELT* node = lists.nodeList; node != nullptr;) {
    TSQL_ELT* next = node->next;
    parsecore::FreeElement(node);
    node = next;
  }
  parsecore::ForgetReleasedParses();
  ExpectEverythingGivenBack(lists);
}

}  // namespace
