/*
 * Classifies search terms through the four SARG_ functions. Each term is built by hand in the
 * shape the functions expect: a node with a term label whose sons are operands, operator or
 * keywords in fixed places. The terms hang under no common root, so TearDown ends the parse with
 * an empty root and relies on the deletion to release the loose nodes as well. The zero heap
 * balances prove that it did.
 */
#include <parsecore/keywords.h>
#include <parsecore/labels.h>

#include "search_fixture.h"

using testing_tree::LineTree;

namespace {

// Builds a term: an operand node over the leaves of each text, with the
// comparison operator.
class SargTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The root has no sons. Finish must come before the deletion, as it hands over the root, the
    // names and the heaps that are released below.
    lists_ = builder_.Finish(builder_.Node(1, {}));
    EXPECT_EQ(TreeWalkDLL_DeleteTree(TreeWalkDLL_GetTsqlTreeId(), lists_.root), 1);
    SymStoreDLL_Delete(lists_.names);
    for (int32_t heap : lists_.heaps) {
      EXPECT_EQ(HeapKeepDLL_GetBalance(heap), 0);
      HeapKeepDLL_FreeMemoryHandler(heap);
    }
    TreeWalkDLL_FreeTreeHandler(TreeWalkDLL_GetTsqlTreeId());
  }
  // A null text stands for an absent son.
  TSQL_ELT* Operand(const char* text) { return text == nullptr ? nullptr : LineTree(builder_, text); }
  TSQL_ELT* Keyword(uint32_t code) { return builder_.Keyword(code, 1, 1); }
  TSQL_ELT* Comparison(const char* left, const char* op, const char* right) {
    TSQL_ELT* l = Operand(left);
    // As the parser makes them: a one-character operator is its leaf.
    TSQL_ELT* o = op[1] == '\0' ? builder_.Char(op[0], 1, 1) : LineTree(builder_, op);
    // A longer operator such as ">=" may come back as a node, which needs the operator label; a
    // single leaf is left as it is.
    if (o->kind == TSQL_NODE) o->value.label = parsecore::kLabelOperator;
    return builder_.Node(parsecore::kLabelComparison, {l, o, Operand(right)});
  }
  // The label is what sets a query in parentheses apart from a plain list such as "( 1 , 2 )".
  TSQL_ELT* SubQuery(const char* text) {
    TSQL_ELT* query = LineTree(builder_, text);
    query->value.label = parsecore::kLabelSubQuery;
    return query;
  }

  parsecore::TreeBuilder builder_;
  parsecore::ParseLists lists_;
};

TEST_F(SargTest, Comparisons) {
  struct {
    const char *left, *op, *right;
    // Expected results of GetIfSarg, GetIfCste, GetIfJoin and GetIfOuterJoin. In these cases the
    // first is 1 for a usable term, 0 for an operator like <>, 2 for constants on both sides and 3
    // for a column inside an expression. Variables and getdate ( ) count as constants. For two
    // columns, "=" gives 1 and "<" gives 3, both being joins, while "*=" counts as an outer join
    // alone.
    int32_t sarg, constants, join, outer;
  } cases[] = {
      {"qty", "=", "5", 1, 0, 0, 0},
      {"t.qty", ">=", "@limit", 1, 0, 0, 0},
      {"'a'", "<", "name", 1, 0, 0, 0},
      {"qty", "<>", "5", 0, 0, 0, 0},
      {"qty", "!>", "5", 0, 0, 0, 0},
      {"1", "=", "1", 2, 1, 0, 0},
      {"@a", "=", "getdate ( )", 2, 1, 0, 0},
      {"qty + 1", "=", "5", 3, 0, 0, 0},
      {"substring ( name , 1 , 2 )", "=", "'ab'", 3, 0, 0, 0},
      {"a.id", "=", "b.id", 1, 0, 1, 0},
      {"a.id", "<", "b.id", 3, 0, 1, 0},
      {"a.id", "*=", "b.id", 1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    TSQL_ELT* term = Comparison(c.left, c.op, c.right);
    std::string what = std::string(c.left) + " " + c.op + " " + c.right;
    EXPECT_EQ(SARG_GetIfSarg(term), c.sarg) << what;
    EXPECT_EQ(SARG_GetIfCste(term), c.constants) << what;
    EXPECT_EQ(SARG_GetIfJoin(term), c.join) << what;
    EXPECT_EQ(SARG_GetIfOuterJoin(term), c.outer) << what;
  }
}

TEST_F(SargTest, BetweenInAndLike) {
  using parsecore::kLabelBetween;
  using parsecore::kLabelIn;
  using parsecore::kLabelLike;
  // The null son keeps the place of NOT, so the keyword and the operands after it have the same
  // index with and without NOT.
  TSQL_ELT* between = builder_.Node(kLabelBetween, {Operand("qty"), nullptr, Keyword(TSQL_KW_BETWEEN),
                                                    Operand("1"), Keyword(TSQL_KW_AND), Operand("@max")});
  TSQL_ELT* notBetween =
      builder_.Node(kLabelBetween, {Operand("qty"), Keyword(TSQL_KW_NOT), Keyword(TSQL_KW_BETWEEN),
                                    Operand("1"), Keyword(TSQL_KW_AND), Operand("9")});
  TSQL_ELT* inList =
      builder_.Node(kLabelIn, {Operand("qty"), nullptr, Keyword(TSQL_KW_IN), Operand("( 1 , 2 )")});
  TSQL_ELT* inQuery = builder_.Node(
      kLabelIn, {Operand("id"), nullptr, Keyword(TSQL_KW_IN), SubQuery("( SELECT id FROM t )")});
  TSQL_ELT* like =
      builder_.Node(kLabelLike, {Operand("name"), nullptr, Keyword(TSQL_KW_LIKE), Operand("'ab%'")});
  TSQL_ELT* likeWild =
      builder_.Node(kLabelLike, {Operand("name"), nullptr, Keyword(TSQL_KW_LIKE), Operand("'%ab'")});
  TSQL_ELT* likeEscape =
      builder_.Node(kLabelLike, {Operand("name"), nullptr, Keyword(TSQL_KW_LIKE), Operand("'a!%'"),
                                 Keyword(TSQL_KW_ESCAPE), Operand("'!'")});
  TSQL_ELT* constantLike =
      builder_.Node(kLabelLike, {Operand("'x'"), nullptr, Keyword(TSQL_KW_LIKE), Operand("'x'")});
  EXPECT_EQ(SARG_GetIfSarg(between), 1);
  EXPECT_EQ(SARG_GetIfSarg(notBetween), 0);
  EXPECT_EQ(SARG_GetIfSarg(inList), 1);
  // The list of constants gives 1, the subquery 4.
  EXPECT_EQ(SARG_GetIfSarg(inQuery), 4);
  EXPECT_EQ(SARG_GetIfSarg(like), 1);
  // A pattern that starts with a wildcard gives 3. With ESCAPE the result is 4, although 'a!%'
  // starts with a letter.
  EXPECT_EQ(SARG_GetIfSarg(likeWild), 3);
  EXPECT_EQ(SARG_GetIfSarg(likeEscape), 4);
  EXPECT_EQ(SARG_GetIfSarg(constantLike), 2);
  EXPECT_EQ(SARG_GetIfCste(constantLike), 1);
}

TEST_F(SargTest, ElementsThatAreNoTerm) {
  EXPECT_EQ(SARG_GetIfSarg(nullptr), 5);
  // The words form a comparison, but the node lacks the comparison label, and the label decides.
  EXPECT_EQ(SARG_GetIfSarg(Operand("qty = 5")), 5);
  EXPECT_EQ(SARG_GetIfCste(nullptr), 0);
  EXPECT_EQ(SARG_GetIfJoin(builder_.Ident("x", 1, 1)), 0);
}

}  // namespace
