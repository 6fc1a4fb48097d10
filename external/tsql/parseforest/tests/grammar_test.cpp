/*
 * Checks the shape of the tree that a T-SQL parser builds, one short SQL snippet at a time. A
 * table pairs each snippet with the dump expected for its first statement, and one parameterized
 * test body runs for every pair, so new grammar coverage is a new row and not new code. The
 * expected strings hold numeric labels, token kinds and empty slots, which means that renumbering
 * a label or adding a child slot to a node breaks every row that contains it. GoogleTest and the
 * string support used below arrive through the fixture header.
 */
#include <tsql/testing/parse_fixture.h>

using testing_parse::Dump;
using testing_parse::FirstStatement;
using testing_parse::Parsed;

namespace {

// One row of the table. It is a plain aggregate filled by position, text first and tree second;
// both members have the same type, so a swapped pair still compiles and shows up only as a failing
// comparison. The members are bare pointers and own nothing. That works because the rows use
// string literals, which live as long as the program, while GoogleTest copies the row when the
// suite is registered and reads it later when the test runs. A pointer into a temporary string
// would dangle by then, so computed text would need an owning string member.
struct GoldenCase {
  // SQL passed to the parser unchanged, line breaks included. Some rows carry a second statement
  // to pin where the first one ends. `update statistics t\nselect 1` expects `30062(K:UPDATE
  // K:STATISTICS I:t -)`: the last `-` shows that `select` was not taken for the optional name
  // that `i1` fills in the row before it. In the same way `done: return` expects just
  // `30039(2062(I:done X::))`, because a label counts as a statement of its own and the `return`
  // after it belongs to the next one. Dropping the second statement from such a row would leave
  // that boundary untested.
  const char* text;
  // Expected dump: a label number, then its children in parentheses. Leaves carry a kind: `K:` for
  // a keyword, in upper case though the SQL is lower case, `I:` for a name or variable, `C:` for a
  // constant with its quotes kept, `X:` for punctuation. An `L` after the number marks a list
  // whose first item stands bare, while later items are wrapped with their comma in a `3` node. So
  // `@a int, @b char(10)` gives `30023L(2157(I:@a I:int) 3(X:, 2157(I:@b 9002(I:char X:( C:10
  // X:)))))`. Some comma runs stay flat instead, as in `9004(K:STATISTICS I:io X:, I:time)`.
  const char* tree;
};

// Empty because the cases need no setup: GoogleTest builds a fresh fixture object for each run and
// `GetParam()` hands it the current row. The class name is the link between the test body and the
// table, so `TEST_P` and `INSTANTIATE_TEST_SUITE_P` must both use it; a body with no instantiation
// would run for no rows at all. The anonymous namespace keeps the types from clashing with other
// sources at link time, but GoogleTest still registers suites by name, so a different fixture
// called `StatementTest` in the same test binary would conflict.
class StatementTest : public ::testing::TestWithParam<GoldenCase> {};

// Runs once per row, so a wrong tree fails its own named test and the other rows still report.
// When adding rows, note that a label depends on where a construct stands as well as on what it
// is. A select that is a statement is `30044`, but as an insert source, union operand, subquery,
// cursor or view body it is `2240`. A union is `30055` as a statement and `2110` inside an insert
// or as the left side of another union. `return` is `2112` without a value and `2113` with one.
// Copying a subtree between contexts can therefore give a wrong expectation.
TEST_P(StatementTest, TreeMatchesTheLabelTable) {
  // The match is on the exact text, so each `-` for an empty slot counts. A select has eleven
  // children: the keyword, a slot that is empty in these rows, the select list, then INTO, FROM,
  // WHERE, GROUP BY, HAVING, ORDER BY, COMPUTE and FOR. `select @a = 1` therefore ends in eight
  // dashes. Not every omitted part leaves a dash: `db..t` is `9001(I:db X:. X:. I:t)`, with
  // nothing between the dots. `EXPECT_EQ` compares two `const char*` values by address, so
  // comparing contents relies on `FirstStatement` returning a string object.
  EXPECT_EQ(FirstStatement(2, GetParam().text), GetParam().tree);
}

// Registers the rows under names such as
// `Statements/StatementTest.TreeMatchesTheLabelTable/case0`. The number is the row's zero-based
// position, since SQL text has characters that test names may not contain; a row inserted in the
// middle renames those after it, which matters to test filters, while one added at the end does
// not. Long trees are split into adjacent literals that are joined with nothing between them, so
// the space at a split must stay inside one piece. Grouping is pinned too: in the three-way union
// the first two selects nest in `2110`, and the ORDER BY sits in the last select.
INSTANTIATE_TEST_SUITE_P(
    Statements, StatementTest,
    ::testing::Values(
        GoldenCase{"declare @a int, @b char(10)",
                   "2030(K:DECLARE 30023L(2157(I:@a I:int) 3(X:, 2157(I:@b 9002(I:char X:( C:10 X:))))))"},
        GoldenCase{"set nocount on", "30061(K:SET I:nocount K:ON)"},
        GoldenCase{"set rowcount @n", "30061(K:SET K:ROWCOUNT I:@n)"},
        GoldenCase{"set statistics io, time on", "30061(K:SET 9004(K:STATISTICS I:io X:, I:time) K:ON)"},
        GoldenCase{"set parseonly, noexec off", "30061(K:SET 9004(I:parseonly X:, I:noexec) K:OFF)"},
        GoldenCase{"set dateformat dmy", "30061(K:SET I:dateformat I:dmy)"},
        GoldenCase{"declare @d double precision",
                   "2030(K:DECLARE 30023L(2157(I:@d 9002(I:double I:precision))))"},
        GoldenCase{"select @a = 1", "30044(K:SELECT - 9022L(2126(I:@a X:= C:1)) - - - - - - - -)"},
        GoldenCase{"select 'Total' = sum(x), n = count(*) from t",
                   "30044(K:SELECT - 9022L(2229(C:'Total' X:= 2107(K:SUM X:( - I:x X:))) 3(X:, 2229(I:n X:= "
                   "2107(K:COUNT X:( - X:* X:))))) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) - - - - - "
                   "-)"},
        GoldenCase{"select a, t.b from db..t holdlock where a = 1",
                   "30044(K:SELECT - 9022L(I:a 3(X:, 9001(I:t X:. I:b))) - 2143(K:FROM "
                   "9023L(2144(9102(9001(I:db X:. X:. I:t)) - - - - K:HOLDLOCK))) 2163(K:WHERE 9110(I:a "
                   "X:= C:1)) - - - - -)"},
        GoldenCase{"select * into #t from inserted i",
                   "30044(K:SELECT - 9022L(2105(X:*)) 2085(K:INTO I:#t) 2143(K:FROM "
                   "9023L(2144(9102(I:inserted) I:i - - - -))) - - - - - -)"},
        GoldenCase{
            "select count(*) from t group by a having count(*) > 1 order by a desc",
            "30044(K:SELECT - 9022L(2107(K:COUNT X:( - X:* X:))) - 2143(K:FROM 9023L(2144(9102(I:t) - "
            "- - - -))) - 2073(K:GROUP K:BY 9020L(I:a)) 2075(K:HAVING 9110(2107(K:COUNT X:( - X:* X:)) "
            "X:> C:1)) 2109(K:ORDER K:BY 9020L(2106(I:a K:DESC))) - -)"},
        GoldenCase{"insert into t (a, b) values (1, 'x')",
                   "30043(2081(K:INSERT K:INTO 9101(I:t) 9012(X:( 9007L(I:a 3(X:, I:b)) X:)) K:VALUES "
                   "9012(X:( 9008L(C:1 3(X:, C:'x')) X:))))"},
        GoldenCase{"insert t select a from s",
                   "30043(2080(K:INSERT 9101(I:t) - 2240(K:SELECT - 9022L(I:a) - 2143(K:FROM "
                   "9023L(2144(9102(I:s) - - - - -))) - - - - - -)))"},
        GoldenCase{"update t set qty = qty + 1 where id = @id",
                   "30066(2153(K:UPDATE 9103(I:t) K:SET 9024L(2154(I:qty X:= 9010(I:qty X:+ C:1))) - "
                   "2163(K:WHERE 9110(I:id X:= I:@id))))"},
        GoldenCase{"delete from t where a <> 2",
                   "30025(2032(K:DELETE K:FROM 9104(I:t) - 2163(K:WHERE 9110(I:a 9119(X:< X:>) C:2))))"},
        GoldenCase{"delete t", "30025(2031(K:DELETE 9104(I:t) - -))"},
        GoldenCase{"if @a = 1 print 'one' else return 2",
                   "2078(K:IF 9110(I:@a X:= C:1) 2200(30047(K:PRINT 9020L(C:'one'))) K:ELSE "
                   "2200(2113(K:RETURN C:2)))"},
        GoldenCase{"while @i < 10 begin select @i = @i + 1 break end",
                   "2164(K:WHILE 9110(I:@i X:< C:10) 2200(2010(2011(K:BEGIN) 2202(2200(30044(K:SELECT - "
                   "9022L(2126(I:@i X:= 9010(I:@i X:+ C:1))) - - - - - - - -)) 2200(2013(K:BREAK))) "
                   "2012(K:END))))"},
        GoldenCase{"goto done", "2061(K:GOTO I:done)"}, GoldenCase{"done: return", "30039(2062(I:done X::))"},
        GoldenCase{"return", "2112(K:RETURN)"},
        GoldenCase{"exec proc1 1, @b = @x output, @c = default with recompile",
                   "30038(K:EXEC 2101(I:proc1 9021L(2047(C:1) 3(X:, 2051(I:@b X:= I:@x K:OUTPUT)) "
                   "3(X:, 4027(I:@c X:= K:DEFAULT))) 2165(K:WITH I:recompile)))"},
        GoldenCase{"execute @r = db.dbo.p;2 @v out",
                   "30038(- 2046(K:EXECUTE I:@r X:= 2102(9001(I:db X:. I:dbo X:. I:p) X:; C:2 "
                   "9021L(2049(I:@v I:out)) -)))"},
        GoldenCase{"exec @name", "30038(K:EXEC 2103(I:@name - -))"},
        GoldenCase{"sp_who", "2087(2088(2101(I:sp_who - -)))"},
        GoldenCase{"p;2 @a", "2087(2088(2102(I:p X:; C:2 9021L(2047(I:@a)) -)))"},
        GoldenCase{"raiserror 20001 'bad %1!', @a", "30048(K:RAISERROR C:20001 C:'bad %1!' 3(X:, I:@a))"},
        GoldenCase{"begin tran", "30008(K:BEGIN K:TRAN -)"},
        GoldenCase{"commit transaction t1", "30010(K:COMMIT K:TRANSACTION I:t1)"},
        GoldenCase{"rollback tran", "30053(4063(K:ROLLBACK K:TRAN))"},
        GoldenCase{"rollback tran sp1", "30059(4064(K:ROLLBACK K:TRAN I:sp1))"},
        GoldenCase{"rollback trigger", "30059(2242(K:ROLLBACK K:TRIGGER))"},
        GoldenCase{"create table #t (a int not null, b varchar(20) null)",
                   "30004(4017(K:CREATE K:TABLE I:#t 9012(X:( 9006L(9025(I:a I:int K:NOT K:NULL) "
                   "3(X:, 9025(I:b 9002(I:varchar X:( C:20 X:)) K:NULL))) X:))))"},
        GoldenCase{"drop table a.b, c..d",
                   "30032(2040(K:DROP K:TABLE 9026L(9001(I:a X:. I:b) 3(X:, 9001(I:c X:. X:. I:d)))))"},
        GoldenCase{"truncate table t", "30060(K:TRUNCATE K:TABLE I:t)"},
        GoldenCase{"declare c cursor for select a from t for read only",
                   "30024(4020(K:DECLARE 9105(I:c) K:CURSOR K:FOR 2240(K:SELECT - 9022L(I:a) - 2143(K:FROM "
                   "9023L(2144(9102(I:t) - - - - -))) - - - - - -) 4044(K:FOR K:READ K:ONLY)))"},
        GoldenCase{"open c", "30050(4043(K:OPEN 9105(I:c)))"},
        GoldenCase{"fetch c into @a, @b",
                   "30026(K:FETCH 9105(I:c) 2085(K:INTO 2118L(4031(I:@a) 3(X:, 4031(I:@b)))))"},
        GoldenCase{"close c", "30009(4006(K:CLOSE 9105(I:c)))"},
        GoldenCase{"deallocate cursor c", "30022(4019(K:DEALLOCATE K:CURSOR 9105(I:c)))"},
        GoldenCase{"if update(qty) return", "2077(K:IF 2146(K:UPDATE X:( I:qty X:)) 2200(2112(K:RETURN)))"},
        GoldenCase{"select a from t where a between 1 and @b and c not like 'x%' escape '!'",
                   "30044(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) 2163(K:WHERE "
                   "9014(9111(I:a - K:BETWEEN C:1 K:AND I:@b) K:AND 9113(I:c K:NOT K:LIKE C:'x%' K:ESCAPE "
                   "C:'!'))) - - - - -)"},
        GoldenCase{"select a from t where b in (select c from u) or not exists (select 1)",
                   "30044(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) 2163(K:WHERE "
                   "9014(9112(I:b - K:IN 9120(X:( 2240(K:SELECT - 9022L(I:c) - 2143(K:FROM "
                   "9023L(2144(9102(I:u) - - - - -))) - - - - - -) X:))) K:OR 9015(K:NOT 9017(K:EXISTS "
                   "9120(X:( 2240(K:SELECT - 9022L(C:1) - - - - - - - -) X:)))))) - - - - -)"},
        GoldenCase{"select convert(char(10), getdate(), 101), -@a * (2 + 3)",
                   "30044(K:SELECT - 9022L(9013(K:CONVERT X:( 9020L(9013(I:char X:( 9020L(C:10) X:)) 3(X:, "
                   "9013(I:getdate X:( - X:))) 3(X:, C:101)) X:)) 3(X:, 9010(9011(X:- I:@a) X:* 9012(X:( "
                   "9010(C:2 X:+ C:3) X:))))) - - - - - - - -)"},
        GoldenCase{"select a from t union all select b from u",
                   "30055(2240(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) - - - - "
                   "- -) K:UNION K:ALL 2240(K:SELECT - 9022L(I:b) - 2143(K:FROM 9023L(2144(9102(I:u) - - - - "
                   "-))) - - - - - -))"},
        GoldenCase{
            "select a from t union select b from u union all select c from w order by 1",
            "30055(2110(2240(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) - - - - - "
            "-) K:UNION - 2240(K:SELECT - 9022L(I:b) - 2143(K:FROM 9023L(2144(9102(I:u) - - - - -))) - - - - "
            "- -)) K:UNION K:ALL 2240(K:SELECT - 9022L(I:c) - 2143(K:FROM 9023L(2144(9102(I:w) - - - - -))) "
            "- "
            "- - 2109(K:ORDER K:BY 9020L(2106(C:1 -))) - -))"},
        GoldenCase{"insert t select a from s union select b from u",
                   "30043(2080(K:INSERT 9101(I:t) - 2110(2240(K:SELECT - 9022L(I:a) - 2143(K:FROM "
                   "9023L(2144(9102(I:s) - - - - -))) - - - - - -) K:UNION - 2240(K:SELECT - 9022L(I:b) - "
                   "2143(K:FROM 9023L(2144(9102(I:u) - - - - -))) - - - - - -))))"},
        GoldenCase{"select a from t order by a compute sum(a) by a",
                   "30044(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) - - - "
                   "2109(K:ORDER K:BY 9020L(2106(I:a -))) 2111(K:COMPUTE 9020L(2107(K:SUM X:( - I:a X:))) "
                   "9020(K:BY 9020L(I:a))) -)"},
        GoldenCase{"select a from t for browse",
                   "30044(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) - - - - - "
                   "2114(K:FOR K:BROWSE))"},
        GoldenCase{"reconfigure with override", "30051(K:RECONFIGURE 2207(K:WITH I:override))"},
        GoldenCase{"disk reinit name = 'd1', vdevno = 3",
                   "30028(K:DISK I:reinit 9024L(2154(I:name X:= C:'d1') 3(X:, 2154(I:vdevno X:= C:3))))"},
        GoldenCase{
            "readtext t.c @p 0 10 holdlock using chars",
            "30049(K:READTEXT 2243(9001(I:t X:. I:c) I:@p C:0 C:10) K:HOLDLOCK 2156(K:USING I:chars))"},
        GoldenCase{"writetext t.c @p 'new text'", "30067(K:WRITETEXT 9001(I:t X:. I:c) I:@p - C:'new text')"},
        GoldenCase{"writetext titles.notes @ptr with log @data",
                   "30067(K:WRITETEXT 9001(I:titles X:. I:notes) I:@ptr 2207(K:WITH I:log) I:@data)"},
        GoldenCase{"updatetext t.c @p 0 null 'more'",
                   "30063(K:UPDATETEXT 9001(I:t X:. I:c) I:@p C:0 K:NULL - C:'more')"},
        GoldenCase{"updatetext t.c @p null 5 with log\nreturn",
                   "30063(K:UPDATETEXT 9001(I:t X:. I:c) I:@p K:NULL C:5 2207(K:WITH I:log) -)"},
        GoldenCase{"updatetext t.c @p 0 0 s.c2 @q",
                   "30063(K:UPDATETEXT 9001(I:t X:. I:c) I:@p C:0 C:0 - 2208(9001(I:s X:. I:c2) I:@q))"},
        GoldenCase{"alter table t add c int null, d char(5) null",
                   "30003(K:ALTER K:TABLE I:t - 2209(K:ADD 9006L(9025(I:c I:int K:NULL) "
                   "3(X:, 9025(I:d 9002(I:char X:( C:5 X:)) K:NULL)))))"},
        GoldenCase{"alter table t add constraint pk primary key clustered (a, b)",
                   "30003(K:ALTER K:TABLE I:t - 2209(K:ADD 9006L(2212(K:CONSTRAINT I:pk K:PRIMARY K:KEY "
                   "K:CLUSTERED X:( I:a X:, I:b X:)))))"},
        GoldenCase{"alter table t drop constraint pk",
                   "30003(K:ALTER K:TABLE I:t - 2210(K:DROP K:CONSTRAINT 9026L(I:pk)))"},
        GoldenCase{"alter table t replace c default 0",
                   "30003(K:ALTER K:TABLE I:t - 2211(I:replace I:c K:DEFAULT C:0))"},
        GoldenCase{"create table t (a int default 0 check (a > 0), constraint pk primary key (a), "
                   "b int references u(b))",
                   "30004(4017(K:CREATE K:TABLE I:t 9012(X:( 9006L(9025(I:a I:int K:DEFAULT C:0 K:CHECK "
                   "X:( I:a X:> C:0 X:)) 3(X:, 2212(K:CONSTRAINT I:pk K:PRIMARY K:KEY X:( I:a X:))) "
                   "3(X:, 9025(I:b I:int K:REFERENCES I:u X:( I:b X:)))) X:))))"},
        GoldenCase{
            "grant select, update (a, b) on t to public, joe",
            "30027(K:GRANT 2214L(2217(K:SELECT) 3(X:, 2217(K:UPDATE 9012(X:( 9007L(I:a 3(X:, I:b)) X:))))) "
            "2215(K:ON I:t -) K:TO 9026L(K:PUBLIC 3(X:, I:joe)) -)"},
        GoldenCase{"grant all on t to joe with grant option",
                   "30027(K:GRANT 2214L(2217(K:ALL)) 2215(K:ON I:t -) K:TO 9026L(I:joe) "
                   "2216(K:WITH K:GRANT K:OPTION))"},
        GoldenCase{"grant create table, create procedure to joe",
                   "30027(K:GRANT 2214L(2217(K:CREATE K:TABLE) 3(X:, 2217(K:CREATE K:PROCEDURE))) - K:TO "
                   "9026L(I:joe) -)"},
        GoldenCase{"revoke grant option for select on t (a) from joe cascade",
                   "30052(K:REVOKE 2218(K:GRANT K:OPTION K:FOR) 2214L(2217(K:SELECT)) "
                   "2215(K:ON I:t 9012(X:( 9007L(I:a) X:))) K:FROM 9026L(I:joe) K:CASCADE)"},
        GoldenCase{"revoke execute on p from public",
                   "30052(K:REVOKE - 2214L(2217(K:EXECUTE)) 2215(K:ON I:p -) K:FROM 9026L(K:PUBLIC) -)"},
        GoldenCase{"create view v (a, b) as select x, y from t with check option",
                   "30017(4018(K:CREATE K:VIEW I:v 9012(X:( 9007L(I:a 3(X:, I:b)) X:)) K:AS 2240(K:SELECT - "
                   "9022L(I:x 3(X:, I:y)) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) - - - - - -) "
                   "2219(K:WITH K:CHECK K:OPTION)))"},
        GoldenCase{
            "create unique clustered index i1 on db..t (a, b) with fillfactor = 50, ignore_dup_key on seg1",
            "30014(2220(K:CREATE 2221(K:UNIQUE K:CLUSTERED) K:INDEX I:i1 K:ON 9001(I:db X:. X:. I:t) "
            "9012(X:( 9007L(I:a 3(X:, I:b)) X:)) 2222(K:WITH 9024L(2154(K:FILLFACTOR X:= C:50) "
            "3(X:, I:ignore_dup_key))) 2223(K:ON I:seg1)))"},
        GoldenCase{"create index i on t (a)",
                   "30014(2220(K:CREATE - K:INDEX I:i K:ON I:t 9012(X:( 9007L(I:a) X:)) - -))"},
        GoldenCase{"create rule r as @v > 0 and @v < 10",
                   "30016(K:CREATE K:RULE I:r K:AS 9014(9110(I:@v X:> C:0) K:AND 9110(I:@v X:< C:10)))"},
        GoldenCase{"create default d as 0", "30013(K:CREATE K:DEFAULT I:d K:AS C:0)"},
        GoldenCase{"create database db", "30012(K:CREATE K:DATABASE I:db - - - -)"},
        GoldenCase{
            "create database db on dev1 = 10, default log on logdev = 5 with override for load",
            "30012(K:CREATE K:DATABASE I:db 2260(K:ON 9024L(2154(I:dev1 X:= C:10) 3(X:, K:DEFAULT))) "
            "2261(I:log K:ON 9024L(2154(I:logdev X:= C:5))) 2207(K:WITH I:override) 2262(K:FOR K:LOAD))"},
        GoldenCase{"alter database db on dev2 = 4\nselect 1",
                   "30070(K:ALTER K:DATABASE I:db 2260(K:ON 9024L(2154(I:dev2 X:= C:4))) - - -)"},
        GoldenCase{"alter database db", "30070(K:ALTER K:DATABASE I:db - - - -)"},
        GoldenCase{
            "create schema authorization dbo create view v as select a from t grant select on v to joe "
            "revoke update on v from public",
            "30018(K:CREATE K:SCHEMA K:AUTHORIZATION I:dbo 2268(4018(K:CREATE K:VIEW I:v - K:AS "
            "2240(K:SELECT - 9022L(I:a) - 2143(K:FROM 9023L(2144(9102(I:t) - - - - -))) - - - - - -) -) "
            "2266(K:GRANT 2214L(2217(K:SELECT)) 2215(K:ON I:v -) K:TO 9026L(I:joe) -) "
            "2267(K:REVOKE - 2214L(2217(K:UPDATE)) 2215(K:ON I:v -) K:FROM 9026L(K:PUBLIC) -)))"},
        GoldenCase{
            "create nonclustered index i on t (a desc, b asc, c) with max_rows_per_page = 10, ignore_dup_key",
            "30014(2220(K:CREATE 2221(K:NONCLUSTERED) K:INDEX I:i K:ON I:t 9012(X:( 9007L(2265(I:a K:DESC) "
            "3(X:, 2265(I:b K:ASC)) 3(X:, I:c)) X:)) 2222(K:WITH 9024L(2154(I:max_rows_per_page X:= C:10) "
            "3(X:, I:ignore_dup_key))) -))"},
        GoldenCase{"dump database db to dev1 with init",
                   "30021(K:DUMP K:DATABASE I:db 2224(K:TO I:dev1) 2225(K:WITH I:init))"},
        GoldenCase{"dump tran db with truncate_only\ndone:",
                   "30021(K:DUMP K:TRAN I:db - 2225(K:WITH I:truncate_only))"},
        GoldenCase{
            "dump database db to 'a' at srv1 density = 6250, stripe on 'b'",
            "30021(K:DUMP K:DATABASE I:db 2224(K:TO C:'a' I:at I:srv1 I:density X:= C:6250 X:, I:stripe "
            "K:ON C:'b') -)"},
        GoldenCase{"load tran @db from dev1 with nounload",
                   "30046(K:LOAD K:TRAN I:@db 2224(K:FROM I:dev1) 2225(K:WITH I:nounload))"},
        GoldenCase{"setuser", "30057(K:SETUSER - -)"},
        GoldenCase{"setuser 'joe'", "30057(K:SETUSER C:'joe' -)"},
        GoldenCase{"update statistics db..t i1", "30062(K:UPDATE K:STATISTICS 9001(I:db X:. X:. I:t) I:i1)"},
        GoldenCase{"update statistics t\nselect 1", "30062(K:UPDATE K:STATISTICS I:t -)"}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
