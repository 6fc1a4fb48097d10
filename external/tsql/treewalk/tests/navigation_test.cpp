/*
 * Checks the lookups that start from an element of the fixture's small tree: leaves by position,
 * elements by label downwards and upwards, list items, depth, and the leaf at a place in the
 * packed text. Each test gets a freshly built tree, so results are compared with the fixture's own
 * element pointers or with leaf names. One test changes son pointers in place and puts them back,
 * because TearDown deletes that same tree.
 */
#include "search_fixture.h"

using testing_tree::Name;

namespace {

using NavigationTest = testing_tree::SearchTree;

// The leaves in text order are a b c d e , f , g. Counting starts at 1, so the sixth is the first
// comma, while 0 and 10 lie outside the nine and give null.
TEST_F(NavigationTest, FirstLastAndNthLeaf) {
  EXPECT_EQ(Name(TreeWalkDLL_Find1stLeaf(root_)), "a");
  EXPECT_EQ(TreeWalkDLL_Find1stLeaf(a_), a_) << "a leaf is its own first leaf";
  TSQL_ELT* last = TreeWalkDLL_FindLastLeaf(root_);
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->value.entry->name, "g");
  EXPECT_STREQ(TreeWalkDLL_FindLastLeaf(outer5_)->value.entry->name, "c");
  EXPECT_STREQ(TreeWalkDLL_FindNthLeaf(root_, 3)->value.entry->name, "c");
  EXPECT_EQ(TreeWalkDLL_FindNthLeaf(root_, 6)->kind, TSQL_CHAR);
  EXPECT_EQ(TreeWalkDLL_FindNthLeaf(root_, 10), nullptr);
  EXPECT_EQ(TreeWalkDLL_FindNthLeaf(root_, 0), nullptr);
  EXPECT_EQ(TreeWalkDLL_Find1stLeaf(nullptr), nullptr);
}

TEST_F(NavigationTest, AbsentSonsArePassedOver) {
  TSQL_ELT* saved = inner5_->u.node.sons[0];
  // The third son is first absent, then present but without a leaf. Both times the search for the
  // last leaf has to step back to b.
  outer5_->u.node.sons[2] = nullptr;
  EXPECT_STREQ(TreeWalkDLL_FindLastLeaf(outer5_)->value.entry->name, "b");
  outer5_->u.node.sons[2] = inner5_;
  inner5_->u.node.sons[0] = nullptr;
  EXPECT_STREQ(TreeWalkDLL_FindLastLeaf(outer5_)->value.entry->name, "b") << "a son without leaves";
  EXPECT_EQ(TreeWalkDLL_Find1stLeaf(inner5_), nullptr);
  inner5_->u.node.sons[0] = saved;
}

TEST_F(NavigationTest, MatchingAndEnclosingElements) {
  // inner7_ lies deeper than outer7_ but stands earlier in the text, so it is the first match.
  EXPECT_EQ(TreeWalkDLL_Find1stMatchingElt(tree_, 1, 7, 0, nullptr, root_), inner7_) << "text order";
  EXPECT_EQ(TreeWalkDLL_Find1stMatchingElt(tree_, 1, 5, 0, nullptr, outer5_), outer5_)
      << "the element itself";
  EXPECT_EQ(TreeWalkDLL_Find1stMatchingElt(tree_, 1, 9, 0, nullptr, root_), list_);
  EXPECT_EQ(TreeWalkDLL_Find1stMatchingElt(tree_, 1, 42, 0, nullptr, root_), nullptr);
  TSQL_ELT* c = TreeWalkDLL_FindNthLeaf(root_, 3);
  EXPECT_EQ(TreeWalkDLL_ClimbUpToLabeledElt(c, 5), inner5_);
  // The climb tests its starting element too: inner5_->parent is outer5_, which has label 5
  // itself.
  EXPECT_EQ(TreeWalkDLL_ClimbUpToLabeledElt(inner5_->parent, 5), outer5_);
  EXPECT_EQ(TreeWalkDLL_ClimbUpToLabeledElt(c, 1), root_);
  EXPECT_EQ(TreeWalkDLL_ClimbUpToLabeledElt(c, 7), nullptr);
  EXPECT_EQ(TreeWalkDLL_ClimbUpToLabeledElt(nullptr, 7), nullptr);
}

TEST_F(NavigationTest, ListItemsUnwrapThePairsAndWalksNest) {
  std::string items;
  // Mode 1 starts a walk and gives the first item, 2 gives the next one and 0 ends the walk. The
  // pairs 3 [ , f ] and 3 [ , g ] yield their identifiers, hence "efg".
  for (TSQL_ELT* item = TreeWalkDLL_IterateListSons(list_, 1); item != nullptr;
       item = TreeWalkDLL_IterateListSons(list_, 2)) {
    items += item->value.entry->name;
    if (items.size() == 1) {
      // A walk of the same list started anew here would lose the place;
      // the place of this list is kept while another list is walked.
      TSQL_ELT* other = root_;
      EXPECT_EQ(TreeWalkDLL_IterateListSons(other, 1), outer5_);
      EXPECT_EQ(TreeWalkDLL_IterateListSons(other, 0), nullptr);
    }
  }
  EXPECT_EQ(items, "efg");
  EXPECT_EQ(TreeWalkDLL_IterateListSons(list_, 2), nullptr);
  EXPECT_EQ(TreeWalkDLL_IterateListSons(list_, 0), nullptr);
  EXPECT_EQ(TreeWalkDLL_IterateListSons(list_, 2), nullptr) << "ended walk";
  EXPECT_EQ(TreeWalkDLL_IterateListSons(a_, 1), nullptr) << "a leaf is no list";
}

TEST_F(NavigationTest, DepthBetweenElements) {
  TSQL_ELT* b = TreeWalkDLL_FindNthLeaf(root_, 2);
  // Three steps down: root_ to outer5_, to inner7_, to b.
  EXPECT_EQ(TreeWalkDLL_GetEltsDeltaDepth(root_, b), 3);
  EXPECT_EQ(TreeWalkDLL_GetEltsDeltaDepth(outer5_, inner7_), 1);
  EXPECT_EQ(TreeWalkDLL_GetEltsDeltaDepth(outer5_, outer5_), 0);
  EXPECT_EQ(TreeWalkDLL_GetEltsDeltaDepth(inner7_, outer5_), 65535) << "not enclosing";
  EXPECT_EQ(TreeWalkDLL_GetEltsDeltaDepth(outer7_, b), 65535);
  EXPECT_EQ(TreeWalkDLL_GetEltsDeltaDepth(nullptr, b), 65535);
}

TEST_F(NavigationTest, LeafFromPackedPosition) {
  std::string packed = parsecore::PackedText(root_);
  ASSERT_EQ(packed, "a b c d e,f,g");
  const char* start = packed.c_str();
  // The offsets are a at 0, e at 8, the first comma at 9 and g at 12. Offset 13 is the terminating
  // zero, and the last call asks for a position before the start.
  EXPECT_EQ(TreeWalkDLL_LeafFromTxtPtr(tree_, root_, start, start), a_);
  EXPECT_EQ(TreeWalkDLL_LeafFromTxtPtr(tree_, root_, start, start + 1), nullptr) << "a blank";
  EXPECT_STREQ(TreeWalkDLL_LeafFromTxtPtr(tree_, root_, start, start + 12)->value.entry->name, "g");
  EXPECT_EQ(TreeWalkDLL_LeafFromTxtPtr(tree_, root_, start, start + 9)->kind, TSQL_CHAR);
  EXPECT_EQ(TreeWalkDLL_LeafFromTxtPtr(tree_, root_, start, start + 13), nullptr);
  EXPECT_EQ(TreeWalkDLL_LeafFromTxtPtr(tree_, root_, start + 1, start), nullptr);
}

}  // namespace
