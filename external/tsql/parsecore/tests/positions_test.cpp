/*
 * Checks the way back from packed text and from leaves to lines and columns of the source, both
 * counted from 1. PackedText supplies the string, and a pointer into it goes to RowColFromTxtPtr
 * together with the tree it was made from. Single-line sources go through LineTree; a token that
 * spans lines is placed by explicit builder calls.
 */
#include <parsecore/packed_text.h>
#include <tsql/testing/line_tree.h>

namespace {

using testing_tree::LineTree;
using testing_tree::ReleaseAndCheck;

struct Position {
  int32_t line, column;
  bool operator==(const Position&) const = default;
};

Position RowCol(const TSQL_ELT* tree, const std::string& packed, size_t offset) {
  // No source position is negative, so a call that leaves the outputs alone can't match an
  // expected value by chance.
  Position p{-9, -9};
  // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
  // value.
  EXPECT_EQ(
      ParsecoreDLL_RowColFromTxtPtr(1, tree, packed.c_str(), packed.c_str() + offset, &p.line, &p.column), 1)
      << "offset " << offset;
  return p;
}

TEST(RowColTest, EveryKindOfPackedPositionMapsToTheSource) {
  parsecore::TreeBuilder builder;
  // Source on line 4:     "   DROP  TABLE a.b , c..d"
  TSQL_ELT* tree = LineTree(builder, "   DROP  TABLE a.b , c..d", 4);
  std::string packed = parsecore::PackedText(tree);
  // The offsets below hold for this exact text only, so a different packing ends the test here.
  ASSERT_EQ(packed, "DROP TABLE a.b,c..d");
  // Offset 14, the comma, is the 15th packed character. The source has three leading blanks, a
  // second blank after DROP and one before the comma, which makes column 20.
  struct {
    size_t offset;
    Position source;
  } cases[] = {
      {0, {4, 4}},    // D of DROP
      {3, {4, 7}},    // P
      {4, {4, 8}},    // blank after DROP: just after it
      {5, {4, 10}},   // T of TABLE
      {11, {4, 16}},  // a
      {12, {4, 17}},  // .
      {13, {4, 18}},  // b
      {14, {4, 20}},  // ,
      {15, {4, 22}},  // c
      {16, {4, 23}},  // first .
      {17, {4, 24}},  // second .
      {18, {4, 25}},  // d
  };
  for (const auto& c : cases) EXPECT_EQ(RowCol(tree, packed, c.offset), c.source) << "offset " << c.offset;
  int32_t line = 0, column = 0;
  // The pointer just past the last character belongs to no leaf and is refused.
  EXPECT_EQ(
      ParsecoreDLL_RowColFromTxtPtr(1, tree, packed.c_str(), packed.c_str() + packed.size(), &line, &column),
      0);
  // Here the pointer lies one byte before the start of the text passed in.
  EXPECT_EQ(ParsecoreDLL_RowColFromTxtPtr(1, tree, packed.c_str() + 1, packed.c_str(), &line, &column), 0);
  EXPECT_EQ(ParsecoreDLL_RowColFromTxtPtr(1, nullptr, packed.c_str(), packed.c_str(), &line, &column), 0);
  ReleaseAndCheck(builder.Finish(tree));
}

TEST(RowColTest, ConstantOverTwoLines) {
  parsecore::TreeBuilder builder;
  TSQL_ELT* print = builder.Keyword(testing_tree::KeywordCode("PRINT"), 2, 5);
  TSQL_ELT* text = builder.Constant("'ab\ncd'", 2, 11);
  TSQL_ELT* tree = builder.Node(1000, {print, text});
  std::string packed = parsecore::PackedText(tree);
  ASSERT_EQ(packed, "PRINT 'ab\ncd'");
  EXPECT_EQ(RowCol(tree, packed, 8), (Position{2, 13}));  // b
  EXPECT_EQ(RowCol(tree, packed, 10), (Position{3, 1}));  // c
  EXPECT_EQ(RowCol(tree, packed, 12), (Position{3, 3}));  // closing quote
  Position first{}, last{};
  EXPECT_EQ(ParsecoreDLL_GetLeaf1stCharPos(text, &first.line, &first.column), 1);
  EXPECT_EQ(ParsecoreDLL_GetLeafLastCharPos(text, &last.line, &last.column), 1);
  EXPECT_EQ(first, (Position{2, 11}));
  EXPECT_EQ(last, (Position{3, 3}));
  ReleaseAndCheck(builder.Finish(tree));
}

TEST(LeafPositionTest, FirstAndLastCharacterOfEachKind) {
  parsecore::TreeBuilder builder;
  TSQL_ELT* tree = LineTree(builder, "  RETURN @status + 'x'", 7);
  struct {
    int son;
    Position first, last;
  } cases[] = {{0, {7, 3}, {7, 8}}, {1, {7, 10}, {7, 16}}, {2, {7, 18}, {7, 18}}, {3, {7, 20}, {7, 22}}};
  for (const auto& c : cases) {
    Position first{}, last{};
    TSQL_ELT* leaf = tree->u.node.sons[c.son];
    EXPECT_EQ(ParsecoreDLL_GetLeaf1stCharPos(leaf, &first.line, &first.column), 1);
    EXPECT_EQ(ParsecoreDLL_GetLeafLastCharPos(leaf, &last.line, &last.column), 1);
    EXPECT_EQ(first, c.first) << c.son;
    EXPECT_EQ(last, c.last) << c.son;
  }
  int32_t line, column;
  EXPECT_EQ(ParsecoreDLL_GetLeaf1stCharPos(tree, &line, &column), 0) << "a node has no position";
  EXPECT_EQ(ParsecoreDLL_GetLeafLastCharPos(nullptr, &line, &column), 0);
  ReleaseAndCheck(builder.Finish(tree));
}

}  // namespace
