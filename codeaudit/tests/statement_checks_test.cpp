// Statement checks on real parses: node checks by kind and label, text
// checks by kind and sought text, and what a full buffer stops.
#include <codeaudit/statement_checks.h>
#include <codeaudit/verification.h>
#include <treewalk/treewalk.h>

#include <vector>

#include "checks_fixture.h"

namespace {

using namespace checks_test;

// Runs short statements through the check searches and compares the text and order of the
// findings. Node checks go through FindANodeInATree with a kind and a tree label, text checks
// through SearchInATree with a kind and a keyword. Both give 1 for a search that ran to its end,
// even if nothing was found, and -1 when a check could not add its record. The findings, the error
// count and the current element are state shared between calls, so a run has to exist first and
// some tests depend on the order of their searches.
struct NodeCase {
  int32_t version;
  const char* text;
  // The kind selects the check and the label the nodes it is given. Kinds 23 and 27 both visit
  // label 30049, but one looks at the USING clause and the other at HOLDLOCK.
  int32_t kind;
  uint32_t label;
  std::vector<std::string> records;
  // Warnings do not count as errors, so the default of 0 suits the W records. The rows that expect
  // an E record set 1.
  int32_t errors = 0;
};

TEST(NodeChecksTest, EachKindReportsItsStatements) {
  // Where a finding concerns one part of a statement, its column points there: in "drop procedure
  // o.p" the dot is at column 17, while the other two findings name the statement at column 1.
  // Mixed statements show that parts are judged singly: "exec p 1, @a = 2" reports the positional
  // 1 at column 8 and not the named argument, and "order by a, b desc" reports a but not b.
  const NodeCase cases[] = {
      {2,
       "drop procedure o.p",
       1,
       30030,
       {"(W56)  Line 1  Column 1 If procedure does not exist, it could be suppress in master database.",
        "(W55)  Line 1  Column 1 Drop the entire group of procedures.",
        "(W54)  Line 1  Column 17 'Drop Procedure' with owner"}},
      {2,
       "drop view a.v, b.w",
       6,
       30034,
       {"(W62)  Line 1  Column 12 'Drop View' with owner",
        "(W62)  Line 1  Column 17 'Drop View' with owner"}},
      {2, "drop trigger o.tr", 3, 30033, {"(W61)  Line 1  Column 15 'Drop Trigger' with owner"}},
      {2,
       "drop database db",
       2,
       30031,
       {"(W51)  Line 1  Column 1 'Drop database' is a dangerous instruction."}},
      {2,
       "select 1\ndbcc checkdb(db)",
       12,
       30020,
       {"(W38)  Line 2  Column 1 'DBCC' is a dangerous instruction."}},
      {2, "shutdown", 14, 30058, {"(W102) Line 1  Column 1 'Shutdown' is a dangerous instruction."}},
      {3,
       "truncate table t",
       15,
       30060,
       {"(W103) Line 1  Column 1 'Truncate Table' is a dangerous instruction.",
        "(W104) Line 1  Column 1 'Truncate Table' is an unlogged action. Possible trouble on next server "
        "startup.",
        "(W105) Line 1  Column 1 'Truncate Table' cannot 'fire' a trigger. May corrupt referencial "
        "integrity."}},
      {2,
       "if update(a) return",
       17,
       2146,
       {"(W31)  Line 1  Column 4 'Update' test instruction in trigger only for delete."}},
      {2, "set nocount on", 18, 30061, {"(W33)  Line 1  Column 1 Function 'set'."}},
      {2, "kill 12", 22, 30041, {"(W79)  Line 1 Column 1 'Kill' process instruction."}},
      {2,
       "deallocate cursor c",
       24,
       30022,
       {"(W39)  Line 1 Column 1 Within a stored procedure, deallocate cursor does not affect memory "
        "resource."}},
      {2, "fetch c", 32, 30026, {"(W71)  Line 1 Column 1 Fetch without Into clause."}},
      {2, "fetch c into @a, @b", 32, 30026, {}},
      {5, "fetch next from c into @a", 32, 30026, {}},
      {2, "return", 45, 2112, {"(W92)  Line 1 Column 1 'Return' command without returned value."}},
      {2, "return 1", 45, 2112, {}},
      {2,
       "exec p",
       38,
       2101,
       {"(W65)  Line 1 Column 6 'Execute' stored procedure without testing returned value."}},
      // A status assigned to a variable is the caller's to test.
      {2, "exec @s = p", 38, 2101, {}},
      {2, "exec @s = p;2", 38, 2102, {}},
      {2, "@s = p", 38, 2101, {}},
      {2,
       "exec p;2",
       39,
       2102,
       {"(W66)  Line 1 Column 7 'Execute' a stored procedure with a version number."}},
      {2,
       "exec p 1, @a = 2",
       41,
       2047,
       {"(W68)  Line 1 Column 8 'Execute' stored procedure with parameter supplied by position."}},
      // READTEXT: USING CHARS is reported at the word, no USING at the statement.
      {2,
       "readtext t.c @p 0 10 using chars",
       23,
       30049,
       {"(W89)  Line 1 Column 28 'Using Characters' or 'Using Chars' clause."}},
      {4,
       "readtext t.c @p 0 10 using CHARACTERS",
       23,
       30049,
       {"(W89)  Line 1 Column 28 'Using Characters' or 'Using Chars' clause."}},
      {2,
       "readtext t.c @p 0 10",
       23,
       30049,
       {"(W88)  Line 1 Column 1 'Readtext' instruction without using clause."}},
      {2, "readtext t.c @p 0 10 using bytes", 23, 30049, {}},
      {2,
       "readtext t.c @p 0 10 holdlock",
       27,
       30049,
       {"(W97)  Line 1 Column 22 'Holdlock' clause generates multiple locks."}},
      {2, "readtext t.c @p 0 10", 27, 30049, {}},
      {2,
       "select a from t holdlock",
       28,
       2144,
       {"(W90)  Line 1 Column 17 'Holdlock' clause generates multiple locks."}},
      {3,
       "select a from t (index i1) holdlock",
       28,
       5525,
       {"(W90)  Line 1 Column 28 'Holdlock' clause generates multiple locks."}},
      {2,
       "select * from t",
       29,
       30044,
       {"(W101) Line 1  Column 8 'Select *' strongly depends on column order."}},
      {2, "select a from t", 29, 30044, {}},
      // Cursors: an option keeps quiet, FOR UPDATE without columns and no option are reported.
      {2, "declare c cursor for select a from t for read only", 33, 30024, {}},
      {2, "declare c cursor for select a from t for update of a", 33, 30024, {}},
      {2,
       "declare c cursor for select a from t",
       33,
       30024,
       {"(W41)  Line 1 Column 1 Declare cursor statement should contain 'for read only' or 'for update'."}},
      {5,
       "declare c cursor for select a from t for update",
       33,
       30024,
       {"(W42)  Line 1 Column 38 For Update option in Declare Cursor command without updatable columns "
        "specified."}},
      // EXECUTE options.
      {2,
       "exec p with recompile",
       40,
       30038,
       {"(W67)  Line 1 Column 8 'With recompile' option in 'Execute' command."}},
      {2,
       "exec p with fast",
       40,
       30038,
       {"(E178) Line 1 Column 8 'Eexecute' command with option different from 'with recompile'."},
       1},
      // HAVING without GROUP BY.
      {2,
       "select a from t having a > 1",
       43,
       30044,
       {"(W76)  Line 1 Column 17 'HAVING' clause without 'GROUP BY' clause."}},
      {2, "select a from t group by a having a > 1", 43, 30044, {}},
      {2, "select a from t group by all a having a > 1", 43, 30044, {}},
      {2, "select a from t", 43, 30044, {}},
      {2,
       "select a from t order by a, b desc",
       46,
       2106,
       {"(W80)  Line 1 Column 26 'Order By' command without 'ASC' or 'DESC' clause."}},
      {2,
       "select count(a), sum(distinct b) from t",
       47,
       2107,
       {"(W99)  Line 1 Column 8 'Aggregate' command without any 'ALL' or 'DISTINCT' specified."}},
      {2,
       "if 1 = 1 rollback trigger",
       21,
       2242,
       {"(E95)  Line 1 Column 10 Rollback Trigger outside of trigger."},
       1},
  };
  for (const NodeCase& c : cases) {
    AuditRun run(c.version, c.text);
    ASSERT_TRUE(run.parsed()) << c.text;
    // The quiet rows expect 1 as well, so the result tells that the search finished and not that
    // something was found.
    EXPECT_EQ(FindANodeInATree(c.kind, run.root(), c.label, 1), 1) << c.text;
    // Records are compared in the order in which they were added. For DROP PROCEDURE that is W56,
    // W55, W54, which a finished run puts in another order.
    EXPECT_EQ(run.Records(), c.records) << c.text;
    // The count begins afresh with each run: the row after the one that expects 1 error expects 0
    // again.
    EXPECT_EQ(ErrorCount(), c.errors) << c.text;
  }
}

// SELECT statements under kind 31 follow the run's star and INTO options.
TEST(NodeChecksTest, SelectStatementsFollowTheRunOptions) {
  const struct {
    // The two options work independently: star governs W101 and into governs W96, so the four rows
    // cover each combination.
    int star;
    int into;
    std::vector<std::string> records;
  } cases[] = {
      {1,
       1,
       {"(W101) Line 1  Column 8 'Select *' strongly depends on column order.",
        "(W96)  Line 1 Column 10 'Select Into' clause can be dangerous."}},
      {1, 0, {"(W101) Line 1  Column 8 'Select *' strongly depends on column order."}},
      {0, 1, {"(W96)  Line 1 Column 10 'Select Into' clause can be dangerous."}},
      {0, 0, {}},
  };
  for (const auto& c : cases) {
    // The first statement has both a star and an INTO, the second has neither. The second must
    // therefore stay silent under each setting.
    AuditRun run(2, "select * into #t from s\nselect a from t", SelectOptions(c.star, c.into));
    ASSERT_TRUE(run.parsed());
    EXPECT_EQ(FindANodeInATree(31, run.root(), 30044, 1), 1);
    EXPECT_EQ(run.Records(), c.records) << c.star << c.into;
  }
}

struct TextCase {
  int32_t version;
  const char* text;
  int32_t kind;
  // Given in capitals while the statements are in small letters. The rows that expect findings
  // therefore also show that the search disregards case.
  const char* sought;
  std::vector<std::string> records;
  // There is no default here, unlike in NodeCase, so each row states its count.
  int32_t errors;
};

TEST(TextChecksTest, EachKindReadsTheTextAfterItsKeyword) {
  const std::string e84s = "(E84)  Line 1  Column 1 'Raiserror' with Sybase reserved error number (<20000).";
  const std::string e84m =
      "(E84)  Line 1  Column 1 'Raiserror' with Microsoft SQL Server reserved error number (<50000).";
  // The RAISERROR rows sit on both sides of each limit: kind 13 reports 19999 and accepts 20000,
  // kind 36 reports 49999 and accepts 50000. A number in parentheses is read too, so 20001 is
  // reported by kind 36. A variable such as @n has no value to compare and gives nothing.
  const TextCase cases[] = {
      {2, "raiserror 19999 'x'", 13, "RAISERROR", {e84s}, 1},
      {2, "raiserror 20000 'x'", 13, "RAISERROR", {}, 0},
      {2, "raiserror 0 'x'", 13, "RAISERROR", {e84s}, 1},
      {2, "raiserror @n 'x'", 13, "RAISERROR", {}, 0},
      {3, "raiserror 49999 'x'", 36, "RAISERROR", {e84m}, 1},
      {3, "raiserror 50000 'x'", 36, "RAISERROR", {}, 0},
      {3, "raiserror(20001, 16, 1)", 36, "RAISERROR", {e84m}, 1},
      {2,
       "disk reinit name = 'd'",
       7,
       "DISK",
       {"(W49)  Line 1  Column 1 'Disk Reinit' is a dangerous instruction."},
       0},
      {2, "disk init name = 'd'", 7, "DISK", {}, 0},
      {2,
       "disk unmirror name = 'd'",
       10,
       "DISK",
       {"(W50)  Line 1  Column 1 'Disk Unmirror' is a dangerous instruction."},
       0},
      {3,
       "reconfigure with override",
       11,
       "RECONFIGURE",
       {"(W91)  Line 1  Column 1 'Reconfigure with Override' option is a dangerous instruction."},
       0},
      {3, "reconfigure", 11, "RECONFIGURE", {}, 0},
      {2, "select 1\n  kill 3", 20, "KILL", {}, 0},
  };
  for (const TextCase& c : cases) {
    AuditRun run(c.version, c.text);
    ASSERT_TRUE(run.parsed()) << c.text;
    // As with the node checks, 1 is expected for rows without findings too.
    EXPECT_EQ(SearchInATree(c.kind, run.root(), c.sought), 1) << c.text;
    EXPECT_EQ(run.Records(), c.records) << c.text;
    EXPECT_EQ(ErrorCount(), c.errors) << c.text;
  }
}

// Local variables named like global ones, after a blank or a comma, are
// reported at the variable.
TEST(TextChecksTest, DeclaredVariablesWithGlobalNames) {
  AuditRun run(2, "declare @@a int, @b int,\n  @@c int\ndeclare @d int");
  ASSERT_TRUE(run.parsed());
  EXPECT_EQ(VerifyDeclareInTree(run.root()), 1);
  EXPECT_EQ(run.Records(),
            (std::vector<std::string>{
                "(W40)  Line 1  Column 9 Local variable with global variable naming convention.",
                "(W40)  Line 2  Column 3 Local variable with global variable naming convention."}));
}

TEST(VerifWithRecompileTest, ReportsOnlyWhenTheFlagIsSet) {
  // The source has no WITH RECOMPILE, so the record can only come from the flag passed as the
  // second argument.
  AuditRun run(2, "select 1");
  VerifWithRecompile(0, 0);
  EXPECT_TRUE(run.Records().empty());
  VerifWithRecompile(0, 1);
  EXPECT_EQ(run.Records(),
            (std::vector<std::string>{"(W10)  Line 1 'With Recompile' option in procedure creation."}));
}

// With the buffer full a check that adds its own record stops the search
// and fails; one that reports through SetMessage goes on.
TEST(FullBufferTest, NodeAndTextChecksFailSetMessageChecksGoOn) {
  // Each of the three statements would give a finding if there were room, so the different results
  // below come from how each check reports.
  AuditRun run(2, "drop database db\nexec p 1\nraiserror 1 'x'");
  ASSERT_TRUE(run.parsed());
  FillBuffer();
  // Kind 2 adds its own record, and with no room left the failure reaches the caller as -1.
  EXPECT_EQ(FindANodeInATree(2, run.root(), 30031, 1), -1);
  // Kind 41 reports through SetMessage, so the lost finding does not show in the result.
  EXPECT_EQ(FindANodeInATree(41, run.root(), 2047, 1), 1);
  EXPECT_EQ(SearchInATree(13, run.root(), "RAISERROR"), -1);
  // The failed search was not left installed: a later one runs.
  EXPECT_EQ(TreeWalkDLL_GetCurrentPattern(TreeWalkDLL_GetTsqlTreeId(), nullptr), 0);
}

// The findings of several checks come out of a finished run by position,
// warnings before errors, then the summary.
TEST(NodeChecksTest, FinishedRunOrdersTheFindings) {
  AuditRun run(2, "raiserror 5 'x'\ndrop procedure o.p");
  ASSERT_TRUE(run.parsed());
  EXPECT_EQ(SearchInATree(13, run.root(), "RAISERROR"), 1);
  EXPECT_EQ(FindANodeInATree(1, run.root(), 30030, 1), 1);
  EXPECT_EQ(
      run.Finish("p"),
      (std::vector<std::string>{
          "(E84)  Line 1  Column 1 'Raiserror' with Sybase reserved error number (<20000).",
          "(W55)  Line 2  Column 1 Drop the entire group of procedures.",
          "(W56)  Line 2  Column 1 If procedure does not exist, it could be suppress in master database.",
          "(W54)  Line 2  Column 17 'Drop Procedure' with owner", "\r\n- p - 1 error(s), 3 warning(s)."}));
}

// An occurrence whose position cannot be had fails the text callback and
// adds nothing.
TEST(TextChecksTest, OccurrenceWithoutPositionFails) {
  AuditRun run(2, "drop view o.v");
  ASSERT_TRUE(run.parsed());
  // Makes the statement the current element of kind 6 (its dots).
  ASSERT_EQ(SearchInATree(6, run.root(), "zzz"), 1);
  // A copy of the name in a local array, not a part of the parsed source, so no line or column can
  // be worked out for a pointer into it.
  char text[] = "o.v";
  // The callback is called directly here and relies on the kind and element left by the search
  // before it. Without that search it would have no statement to work on.
  EXPECT_EQ(PatternFoundInTree(text, text + 2), -1);
  EXPECT_TRUE(run.Records().empty());
}

TEST(NodeChecksTest, AbsentElementAndEndSignals) {
  // An absent tree counts as a finished search. This call and the two after it come before a run
  // is made, so they must manage without a parse.
  EXPECT_EQ(FindNodeInThisTree(nullptr, 30044, 1), 1);
  EXPECT_EQ(NodeFoundInTree(nullptr, -3), 1);
  EXPECT_EQ(PatternFoundInTree(nullptr, nullptr), 1);
  AuditRun run(2, "select 1");
  // With a real element and 1 as the second argument the callback gives -1, unlike the calls above
  // that pass no element.
  EXPECT_EQ(NodeFoundInTree(run.root(), 1), -1);
}

}  // namespace
