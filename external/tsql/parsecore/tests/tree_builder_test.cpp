/*
 * Checks what TreeBuilder hands over: name entries, leaf and comment chains, the memory layout of
 * nodes, and heaps that can be released after complete and incomplete builds. Leaves are made in
 * text order and joined by Node, and Finish then returns the lists. ReleaseAndCheck comes last,
 * since it frees the elements the checks read.
 */
#include <parsecore/packed_text.h>
#include <tsql/testing/line_tree.h>

namespace {

using testing_tree::ReleaseAndCheck;

TEST(TreeBuilderTest, IdentifiersShareOneEntryOfTheNameTable) {
  parsecore::TreeBuilder builder;
  TSQL_ELT* a = builder.Ident("lbl", 1, 1);
  TSQL_ELT* b = builder.Ident("lbl", 2, 6);
  // The name table is case-sensitive: "LBL" gets an entry of its own.
  TSQL_ELT* c = builder.Ident("LBL", 3, 1);
  TSQL_ELT* root = builder.Node(1, {a, b, c});
  parsecore::ParseLists lists = builder.Finish(root);
  EXPECT_EQ(a->value.entry, b->value.entry);
  EXPECT_NE(a->value.entry, c->value.entry);
  EXPECT_STREQ(a->value.entry->name, "lbl");
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("lbl", lists.names), a->value.entry);
  // The leaf chain follows the order of creation, and without a trailing comment it ends at the
  // last leaf.
  EXPECT_EQ(lists.leafList, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(c->next, nullptr);
  EXPECT_EQ(a->parent, root);
  EXPECT_EQ(root->u.node.instrNo, 0);
  ReleaseAndCheck(lists);
}

TEST(TreeBuilderTest, NodeBlockHoldsItsSonSlotsAndClientWritesStayInTheirMembers) {
  parsecore::TreeBuilder builder;
  // A null son still takes a slot, so the sons after it keep their index.
  TSQL_ELT* node = builder.Node(65535, {builder.Ident("x", 1, 1), nullptr, builder.Char(';', 1, 3)});
  TSQL_ELT* root = builder.Node(1, {node});
  parsecore::ParseLists lists = builder.Finish(root);
  // Elements have a 48-byte head, followed by one 8-byte pointer per son; three sons make a block
  // of 72 bytes.
  EXPECT_EQ(reinterpret_cast<char*>(node->u.node.sons), reinterpret_cast<char*>(node) + 48);
  EXPECT_EQ(reinterpret_cast<char*>(root), reinterpret_cast<char*>(node) + 48 + 3 * 8)
      << "the next node follows the son slots";
  // All bits of instrNo are set, so a member overlapping it would show up in the label or the son
  // count.
  node->u.node.instrNo = -1;
  EXPECT_EQ(node->value.label, 65535u);
  EXPECT_EQ(node->u.node.sonCount, 3);
  EXPECT_EQ(node->u.node.sons[1], nullptr);
  EXPECT_EQ(node->u.node.sons[2]->value.character, static_cast<uint32_t>(';'));
  ReleaseAndCheck(lists);
}

TEST(TreeBuilderTest, CommentsGoWithTheLeafAfterThemAndTrailingOnesToAnEndLeaf) {
  parsecore::TreeBuilder builder;
  TSQL_ELT* c1 = builder.Comment("/* one */", 1, 1);
  TSQL_ELT* c2 = builder.Comment("-- two", 2, 1);
  TSQL_ELT* x = builder.Ident("x", 3, 1);
  TSQL_ELT* c3 = builder.Comment("-- three", 3, 3);
  TSQL_ELT* root = builder.Node(1, {x});
  parsecore::ParseLists lists = builder.Finish(root);
  EXPECT_EQ(x->u.leaf.comments, c1);
  // Two chains run through the comments: `next` links those before one leaf and stops at c2, while
  // u.leaf.comments links all of them and goes on to c3.
  EXPECT_EQ(c1->next, c2);
  EXPECT_EQ(c2->next, nullptr);
  EXPECT_EQ(lists.commentList, c1);
  EXPECT_EQ(c1->u.leaf.comments, c2);
  EXPECT_EQ(c2->u.leaf.comments, c3);
  ASSERT_NE(x->next, nullptr);
  EXPECT_EQ(x->next->kind, TSQL_END);
  EXPECT_EQ(x->next->u.leaf.comments, c3);
  // endColumn is exclusive: eight characters from column 3 end at 11.
  EXPECT_EQ(c3->u.leaf.endColumn, 11);
  EXPECT_EQ(parsecore::PackedText(root), "x") << "comments are not packed";
  ReleaseAndCheck(lists);
}

TEST(TreeBuilderTest, ListsOfTheWrongSortAreRefused) {
  parsecore::TreeBuilder builder;
  TSQL_ELT* comment = builder.Comment("-- c", 1, 1);
  TSQL_ELT* x = builder.Ident("x", 2, 1);
  TSQL_ELT* root = builder.Node(1, {x});
  parsecore::ParseLists lists = builder.Finish(root);
  // A refused call returns 0 and leaves the list intact, so the normal release below still
  // balances.
  EXPECT_EQ(ParsecoreDLL_DelListOfLeaves(comment), 0);
  EXPECT_EQ(ParsecoreDLL_DelCommentList(x), 0);
  EXPECT_EQ(ParsecoreDLL_DelListOfLeaves(nullptr), 0);
  ReleaseAndCheck(lists);
}

TEST(TreeBuilderTest, UnfinishedBuildReleasesEverything) {
  int32_t heaps[3];
  {
    parsecore::TreeBuilder builder;
    builder.Comment("-- c", 1, 1);
    builder.Node(1, {builder.Ident("x", 2, 1), builder.Constant("'y'", 2, 3)});
    ASSERT_TRUE(builder.Good());
    // Finish without a root still gives out the handlers, which is how their numbers become known
    // here.
    parsecore::ParseLists probe = builder.Finish(nullptr);
    // The numbers are copied because they are tested once the handlers are gone.
    for (int i = 0; i < 3; ++i) heaps[i] = probe.heaps[i];
    ReleaseAndCheck(probe);
  }
  for (int32_t heap : heaps) EXPECT_EQ(HeapKeepDLL_GoodMemHandlerNo(heap), 0);
  {
    parsecore::TreeBuilder builder;
    builder.Ident("x", 1, 1);
    heapkeep::FailAllocationsForTesting(1);
    // Leaves share blocks: the first one that needs a new block fails.
    int made = 0;
    while (made < 1000 && builder.Constant("1", 1, 3) != nullptr) ++made;
    // The bound ends the loop even if no allocation fails; staying below it proves that one did.
    EXPECT_LT(made, 1000);
    EXPECT_FALSE(builder.Good());
    // A failure sticks: later requests give null too.
    EXPECT_EQ(builder.Ident("y", 1, 5), nullptr);
  }  // the destructor frees the handlers; ASan reports any leak
}

}  // namespace
