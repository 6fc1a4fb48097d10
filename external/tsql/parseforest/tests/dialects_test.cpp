/*
 * Checks how the five dialects differ in labels and grammar, how SET QUOTED_IDENTIFIER changes the
 * reading of double quotes, and what a failed parse reports and leaves behind. The dialect table
 * compares one string for each row, while the other tests build a Parsed and look into its tree,
 * its symbols or its error fields. Success gives a root with one son for each statement, even when
 * there are none; failure gives a position and no tree. The test of error codes also expects the
 * parser's fault log to be empty, so earlier tests must not leave entries in it.
 */
#include <faultlog/fault_log.h>
#include <tsql/testing/parse_fixture.h>

using testing_parse::FirstStatement;
using testing_parse::Parsed;

namespace {

// One row of the dialect table, filled by position. Refused texts use the same three fields, with
// "syntax error at line:column" in place of the tree.
struct DialectCase {
  // Changes labels even where the text is accepted everywhere: "create table t (a int)" gives a
  // 2023 node under 1 and a 4511 node under 3, with identical sons.
  int32_t version;
  // The same characters can mean different things. "select 5--1" under 1 is 5 minus minus 1, a
  // 9010 node holding a 9011 node; under 2 the two dashes open a comment and only C:5 is left.
  const char* text;
  // Optional parts that are missing appear as "-", and an empty group keeps its label: "create
  // schema authorization dbo" under 3 ends in 2268(). Under 2 the same text needs more and fails
  // at 1:32, one past its 31 characters.
  const char* tree;
};

// Carries only the parameter; the rows don't depend on each other and can run in any order.
class DialectTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectTest, LabelsAndConstructsOfEachDialect) {
  // The message doesn't stream the text. A failing row is found by the index in its test name, as
  // in Dialects/DialectTest.LabelsAndConstructsOfEachDialect/case0.
  EXPECT_EQ(FirstStatement(GetParam().version, GetParam().text), GetParam().tree);
}

// Add rows at the end, since their names come from their index. Several rows pin words that are
// names in one place and syntax in another. Under 5, "fetch next into @a" fetches from a cursor
// called next, giving 9105(I:next), while version 3 reads "fetch next from s" as a direction and
// gives 2228(I:next - K:FROM). Version 2 has no directions, so there next is the cursor and the
// error falls on FROM at 1:12. A refused row therefore shows how far the dialect could still make
// sense of the text.
INSTANTIATE_TEST_SUITE_P(
    Dialects, DialectTest,
    ::testing::Values(
        DialectCase{1, "create table t (a int)",
                    "30004(2023(K:CREATE K:TABLE I:t 9012(X:( 9006L(9025(I:a I:int)) X:))))"},
        DialectCase{3, "create table t (a int)",
                    "30004(4511(K:CREATE K:TABLE I:t 9012(X:( 9006L(9025(I:a I:int)) X:))))"},
        DialectCase{1, "declare c cursor for select 1", "syntax error at 1:1"},
        DialectCase{1, "open c", "syntax error at 1:1"},
        DialectCase{3, "open c", "30050(4552(K:OPEN 9105(I:c)))"},
        DialectCase{5, "deallocate c", "30022(4517(K:DEALLOCATE - 9105(I:c)))"},
        DialectCase{3, "declare c cursor for select a from t for update",
                    "30024(4518(K:DECLARE 9105(I:c) K:CURSOR K:FOR 2240(K:SELECT - 9022L(I:a) - 2143(K:FROM "
                    "9023L(5525(9102(I:t) - - - - -))) - - - - - -) 4554(K:FOR K:UPDATE)))"},
        DialectCase{3, "select case when @a = 1 then 'x' else 'y' end",
                    "30044(K:SELECT - 9022L(9018(K:CASE - 9019(K:WHEN 9110(I:@a X:= C:1) K:THEN C:'x') "
                    "9019(K:ELSE C:'y') K:END)) - - - - - - - -)"},
        DialectCase{2, "select case when @a = 1 then 'x' end", "syntax error at 1:8"},
        DialectCase{
            3, "select [my col] from [t]",
            "30044(K:SELECT - 9022L(I:[my col]) - 2143(K:FROM 9023L(5525(9102(I:[t]) - - - - -))) - - "
            "- - - -)"},
        DialectCase{1, "select 5--1", "30044(K:SELECT - 9022L(9010(C:5 X:- 9011(X:- C:1))) - - - - - - - -)"},
        DialectCase{2, "select 5--1", "30044(K:SELECT - 9022L(C:5) - - - - - - - -)"},
        DialectCase{5, "insert t exec p", "30043(5514(K:INSERT 9101(I:t) - 2241(K:EXEC 2101(I:p - -))))"},
        DialectCase{3, "insert t exec p", "syntax error at 1:10"},
        DialectCase{2, "insert t exec p", "syntax error at 1:10"},
        DialectCase{3, "exec ('select ' + @c)", "30038(- 4524(K:EXEC X:( 9010(C:'select ' X:+ I:@c) X:)))"},
        DialectCase{1, "alter table t add c int null",
                    "30003(K:ALTER K:TABLE I:t - 2209(K:ADD 9006L(9025(I:c I:int K:NULL))))"},
        DialectCase{1, "alter table t drop constraint pk", "syntax error at 1:15"},
        DialectCase{1, "alter table t add constraint pk primary key (a)", "syntax error at 1:19"},
        DialectCase{1, "create table t (a int, unique (a))", "syntax error at 1:24"},
        DialectCase{3, "alter table t replace c default 0", "syntax error at 1:15"},
        DialectCase{
            3, "alter table t with nocheck add constraint ck check (a > 0), e int null",
            "30003(K:ALTER K:TABLE I:t 2213(K:WITH K:NOCHECK) 2209(K:ADD 9006L(2212(K:CONSTRAINT I:ck "
            "K:CHECK X:( I:a X:> C:0 X:)) 3(X:, 9025(I:e I:int K:NULL)))))"},
        DialectCase{5, "alter table t drop constraint c1, c2",
                    "30003(K:ALTER K:TABLE I:t - 2210(K:DROP K:CONSTRAINT 9026L(I:c1 3(X:, I:c2))))"},
        DialectCase{1, "create view v as select a from t",
                    "30017(2025(K:CREATE K:VIEW I:v - K:AS 2240(K:SELECT - 9022L(I:a) - 2143(K:FROM "
                    "9023L(2144(9102(I:t) - - - - -))) - - - - - -) -))"},
        DialectCase{3, "create view v as select a from t",
                    "30017(4513(K:CREATE K:VIEW I:v - K:AS 2240(K:SELECT - 9022L(I:a) - 2143(K:FROM "
                    "9023L(5525(9102(I:t) - - - - -))) - - - - - -) -))"},
        DialectCase{5, "create view v with encryption as select a from t with check option",
                    "30017(4514(K:CREATE K:VIEW I:v - 2219(K:WITH I:encryption) K:AS 2240(K:SELECT - "
                    "9022L(I:a) - 2143(K:FROM 9023L(5525(9102(I:t) - - - - -))) - - - - - -) 2219(K:WITH "
                    "K:CHECK K:OPTION)))"},
        DialectCase{2, "create view v with encryption as select a from t", "syntax error at 1:15"},
        DialectCase{
            5, "dump table t to dev1 with nounload, stats = 10",
            "30037(K:DUMP K:TABLE I:t 2224(K:TO I:dev1) 2225(K:WITH I:nounload X:, I:stats X:= C:10))"},
        DialectCase{2, "dump table t to dev1", "syntax error at 1:6"},
        DialectCase{3, "dump table t to dev1", "syntax error at 1:6"},
        DialectCase{3, "load table t from dev1", "syntax error at 1:6"},
        DialectCase{3, "load headeronly from dev1", "30046(K:LOAD I:headeronly - 2224(K:FROM I:dev1) -)"},
        DialectCase{5, "load table t from dev1", "30046(K:LOAD K:TABLE I:t 2224(K:FROM I:dev1) -)"},
        DialectCase{4, "load database db", "syntax error at 1:17"},
        DialectCase{3, "setuser 'joe' with noreset", "30057(K:SETUSER C:'joe' 2226(K:WITH I:noreset))"},
        DialectCase{3, "insert t default values", "30043(4545(K:INSERT 9101(I:t) K:DEFAULT K:VALUES))"},
        DialectCase{5, "insert into t default values",
                    "30043(4546(K:INSERT K:INTO 9101(I:t) K:DEFAULT K:VALUES))"},
        DialectCase{2, "insert t default values", "syntax error at 1:10"},
        DialectCase{1, "insert into t default values", "syntax error at 1:15"},
        DialectCase{2, "update t set a = 1 where current of c2",
                    "30066(2153(K:UPDATE 9103(I:t) K:SET 9024L(2154(I:a X:= C:1)) - "
                    "2163(K:WHERE 2227(K:CURRENT K:OF 9105(I:c2)))))"},
        DialectCase{3, "delete from t where current of c",
                    "30025(2032(K:DELETE K:FROM 9104(I:t) - 2163(K:WHERE 2227(K:CURRENT K:OF 9105(I:c)))))"},
        DialectCase{1, "delete t where current of c", "syntax error at 1:16"},
        DialectCase{3, "fetch next from s into @a, @b",
                    "30026(K:FETCH 2228(I:next - K:FROM) 9105(I:s) 2085(K:INTO 2118L(4532(I:@a) 3(X:, "
                    "4532(I:@b)))))"},
        DialectCase{5, "fetch absolute -2 from s",
                    "30026(K:FETCH 2228(I:absolute 9011(X:- C:2) K:FROM) 9105(I:s) -)"},
        DialectCase{3, "fetch from s", "30026(K:FETCH 2228(- - K:FROM) 9105(I:s) -)"},
        DialectCase{5, "fetch next into @a", "30026(K:FETCH 9105(I:next) 2085(K:INTO 2118L(4532(I:@a))))"},
        DialectCase{2, "fetch next from s", "syntax error at 1:12"},
        DialectCase{1, "create database db on default = 2, dev1 log on dev2 = 1 for load",
                    "30012(K:CREATE K:DATABASE I:db 2260(K:ON 9024L(2154(K:DEFAULT X:= C:2) 3(X:, I:dev1))) "
                    "2261(I:log K:ON 9024L(2154(I:dev2 X:= C:1))) - 2262(K:FOR K:LOAD))"},
        DialectCase{5, "create database db on dev1 = 10 log on dev2 = 5",
                    "30012(K:CREATE K:DATABASE I:db 2260(K:ON 9024L(2154(I:dev1 X:= C:10))) "
                    "2261(I:log K:ON 9024L(2154(I:dev2 X:= C:5))) - -)"},
        DialectCase{1, "create database db on dev1 with override", "syntax error at 1:28"},
        DialectCase{3, "create database db on dev1 with override", "syntax error at 1:28"},
        DialectCase{
            1, "alter database db on dev1 = 2 for load",
            "30070(K:ALTER K:DATABASE I:db 2260(K:ON 9024L(2154(I:dev1 X:= C:2))) - - 2262(K:FOR K:LOAD))"},
        DialectCase{4, "alter database db log on dev2 = 2 with override",
                    "30070(K:ALTER K:DATABASE I:db - 2261(I:log K:ON 9024L(2154(I:dev2 X:= C:2))) "
                    "2207(K:WITH I:override) -)"},
        DialectCase{3, "alter database db on dev1 = 2 log on dev2", "syntax error at 1:31"},
        DialectCase{1, "alter database db log on dev2", "syntax error at 1:19"},
        DialectCase{1, "create schema authorization dbo create table t (a int)", "syntax error at 1:1"},
        DialectCase{3, "create schema authorization dbo",
                    "30018(K:CREATE K:SCHEMA K:AUTHORIZATION I:dbo 2268())"},
        DialectCase{2, "create schema authorization dbo", "syntax error at 1:32"},
        DialectCase{5, "create schema authorization dbo create table t (a int) grant select on t to public",
                    "30018(K:CREATE K:SCHEMA K:AUTHORIZATION I:dbo 2268(4511(K:CREATE K:TABLE I:t "
                    "9012(X:( 9006L(9025(I:a I:int)) X:))) 2266(K:GRANT 2214L(2217(K:SELECT)) "
                    "2215(K:ON I:t -) K:TO 9026L(K:PUBLIC) -)))"},
        DialectCase{4, "alter table t unpartition", "30003(K:ALTER K:TABLE I:t - 2264(I:unpartition))"},
        DialectCase{4, "alter table t partition 4", "30003(K:ALTER K:TABLE I:t - 2263(I:partition C:4))"},
        DialectCase{2, "alter table t partition 4", "syntax error at 1:15"},
        DialectCase{2, "alter table t unpartition", "syntax error at 1:15"},
        DialectCase{1, "alter table t partition 4", "syntax error at 1:15"},
        DialectCase{3, "alter table t partition 4", "syntax error at 1:15"},
        DialectCase{5, "alter table t unpartition", "syntax error at 1:15"},
        DialectCase{1, "create index i on t (a desc)", "syntax error at 1:24"},
        DialectCase{3, "create index i on t (a asc)", "syntax error at 1:24"},
        DialectCase{1, "create index i on t (a) with max_rows_per_page = 2", "syntax error at 1:30"},
        DialectCase{3, "create index i on t (a) with max_rows_per_page = 2", "syntax error at 1:30"},
        DialectCase{
            1, "create unique clustered index i on t (a) with ignore_dup_row, allow_dup_row, sorted_data",
            "30014(2220(K:CREATE 2221(K:UNIQUE K:CLUSTERED) K:INDEX I:i K:ON I:t 9012(X:( 9007L(I:a) X:)) "
            "2222(K:WITH 9024L(I:ignore_dup_row 3(X:, I:allow_dup_row) 3(X:, I:sorted_data))) -))"},
        DialectCase{5,
                    "create nonclustered index i on t (a) with pad_index, sorted_data_reorg, fillfactor = 70",
                    "30014(2220(K:CREATE 2221(K:NONCLUSTERED) K:INDEX I:i K:ON I:t 9012(X:( 9007L(I:a) X:)) "
                    "2222(K:WITH 9024L(I:pad_index 3(X:, I:sorted_data_reorg) 3(X:, 2154(K:FILLFACTOR X:= "
                    "C:70)))) -))"},
        DialectCase{2, "create index i on t (a) with pad_index", "syntax error at 1:30"},
        DialectCase{4, "create index i on t (a) with fillfactor", "syntax error at 1:40"},
        DialectCase{2, "create clustered unique index i on t (a)", "syntax error at 1:18"}),
    [](const ::testing::TestParamInfo<DialectCase>& info) { return "case" + std::to_string(info.index); });

// SET QUOTED_IDENTIFIER ON makes the double-quoted texts after it names,
// OFF makes them strings again; 4.2-4.9x has no such setting.
TEST(QuotedIdentifierTest, DoubleQuotesFollowTheSetting) {
  // Quoted texts show up as I: when they are names and as C: when they are strings, with the
  // quotes kept in both. A doubled quote inside a name stays doubled, as in I:"my""t". The version
  // 1 row shows that the SET is accepted there but changes nothing.
  struct {
    int32_t version;
    const char* text;
    const char* last;  // the dump of the last statement
  } cases[] = {
      {4, "set quoted_identifier on\nselect \"a b\" from \"t\" where c = 'x'",
       "30044(K:SELECT - 9022L(I:\"a b\") - 2143(K:FROM 9023L(2144(9102(I:\"t\") - - - - -))) "
       "2163(K:WHERE 9110(I:c X:= C:'x')) - - - - -)"},
      {3, "SET QUOTED_IDENTIFIER ON\ncreate table \"my\"\"t\" (\"c\" int)",
       "30004(4511(K:CREATE K:TABLE I:\"my\"\"t\" 9012(X:( 9006L(9025(I:\"c\" I:int)) X:))))"},
      {2, "select \"a\"", "30044(K:SELECT - 9022L(C:\"a\") - - - - - - - -)"},
      {3, "set quoted_identifier on\nset quoted_identifier off\nselect \"a\"",
       "30044(K:SELECT - 9022L(C:\"a\") - - - - - - - -)"},
      {1, "set quoted_identifier on\nselect \"a\"", "30044(K:SELECT - 9022L(C:\"a\") - - - - - - - -)"},
  };
  for (const auto& c : cases) {
    Parsed parsed(c.version, c.text);
    // Fatal, because the next lines follow TreeRoot; a refused row therefore ends the whole test,
    // not just its turn of the loop.
    ASSERT_EQ(parsed.ok, 1) << c.text;
    const TSQL_ELT* root = parsed.info.TreeRoot;
    // The root has one son for each statement, and that son's first son is the statement node
    // itself. Taking the last one skips the SET statements in front. The index sonCount - 1 needs
    // at least one statement, which each row has.
    EXPECT_EQ(testing_parse::Dump(root->u.node.sons[root->u.node.sonCount - 1]->u.node.sons[0]), c.last)
        << c.text;
  }
  Parsed parsed(5, "set quoted_identifier on\nselect \"a b\"");
  ASSERT_EQ(parsed.ok, 1);
  // Names are stored in the symbols with their quotes, so the lookup must include them.
  EXPECT_NE(SymStoreDLL_Symbol_Exists("\"a b\"", parsed.info.ParseSymbols), nullptr);
}

// SET QUOTED_IDENTIFIER far into a long text: the double-quoted texts after
// each SET, and only those, take its setting.
TEST(QuotedIdentifierTest, SettingHoldsFromItsPlaceInALongText) {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "select \"a\" from t\n";
  text += "set quoted_identifier on\n";
  // Each name has its own number, so a single line read with the wrong setting can be told from
  // its neighbours.
  for (int i = 0; i < 400; ++i) text += "select \"b" + std::to_string(i) + "\" from t\n";
  text += "set quoted_identifier off\nselect \"c\"";
  Parsed parsed(2, text);
  ASSERT_EQ(parsed.ok, 1);
  // Strings don't enter the symbols but names do, so absence here means that not one of the 400
  // lines before the ON was read as a name.
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("\"a\"", parsed.info.ParseSymbols), nullptr);
  for (int i = 0; i < 400; ++i)
    EXPECT_NE(SymStoreDLL_Symbol_Exists(("\"b" + std::to_string(i) + "\"").c_str(), parsed.info.ParseSymbols),
              nullptr)
        << i;
  // Only a newline separates the OFF from this SELECT, so the change has to take effect at once.
  EXPECT_EQ(SymStoreDLL_Symbol_Exists("\"c\"", parsed.info.ParseSymbols), nullptr);
}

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
      {"create table t (a int check (a > 0)", 1, 36, 35},
      {"grant select on t", 1, 18, 17},
      {"create database d on", 1, 21, 20},
      {"writetext t.c @p", 1, 17, 16},
      // A string or comment left open is the text's error, even after another.
      {"select from t\nselect 'open", 2, 8, 21},
      {"select (((((1\n/* open", 2, 1, 14},
  };
  for (const auto& c : cases) {
    Parsed parsed(2, c.text);
    EXPECT_EQ(parsed.ok, 0) << c.text;
    EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_SYNTAX) << c.text;
    // Only nonzero is required of the flag; the exact code is checked through ParseCode.
    EXPECT_NE(parsed.info.ParseErrorFlag, 0);
    EXPECT_EQ(parsed.info.ParseErrorPos1, c.line) << c.text;
    EXPECT_EQ(parsed.info.ParseErrorPos2, c.column) << c.text;
    EXPECT_EQ(parsed.info.ParseErrorPos3, c.offset) << c.text;
    // After a failure the caller has nothing to release: tree, leaf list and symbols are null, and
    // the heap handles are -1. Code that reads a result must look at ok before it touches any of
    // them.
    EXPECT_EQ(parsed.info.TreeRoot, nullptr);
    EXPECT_EQ(parsed.info.LeafList, nullptr);
    EXPECT_EQ(parsed.info.ParseSymbols, nullptr);
    for (int32_t heap : parsed.info.ParseMemHandlers) EXPECT_EQ(heap, -1);
  }
  // Checked once after the loop, so it covers all 13 failures together. An entry left by a test
  // that ran earlier in the process would fail it too.
  EXPECT_EQ(FaultLogDLL_GetErrorsCount("PARSEFOREST", 15), 0)
      << "syntax errors are the text's, not the library's";
}

// CREATE PROCEDURE, TRIGGER, VIEW, RULE and DEFAULT begin a batch: met
// after another statement, or inside a body, they are an error at the CREATE.
TEST(SyntaxErrorTest, CreateOfAnObjectAfterOtherStatements) {
  // The versions vary because the rule holds across dialects, while the expected position is in
  // each case the start of the CREATE that comes too late.
  struct {
    int32_t version;
    const char* text;
    int32_t line, column, offset;
  } cases[] = {
      {2, "select 1\ncreate procedure p as return", 2, 1, 9},
      {1, "declare @a int\ncreate proc p as return", 2, 1, 15},
      {4, "select 1\ncreate trigger tr on t for insert as return", 2, 1, 9},
      {3, "print 'x'\ncreate view v as select 1", 2, 1, 10},
      {1, "if 1 = 1 create rule r as @v > 0", 1, 10, 9},
      {5, "create proc p as\nselect 1\ncreate default d as 0", 3, 1, 26},
      {2, "create default d as 0\ncreate default e as 1", 2, 1, 22},
  };
  for (const auto& c : cases) {
    Parsed parsed(c.version, c.text);
    EXPECT_EQ(parsed.ok, 0) << c.text;
    EXPECT_EQ(parsed.info.ParseCode, PARSEFOREST_CODE_SYNTAX) << c.text;
    EXPECT_EQ(parsed.info.ParseErrorPos1, c.line) << c.text;
    EXPECT_EQ(parsed.info.ParseErrorPos2, c.column) << c.text;
    EXPECT_EQ(parsed.info.ParseErrorPos3, c.offset) << c.text;
  }
}

TEST(SyntaxErrorTest, EmptyAndCommentOnlyTextsGiveAnEmptyBatch) {
  // Nothing, blanks only, and a comment that ends with its line: none of them yields a statement,
  // and none is an error.
  for (const char* text : {"", "  \n", "-- nothing\n"}) {
    Parsed parsed(2, text);
    EXPECT_EQ(parsed.ok, 1) << text;
    // Success promises a root even without statements, so a null root means failure and not an
    // empty text.
    ASSERT_NE(parsed.info.TreeRoot, nullptr);
    EXPECT_EQ(parsed.info.TreeRoot->value.label, 2202u);
    // Code that takes the last statement by sonCount - 1 must check for zero first, as this batch
    // has no sons.
    EXPECT_EQ(parsed.info.TreeRoot->u.node.sonCount, 0);
  }
}

}  // namespace
