#include <faultlog/fault_log.h>

#include "parse_fixture.h"

using testing_parse::FirstStatement;
using testing_parse::Parsed;

namespace {

struct DialectCase {
  int32_t version;
  const char* text;
  const char* tree;
};

class DialectTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectTest, LabelsAndConstructsOfEachDialect) {
  EXPECT_EQ(FirstStatement(GetParam().version, GetParam().text), GetParam().tree);
}

INSTANTIATE_TEST_SUITE_P(
    Dialects, DialectTest,
    ::testing::Values(
        DialectCase{1, "create table t (a int)",
                    "30004(2023(K:CREATE K:TABLE I:t 9012(X:( 9006L(9025(I:a 9002(I:int))) X:))))"},
        DialectCase{3, "create table t (a int)",
                    "30004(4511(K:CREATE K:TABLE I:t 9012(X:( 9006L(9025(I:a 9002(I:int))) X:))))"},
        DialectCase{1, "declare c cursor for select 1", "syntax error at 1:1"},
        DialectCase{1, "open c", "syntax error at 1:1"},
        DialectCase{3, "open c", "30050(4552(K:OPEN 9105(I:c)))"},
        DialectCase{5, "deallocate c", "30022(4517(K:DEALLOCATE - 9105(I:c)))"},
        DialectCase{3, "declare c cursor for select a from t for update",
                    "30024(4518(K:DECLARE 9105(I:c) K:CURSOR K:FOR 30044(K:SELECT - 9022L(I:a) - "
                    "2143(K:FROM 9023L(5525(9102(I:t) - - - - -))) - - - - - -) 4554(K:FOR K:UPDATE)))"},
        DialectCase{
            3, "select case when @a = 1 then 'x' else 'y' end",
            "30055(30044(K:SELECT - 9022L(9018(K:CASE - 9019(K:WHEN 9110(I:@a 9119(X:=) C:1) K:THEN C:'x') "
            "9019(K:ELSE C:'y') K:END)) - - - - - - - -))"},
        DialectCase{2, "select case when @a = 1 then 'x' end", "syntax error at 1:8"},
        DialectCase{
            3, "select [my col] from [t]",
            "30055(30044(K:SELECT - 9022L(I:[my col]) - 2143(K:FROM 9023L(5525(9102(I:[t]) - - - - -))) "
            "- - - - - -))"},
        DialectCase{1, "select 5--1",
                    "30055(30044(K:SELECT - 9022L(9010(C:5 X:- 9011(X:- C:1))) - - - - - - - -))"},
        DialectCase{2, "select 5--1", "30055(30044(K:SELECT - 9022L(C:5) - - - - - - - -))"},
        DialectCase{3, "insert t exec p", "30043(5514(K:INSERT 9101(I:t) - 30038(K:EXEC 2101(I:p - -))))"},
        DialectCase{2, "insert t exec p", "syntax error at 1:10"},
        DialectCase{3, "exec ('select ' + @c)", "30038(- 4524(K:EXEC X:( 9010(C:'select ' X:+ I:@c) X:)))"}),
    [](const ::testing::TestParamInfo<DialectCase>& info) { return "case" + std::to_string(info.index); });

TEST(SyntaxErrorTest, CodesAndPositionsAndNothingKept) {
  struct {
    const char* text;
    int32_t line, column, offset;
  } cases[] = {
      {"select from", 1, 8, 7},
      {"if @a = 1\n  select @a = ", 2, 15, 24},
      {"select 'open", 1, 8, 7},
      {"/* open\n comment", 1, 1, 0},
      {"begin select 1", 1, 15, 14},
      {"select (((((1", 1, 14, 13},
      {"create proc p as\nreturn\nend", 3, 1, 24},
  };
  for (const auto& c : cases) {
    Parsed parsed(2, c.text);
    EXPECT_EQ(parsed.ok, 0) << c.text;
    EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_SYNTAX) << c.text;
    EXPECT_NE(parsed.info.ParseErrorFlag, 0);
    EXPECT_EQ(parsed.info.ParseErrorPos1, c.line) << c.text;
    EXPECT_EQ(parsed.info.ParseErrorPos2, c.column) << c.text;
    EXPECT_EQ(parsed.info.ParseErrorPos3, c.offset) << c.text;
    EXPECT_EQ(parsed.info.TreeRoot, nullptr);
    EXPECT_EQ(parsed.info.LeafList, nullptr);
    EXPECT_EQ(parsed.info.ParseSymbols, nullptr);
    for (int32_t heap : parsed.info.ParseMemHandlers) EXPECT_EQ(heap, -1);
  }
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("PARSEFOREST", 15), 0)
      << "syntax errors are the text's, not the library's";
}

TEST(SyntaxErrorTest, DeepNestingIsRefusedNotCrashed) {
  std::string text = "select " + std::string(5000, '(') + "1" + std::string(5000, ')');
  Parsed parsed(2, text);
  EXPECT_EQ(parsed.ok, 0);
  EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_SYNTAX);
}

TEST(SyntaxErrorTest, EmptyAndCommentOnlyTextsGiveAnEmptyBatch) {
  for (const char* text : {"", "  \n", "-- nothing\n"}) {
    Parsed parsed(2, text);
    EXPECT_EQ(parsed.ok, 1) << text;
    ASSERT_NE(parsed.info.TreeRoot, nullptr);
    EXPECT_EQ(parsed.info.TreeRoot->value.label, 2202u);
    EXPECT_EQ(parsed.info.TreeRoot->u.node.sonCount, 0);
  }
}

}  // namespace
