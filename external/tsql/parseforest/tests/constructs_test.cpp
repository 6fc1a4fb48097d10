// Constructs that each dialect has or lacks: golden trees where the
// version has the construct, the position of the syntax error where it
// does not.
#include <tsql/testing/parse_fixture.h>

using testing_parse::FirstStatement;

namespace {

// One row of the suites below. Rows are plain aggregates, so their values must stand in the order
// version, text, tree. A row has no name of its own: the naming lambda calls it "case" plus its
// index within its suite, so a row put in the middle renames the ones after it, while a row added
// at the end leaves the existing test names as they are. Pairing one text with several versions is
// the usual pattern, as "rollback trigger" is accepted under 4 and refused at 1:10 under 1 and 3.
struct VersionCase {
  // Dialect number: 1 is 4.9x, 2 is System 10, 3 is Microsoft 6.0, 4 is System 11 and 5 is
  // Microsoft 6.5. It decides the labels as well as what is accepted, so a golden tree can't
  // simply be copied to another version. For "select a from t (index i1)" the table is a 5525 node
  // under 5 but a 2144 node under 2, with the same sons below it.
  int32_t version;
  // Batch handed to the parser. It may hold more than one statement, though only the first is
  // compared: the row with "rollback trigger with raiserror 20001 'bad %1!', @id" has a RETURN on
  // its second line, and the expected tree ends at 3(X:, I:@id) without it. Columns count from 1,
  // spaces included, so in "rollback trigger" the second word begins at 10, and that is the
  // position expected where the dialect lacks the construct.
  const char* text;
  // A tree is written as label(sons), with L after the label of a list. K: marks keywords, I:
  // identifiers, C: constants and X: punctuation. A lone "-" holds the place of an optional son
  // that is absent, so the count of dashes matters: after K:SELECT come ten places, the ninth for
  // COMPUTE and the tenth for FOR BROWSE. List items after the first are wrapped with their comma,
  // so "a, b" gives 9022L(I:a 3(X:, I:b)). Words such as scroll, join and cube are expected as I:,
  // not K:.
  const char* tree;  // or "syntax error at line:column"
};

class ConstructTest : public ::testing::TestWithParam<VersionCase> {};

// Accepted and refused texts share one body because FirstStatement answers both with a string, the
// dump or "syntax error at line:column". The position is where the parser gave up, not always the
// word a reader would blame. In "select * from a left join b" version 1 stops at JOIN in column
// 22, LEFT having passed as an alias of the table, while "select * from a left b" under 5 stops at
// LEFT in column 17. A text that ends too soon fails just past its end: "select a compute sum(a)
// by" has 26 characters and fails at 1:27.
TEST_P(ConstructTest, TreeOrErrorPositionByVersion) {
  // The whole string must match, down to each space and dash, so a change to the dump format or to
  // the number of sons of a node touches many rows at once. The text is streamed into the message
  // because the test name holds only an index, and the struct has no printer that would show its
  // strings.
  EXPECT_EQ(FirstStatement(GetParam().version, GetParam().text), GetParam().tree) << GetParam().text;
}

// More than one COMPUTE clause, in every dialect.
INSTANTIATE_TEST_SUITE_P(
    Computes, ConstructTest,
    ::testing::Values(
        VersionCase{
            1, "select a, b from t order by b compute sum(a) by b compute sum(a)",
            "30044(K:SELECT - 9022L(I:a 3(X:, I:b)) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) - - - "
            "2109(K:ORDER K:BY 9020L(2106(I:b -))) 2244(2111(K:COMPUTE 9020L(2107(K:SUM X:( - I:a X:))) "
            "9020(K:BY 9020L(I:b))) 2111(K:COMPUTE 9020L(2107(K:SUM X:( - I:a X:))) -)) -)"},
        VersionCase{
            4, "select a compute sum(a) compute max(a), min(a) compute count(a) by a",
            "30044(K:SELECT - 9022L(I:a) - - - - - - 2244(2111(K:COMPUTE 9020L(2107(K:SUM X:( - I:a X:))) "
            "-) 2111(K:COMPUTE 9020L(2107(K:MAX X:( - I:a X:)) 3(X:, 2107(K:MIN X:( - I:a X:)))) -) "
            "2111(K:COMPUTE 9020L(2107(K:COUNT X:( - I:a X:))) 9020(K:BY 9020L(I:a)))) -)"},
        VersionCase{
            5, "select a from t compute sum(a) compute avg(a) for browse",
            "30044(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(5525(9102(I:t) - - - - -))) - - - - "
            "2244(2111(K:COMPUTE 9020L(2107(K:SUM X:( - I:a X:))) -) 2111(K:COMPUTE 9020L(2107(K:AVG X:( - "
            "I:a X:))) -)) 2114(K:FOR K:BROWSE))"},
        VersionCase{3, "select a compute sum(a) by", "syntax error at 1:27"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return "case" + std::to_string(info.index); });

// Microsoft's INSENSITIVE and SCROLL cursors.
INSTANTIATE_TEST_SUITE_P(
    Cursors, ConstructTest,
    ::testing::Values(
        VersionCase{
            3, "declare c insensitive scroll cursor for select a from t for read only",
            "30024(4518(K:DECLARE 9105(I:c) 2245(I:insensitive I:scroll K:CURSOR) K:FOR 2240(K:SELECT - "
            "9022L(I:a) - 2143(K:FROM 9023L(5525(9102(I:t) - - - - -))) - - - - - -) 4553(K:FOR K:READ "
            "K:ONLY)))"},
        VersionCase{
            5, "declare c scroll cursor for select a, b from t for update of a, b",
            "30024(4518(K:DECLARE 9105(I:c) 2245(I:scroll K:CURSOR) K:FOR 2240(K:SELECT - 9022L(I:a 3(X:, "
            "I:b)) - 2143(K:FROM 9023L(5525(9102(I:t) - - - - -))) - - - - - -) 4555(K:FOR K:UPDATE K:OF "
            "9026L(I:a 3(X:, I:b)))))"},
        VersionCase{
            5, "declare c insensitive cursor for select 1",
            "30024(4518(K:DECLARE 9105(I:c) 2245(I:insensitive K:CURSOR) K:FOR 2240(K:SELECT - 9022L(C:1) - "
            "- - - - - - -) -))"},
        VersionCase{3, "declare c scroll insensitive cursor for select 1", "syntax error at 1:18"},
        VersionCase{2, "declare c scroll cursor for select 1", "syntax error at 1:9"},
        VersionCase{4, "declare c insensitive cursor for select 1", "syntax error at 1:9"},
        VersionCase{1, "declare c scroll cursor for select 1", "syntax error at 1:9"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return "case" + std::to_string(info.index); });

// System 10/11's ROLLBACK TRIGGER [WITH raiserror].
INSTANTIATE_TEST_SUITE_P(
    RollbackTrigger, ConstructTest,
    ::testing::Values(
        VersionCase{2, "rollback trigger with raiserror 25002 'no such title'",
                    "30059(2242(K:ROLLBACK K:TRIGGER K:WITH 2248(K:RAISERROR C:25002 C:'no such title')))"},
        VersionCase{
            4, "rollback trigger with raiserror 20001 'bad %1!', @id\nreturn",
            "30059(2242(K:ROLLBACK K:TRIGGER K:WITH 2248(K:RAISERROR C:20001 C:'bad %1!' 3(X:, I:@id))))"},
        VersionCase{4, "rollback trigger", "30059(2242(K:ROLLBACK K:TRIGGER))"},
        VersionCase{2, "rollback trigger with print 'x'", "syntax error at 1:23"},
        VersionCase{1, "rollback trigger", "syntax error at 1:10"},
        VersionCase{3, "rollback trigger", "syntax error at 1:10"},
        VersionCase{5, "rollback trigger with raiserror 20001 'x'", "syntax error at 1:10"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return "case" + std::to_string(info.index); });

// Microsoft's optimizer hints after a table, beside the "(index name)" form.
INSTANTIATE_TEST_SUITE_P(
    Hints, ConstructTest,
    ::testing::Values(
        VersionCase{3, "select a from t x (nolock index = i1) holdlock",
                    "30044(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(5525(9102(I:t) I:x X:( 2246(I:nolock "
                    "2247(K:INDEX X:= I:i1)) X:) K:HOLDLOCK))) - - - - - -)"},
        VersionCase{5, "select a from t (holdlock tablockx fastfirstrow index = 2), u (tablock) (paglock)",
                    "syntax error at 1:73"},
        VersionCase{5, "select a from t (holdlock tablockx fastfirstrow index = 2), u (updlock paglock)",
                    "30044(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(5525(9102(I:t) - X:( 2246(K:HOLDLOCK "
                    "I:tablockx I:fastfirstrow 2247(K:INDEX X:= C:2)) X:) -) 3(X:, 5525(9102(I:u) - X:( "
                    "2246(I:updlock I:paglock) X:) -)))) - - - - - -)"},
        VersionCase{
            3, "update t set a = 1 from t (tablock) where a = 2",
            "30066(2153(K:UPDATE 9103(I:t) K:SET 9024L(2154(I:a X:= C:1)) 2143(K:FROM 9023L(5525(9102(I:t) "
            "- X:( 2246(I:tablock) X:) -))) 2163(K:WHERE 9110(I:a X:= C:2))))"},
        VersionCase{
            5, "select a from t (index i1)",
            "30044(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(5525(9102(I:t) - X:( 9020(K:INDEX I:i1) X:) "
            "-))) - - - - - -)"},
        VersionCase{
            2, "select a from t (index i1)",
            "30044(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(2144(9102(I:t) - X:( 9020(K:INDEX I:i1) X:) "
            "-))) - - - - - -)"},
        VersionCase{3, "select a from t (nolock paglock x)", "syntax error at 1:33"},
        VersionCase{5, "select a from t (index = )", "syntax error at 1:26"},
        VersionCase{2, "select a from t (nolock)", "syntax error at 1:17"},
        VersionCase{1, "select a from t (index = 1)", "syntax error at 1:24"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return "case" + std::to_string(info.index); });

// Microsoft 6.5's GROUP BY ... WITH CUBE and WITH ROLLUP.
INSTANTIATE_TEST_SUITE_P(
    CubeAndRollup, ConstructTest,
    ::testing::Values(
        VersionCase{
            5, "select a, sum(b) from t group by a with cube",
            "30044(K:SELECT - 9022L(I:a 3(X:, 2107(K:SUM X:( - I:b X:)))) - 2143(K:FROM 9023L(5525(9102(I:t) "
            "- - - - -))) - 2073(K:GROUP K:BY 9020L(I:a) 2249(K:WITH I:cube)) - - - -)"},
        VersionCase{5, "select a, b, count(*) from t group by a, b with rollup having count(*) > 1",
                    "30044(K:SELECT - 9022L(I:a 3(X:, I:b) 3(X:, 2107(K:COUNT X:( - X:* X:)))) - 2143(K:FROM "
                    "9023L(5525(9102(I:t) - - - - -))) - 2073(K:GROUP K:BY 9020L(I:a 3(X:, I:b)) 2249(K:WITH "
                    "I:rollup)) 2075(K:HAVING 9110(2107(K:COUNT X:( - X:* X:)) X:> C:1)) - - -)"},
        VersionCase{3, "select a, sum(b) from t group by a with cube", "syntax error at 1:36"},
        VersionCase{4, "select a, sum(b) from t group by a with rollup", "syntax error at 1:36"},
        VersionCase{1, "select a from t group by a with cube", "syntax error at 1:28"},
        VersionCase{5, "select a from t group by all a with cube", "syntax error at 1:32"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return "case" + std::to_string(info.index); });

// Microsoft 6.5's joined tables in FROM.
INSTANTIATE_TEST_SUITE_P(
    Joins, ConstructTest,
    ::testing::Values(
        VersionCase{
            5, "select * from a inner join b on a.x = b.x left outer join c on b.y = c.y",
            "30044(K:SELECT - 9022L(2105(X:*)) - 2143(K:FROM 9023L(2250(2250(5525(9102(I:a) - - - - -) "
            "2251(I:inner) I:join 5525(9102(I:b) - - - - -) K:ON 9110(9001(I:a X:. I:x) X:= 9001(I:b X:. "
            "I:x))) 2251(I:left I:outer) I:join 5525(9102(I:c) - - - - -) K:ON 9110(9001(I:b X:. I:y) X:= "
            "9001(I:c X:. I:y))))) - - - - - -)"},
        VersionCase{
            5, "select * from a x cross join b, c",
            "30044(K:SELECT - 9022L(2105(X:*)) - 2143(K:FROM 9023L(2250(5525(9102(I:a) I:x - - - -) "
            "2251(I:cross) I:join 5525(9102(I:b) - - - - -) - -) 3(X:, 5525(9102(I:c) - - - - -)))) - - - - "
            "- -)"},
        VersionCase{
            5, "select * from (a join b on a.x = b.x) right join c on c.z = a.z where a.x = 1",
            "30044(K:SELECT - 9022L(2105(X:*)) - 2143(K:FROM 9023L(2250(2252(X:( 2250(5525(9102(I:a) - - - - "
            "-) - I:join 5525(9102(I:b) - - - - -) K:ON 9110(9001(I:a X:. I:x) X:= 9001(I:b X:. I:x))) X:)) "
            "2251(I:right) I:join 5525(9102(I:c) - - - - -) K:ON 9110(9001(I:c X:. I:z) X:= 9001(I:a X:. "
            "I:z))))) 2163(K:WHERE 9110(9001(I:a X:. I:x) X:= C:1)) - - - - -)"},
        VersionCase{
            5, "select * from a full join b join c on b.x = c.x on a.x = b.x",
            "30044(K:SELECT - 9022L(2105(X:*)) - 2143(K:FROM 9023L(2250(5525(9102(I:a) - - - - -) "
            "2251(I:full) I:join 2250(5525(9102(I:b) - - - - -) - I:join 5525(9102(I:c) - - - - -) K:ON "
            "9110(9001(I:b X:. I:x) X:= 9001(I:c X:. I:x))) K:ON 9110(9001(I:a X:. I:x) X:= 9001(I:b X:. "
            "I:x))))) - - - - - -)"},
        VersionCase{
            5, "delete t from t (nolock) join u on t.a = u.a",
            "30025(2031(K:DELETE 9104(I:t) 2143(K:FROM 9023L(2250(5525(9102(I:t) - X:( 2246(I:nolock) X:) "
            "-) - I:join 5525(9102(I:u) - - - - -) K:ON 9110(9001(I:t X:. I:a) X:= 9001(I:u X:. I:a))))) "
            "-))"},
        VersionCase{5, "select * from a join b", "syntax error at 1:23"},
        VersionCase{5, "select * from (a) join b on a.x = b.x", "syntax error at 1:17"},
        VersionCase{5, "select * from a left b", "syntax error at 1:17"},
        VersionCase{3, "select * from a inner join b on a.x = b.x", "syntax error at 1:23"},
        VersionCase{4, "select * from a join b on a.x = b.x", "syntax error at 1:22"},
        VersionCase{1, "select * from a left join b on a.x = b.x", "syntax error at 1:22"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return "case" + std::to_string(info.index); });

// A column heading written as a string after AS: System 11 and Microsoft.
INSTANTIATE_TEST_SUITE_P(
    StringHeadings, ConstructTest,
    ::testing::Values(
        VersionCase{4, "select 7 as 'size'",
                    "30044(K:SELECT - 9022L(2108(C:7 K:AS C:'size')) - - - - - - - -)"},
        VersionCase{3, "select a as \"the a\", b as bb from t",
                    "30044(K:SELECT - 9022L(2108(I:a K:AS C:\"the a\") 3(X:, 2108(I:b K:AS I:bb))) - "
                    "2143(K:FROM 9023L(5525(9102(I:t) - - - - -))) - - - - - -)"},
        VersionCase{5, "select 7 as 'size'",
                    "30044(K:SELECT - 9022L(2108(C:7 K:AS C:'size')) - - - - - - - -)"},
        VersionCase{2, "select 7 as 'size'", "syntax error at 1:13"},
        VersionCase{1, "select 7 as 'size'", "syntax error at 1:13"},
        VersionCase{2, "select 7 'size'", "30044(K:SELECT - 9022L(2108(C:7 - C:'size')) - - - - - - - -)"}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
