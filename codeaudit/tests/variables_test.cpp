// Variable analysis over real parses: declarations against uses,
// parameters and global names, each finding under its flag.
#include <codeaudit/variables.h>
#include <gtest/gtest.h>
#include <win/kernel.h>
#include <win/testing/scripted_message_boxes.h>

#include <string>
#include <vector>

#include "audit_fixture.h"

namespace {

using audit_test::AuditRun;
using audit_test::RunOptions;
using Records = std::vector<std::string>;

constexpr int32_t kAllDialects[] = {audit_test::kSql49, audit_test::kSybase10, audit_test::kMicrosoft60,
                                    audit_test::kSybase11, audit_test::kMicrosoft65};
// The dialects used for the cursor test; kSql49 is the one left out of the full list.
constexpr int32_t kCursorDialects[] = {audit_test::kSybase10, audit_test::kMicrosoft60, audit_test::kSybase11,
                                       audit_test::kMicrosoft65};

// Each name stands between blanks, the first and last included, so a name can be matched whole:
// @pp is not found through @p.
const char kParameters[] = " @p  @q ";
const char kGlobals[] = " @@rowcount @@error @@trancount ";

// Handed to TreatVariables in this order. By default all three are on, so a test names flags only
// when it wants some findings off.
struct Flags {
  int32_t declaration = 1, use = 1, initialisation = 1;
};

// An empty expected list means the text must give no finding at all.
struct VariableCase {
  const char* text;
  Records expected;
};

// Runs one text through parse and analysis and returns the records in the order they were found,
// without the summary. A parse failure comes back as a "syntax error" record, so a case expecting
// no findings cannot pass on text that never parsed.
Records Analyse(int32_t dialect, const std::string& text, Flags flags = {}, RunOptions options = {}) {
  AuditRun run(dialect, text, options);
  if (!run.parsed()) return {"syntax error"};
  EXPECT_EQ(
      TreatVariables(run.root(), kParameters, kGlobals, flags.declaration, flags.use, flags.initialisation),
      1);
  return run.Records();
}

// "declare " and "select " put the first name at columns 9 and 8.
const VariableCase kEveryDialect[] = {
    {"create procedure p as\ndeclare @a int\nselect @a = 1\nselect @a", {}},
    // Repeated declarations, also of the first variable of the procedure.
    {"create procedure p as\ndeclare @a int\ndeclare @a int\nselect @a = 1",
     {"(E181) Line 3 Column 9 Variable already declared line 2."}},
    {"create procedure p as\ndeclare @x int, @a int\nselect @x = 1, @a = 2\ndeclare @a int, @x int",
     {"(E181) Line 4 Column 17 Variable already declared line 2.",
      "(E181) Line 4 Column 9 Variable already declared line 2."}},
    {"create procedure p as\ndeclare @a int\ndeclare @a int\ndeclare @a int\nselect @a = 1",
     {"(E181) Line 4 Column 9 Variable already declared line 2.",
      "(E181) Line 3 Column 9 Variable already declared line 2."}},
    // A declared parameter; the parameter text matches whole names only.
    {"create procedure p @p int as\ndeclare @p int\nselect @p",
     {"(E180) Line 2 Column 9 Variable already declared as a parameter."}},
    {"create procedure p @p int as\ndeclare @pp int\nselect @pp = @p", {}},
    // Used before its declaration: one finding for the name.
    {"create procedure p as\nselect @a = 1\ndeclare @a int\nselect @a\nselect @a",
     {"(E182) Line 2 Column 8 Variable used before its declaration line 3."}},
    {"create procedure p as\ndeclare @a int", {"(W185) Line 2 Column 9 Unused variable."}},
    {"create procedure p as\ndeclare @a int, @b int\nselect @b = @a + 1\nselect @a",
     {"(W183) Line 3 Column 13 Variable not initialized before use."}},
    {"create procedure p as\ndeclare @a int, @s int\nexec @s = q @a output\nexec q @x = @a output\nselect "
     "@s, @a",
     {}},
    {"create procedure p as\nselect @zz\nexec q @x = 1, @y = @zz output",
     {"(E184) Line 2 Column 8 Undeclared variable.", "(E184) Line 3 Column 21 Undeclared variable."}},
    // A name of the called procedure that a local variable repeats is no
    // use of the variable.
    {"create procedure p as\ndeclare @x int\nexec q @x = 1", {"(W185) Line 2 Column 9 Unused variable."}},
    // Global names, found without regard to case.
    {"create procedure p as\nselect @@ROWCOUNT = 1\nselect @@error",
     {"(E186) Line 2 Column 8 Global variable cannot be updated (even if you re-define it)."}},
    {"create procedure p as\nselect @@error\ndeclare @@error int",
     {"(E188) Line 3 Column 9 This global variable has already been used. You cannot re-declare it."}},
    {"create procedure p as\ndeclare @@error int\nselect @@error",
     {"(W187) Line 2 Column 9 Re-declaration of a global variable."}},
    {"create procedure p as\nselect @@nosuchglobal", {"(E184) Line 2 Column 8 Undeclared variable."}},
    // 30 characters is the longest name.
    {"create procedure p as\ndeclare @abcdefghijklmnopqrstuvwxyz123 int\nselect "
     "@abcdefghijklmnopqrstuvwxyz123 = 1",
     {}},
    {"create procedure p as\nselect @abcdefghijklmnopqrstuvwxyz1234 = 1",
     {"(E179) Line 2 Column 8 Variable name too long."}},
};

TEST(TreatVariables, FindingsOfDeclarationsAndUsesInEveryDialect) {
  for (int32_t dialect : kAllDialects) {
    for (const VariableCase& c : kEveryDialect) {
      // The dialect and text are printed because one table serves every dialect, and the line
      // number alone would not tell which case failed.
      EXPECT_EQ(Analyse(dialect, c.text), c.expected) << "dialect " << dialect << ":\n" << c.text;
    }
  }
}

TEST(TreatVariables, FetchIntoAssignsItsVariables) {
  const char* text =
      "create procedure p as\ndeclare @a int, @b int\ndeclare c cursor for select x, y from t\nopen c\n"
      "fetch c into @a, @b\nselect @a, @b\nselect @@error = @b";
  for (int32_t dialect : kCursorDialects) {
    EXPECT_EQ(Analyse(dialect, text),
              Records{"(E186) Line 7 Column 8 Global variable cannot be updated (even if you re-define it)."})
        << dialect;
  }
}

// One finding of each flag, and E181 before the others: it is found first.
const char kMixed[] =
    "create procedure p as\n"
    "select @u = 1\n"
    "declare @u int, @a int, @n int\n"
    "declare @a int\n"
    "select @z\n"
    "select @n\n"
    "select @@error = 1";

TEST(TreatVariables, EachFlagEnablesItsFindings) {
  const std::string e181 = "(E181) Line 4 Column 9 Variable already declared line 3.";
  const std::string e182 = "(E182) Line 2 Column 8 Variable used before its declaration line 3.";
  const std::string w183 = "(W183) Line 6 Column 8 Variable not initialized before use.";
  const std::string w185 = "(W185) Line 3 Column 17 Unused variable.";
  // @z has no declaration, and it is in neither the parameter text nor the global text.
  const std::string e184 = "(E184) Line 5 Column 8 Undeclared variable.";
  const std::string e186 =
      "(E186) Line 7 Column 8 Global variable cannot be updated (even if you re-define it).";
  struct Case {
    Flags flags;
    Records expected;
  };
  const Case cases[] = {
      {{1, 1, 1}, {e181, e182, w183, w185, e184, e186}},
      {{1, 0, 0}, {e181, e184}},
      {{0, 1, 0}, {e182, w185, e186}},
      {{0, 0, 1}, {w183}},
      {{0, 0, 0}, {}},
  };
  // The rows with a single flag on split the six findings without overlap: two for declaration,
  // three for use, one for initialisation. A failure prints the flags as three digits, such as 010
  // for use alone.
  for (const Case& c : cases) {
    EXPECT_EQ(Analyse(audit_test::kSybase11, kMixed, c.flags), c.expected)
        << c.flags.declaration << c.flags.use << c.flags.initialisation;
  }
}

TEST(TreatVariables, ErrorsAreCountedInTheSummary) {
  AuditRun run(audit_test::kMicrosoft65, kMixed);
  ASSERT_EQ(TreatVariables(run.root(), kParameters, kGlobals, 1, 1, 1), 1);
  Records records = run.Finish("p");
  ASSERT_FALSE(records.empty());
  // The errors are E181, E182, E184 and E186, the warnings W183 and W185. The summary is the last
  // record and starts with its own empty line.
  EXPECT_EQ(records.back(), "\r\n- p - 4 error(s), 2 warning(s).");
}

TEST(TreatVariables, NamesCompareUnderTheRunsCaseFlag) {
  const char* text = "create procedure p as\ndeclare @A int\nselect @a = 1";
  // With the flag at 1, @A and @a are one variable, declared and then assigned, so nothing is
  // reported.
  EXPECT_EQ(Analyse(audit_test::kSybase11, text, {}, RunOptions{nullptr, 1}), Records{});
  // With 0 they are two names, and one text gives two findings: @A is never used and @a is never
  // declared.
  EXPECT_EQ(
      Analyse(audit_test::kSybase11, text, {}, RunOptions{nullptr, 0}),
      (Records{"(W185) Line 2 Column 9 Unused variable.", "(E184) Line 3 Column 8 Undeclared variable."}));
}

TEST(TreatVariables, WithoutHostTextsEveryUnknownNameIsUndeclared) {
  AuditRun run(audit_test::kSybase11, "create procedure p @p int as\nselect @p, @@error");
  ASSERT_EQ(TreatVariables(run.root(), nullptr, nullptr, 1, 1, 1), 1);
  EXPECT_EQ(run.Records(), (Records{"(E184) Line 1 Column 20 Undeclared variable.",
                                    "(E184) Line 2 Column 8 Undeclared variable.",
                                    "(E184) Line 2 Column 12 Undeclared variable."}));
}

TEST(TreatVariables, TablesGrowPastTheirFirst100Entries) {
  std::string text = "create procedure p as\n";
  for (int i = 1; i <= 150; ++i) text += "declare @v" + std::to_string(i) + " int\n";
  // Stops at 149 on purpose. The one expected finding, for an entry far beyond 100, needs both the
  // later declarations to be kept and their uses to be matched with them.
  for (int i = 1; i < 150; ++i) text += "select @v" + std::to_string(i) + " = 1\n";
  // @v150 is declared on line 151 and never used.
  EXPECT_EQ(Analyse(audit_test::kSybase11, text), Records{"(W185) Line 151 Column 9 Unused variable."});
}

TEST(TreatVariables, NoMemoryForTheDeclaredTableGivesABoxAndTheAnalysisGoesOn) {
  AuditRun run(audit_test::kSybase11, "create procedure p as\ndeclare @a int\nselect @a = 1");
  win::testing::ScriptedMessageBoxes boxes;
  // The answer has to be queued before the analysis, which shows the box while it runs.
  boxes.Answer(IDOK);
  // Counted after the parse and before the analysis, so the comparison at the end covers only
  // blocks that TreatVariables takes and must release, also on this failure path.
  size_t blocks = win::LiveGlobalBlocks();
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  // The result is still 1: lack of memory for the table is told to the user by the box and not by
  // the return value.
  ASSERT_EQ(TreatVariables(run.root(), kParameters, kGlobals, 1, 1, 1), 1);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Low Memory");
  EXPECT_EQ(boxes.boxes()[0].caption, "Querion");
  EXPECT_EQ(boxes.boxes()[0].flags, MB_OK | MB_ICONERROR);
  EXPECT_EQ(run.Records(), (Records{"(E184) Line 2 Column 9 Undeclared variable.",
                                    "(E184) Line 3 Column 8 Undeclared variable."}));
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks);
}

}  // namespace
