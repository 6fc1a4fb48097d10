/*
 * Compares three producers of packed text: PackedText, PackedLength and the default writers, which
 * append one leaf at a time to a char buffer. The tree tests build a tree from a one-line source,
 * feed its leaves to a writer in text order and end by passing the builder's lists to
 * ReleaseAndCheck. A call with nulls and capacity 0 precedes each test's first write. The last
 * test needs no tree and checks the keyword lookup alone.
 */
#include <parsecore/packed_text.h>
#include <tsql/testing/line_tree.h>

namespace {

using testing_tree::LineTree;
using testing_tree::ReleaseAndCheck;

// The spacing of `source` matters: an equals sign keeps the blanks it had, so "@a=1 , @b = - 2"
// packs to "@a=1,@b = - 2", while the blanks around a comma go.
struct PackCase {
  const char* source;
  const char* packed;
};

class PackedTextTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackedTextTest, DefaultWritersAndPackedTextAgree) {
  parsecore::TreeBuilder builder;
  TSQL_ELT* tree = LineTree(builder, GetParam().source);
  ASSERT_TRUE(builder.Good());
  EXPECT_EQ(parsecore::PackedText(tree), GetParam().packed);
  // The length leaves out the terminating NUL: 19 for "DROP TABLE a.b,c..d".
  EXPECT_EQ(ParsecoreDLL_Tree_2_PackedLength(1, tree),
            static_cast<int32_t>(std::string(GetParam().packed).size()));

  // The writers append to the text already in the buffer, so it must start as an empty string.
  char output[256] = "";
  ParsecoreDLL_Append_SglId(nullptr, nullptr, 0);
  parsecore::ForEachLeaf(tree, [&](TSQL_ELT* leaf) {
    ParsecoreDLL_Append_SglId(output, leaf, sizeof output);
    return true;
  });
  EXPECT_STREQ(output, GetParam().packed);
  ReleaseAndCheck(builder.Finish(tree));
}

INSTANTIATE_TEST_SUITE_P(
    BlankRules, PackedTextTest,
    ::testing::Values(PackCase{"DROP TABLE a.b, c .. d", "DROP TABLE a.b,c..d"},
                      PackCase{"DECLARE @x char (10) , @@y numeric( 10 , 2 )",
                               "DECLARE @x char(10),@@y numeric(10,2)"},
                      PackCase{"RAISERROR   20001 'no such row'", "RAISERROR 20001 'no such row'"},
                      PackCase{"SET NOCOUNT ON", "SET NOCOUNT ON"},
                      PackCase{"IF UPDATE (qty)", "IF UPDATE(qty)"},
                      PackCase{"SELECT @a=1 , @b = - 2", "SELECT @a=1,@b = - 2"},
                      PackCase{"SELECT x - -1 , y<=3", "SELECT x - -1,y<=3"},
                      PackCase{"EXEC db..proc @p = 'a b' OUTPUT", "EXEC db..proc @p = 'a b' OUTPUT"},
                      PackCase{"WHERE ( a = b ) AND ( c )", "WHERE(a = b) AND(c)"}, PackCase{"", ""}));

TEST(DefaultWriterTest, NeverWritesPastTheCapacity) {
  parsecore::TreeBuilder builder;
  TSQL_ELT* tree = LineTree(builder, "DROP TABLE abcdef");
  char output[12];
  // The fill makes a write past the given capacity visible; the NUL set next turns the buffer into
  // an empty string.
  std::memset(output, '#', sizeof output);
  output[0] = '\0';
  ParsecoreDLL_Append_Keyword(nullptr, nullptr, 0);
  parsecore::ForEachLeaf(tree, [&](TSQL_ELT* leaf) {
    // The writer is told 8 although the buffer holds 12: seven characters and the NUL fill bytes 0
    // to 7, so byte 8 must still be '#'.
    ParsecoreDLL_Append_Keyword(output, leaf, 8);
    return true;
  });
  EXPECT_STREQ(output, "DROP TA");
  EXPECT_EQ(output[8], '#');
  ParsecoreDLL_Append_Keyword(output, tree->u.node.sons[0], 0);  // capacity 0 writes nothing
  EXPECT_STREQ(output, "DROP TA");
  ReleaseAndCheck(builder.Finish(tree));
}

TEST(DefaultWriterTest, TextWrittenByAnotherWriterDecidesTheBlank) {
  parsecore::TreeBuilder builder;
  TSQL_ELT* tree = LineTree(builder, "a , b");
  char output[64] = "";
  ParsecoreDLL_Append_SglId(nullptr, nullptr, 0);
  ParsecoreDLL_Append_SglId(output, tree->u.node.sons[0], sizeof output);
  // The writers judge by the end of the buffer and not by the leaf they wrote last, so foreign
  // text in between must not upset the blanks.
  std::strcat(output, " x");  // another writer
  ParsecoreDLL_Append_SglCh(output, tree->u.node.sons[1], sizeof output);
  ParsecoreDLL_Append_SglId(output, tree->u.node.sons[2], sizeof output);
  EXPECT_STREQ(output, "a x,b");
  std::strcpy(output, "(");
  ParsecoreDLL_Append_SglId(output, tree->u.node.sons[2], sizeof output);
  EXPECT_STREQ(output, "(b");
  ReleaseAndCheck(builder.Finish(tree));
}

TEST(KeywordTest, CodesClientsCompare) {
  EXPECT_STREQ(ParsecoreDLL_Code_2_Keyword(370), "ROLLBACK");
  EXPECT_STREQ(ParsecoreDLL_Code_2_Keyword(392), "UPDATE");
  EXPECT_STREQ(ParsecoreDLL_Code_2_Keyword(260), "ELSE");
  EXPECT_STREQ(ParsecoreDLL_Code_2_Keyword(256), "ADD");
  // A code without a keyword gives null, on which the lexer's keyword table relies when it skips
  // gaps in its range of codes.
  EXPECT_EQ(ParsecoreDLL_Code_2_Keyword(0), nullptr);
  EXPECT_EQ(ParsecoreDLL_Code_2_Keyword(100000), nullptr);
}

}  // namespace
