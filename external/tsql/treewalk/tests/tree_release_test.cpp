/*
 * Releases whole parses in different orders and checks that nothing is left or freed twice.
 * MakeParse gives a parse with comments, a statement and a node outside the tree, and the tests
 * delete its parts through the tree handler and the parse's own lists. ExpectReleased then closes
 * the names and the heaps, so the tree and the comments must be gone before it is called.
 */
#include "search_fixture.h"

using testing_tree::LineTree;

namespace {

struct Parse {
  parsecore::ParseLists lists;
  TSQL_ELT* orphan = nullptr;  // a node that no other node holds
};

Parse MakeParse() {
  parsecore::TreeBuilder builder;
  // The comments are released by a call of their own, apart from the tree.
  builder.Comment("-- head", 1, 1);
  TSQL_ELT* statement = LineTree(builder, "SELECT a , b FROM t", 2);
  Parse parse;
  parse.orphan = builder.Node(77, {});
  builder.Comment("-- tail", 3, 1);
  parse.lists = builder.Finish(builder.Node(30015, {statement}));
  return parse;
}

// The balance is read before the heap handler is freed. The last check demands that no parse is
// live at all, so it fits only the last parse of a test.
void ExpectReleased(const parsecore::ParseLists& lists) {
  EXPECT_EQ(SymStoreDLL_Delete(lists.names), 1);
  for (int32_t heap : lists.heaps) {
    EXPECT_EQ(HeapKeepDLL_GetBalance(heap), 0) << "heap " << heap;
    EXPECT_EQ(HeapKeepDLL_FreeMemoryHandler(heap), 1);
  }
  EXPECT_TRUE(parsecore::LiveParses().empty());
}

TEST(TreeReleaseTest, TreeThenCommentsLeaveZeroBalances) {
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  Parse parse = MakeParse();
  EXPECT_EQ(ParsecoreDLL_DelCommentList(parse.lists.commentList), 1);
  EXPECT_EQ(TreeWalkDLL_DeleteTree(tree, parse.lists.root), 1);
  ExpectReleased(parse.lists);
  EXPECT_NE(TreeWalkDLL_GoodTreeHandlerNo(tree), 0);
  // A freed handler number is no longer good, and freeing it again is refused with 0.
  EXPECT_EQ(TreeWalkDLL_FreeTreeHandler(tree), 1);
  EXPECT_EQ(TreeWalkDLL_GoodTreeHandlerNo(tree), 0);
  EXPECT_EQ(TreeWalkDLL_FreeTreeHandler(tree), 0);
}

TEST(TreeReleaseTest, ListsFirstThenTheTreeFreesEachElementOnce) {
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  Parse parse = MakeParse();
  // Leaves and nodes are given up through their lists before the root is deleted. An element freed
  // by both ways would upset the zero balance.
  EXPECT_EQ(ParsecoreDLL_DelListOfLeaves(parse.lists.leafList), 1);
  EXPECT_EQ(TreeWalkDLL_DelListOfTrees(tree, parse.lists.nodeList), 1);
  EXPECT_EQ(ParsecoreDLL_DelCommentList(parse.lists.commentList), 1);
  EXPECT_EQ(TreeWalkDLL_DeleteTree(tree, parse.lists.root), 1);
  ExpectReleased(parse.lists);
  TreeWalkDLL_FreeTreeHandler(tree);
}

TEST(TreeReleaseTest, AnOlderParseIsReleasedThroughItsOwnLists) {
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  Parse older = MakeParse();
  // With a second parse live, the deletion must find the lists that belong to the older root, not
  // the latest ones.
  Parse newer = MakeParse();
  EXPECT_EQ(TreeWalkDLL_DeleteTree(tree, older.lists.root), 1);
  EXPECT_EQ(ParsecoreDLL_DelCommentList(older.lists.commentList), 1);
  // Written out here because ExpectReleased would fail while the newer parse is still live.
  EXPECT_EQ(SymStoreDLL_Delete(older.lists.names), 1);
  for (int32_t heap : older.lists.heaps) {
    EXPECT_EQ(HeapKeepDLL_GetBalance(heap), 0) << "the orphan node and the end leaf went too";
    HeapKeepDLL_FreeMemoryHandler(heap);
  }
  EXPECT_EQ(TreeWalkDLL_DeleteTree(tree, newer.lists.root), 1);
  EXPECT_EQ(ParsecoreDLL_DelCommentList(newer.lists.commentList), 1);
  ExpectReleased(newer.lists);
  TreeWalkDLL_FreeTreeHandler(tree);
}

TEST(TreeReleaseTest, RefusedReleases) {
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  Parse parse = MakeParse();
  // Null, a list of the wrong sort and a wrong handler number are refused. The full release
  // afterwards succeeds with zero balances, so the refused calls freed nothing.
  EXPECT_EQ(TreeWalkDLL_DeleteTree(tree, nullptr), 0);
  EXPECT_EQ(TreeWalkDLL_DelListOfTrees(tree, parse.lists.leafList), 0) << "leaves are no node list";
  EXPECT_EQ(TreeWalkDLL_DeleteTree(tree + 1, parse.lists.root), 0);
  EXPECT_EQ(TreeWalkDLL_DeleteTree(tree, parse.lists.root), 1);
  EXPECT_EQ(ParsecoreDLL_DelCommentList(parse.lists.commentList), 1);
  ExpectReleased(parse.lists);
  TreeWalkDLL_FreeTreeHandler(tree);
}

}  // namespace
