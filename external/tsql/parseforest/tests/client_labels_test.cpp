// What the clients of the trees rely on: the debugger numbers every node of
// its instruction labels and climbs, searches and reads sons of statements;
// the verifier searches labels and reads given sons and leaves. Each case
// finds a label under a statement and checks the son or leaf a client takes.
#include <parsecore/labels.h>
#include <tsql/testing/parse_fixture.h>

#include <set>
#include <sstream>

using testing_parse::Dump;
using testing_parse::Parsed;

namespace {

// The debugger's instruction labels.
const std::set<uint32_t> kInstructionLabels{
    2011,  2012,  2013,  2015,  2030,  2061,  2077,  2078,  2087,  2112,  2113,  2164,  30038, 30003, 30004,
    30005, 30008, 30009, 30010, 30012, 30013, 30014, 30016, 30017, 30018, 30020, 30021, 30022, 30024, 30025,
    30026, 30027, 30028, 30029, 30030, 30031, 30032, 30033, 30034, 30035, 30036, 30037, 30039, 30041, 30043,
    30044, 30046, 30047, 30048, 30049, 30050, 30051, 30052, 30053, 30054, 30055, 30057, 30058, 30059, 30060,
    30061, 30062, 30063, 30064, 30065, 30066, 30067, 30068, 30069, 30070, 30072};

bool IsNode(const TSQL_ELT* e) { return e != nullptr && (e->kind == TSQL_NODE || e->kind == TSQL_LIST); }

TSQL_ELT* Son(const TSQL_ELT* e, int32_t i) {
  return IsNode(e) && i < e->u.node.sonCount ? e->u.node.sons[i] : nullptr;
}

// The element reached from `e` by son indexes such as "0.2"; "" is `e`.
TSQL_ELT* AtPath(TSQL_ELT* e, const std::string& path) {
  std::istringstream in(path);
  std::string index;
  while (e != nullptr && std::getline(in, index, '.')) e = Son(e, std::stoi(index));
  return e;
}

TSQL_ELT* FirstStatementNode(const Parsed& parsed) {
  TSQL_ELT* root = parsed.info.TreeRoot;
  if (root->value.label == 30015 || root->value.label == 30019) return root;
  return Son(Son(root, 0), 0);
}

TSQL_ELT* FindUnder(TSQL_ELT* element, uint32_t label) {
  return TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, label, 0, nullptr, element);
}

// The nearest instruction node strictly above an element, or null.
const TSQL_ELT* EnclosingInstruction(const TSQL_ELT* element) {
  const TSQL_ELT* up = element->parent;
  while (up != nullptr && kInstructionLabels.count(up->value.label) == 0) up = up->parent;
  return up;
}

bool EnclosesStatements(const TSQL_ELT* e) {
  return e == nullptr || e->value.label == 2077 || e->value.label == 2078 || e->value.label == 2164;
}

// Every statement is one instruction: each holder holds an instruction
// node or a block, and every instruction node is a holder's (BEGIN and END:
// their block's). So the instruction of a leaf (the nearest instruction
// node above it) is a whole statement, numbered once, inside at most the
// IF and WHILE statements around it.
TEST(InstructionTest, ThePublicListHoldsTheDebuggersInstructionLabels) {
  std::set<uint32_t> published(std::begin(parsecore::label::kInstructionLabels),
                               std::end(parsecore::label::kInstructionLabels));
  EXPECT_EQ(published, kInstructionLabels);
}

TEST(InstructionTest, EveryStatementIsExactlyOneInstruction) {
  struct {
    int32_t version;
    const char* text;
  } cases[] = {
      {2,
       "create view v as select a from t union select b from u\n"
       "if exists (select 1 from t where a in (select b from u)) select * into #x from t\n"
       "else insert into t (a) select a from s union select b from v\n"
       "declare c cursor for select a from t union select b from u for read only\n"
       "select a from t union all select b from u union select c from w\n"
       "while (select count(*) from t) > 0 delete t where a = (select max(a) from t)\n"
       "update t set a = (select 1) where exists (select 1 from u)\n"
       "begin select @a = (select 1) end\n"
       "fetch c into @a, @b\n"
       "rollback\nrollback trigger\nrollback tran s1\nrollback trigger with raiserror 20001 'x'\n"},
      {5,
       "insert t exec p 1\ninsert into t (a) exec ('select 1')\ninsert t exec @r = p\n"
       "fetch next from c into @a\ndeclare c2 cursor for select a from t for update\n"
       "declare c3 insensitive scroll cursor for select a from t (nolock) join u on t.a = u.a group by a "
       "with cube\n"
       "select a from t where exists (select 1 from (u cross join v) left join w on w.a = u.a)\n"},
      {1, "create proc p as\nif @a = 1 select a from t where b = (select 1)\nelse return\n"},
      {2,  // one statement of every kind
       "begin tran t1 save tran s1 commit tran print 'x' raiserror 20001 'm' waitfor delay '0:01'\n"
       "kill 12 checkpoint use db dbcc checkdb(db) set nocount on truncate table t\n"
       "update statistics t reconfigure with override disk reinit name = 'd'\n"
       "readtext t.c @p 0 0 writetext t.c @p 'x' updatetext t.c @p 0 null 'y'\n"
       "create table t (a int) create index i on t (a)\n"
       "alter table t add b int null grant select on t to public revoke select on t from public\n"
       "dump database db to dev load database db from dev setuser 'joe'\n"
       "drop table t drop view v drop index t.i drop procedure p drop trigger tr drop rule r\n"
       "drop default d drop database db declare c cursor for select 1 open c fetch c close c\n"
       "deallocate cursor c shutdown l1: goto l1\n"},
      {4,
       "create schema authorization dbo create table t (a int) create view v as select a from t\n"
       "grant select on v to public revoke update on v from joe\nselect 1\n"},
  };
  for (const auto& c : cases) {
    Parsed parsed(c.version, c.text);
    ASSERT_EQ(parsed.ok, 1) << c.text << "\nerror at " << parsed.info.ParseErrorPos1 << ":"
                            << parsed.info.ParseErrorPos2;
    for (TSQL_ELT* node = parsed.info.TreeList; node != nullptr; node = node->next) {
      if (node->value.label == 2200) {
        uint32_t held = Son(node, 0)->value.label;
        EXPECT_TRUE(held == 2010 || kInstructionLabels.count(held) == 1) << Dump(node);
      }
      if (kInstructionLabels.count(node->value.label) == 1) {
        uint32_t around = node->parent->value.label;  // a holder, or the block of BEGIN and END
        EXPECT_TRUE(around == 2200 || around == 2010) << "nested instruction " << Dump(node);
      }
    }
    for (TSQL_ELT* leaf = parsed.info.LeafList; leaf != nullptr && leaf->kind != TSQL_END;
         leaf = leaf->next) {
      const TSQL_ELT* instruction = EnclosingInstruction(leaf);
      if (instruction == nullptr) {  // only the header of the object is outside every statement
        EXPECT_EQ(TreeWalkDLL_ClimbUpToLabeledElt(leaf, 2202), nullptr) << Dump(leaf);
        continue;
      }
      EXPECT_TRUE(EnclosesStatements(EnclosingInstruction(instruction))) << Dump(leaf);
    }
  }
}

// A client finds `label` at or under the first statement and takes the
// element at `path` below it.
struct SonCase {
  int32_t version;
  const char* text;
  uint32_t label;
  const char* path;
  const char* element;
};

class SonTest : public ::testing::TestWithParam<SonCase> {};

std::string CaseName(const ::testing::TestParamInfo<SonCase>& info) {
  return "case" + std::to_string(info.index);
}

TEST_P(SonTest, TheSonAClientTakes) {
  const SonCase& c = GetParam();
  Parsed parsed(c.version, c.text);
  ASSERT_EQ(parsed.ok, 1) << c.text;
  TSQL_ELT* found = FindUnder(FirstStatementNode(parsed), c.label);
  ASSERT_NE(found, nullptr) << c.label << " in " << c.text;
  EXPECT_EQ(Dump(AtPath(found, c.path)), c.element) << c.label << " " << c.path << " in " << c.text;
}

// The debugger: tables and procedures of the step into, the return-status
// variable, the call written without EXEC (under 2088 or 2089, so that EXEC
// is put before it), the EXECUTE clause it cannot reproduce, cursor names,
// #tables, conditions and bodies of IF and WHILE.
INSTANTIATE_TEST_SUITE_P(
    Debugger, SonTest,
    ::testing::Values(
        SonCase{2, "insert t values (1)", 2079, "1", "9101(I:t)"},
        SonCase{2, "insert t (a) select a from s", 2080, "1", "9101(I:t)"},
        SonCase{2, "insert into db..t values (1)", 2081, "2", "9101(9001(I:db X:. X:. I:t))"},
        SonCase{2, "insert into t select a from s", 2082, "2", "9101(I:t)"},
        SonCase{3, "insert t default values", 4545, "1", "9101(I:t)"},
        SonCase{5, "insert into t default values", 4546, "2", "9101(I:t)"},
        SonCase{5, "insert t exec p", 5514, "1", "9101(I:t)"},
        SonCase{5, "insert into o.t exec p", 5515, "2", "9101(9001(I:o X:. I:t))"},
        SonCase{5, "insert t exec ('select 1')", 5514, "3.1", "4523(K:EXEC X:( C:'select 1' X:))"},
        SonCase{5, "insert into t exec ('a' + @b)", 4524, "2", "9010(C:'a' X:+ I:@b)"},
        SonCase{2, "delete o.t where a = 1", 2031, "1", "9104(9001(I:o X:. I:t))"},
        SonCase{2, "delete from t", 2032, "2", "9104(I:t)"},
        SonCase{2, "update t set a = 1", 2153, "1", "9103(I:t)"},
        SonCase{2, "exec srv.db.o.p 1", 2101, "0", "9001(I:srv X:. I:db X:. I:o X:. I:p)"},
        SonCase{2, "exec p;2 1", 2102, "0", "I:p"}, SonCase{2, "exec p;2 1", 2102, "2", "C:2"},
        SonCase{2, "exec @proc", 2103, "0", "I:@proc"}, SonCase{2, "exec @proc;3", 2104, "0", "I:@proc"},
        SonCase{2, "exec @r = p 1", 2046, "1", "I:@r"}, SonCase{2, "exec @r = @proc", 2056, "1", "I:@r"},
        SonCase{2, "@r = p 1", 2089, "0", "I:@r"},
        SonCase{2, "p;2 1", 2088, "0", "2102(I:p X:; C:2 9021L(2047(C:1)) -)"},
        SonCase{2, "exec p with recompile", 2165, "1", "I:recompile"},
        SonCase{4, "rollback trigger with raiserror 20001 'x'", 2242, "3", "2248(K:RAISERROR C:20001 C:'x')"},
        SonCase{5, "select a from t join u on t.a = u.a", 2250, "3.0", "9102(I:u)"},
        SonCase{5, "update t set a = 1 from t (updlock) where a = 2", 5525, "0", "9102(I:t)"},
        SonCase{2, "declare c cursor for select a from t where b = @x", 9105, "", "9105(I:c)"},
        SonCase{2, "open c", 9105, "", "9105(I:c)"}, SonCase{3, "close c", 9105, "", "9105(I:c)"},
        SonCase{2, "deallocate cursor c", 9105, "", "9105(I:c)"},
        SonCase{5, "update t set a = 1 where current of c", 9105, "", "9105(I:c)"},
        SonCase{1, "create table #t (a int)", 2023, "2", "I:#t"},
        SonCase{2, "create table #t (a int)", 4017, "2", "I:#t"},
        SonCase{3, "create table #t (a int)", 4511, "2", "I:#t"},
        SonCase{2, "drop table #t, #u", 2040, "2", "9026L(I:#t 3(X:, I:#u))"},
        SonCase{2, "select a into #t from s", 2085, "1", "I:#t"},
        SonCase{2, "select a into #u from t union select b from s", 2085, "1", "I:#u"},
        SonCase{2, "fetch c into @a", 2085, "1", "2118L(4031(I:@a))"},
        SonCase{2, "if @a = 1 return", 2077, "1", "9110(I:@a X:= C:1)"},
        SonCase{2, "if @a = 1 return", 2077, "2", "2200(2112(K:RETURN))"},
        SonCase{2, "if @a = 1 return else break", 2078, "4", "2200(2013(K:BREAK))"},
        SonCase{2, "while @a < 2 continue", 2164, "2", "2200(2015(K:CONTINUE))"},
        SonCase{2, "goto done", 2061, "1", "I:done"},
        SonCase{2, "return @a + 1", 2113, "1", "9010(I:@a X:+ C:1)"},
        SonCase{2, "if update(qty) return", 2146, "2", "I:qty"},
        SonCase{2, "rollback", 4063, "", "4063(K:ROLLBACK -)"},
        SonCase{2, "rollback work", 4063, "", "4063(K:ROLLBACK K:WORK)"},
        SonCase{4, "rollback transaction", 4063, "", "4063(K:ROLLBACK K:TRANSACTION)"},
        SonCase{2, "rollback tran s1", 4064, "", "4064(K:ROLLBACK K:TRAN I:s1)"}),
    CaseName);

// The verifier: select lists, INTO, GROUP BY and HAVING of selects, the
// lock of a FROM item and of READTEXT, ORDER BY items and aggregates, the
// group number of an EXECUTE, and the names its inventory of objects takes.
INSTANTIATE_TEST_SUITE_P(
    Verifier, SonTest,
    ::testing::Values(
        SonCase{2, "select * into #t from s", 30044, "2", "9022L(2105(X:*))"},
        SonCase{2, "select * into #t from s", 30044, "3", "2085(K:INTO I:#t)"},
        SonCase{2, "select a from t group by a having a > 1", 30044, "6", "2073(K:GROUP K:BY 9020L(I:a))"},
        SonCase{2, "select a from t group by all a having a > 1", 30044, "6",
                "2074(K:GROUP K:BY K:ALL 9020L(I:a))"},
        SonCase{2, "select a from t group by a having a > 1", 30044, "7", "2075(K:HAVING 9110(I:a X:> C:1))"},
        SonCase{2, "insert t select * from s", 2240, "2", "9022L(2105(X:*))"},
        SonCase{2, "if exists (select t.* from t) return", 2240, "2", "9022L(2105(I:t X:. X:*))"},
        SonCase{2, "select a into #u from t union select b from s", 2240, "3", "2085(K:INTO I:#u)"},
        SonCase{2, "rollback trigger", 2242, "", "2242(K:ROLLBACK K:TRIGGER)"},
        SonCase{2, "select a from t holdlock", 2144, "5", "K:HOLDLOCK"},
        SonCase{2, "readtext t.c @p 0 10 holdlock", 30049, "2", "K:HOLDLOCK"},
        SonCase{3, "select a from t (index i1) holdlock", 5525, "5", "K:HOLDLOCK"},
        SonCase{2, "select a from t order by a", 2106, "1", "-"},
        SonCase{2, "select count(distinct a) from t", 2107, "2", "K:DISTINCT"},
        SonCase{2, "exec p;2 1", 2102, "1", "X:;"},
        SonCase{2, "exec p 1, @a = 2", 2101, "1", "9021L(2047(C:1) 3(X:, 2050(I:@a X:= C:2)))"},
        SonCase{2, "exec p;2 @typename = 'T'", 2102, "3", "9021L(2050(I:@typename X:= C:'T'))"},
        SonCase{2, "exec sp_addtype @typename = zip", 2050, "2", "I:zip"},
        SonCase{2, "create proc o.p as return", 30015, "0.2", "9001(I:o X:. I:p)"},
        SonCase{2, "create trigger tr on t for insert as return", 30019, "0.2", "I:tr"},
        SonCase{2, "drop procedure p, q", 30030, "0.2", "9026L(I:p 3(X:, I:q))"},
        SonCase{2, "drop trigger tr", 30033, "0.2", "9026L(I:tr)"},
        SonCase{2, "create table t (a int)", 30004, "0.2", "I:t"},
        SonCase{2, "drop table t", 30032, "0.2", "9026L(I:t)"},
        SonCase{2, "create index i on t (a)", 30014, "0.3", "I:i"},
        SonCase{2, "create index i on o.t (a)", 30014, "0.5", "9001(I:o X:. I:t)"},
        SonCase{2, "drop index t.i", 30029, "0.2", "9026L(9001(I:t X:. I:i))"},
        SonCase{1, "create view v as select 1", 2025, "2", "I:v"},
        SonCase{2, "create view v as select 1", 4018, "2", "I:v"},
        SonCase{3, "create view v as select 1", 4513, "2", "I:v"},
        SonCase{5, "create view v with encryption as select 1", 4514, "2", "I:v"},
        SonCase{2, "drop view v", 30034, "0.2", "9026L(I:v)"}),
    CaseName);

// The verifier takes the assigned name of an assignment as a given leaf of
// the nearest element of its label, and a called procedure's parameter as
// the first leaf of a named argument; the debugger's text writer takes the
// column of UPDATE(column) as the third leaf.
TEST(LeafTest, AssignedNamesAndParameterNamesAreTheLeavesClientsTake) {
  struct {
    int32_t version;
    const char* text;
    const char* name;  // the leaf climbed from
    uint32_t label;
    int32_t leaf;  // which leaf of that element the name must be
  } cases[] = {
      {2, "exec p @v output", "@v", 2048, 1},
      {2, "exec p @v out", "@v", 2049, 1},
      {2, "exec @r = p", "@r", 2046, 2},
      {2, "exec @r = @proc", "@r", 2056, 2},
      {2, "exec p @x = @v output", "@v", 2051, 3},
      {2, "exec p @x = @v out", "@v", 2052, 3},
      {2, "exec p @x = @v output", "@x", 2051, 1},
      {2, "exec p @x = 1", "@x", 2050, 1},
      {2, "select @v = 1, @w = 2", "@w", 2126, 1},
      {2, "fetch c into @a, @v", "@v", 4031, 1},
      {4, "fetch c into @v", "@v", 4031, 1},
      {3, "fetch next from c into @a, @v", "@v", 4532, 1},
      {5, "fetch c into @v", "@v", 4532, 1},
      {2, "if update(qty) return", "qty", 2146, 3},
      {2, "readtext t.c @p 0 0 using chars", "chars", 2156, 2},
  };
  for (const auto& c : cases) {
    Parsed parsed(c.version, c.text);
    ASSERT_EQ(parsed.ok, 1) << c.text;
    TSQL_ELT* leaf = parsed.info.LeafList;
    while (leaf != nullptr && !(leaf->kind == TSQL_IDENT && std::string(leaf->value.entry->name) == c.name))
      leaf = leaf->next;
    ASSERT_NE(leaf, nullptr) << c.text;
    TSQL_ELT* element = TreeWalkDLL_ClimbUpToLabeledElt(leaf, c.label);
    ASSERT_NE(element, nullptr) << c.label << " in " << c.text;
    EXPECT_EQ(TreeWalkDLL_FindNthLeaf(element, c.leaf), leaf) << c.text;
  }
}

// The keyword codes the debugger compares: ROLLBACK under 4063 and 4064,
// UPDATE of an UPDATE(column) term, and ELSE, which a step point passes.
TEST(LeafTest, KeywordCodesTheDebuggerCompares) {
  struct {
    const char* text;
    uint32_t label;
    int32_t leaf;
    uint32_t code;
  } cases[] = {
      {"rollback", 4063, 1, 370},
      {"rollback transaction", 4063, 1, 370},
      {"rollback tran s1", 4064, 1, 370},
      {"if update(a) return", 2146, 1, 392},
      {"if @a = 1 return else return", 2078, 6, 260},
  };
  for (const auto& c : cases) {
    Parsed parsed(2, c.text);
    ASSERT_EQ(parsed.ok, 1) << c.text;
    TSQL_ELT* leaf = TreeWalkDLL_FindNthLeaf(FindUnder(parsed.info.TreeRoot, c.label), c.leaf);
    ASSERT_NE(leaf, nullptr) << c.text;
    EXPECT_EQ(leaf->kind, TSQL_KEYWORD) << c.text;
    EXPECT_EQ(leaf->value.code, c.code) << c.text;
  }
}

// 2165 is the WITH option of EXECUTE alone, so that a search for it finds
// EXECUTE options and nothing else; the WITH words of other statements
// are 2207.
TEST(LeafTest, OnlyExecuteHasTheExecuteOption) {
  struct {
    int32_t version;
    const char* text;
    bool executeOption;
  } cases[] = {
      {2, "writetext t.c @p with log 'x'", false},
      {2, "updatetext t.c @p 0 null with log 'x'", false},
      {2, "shutdown with nowait", false},
      {3, "reconfigure with override", false},
      {2, "create proc p with recompile as return", false},
      {2, "exec p with recompile", true},
      {5, "insert t exec p with recompile", true},
  };
  for (const auto& c : cases) {
    Parsed parsed(c.version, c.text);
    ASSERT_EQ(parsed.ok, 1) << c.text;
    TSQL_ELT* option = FindUnder(parsed.info.TreeRoot, 2165);
    EXPECT_EQ(option != nullptr, c.executeOption) << c.text;
    if (c.executeOption) {
      EXPECT_NE(TreeWalkDLL_ClimbUpToLabeledElt(option, 2101), nullptr) << c.text;
    } else {
      EXPECT_NE(FindUnder(parsed.info.TreeRoot, 2207), nullptr) << c.text;
    }
  }
}

}  // namespace
