// A small tree for the search and navigation tests, with the visits that
// the exported callbacks record.
//
//   1 [ 5 [ a  7 [ b ]  5 [ c ] ]  7 [ d  9(list) [ e  3 [ ,  f ]  3 [ ,  g ] ] ] ]
#pragma once

#include <faultlog/fault_log.h>
#include <gtest/gtest.h>
#include <parsecore/packed_text.h>
#include <parsecore/tree_builder.h>
#include <treewalk/treewalk.h>
#include <tsql/testing/line_tree.h>
#include <win/kernel.h>

#include <string>

namespace testing_tree {

// Inline gives all test files that include this header one shared string; SetUp empties it.
inline std::string g_visits;

// Names an element by the text of its first leaf, or "?" if it has none. The text is copied into a
// string because the buffer `one` ends with the call.
inline std::string Name(const TSQL_ELT* element) {
  const TSQL_ELT* leaf = TreeWalkDLL_Find1stLeaf(const_cast<TSQL_ELT*>(element));
  if (leaf == nullptr) return "?";
  char one[2];
  return std::string(parsecore::WrittenText(leaf, one));
}

// The running program itself, in which the library finds the exported callbacks.
inline HINSTANCE TestModule() { return GetModuleHandle(nullptr); }

class SearchTree : public ::testing::Test {
 protected:
  // Builds from the leaves upwards, since a node takes finished sons. Braced lists are evaluated
  // left to right, so each comma is created before its identifier and the leaves arise in text
  // order.
  void SetUp() override {
    g_visits.clear();
    tree_ = TreeWalkDLL_GetTsqlTreeId();
    a_ = b_.Ident("a", 1, 1);
    TSQL_ELT* bLeaf = b_.Ident("b", 1, 3);
    TSQL_ELT* cLeaf = b_.Ident("c", 1, 5);
    inner7_ = b_.Node(7, {bLeaf});
    inner5_ = b_.Node(5, {cLeaf});
    outer5_ = b_.Node(5, {a_, inner7_, inner5_});
    TSQL_ELT* d = b_.Ident("d", 2, 1);
    TSQL_ELT* e = b_.Ident("e", 2, 3);
    TSQL_ELT* pair1 = b_.Node(3, {b_.Char(',', 2, 4), b_.Ident("f", 2, 5)});
    TSQL_ELT* pair2 = b_.Node(3, {b_.Char(',', 2, 6), b_.Ident("g", 2, 7)});
    list_ = b_.List(9, {e, pair1, pair2});
    outer7_ = b_.Node(7, {d, list_});
    root_ = b_.Node(1, {outer5_, outer7_});
    ASSERT_TRUE(b_.Good());
    lists_ = b_.Finish(root_);
  }
  void TearDown() override {
    // Not checked, as many tests install no search. The tree goes before the balances are read,
    // and the handler goes last because the deletion needs it.
    TreeWalkDLL_FinishPatternSearch(tree_);
    EXPECT_EQ(TreeWalkDLL_DeleteTree(TreeWalkDLL_GetTsqlTreeId(), root_), 1);
    EXPECT_EQ(SymStoreDLL_Delete(lists_.names), 1);
    for (int32_t heap : lists_.heaps) {
      EXPECT_EQ(HeapKeepDLL_GetBalance(heap), 0);
      HeapKeepDLL_FreeMemoryHandler(heap);
    }
    TreeWalkDLL_FreeTreeHandler(TreeWalkDLL_GetTsqlTreeId());
  }

  parsecore::TreeBuilder b_;
  parsecore::ParseLists lists_;
  int32_t tree_ = 0;
  TSQL_ELT *root_ = nullptr, *outer5_ = nullptr, *inner7_ = nullptr, *inner5_ = nullptr, *outer7_ = nullptr;
  TSQL_ELT *list_ = nullptr, *a_ = nullptr;
};

}  // namespace testing_tree
