// Label-set searches over a tree whose labels reach both ends of the label
// range and beyond, against a direct walk of the same tree.
#include <gtest/gtest.h>
#include <heapkeep/heap_keep.h>
#include <parsecore/packed_text.h>
#include <parsecore/tree_builder.h>
#include <treewalk/treewalk.h>
#include <win/kernel.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<TSQL_ELT*> g_found;
int g_ends = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t Test_CollectMatch(TSQL_ELT* element,
                                                                            signed char signal) {
  if (element == nullptr) {
    if (signal == TREEWALK_SIGNAL_END) ++g_ends;
    return 0;
  }
  g_found.push_back(element);
  return 1;
}

namespace {

// Labels of the tree's nodes and lists, in creation order.
const uint32_t kTreeLabels[] = {0,    1,     63,    64,    65,    127,   128,   2200,
                                2241, 30039, 65534, 65535, 65536, 65537, 70000, 0x7fffffffu};

// Nodes in text order, an enclosing one before those inside it, whose label
// is in `labels` (ended by TSQL_LABEL_END).
void DirectMatches(TSQL_ELT* element, const std::vector<uint32_t>& labels, std::vector<TSQL_ELT*>& found) {
  if (element == nullptr || parsecore::IsLeaf(element)) return;
  if (std::find(labels.begin(), labels.end() - 1, element->value.label) != labels.end() - 1)
    found.push_back(element);
  for (int32_t i = 0; i < element->u.node.sonCount; ++i)
    DirectMatches(element->u.node.sons[i], labels, found);
}

// Three levels: each label heads a node (or list) over a leaf, pairs of
// those sit under nodes with an absent son between them, and the root
// holds the pairs.
class LabelSetSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    g_found.clear();
    g_ends = 0;
    tree_ = TreeWalkDLL_GetTsqlTreeId();
    std::vector<TSQL_ELT*> pairs;
    const size_t count = std::size(kTreeLabels);
    for (size_t i = 0; i + 1 < count; i += 2) {
      TSQL_ELT* first = Over(kTreeLabels[i], static_cast<int32_t>(i));
      TSQL_ELT* second = Over(kTreeLabels[i + 1], static_cast<int32_t>(i + 1));
      TSQL_ELT* sons[] = {first, nullptr, second};
      pairs.push_back(b_.Make(TSQL_NODE, kTreeLabels[count - 1 - i], sons, 3));
    }
    root_ = b_.Make(TSQL_NODE, 65535, pairs.data(), static_cast<int32_t>(pairs.size()));
    ASSERT_TRUE(b_.Good());
    lists_ = b_.Finish(root_);
  }
  void TearDown() override {
    TreeWalkDLL_FinishPatternSearch(tree_);
    EXPECT_EQ(TreeWalkDLL_DeleteTree(tree_, root_), 1);
    EXPECT_EQ(SymStoreDLL_Delete(lists_.names), 1);
    for (int32_t heap : lists_.heaps) {
      EXPECT_EQ(HeapKeepDLL_GetBalance(heap), 0);
      HeapKeepDLL_FreeMemoryHandler(heap);
    }
    TreeWalkDLL_FreeTreeHandler(tree_);
  }

  TSQL_ELT* Over(uint32_t label, int32_t column) {
    TSQL_ELT* leaf = b_.Ident("n" + std::to_string(column), 1, 3 * column + 1);
    return b_.Make(column % 3 == 0 ? TSQL_LIST : TSQL_NODE, label, &leaf, 1);
  }

  parsecore::TreeBuilder b_;
  parsecore::ParseLists lists_;
  int32_t tree_ = 0;
  TSQL_ELT* root_ = nullptr;
};

// A set of `extra` spread labels around the edge labels given, in an order
// that is not sorted, with one label twice.
std::vector<uint32_t> LabelSet(std::initializer_list<uint32_t> edges, uint32_t extra) {
  std::vector<uint32_t> labels(edges);
  for (uint32_t i = 0; i < extra; ++i) labels.push_back((i * 7919u + 3u) % 65534u + 1u);
  if (!labels.empty()) labels.push_back(labels.front());
  std::reverse(labels.begin(), labels.end());
  labels.push_back(TSQL_LABEL_END);
  return labels;
}

TEST_F(LabelSetSearch, FindsTheNodesOfADirectWalkInTheSameOrder) {
  const struct {
    const char* name;
    std::vector<uint32_t> labels;
  } cases[] = {
      {"edges and many others", LabelSet({0, 65535, 65536, 70000, 2200, 30039}, 90)},
      {"labels from 65,536 on only", LabelSet({65536, 0x7fffffffu, 65537}, 0)},
      {"the lowest label only", LabelSet({0}, 0)},
      {"the highest small label only", LabelSet({65535}, 0)},
      {"labels the tree lacks", LabelSet({2, 65533, 65538, 0x7ffffffeu}, 0)},
      {"an empty set", LabelSet({}, 0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TSQL_ELT*> expected;
    DirectMatches(root_, c.labels, expected);
    g_found.clear();
    g_ends = 0;
    ASSERT_EQ(TreeWalkDLL_InstallMultiplePatternsSearch(tree_, GetModuleHandle(nullptr), "Test_CollectMatch",
                                                        1, c.labels.data(), nullptr, nullptr),
              1);
    EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, root_), 1);
    EXPECT_EQ(g_found, expected);
    EXPECT_EQ(g_ends, 1);
  }
}

TEST_F(LabelSetSearch, OneLabelSearchesAtTheEdges) {
  for (uint32_t label : {0u, 65535u, 65536u, 0x7fffffffu, 3u}) {
    SCOPED_TRACE(label);
    std::vector<TSQL_ELT*> expected;
    DirectMatches(root_, {label, TSQL_LABEL_END}, expected);
    g_found.clear();
    ASSERT_EQ(TreeWalkDLL_InstallPatternSearch(tree_, GetModuleHandle(nullptr), "Test_CollectMatch", 1, label,
                                               0, nullptr),
              1);
    EXPECT_EQ(TreeWalkDLL_ExecuteSearchings(tree_, root_), 1);
    EXPECT_EQ(g_found, expected);
  }
}

}  // namespace
