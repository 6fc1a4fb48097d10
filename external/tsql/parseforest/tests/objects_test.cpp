/*
 * Parses whole object definitions, procedures and a trigger, and checks what the parse leaves
 * behind: labels and shape of the tree, the chains of nodes, leaves and comments, symbol entries
 * and text positions. Each test holds its result in a Parsed, which releases the tree at the end
 * of the scope, so element pointers last only that long. The check of ok comes first because the
 * later steps dereference the tree.
 */
#include <parsecore/keywords.h>
#include <tsql/testing/parse_fixture.h>

using testing_parse::Dump;
using testing_parse::FirstStatement;
using testing_parse::Parsed;

namespace {

TEST(ObjectTest, ProcedureHeaderWithEveryParameterForm) {
  Parsed parsed(2,
                "create procedure dbo.p;2 @a int, @b int output, @c char(5) = 'x', @d int = -1 out,\n"
                "  @e int = default, @f int = default output\nwith recompile\nas\nreturn 0\n");
  ASSERT_EQ(parsed.ok, 1);
  // Each parameter form has its own label: 2096 plain, 2097 with output, 2098 with a value, 2099
  // with both, 5518 and 5519 for DEFAULT without and with output. The short `out` stays an
  // identifier leaf where `output` is a keyword, and each item after the first sits in a node 3
  // with its comma.
  EXPECT_EQ(Dump(parsed.info.TreeRoot),
            "30015(2201(K:CREATE K:PROCEDURE 9001(I:dbo X:. I:p) 9009(X:; C:2) "
            "2204L(2096(I:@a I:int) 3(X:, 2097(I:@b I:int K:OUTPUT)) "
            "3(X:, 2098(I:@c 9002(I:char X:( C:5 X:)) X:= C:'x')) 3(X:, 2099(I:@d I:int X:= 9011(X:- C:1) "
            "I:out)) "
            "3(X:, 5518(I:@e I:int X:= K:DEFAULT)) 3(X:, 5519(I:@f I:int X:= K:DEFAULT K:OUTPUT))) "
            "2207(K:WITH I:recompile)) K:AS 2202(2200(2113(K:RETURN C:0))))");
  EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_OK);
  EXPECT_EQ(parsed.info.ParseSubCode, PARSEFOREST_SUBCODE_OK);
  EXPECT_EQ(parsed.info.ParseErrorFlag, 0);
}

TEST(ObjectTest, TriggerHeaderAndBody) {
  Parsed parsed(4, "CREATE TRIGGER tr ON dbo.t FOR INSERT, UPDATE AS\nIF UPDATE(qty) ROLLBACK TRIGGER");
  ASSERT_EQ(parsed.ok, 1);
  EXPECT_EQ(Dump(parsed.info.TreeRoot),
            "30019(2203(K:CREATE K:TRIGGER I:tr K:ON 2150(9001(I:dbo X:. I:t)) K:FOR "
            "2206L(2147(K:INSERT) 3(X:, 2148(K:UPDATE)))) K:AS "
            "2202(2200(2077(K:IF 2146(K:UPDATE X:( I:qty X:)) 2200(30059(2242(K:ROLLBACK K:TRIGGER)))))))");
  // The UPDATE of the header is labelled 2148 and the UPDATE(qty) test 2146, so this search cannot
  // stop at the header.
  TSQL_ELT* update =
      TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, 2146, 0, nullptr, parsed.info.TreeRoot);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(TreeWalkDLL_Find1stLeaf(update)->value.code, 392u);
  // Leaves count from 1: UPDATE, the parenthesis, then qty.
  EXPECT_STREQ(TreeWalkDLL_FindNthLeaf(update, 3)->value.entry->name, "qty");
}

// Every statement holder ends where its statement ends, and the nearest
// enclosing IF, WHILE or block of a statement is found by climbing.
TEST(ObjectTest, StatementsHangUnderHoldersThatEndWithThem) {
  Parsed parsed(2,
                "create proc p as\n"
                "while @i < 3\n"
                "begin\n"
                "  if @i = 1 select @i = 2 else select @i = 3\n"
                "  select @i = @i + 1\n"
                "end\n");
  ASSERT_EQ(parsed.ok, 1);
  int32_t tree = TreeWalkDLL_GetTsqlTreeId();
  // Six statements, six holders: the WHILE, its block, the IF and three selects.
  int holders = 0;
  for (TSQL_ELT* node = parsed.info.TreeList; node != nullptr; node = node->next) {
    if (node->value.label != 2200) continue;
    ++holders;
    // Compares leaf pointers, not texts: a holder that also took in a following leaf, such as
    // ELSE, would fail here.
    EXPECT_EQ(TreeWalkDLL_FindLastLeaf(node), TreeWalkDLL_FindLastLeaf(node->u.node.sons[0]));
  }
  EXPECT_EQ(holders, 6);
  TSQL_ELT* ifElse = TreeWalkDLL_Find1stMatchingElt(tree, 1, 2078, 0, nullptr, parsed.info.TreeRoot);
  ASSERT_NE(ifElse, nullptr);
  EXPECT_EQ(ifElse->parent->value.label, 2200u);
  EXPECT_EQ(TreeWalkDLL_ClimbUpToLabeledElt(ifElse, 2010)->value.label, 2010u);
  EXPECT_EQ(TreeWalkDLL_ClimbUpToLabeledElt(ifElse, 2164)->value.label, 2164u);
  // The sons are IF, the condition, the first holder, ELSE and the second holder, so index 4 is
  // the ELSE branch.
  EXPECT_EQ(ifElse->u.node.sons[4]->u.node.sons[0]->value.label, 30044u) << "the ELSE statement";
  for (TSQL_ELT* node = parsed.info.TreeList; node != nullptr; node = node->next) {
    EXPECT_EQ(node->u.node.instrNo, 0);
  }
}

TEST(ObjectTest, GotoLabelSharesTheEntryOfItsDefinition) {
  Parsed parsed(1, "create proc p as\ngoto done\nselect @@error\ndone:\nreturn\n");
  ASSERT_EQ(parsed.ok, 1);
  TSQL_ELT* gotoNode =
      TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, 2061, 0, nullptr, parsed.info.TreeRoot);
  TSQL_ELT* definition =
      TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, 2062, 0, nullptr, parsed.info.TreeRoot);
  ASSERT_NE(gotoNode, nullptr);
  ASSERT_NE(definition, nullptr);
  // The target is reached through its first leaf, while the definition has its name directly as
  // son 0.
  TSQL_ELT* target = TreeWalkDLL_Find1stLeaf(gotoNode->u.node.sons[1]);
  TSQL_ELT* label = definition->u.node.sons[0];
  EXPECT_EQ(target->value.entry, label->value.entry);
  // The leaf chain follows the text across node borders, so the colon comes right after the label.
  EXPECT_EQ(label->next->kind, TSQL_CHAR);
  EXPECT_EQ(label->next->value.character, static_cast<uint32_t>(':'));
  EXPECT_NE(SymStoreDLL_Symbol_Exists("@@error", parsed.info.ParseSymbols), nullptr);
  EXPECT_NE(SymStoreDLL_Symbol_Exists("done", parsed.info.ParseSymbols), nullptr);
  // Lookup is case-sensitive in this parse.
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("DONE", parsed.info.ParseSymbols), nullptr);
}

TEST(ObjectTest, CommentsGoWithTheLeafAfterThem) {
  Parsed parsed(2, "/* head */\ncreate proc p as -- why\nreturn /* a\n b */ 1\n-- tail\n");
  ASSERT_EQ(parsed.ok, 1);
  TSQL_ELT* create = parsed.info.LeafList;
  ASSERT_NE(create->u.leaf.comments, nullptr);
  EXPECT_STREQ(create->u.leaf.comments->value.text->text, "/* head */");
  TSQL_ELT* ret =
      TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, 2113, 0, nullptr, parsed.info.TreeRoot);
  TSQL_ELT* returnWord = TreeWalkDLL_Find1stLeaf(ret);
  // The comment stands after AS but belongs to RETURN, the next leaf.
  EXPECT_STREQ(returnWord->u.leaf.comments->value.text->text, "-- why");
  TSQL_ELT* one = TreeWalkDLL_FindLastLeaf(ret);
  ASSERT_NE(one->u.leaf.comments, nullptr);
  EXPECT_EQ(one->u.leaf.comments->u.leaf.line, 3);
  EXPECT_EQ(one->u.leaf.comments->u.leaf.endLine, 4);
  EXPECT_EQ(one->u.leaf.comments->u.leaf.endColumn, 6);
  ASSERT_NE(one->next, nullptr);
  // No token follows the last comment, so the end leaf carries it.
  EXPECT_EQ(one->next->kind, TSQL_END);
  EXPECT_STREQ(one->next->u.leaf.comments->value.text->text, "-- tail");
  int count = 0;
  // Comments are chained through the same field that ties a leaf to its comment, not through next.
  for (TSQL_ELT* item = parsed.info.CommentList; item != nullptr; item = item->u.leaf.comments) ++count;
  EXPECT_EQ(count, 4);
}

TEST(ObjectTest, LeafPositionsFollowTheText) {
  Parsed parsed(2, "create proc p as\n  select @a = 'x\ny'\n\treturn");
  ASSERT_EQ(parsed.ok, 1);
  TSQL_ELT* select =
      TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, 30044, 0, nullptr, parsed.info.TreeRoot);
  TSQL_ELT* word = TreeWalkDLL_Find1stLeaf(select);
  TSQL_ELT* text = TreeWalkDLL_FindLastLeaf(select);
  int32_t line, column;
  ASSERT_EQ(ParsecoreDLL_GetLeaf1stCharPos(word, &line, &column), 1);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(column, 3);
  ASSERT_EQ(ParsecoreDLL_GetLeafLastCharPos(text, &line, &column), 1);
  EXPECT_EQ(line, 3);
  EXPECT_EQ(column, 2);
  TSQL_ELT* ret = TreeWalkDLL_FindLastLeaf(parsed.info.TreeRoot);
  ASSERT_EQ(ParsecoreDLL_GetLeaf1stCharPos(ret, &line, &column), 1);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(column, 2) << "a tab is one column";
}

}  // namespace
