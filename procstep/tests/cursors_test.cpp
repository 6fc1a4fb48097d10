// Cursors of real parses: declarations with their marks, the OPEN that
// re-declares a cursor with variables, CLOSE and DEALLOCATE, the
// code-warnings per dialect, the cleanup and the hand-over at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_cleanup.h"
#include "dbg_code.h"
#include "dbg_curs.h"
#include "dbg_cursors.h"
#include "dbg_objsymb.h"
#include "dbg_tmptables.h"
#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

// Parses a procedure text, then runs the cursor drivers on single instructions. What they leave
// behind is read from the record: the symbol of the cursor with its kind flags and value,
// CursorCount, BeforeCode and FinishCode.
class CursorsTest : public TreeTest {
 protected:
  void TearDown() override {
    FreeCodeBlocks();
    TreeTest::TearDown();
  }
  // Gives a record ready for Step. Its parameters and variables must be in the symbol table before
  // a DECLARE runs, because names that are not found there are not marked in the declaration. A
  // parent makes the new record a called object.
  sQVDBG* Load(const std::string& text, int32_t version = 2, sQVDBG* parent = nullptr) {
    sQVDBG* record = Init(text, version, 'P', parent);
    EXPECT_NE(record, nullptr);
    if (!record) return nullptr;
    EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    EXPECT_EQ(QVdbg_SQL_x_ParamsOrVariables(record), 1);
    // As the object's start does.
    record->CursorCount = parent ? parent->CursorCount : 0;
    // Drops what loading wrote, so that a test sees the lines of its own steps alone.
    TakeLines();
    return record;
  }
  // Runs the driver of the instruction's statement: its result.
  static int32_t Step(sQVDBG* record, int32_t number) {
    // Tests with a caller and a called object step both in turn, so the record is made current
    // first when it is not.
    if (Library().CurrentRecord != record) EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    // The first statement after AS is number 1: in kWithVariables the declare of @l is 1, the
    // cursor 2 and the OPEN 3.
    TSQL_ELT* node = QVdbg_GetNodeFromInstrNo(record, number);
    EXPECT_NE(node, nullptr) << number;
    if (!node) return -1;
    switch (node->value.label) {
      case 30024:
        return QVdbg_SQL_x_CursorsDeclare(record, node);
      case 30050:
        return QVdbg_SQL_x_CursorsOpen(record, node);
      case 30009:
        return QVdbg_SQL_x_CursorsClose(record, node);
      case 30022:
        return QVdbg_SQL_x_CursorsDeallocate(record, node);
    }
    ADD_FAILURE() << "no cursor statement at " << number << ": " << node->value.label;
    return -1;
  }
  static std::string Value(sQVDBG* record, const char* name) {
    const char* value = QVdbg_GetSymbolValue(record, name);
    return value ? value : "<none>";
  }
  // The steps append to this text and do not clear it, so after two OPENs it holds both
  // declarations.
  static std::string Before(sQVDBG* record) { return record->BeforeCode ? record->BeforeCode : ""; }
  static std::string Finish(sQVDBG* record) { return record->FinishCode ? record->FinishCode : ""; }
};

// @v is a prefix of @vmax, which would expose a replacement that ignores word ends. @l is a local
// variable and @@error a global one, so both variable flags get set.
constexpr const char* kWithVariables =
    "create procedure p @v int, @vmax int as\n"
    "declare @l int\n"
    "declare c cursor for select a from t where a = @v and b < @vmax and d = @l and e = @@error\n"
    "open c\n";

TEST_F(CursorsTest, OpenDeclaresTheCursorAgainWithTheValuesPerDialect) {
  struct Case {
    int32_t version;
    const char* deallocation;
  } cases[] = {{2, "DEALLOCATE CURSOR c\r\ngo\r\n"}, {3, "DEALLOCATE c\r\ngo\r\n"}};
  for (const Case& c : cases) {
    sQVDBG* record = Load(kWithVariables, c.version);
    ASSERT_NE(record, nullptr);
    // Load reads parameters and local variables, so the global variable is added by hand; without
    // its symbol the declaration would not mark it.
    Add(record, "@@error", SYMB_GLBVAR);
    char zero[] = "0", five[] = "5", nine[] = "9";
    ASSERT_EQ(QVdbg_SetSymbolValue(record, "@@error", zero), 1);
    ASSERT_EQ(Step(record, 2), 1) << c.version;
    // One flag tells that parameters or local variables are involved, the other that global ones
    // are. Either makes OPEN declare the cursor again.
    EXPECT_EQ(QVdbg_GetSymbolKind(record, "c"), SYMB_CURSOR | CURS_WITH_LVAR | CURS_WITH_GVAR);
    // Counts the cursors with variables in their declaration; one without leaves it at 0, as a
    // later test shows.
    EXPECT_EQ(record->CursorCount, 1);
    EXPECT_EQ(QVdbg_GetSymbolDeclarationNodeNo(record, "c"), 2);
    // \x03 holds the place of the cursor's name, so that an alias can be put in later. \x01
    // replaces the @ of a parameter or local variable, and \x02 the first @ of a global one:
    // @@error becomes \x02@error.
    EXPECT_EQ(
        Value(record, "c"),
        "DECLARE \x03 CURSOR FOR SELECT a FROM t WHERE a = \x01v AND b < \x01vmax AND d = \x01l AND e = "
        "\x02@error");
    // The values are set after the DECLARE and before the OPEN, which must use those current at
    // the OPEN.
    ASSERT_EQ(QVdbg_SetSymbolValue(record, "@v", five), 1);
    ASSERT_EQ(QVdbg_SetSymbolValue(record, "@vmax", nine), 1);
    // @l never got a value and comes out as a bare NULL.
    ASSERT_EQ(Step(record, 3), 1);
    // @v is replaced as a whole word only: @vmax keeps its own value.
    EXPECT_EQ(Before(record),
              std::string(c.deallocation) +
                  "DECLARE c CURSOR FOR SELECT a FROM t WHERE a = 5 AND b < 9 AND d = NULL AND e = "
                  "0\r\ngo\r\n");
    EXPECT_TRUE(QVdbg_GetSymbolKind(record, "c") & CURS_IS_OPENED);
    EXPECT_TRUE(Messages({}));
  }
}

TEST_F(CursorsTest, VariablesWithoutValueOrWithNull) {
  sQVDBG* record = Load(kWithVariables);
  ASSERT_NE(record, nullptr);
  Add(record, "@@error", SYMB_GLBVAR);
  ASSERT_EQ(Step(record, 2), 1);
  // @v holds NULL, @vmax nothing, @l nothing, @@error nothing.
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@vmax", nullptr), 1);
  EXPECT_EQ(
      QVdbg_DeclareCursorWithVars(record, record, "c", nullptr),
      std::string("DECLARE c CURSOR FOR SELECT a FROM t WHERE a = convert(int,NULL) AND b < ??? AND d = "
                  "NULL AND e = ???"));
  // Without a globals record @@error is written as in the code; the alias
  // names the cursor.
  ASSERT_EQ(QVdbg_SetSymbolDatatype(record, "@v", nullptr), 1);
  EXPECT_EQ(
      QVdbg_DeclareCursorWithVars(record, nullptr, "c", "qv_alias"),
      std::string("DECLARE qv_alias CURSOR FOR SELECT a FROM t WHERE a = convert(???,NULL) AND b < ??? AND d "
                  "= NULL AND e = @@error"));
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_DeclareCursorWithVars(nullptr, nullptr, "c", nullptr), nullptr);
  EXPECT_EQ(QVdbg_DeclareCursorWithVars(record, nullptr, "z", nullptr), nullptr);
  // The missing record gives 33, the unknown cursor z gives 16; both calls return null.
  EXPECT_TRUE(Messages({33, 16}));
}

// The leaves for @v share one name entry, and a mark set there shows at each of them. The driver
// must therefore mark the entry once and put the @ back after the text is built.
TEST_F(CursorsTest, AVariableNamedTwiceIsMarkedOnceAndPutBack) {
  sQVDBG* record = Load(
      "create procedure p @v int as\n"
      "declare c cursor for select a from t where a = @v or b = @v\n"
      "select @v\n");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(Step(record, 1), 1);
  EXPECT_EQ(Value(record, "c"), "DECLARE \x03 CURSOR FOR SELECT a FROM t WHERE a = \x01v OR b = \x01v");
  // Every occurrence of the shared name entries is whole again.
  std::string names;
  // Walks the leaves of the whole procedure, so the @v in the last select, outside the cursor, is
  // checked as well.
  for (TSQL_ELT* leaf = TreeWalkDLL_Find1stLeaf(record->ParseInfo.TreeRoot); leaf; leaf = leaf->next)
    if (leaf->kind == TSQL_IDENT) names += std::string(leaf->value.entry->name) + " ";
  EXPECT_EQ(names, "p @v int c a t a @v b @v @v ");
  char two[] = "2";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@v", two), 1);
  EXPECT_EQ(QVdbg_DeclareCursorWithVars(record, nullptr, "c", nullptr),
            std::string("DECLARE c CURSOR FOR SELECT a FROM t WHERE a = 2 OR b = 2"));
  EXPECT_TRUE(Messages({}));
}

// @unknown is no symbol of the record, so it does not count as a variable and stays in the text
// that the server gets.
TEST_F(CursorsTest, ACursorWithoutVariablesKeepsNoDeclaration) {
  sQVDBG* record = Load(
      "create procedure p as\n"
      "declare c cursor for select a from t where a = @unknown\n"
      "open c\nclose c\ndeallocate cursor c\n");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(Step(record, 1), 1);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "c"), SYMB_CURSOR);
  // With no variable to fill in there is nothing to declare again: no text is kept, and the OPEN
  // adds nothing to BeforeCode.
  EXPECT_EQ(Value(record, "c"), "<none>");
  EXPECT_EQ(record->CursorCount, 0);
  EXPECT_EQ(Step(record, 2), 1);
  EXPECT_EQ(Step(record, 3), 1);
  EXPECT_EQ(Before(record), "");
  EXPECT_EQ(Step(record, 4), 1);
  // DEALLOCATE removes the symbol itself, so the name could be declared afresh.
  EXPECT_EQ(QVdbg_SymbolExists(record, "c", SCOPE_ALL), nullptr);
  EXPECT_TRUE(Messages({}));
}

TEST_F(CursorsTest, CloseAndDeallocateFollowTheCursor) {
  sQVDBG* record = Load(
      "create procedure p @v int as\n"
      "declare c cursor for select a from t where a = @v\n"
      "open c\nclose c\nopen c\ndeallocate cursor c\n");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(Step(record, 1), 1);
  ASSERT_EQ(Step(record, 2), 1);
  ASSERT_EQ(Step(record, 3), 1);
  // CLOSE must clear this flag. If it stayed set, the second OPEN would be taken for one on an
  // open cursor and would warn instead of declaring the cursor again.
  EXPECT_FALSE(QVdbg_GetSymbolKind(record, "c") & CURS_IS_OPENED);
  ASSERT_EQ(Step(record, 4), 1);
  const std::string once =
      "DEALLOCATE CURSOR c\r\ngo\r\nDECLARE c CURSOR FOR SELECT a FROM t WHERE a = "
      "convert(int,NULL)\r\ngo\r\n";
  // Each OPEN added its own declaration. @v was given no value, so both times it is written as
  // convert(int,NULL).
  EXPECT_EQ(Before(record), once + once);
  ASSERT_EQ(Step(record, 5), 1);
  // The cursor had a variable and was counted at its DECLARE, so its deallocation has to count
  // down again.
  EXPECT_EQ(record->CursorCount, 0);
  EXPECT_EQ(QVdbg_SymbolExists(record, "c", SCOPE_ALL), nullptr);
  EXPECT_TRUE(Messages({}));
}

// A code-warning: the statements, the steps run, the first line and the
// continuation lines given at the last step, the message without output.
struct WarningCase {
  int32_t version;
  // These follow a header line with the parameter @v, so the first of them is instruction 1.
  const char* statements;
  // The last step is the one that must warn; those before it only set the scene.
  std::vector<int32_t> steps;
  std::vector<std::string> lines;
  // The number reported to the error callback when no output function is set.
  int message;
};

const std::string kCode = "Debugger (code-warning): ";
// As wide as the 25 characters of kCode, so that continuation lines stand under the first line's
// text.
const std::string kMore(25, ' ');
// Most situations come once per dialect, with different wording and number. In version 3 the texts
// allow for a cursor that an executed procedure declared, opened or deallocated. Messages 117 and
// 118 concern cursors with variables, the ones whose declaration is kept.
const WarningCase kWarnings[] = {
    {2,
     "declare c cursor for select a from t\ndeclare c cursor for select b from t\n",
     {1, 2},
     {kCode + "The cursor 'c' can not be declared again as it already exists in current context.\r\n",
      kMore + "Debugger has ignored this duplicate declaration, but however sent this command to SQL "
              "Server...\r\n"},
     119},
    {3,
     "declare c cursor for select a from t\ndeclare c cursor for select b from t\n",
     {1, 2},
     {kCode + "Cannot declare cursor: a cursor with the name 'c' already exists for the debugger.\r\n",
      kMore +
          "Debugger has ignored this duplicate declaration, but however sent this command to SQL Server,\r\n",
      kMore + "in case cursor was in fact deallocated in scope of an executed procedure...\r\n"},
     120},
    {2,
     "open z\n",
     {1},
     {kCode +
          "The cursor 'z' can not be opened as it could not be found. It is possible that either it was not "
          "declared or it is not available in the current context.\r\n",
      kMore + "Debugger however sent this command to SQL Server...\r\n"},
     113},
    {3,
     "open z\n",
     {1},
     {kCode + "Cannot open cursor: a cursor with the name 'z' does not exist for the debugger.\r\n",
      kMore + "Debugger however sent this command to SQL Server, in case cursor was declared in scope of an "
              "executed "
              "procedure...\r\n"},
     114},
    {3,
     "declare c cursor for select a from t where a = @v\nopen c\nopen c\n",
     {1, 2, 3},
     {kCode + "Attempt to open cursor 'c' (which DECLARE statement involves variable(s)) which is already "
              "open.\r\n",
      kMore + "Debugger however sent this command to SQL Server, but cursor is not re-declared:\r\n",
      kMore + "thus, any change of value of a variable involved in cursor's DECLARE statement will not be "
              "taken in "
              "account.\r\n"},
     117},
    {2,
     "close z\n",
     {1},
     {kCode +
          "The cursor 'z' can not be closed as it could not be found. It is possible that either it was not "
          "declared or it is not available in the current context.\r\n",
      kMore + "Debugger however sent this command to SQL Server...\r\n"},
     115},
    {3,
     "close z\n",
     {1},
     {kCode + "Cannot close cursor: a cursor with the name 'z' does not exist for the debugger.\r\n",
      kMore + "Debugger however sent this command to SQL Server, in case cursor was opened in scope of an "
              "executed "
              "procedure...\r\n"},
     116},
    {2,
     "declare c cursor for select a from t where a = @v\nclose c\n",
     {1, 2},
     {kCode + "Attempt to close cursor 'c' (which DECLARE statement involves variable(s)) which is not open "
              "yet.\r\n",
      kMore + "Debugger sent this command to SQL Server.\r\n"},
     118},
    {2,
     "deallocate cursor z\n",
     {1},
     {kCode + "The cursor 'z' can not be deallocated as it could not be found. It is possible that either it "
              "was not "
              "declared or it is not available in the current context.\r\n",
      kMore + "Debugger has ignored this deallocation, but however sent it to SQL Server...\r\n"},
     111},
    {3,
     "deallocate z\n",
     {1},
     {kCode + "Cannot deallocate cursor: A cursor with the name 'z' does not exist for the debugger.\r\n",
      kMore + "Debugger has ignored this deallocation, but however sent it to SQL Server, in case cursor "
              "comes from "
              "scope of an executed procedure...\r\n"},
     112},
};

TEST_F(CursorsTest, CodeWarningsPerDialectNeverKeepTheStatementBack) {
  for (const WarningCase& c : kWarnings) {
    sQVDBG* record = Load(std::string("create procedure p @v int as\n") + c.statements, c.version);
    ASSERT_NE(record, nullptr);
    const std::string before = Before(record);
    for (size_t i = 0; i + 1 < c.steps.size(); ++i) ASSERT_EQ(Step(record, c.steps[i]), 1) << c.message;
    // Removes output of the preparing steps, leaving the lines of the last one to compare.
    TakeLines();
    const std::string kept = Value(record, "c");
    // The result is 1 although a warning was written: the statement still goes to the server,
    // which has the final say.
    EXPECT_EQ(Step(record, c.steps.back()), 1) << c.message;
    EXPECT_EQ(TakeLines(), c.lines) << c.message;
    std::vector<OutputRecorder::Line> none;
    // A warned statement must not touch the kept declaration, such as the marked text of c in
    // cases 117 and 118.
    EXPECT_EQ(Value(record, "c"), kept) << c.message;
    // The same step runs a second time, now without output. It must warn again, so the first run
    // may not have changed the state: the second OPEN leaves c open, and the CLOSE leaves it not
    // open.
    EXPECT_EQ(RecordedWithoutOutput(record, [&] { EXPECT_EQ(Step(record, c.steps.back()), 1); }),
              std::vector<int>{c.message});
  }
}

TEST_F(CursorsTest, APoundNameIsACodeErrorThatFailsTheStep) {
  sQVDBG* record = Load("create procedure p as\ndeclare #c cursor for select a from t\n", 2);
  ASSERT_NE(record, nullptr);
  // Unlike the code-warnings, a code-error makes the driver return 0.
  EXPECT_EQ(Step(record, 1), 0);
  EXPECT_EQ(TakeLines(), std::vector<std::string>{
                             "Debugger (code-error): This version of the debugger cannot handle cursor '#c' "
                             "because its name starts with a pound (#) symbol, sorry.\r\n"});
  EXPECT_EQ(RecordedWithoutOutput(record, [&] { EXPECT_EQ(Step(record, 1), 0); }), std::vector<int>{133});
  // The refused name must leave no symbol behind, or later statements would find a cursor that was
  // never declared.
  EXPECT_EQ(QVdbg_SymbolExists(record, "#c", SCOPE_ALL), nullptr);
}

TEST_F(CursorsTest, NamesAndDeclarationsOneByteTooLarge) {
  // The size includes the terminating null, so the longest name that fits is one character
  // shorter.
  const std::string fits(kCursorNameSize - 1, 'n');
  const std::string large(kCursorNameSize, 'n');
  sQVDBG* record = Load("create procedure p as\ndeclare " + fits + " cursor for select a from t\ndeclare " +
                        large + " cursor for select a from t\n");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Step(record, 1), 1);
  EXPECT_NE(QVdbg_SymbolExists(record, fits.c_str(), SCOPE_OBJECT), nullptr);
  EXPECT_EQ(Step(record, 2), 0);
  // The refusal is reported as 23, the one message of both declarations.
  EXPECT_TRUE(Messages({23}));
}

TEST_F(CursorsTest, ADeclarationOneByteTooLargeFailsTheStep) {
  // The marked declaration of a select of a constant of `length` bytes.
  auto text = [](size_t length) {
    return "create procedure p @v int as\ndeclare c cursor for select '" + std::string(length, 'x') +
           "' from t where a = @v\n";
  };
  sQVDBG* record = Load(text(1));
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(Step(record, 1), 1);
  // The declaration built with one x, less that x, gives the length of everything around the
  // constant. The limits below are computed from it, so they hold if the marked form changes.
  const size_t frame = Value(record, "c").size() - 1;
  // The constant fills what the frame leaves, so the marked text comes to kDeclarationTextSize - 1
  // characters and just leaves room for the null.
  sQVDBG* fits = Load(text(kDeclarationTextSize - 1 - frame));
  ASSERT_NE(fits, nullptr);
  ASSERT_EQ(Step(fits, 1), 1);
  EXPECT_EQ(Value(fits, "c").size(), kDeclarationTextSize - 1);
  // One more x makes the text exactly kDeclarationTextSize long, with no room for the null.
  sQVDBG* large = Load(text(kDeclarationTextSize - frame));
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(Step(large, 1), 0);
  EXPECT_TRUE(Messages({23, 16}));
  // The name entries are whole again.
  std::string names;
  // The failing path has to put the marked names back too. A name left with \x01 in place of its @
  // would spoil later uses of the shared entry.
  for (TSQL_ELT* leaf = TreeWalkDLL_Find1stLeaf(QVdbg_GetNodeFromInstrNo(large, 1)); leaf; leaf = leaf->next)
    if (leaf->kind == TSQL_IDENT) names += std::string(leaf->value.entry->name) + " ";
  EXPECT_EQ(names, "c t a @v ");
  EXPECT_NE(QVdbg_SymbolExists(large, "@v", SCOPE_OBJECT), nullptr);
}

TEST_F(CursorsTest, ASybaseCursorUnderACallersNameGetsAnAlias) {
  sQVDBG* parent = Load("create procedure p as\ndeclare c cursor for select a from t\n", 2);
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(Step(parent, 1), 1);
  sQVDBG* child = Load(
      "create procedure q @v int as\ndeclare c cursor for select a from t where a = @v\nopen c\n", 2, parent);
  ASSERT_NE(child, nullptr);
  // The caller already has a cursor c, so the called object's own c is declared to the server
  // under another name. The code goes on calling it c, and the symbol remembers the alias.
  ASSERT_EQ(Step(child, 1), 1);
  const char* found = UsableAlias(child, "c");
  ASSERT_NE(found, nullptr);
  const std::string alias = found;
  EXPECT_NE(alias, "c");
  char five[] = "5";
  ASSERT_EQ(QVdbg_SetSymbolValue(child, "@v", five), 1);
  ASSERT_EQ(Step(child, 2), 1);
  // Both the deallocation and the new declaration must use the alias. Written with c, they would
  // hit the caller's cursor.
  EXPECT_EQ(Before(child), "DEALLOCATE CURSOR " + alias + "\r\ngo\r\nDECLARE " + alias +
                               " CURSOR FOR SELECT a FROM t WHERE a = 5\r\ngo\r\n");
  // At its end the called object deallocates its cursor by the alias.
  char* text = nullptr;
  // The last argument is 1 at the end of an object and 0 at its start.
  EXPECT_EQ(QVdbg_BuildCursorsCleanupCode(child, &text, 1), 1);
  EXPECT_EQ(Finish(child), "DEALLOCATE CURSOR " + alias + "\r\ngo\r\n");
  EXPECT_EQ(QVdbg_SymbolExists(child, "c", SCOPE_OBJECT), nullptr);
  EXPECT_EQ(child->CursorCount, 0);
  // The lookup by the name c must remove the symbol of the called object alone; the caller's c
  // lives on.
  EXPECT_NE(QVdbg_SymbolExists(parent, "c", SCOPE_OBJECT), nullptr);
  EXPECT_TRUE(Messages({}));
}

TEST_F(CursorsTest, AMicrosoftObjectHandsItsCursorsToItsCaller) {
  sQVDBG* parent = Load("create procedure p as\nprint 'x'\n", 3);
  ASSERT_NE(parent, nullptr);
  sQVDBG* child = Load(
      "create procedure q as\n"
      "declare @l int\n"
      "select @l = 7\n"
      "declare c cursor for select a from t where a = @l\n"
      "declare d cursor for select a from t where a = @l\n"
      "open d\n"
      "declare e cursor for select b from t\n",
      3, parent);
  ASSERT_NE(child, nullptr);
  char seven[] = "7";
  ASSERT_EQ(QVdbg_SetSymbolValue(child, "@l", seven), 1);
  // Instruction 2, the select, is no cursor statement and Step would fail on it; its effect on @l
  // was set by hand above.
  for (int32_t number : {3, 4, 5, 6}) ASSERT_EQ(Step(child, number), 1) << number;
  // c and d use @l and are counted, while e has no variable.
  EXPECT_EQ(child->CursorCount, 2);
  // A cursor the caller sees already stays with the ending object.
  Add(parent, "e", SYMB_CURSOR);
  char* text = nullptr;
  // The ending object hands c and d to the caller. An unopened c would later be opened where @l no
  // longer exists, so it is declared once more with the literal 7. The open d was already declared
  // with its value at the OPEN and needs no text.
  ASSERT_EQ(QVdbg_BuildCursorsCleanupCode(child, &text, 1), 1);
  // The cursor that is not open is frozen with the called object's values.
  EXPECT_EQ(Finish(child),
            "DEALLOCATE c\r\ngo\r\nDECLARE c CURSOR FOR SELECT a FROM t WHERE a = 7\r\ngo\r\n");
  // The caller gets the record's own text, not a copy, so the pointer is good only as long as that
  // FinishCode stays.
  EXPECT_EQ(text, child->FinishCode);
  EXPECT_EQ(child->CursorCount, 0);
  EXPECT_EQ(QVdbg_SymbolExists(child, "c", SCOPE_OBJECT), nullptr);
  EXPECT_EQ(QVdbg_SymbolExists(child, "d", SCOPE_OBJECT), nullptr);
  // The caller already has the name e, and binding it twice would clash.
  EXPECT_NE(QVdbg_SymbolExists(child, "e", SCOPE_OBJECT), nullptr);
  // With 7 written in, c no longer depends on a variable, so the caller gets it without the
  // variable flags and its OPEN declares nothing.
  EXPECT_EQ(QVdbg_GetSymbolKind(parent, "c"), SYMB_CURSOR);
  // The open cursor is bound with its full kind.
  EXPECT_EQ(QVdbg_GetSymbolKind(parent, "d"), SYMB_CURSOR | CURS_IS_OPENED);
  EXPECT_TRUE(Messages({}));
  // At a start the Microsoft object deallocates its own cursors; a
  // hand-over needs a Microsoft record.
  EXPECT_EQ(QVdbg_BuildCursorsCleanupCode(child, &text, 0), 1);
  EXPECT_EQ(QVdbg_SymbolExists(child, "e", SCOPE_OBJECT), nullptr);
  EXPECT_EQ(Finish(child),
            "DEALLOCATE c\r\ngo\r\nDECLARE c CURSOR FOR SELECT a FROM t WHERE a = 7\r\ngo\r\n"
            "DEALLOCATE e\r\ngo\r\n");
  parent->TSqlVersion = child->TSqlVersion = 2;
  EXPECT_EQ(QVdbg_HandleTrailingCursors(parent, child, &text), 0);
  EXPECT_EQ(QVdbg_HandleTrailingCursors(nullptr, child, &text), 0);
  EXPECT_EQ(QVdbg_BuildCursorsCleanupCode(child, nullptr, 0), 0);
  // In call order: records of version 2 give 26, a missing caller 33, a missing text pointer 17.
  EXPECT_TRUE(Messages({26, 33, 17}));
}

TEST_F(CursorsTest, CursorsWithVariablesAreDeclaredAgainUpTheChain) {
  sQVDBG* parent = Load(
      "create procedure p @v int as\n"
      "declare c cursor for select a from t where a = @v\n"
      "declare g cursor for select a from t where a = @@error\n",
      2);
  ASSERT_NE(parent, nullptr);
  Add(parent, "@@error", SYMB_GLBVAR);
  ASSERT_EQ(Step(parent, 1), 1);
  ASSERT_EQ(Step(parent, 2), 1);
  // @@error is the one variable of g, so the flag for local variables stays off.
  EXPECT_EQ(QVdbg_GetSymbolKind(parent, "g"), SYMB_CURSOR | CURS_WITH_GVAR);
  sQVDBG* child = Load(
      "create procedure q @w int as\n"
      "declare k cursor for select a from t where a = @w\n"
      "open k\n"
      "declare m cursor for select a from t where a = @w\n",
      2, parent);
  ASSERT_NE(child, nullptr);
  char three[] = "3", five[] = "5";
  ASSERT_EQ(QVdbg_SetSymbolValue(child, "@w", three), 1);
  ASSERT_EQ(QVdbg_SetSymbolValue(parent, "@v", five), 1);
  for (int32_t number : {1, 2, 3}) ASSERT_EQ(Step(child, number), 1) << number;
  // Opening k has already written its declaration; remembering that text lets the check below look
  // at what is added.
  const std::string opened = Before(child);
  // Goes from the called object up to its caller and takes each cursor's values from the record
  // that declared it: m gets 3 from @w, c gets 5 from @v. The open k is passed over. In g the
  // global variable stays as written in the code.
  ASSERT_EQ(QVdbg_DeclareAllCursorsWithVar(child), 1);
  EXPECT_EQ(Before(child).substr(opened.size()),
            "DEALLOCATE CURSOR m\r\ngo\r\nDECLARE m CURSOR FOR SELECT a FROM t WHERE a = 3\r\ngo\r\n"
            "DEALLOCATE CURSOR c\r\ngo\r\nDECLARE c CURSOR FOR SELECT a FROM t WHERE a = 5\r\ngo\r\n"
            "DEALLOCATE CURSOR g\r\ngo\r\nDECLARE g CURSOR FOR SELECT a FROM t WHERE a = @@error\r\ngo\r\n");
  // The caller's cursors are declared again in the text of the called object, since that is the
  // record being run.
  EXPECT_EQ(Before(parent), "");
  EXPECT_TRUE(Messages({}));
  EXPECT_EQ(QVdbg_DeclareAllCursorsWithVar(nullptr), 0);
  EXPECT_TRUE(Messages({33}));
  sQVDBG* old = Load("create procedure o as\nprint 1\n", 1);
  ASSERT_NE(old, nullptr);
  // A version 1 record counts as done, with nothing written.
  EXPECT_EQ(QVdbg_DeclareAllCursorsWithVar(old), 1);
  EXPECT_EQ(Before(old), "");
}

TEST_F(CursorsTest, TheCleanupTextIsKeptUntilTheNextCleanup) {
  sQVDBG* empty = Load("create procedure e as\nprint 1\n");
  ASSERT_NE(empty, nullptr);
  // Starts from a pointer that is not null, so the check shows that the call itself sets it when
  // there is nothing to clean up.
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(QVdbg_BuildCleanupCode(empty, &text, 0), 1);
  EXPECT_EQ(text, nullptr);
  sQVDBG* record = Load("create procedure p @v int as\ndeclare c cursor for select a from t where a = @v\n");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(Step(record, 1), 1);
  const size_t blocks = win::LiveGlobalBlocks();
  EXPECT_EQ(QVdbg_BuildCleanupCode(record, &text, 0), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "DEALLOCATE CURSOR c\r\ngo\r\n");
  // The text has changed hands: the record gives up pointer, handle and size together, so
  // releasing the record cannot free what the caller still reads.
  EXPECT_EQ(record->FinishCode, nullptr);
  EXPECT_EQ(record->FinishCodeHandle, nullptr);
  EXPECT_EQ(record->FinishCodeSize, 0u);
  EXPECT_EQ(record->CursorCount, 0);
  // One block more than before the cleanup: the text that was handed out.
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks + 1);
  // The next call frees the text handed out first.
  char* second = reinterpret_cast<char*>(1);
  // The cursor is gone after the first cleanup, so this one has no text to give, yet it still
  // frees the earlier one. A caller must have finished with the old text by then.
  EXPECT_EQ(QVdbg_BuildCleanupCode(record, &second, 1), 1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks);
  // With 2 the call needs neither a record nor a place for the text; with 0 a missing record gives
  // 33 and a missing text pointer 17.
  EXPECT_EQ(QVdbg_BuildCleanupCode(nullptr, nullptr, 2), 1);
  EXPECT_EQ(QVdbg_BuildCleanupCode(nullptr, &second, 0), 0);
  EXPECT_EQ(QVdbg_BuildCleanupCode(record, nullptr, 0), 0);
  EXPECT_TRUE(Messages({33, 17}));
}

TEST_F(CursorsTest, TheLastClosingFreesTheKeptCleanupText) {
  sQVDBG* record = Load("create procedure p as\ndeclare c cursor for select a from t\n");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(Step(record, 1), 1);
  const size_t blocks = win::LiveGlobalBlocks();
  char* text = nullptr;
  ASSERT_EQ(QVdbg_BuildCleanupCode(record, &text, 1), 1);
  ASSERT_NE(text, nullptr);
  // A second opening makes the next closing not the last one, so the kept text has to survive it.
  ASSERT_EQ(QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0), 1);
  ASSERT_EQ(QVdbg_CloseLibrary(OutputRecorder::Variable()), 1);
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks + 1);
  for (sQVDBG* initialised : initialised_) Release(initialised);
  // The records are released already; emptying the list keeps them from being released again.
  initialised_.clear();
  // The balance is back at 0 while the kept text still lives, so that block is not part of it.
  EXPECT_EQ(QVdbg_GetRAMbalance(), 0);
  const size_t released = win::LiveGlobalBlocks();
  ASSERT_EQ(QVdbg_CloseLibrary(OutputRecorder::Variable()), 1);
  // The last closing frees exactly one block, the kept text.
  EXPECT_EQ(win::LiveGlobalBlocks(), released - 1);
  EXPECT_TRUE(Messages({}));
  // Leaves the library open for the fixture's TearDown.
  ASSERT_EQ(QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0), 1);
}

TEST_F(CursorsTest, AFailedCleanupKeepsTheFinishCodeWithTheRecord) {
  sQVDBG* record = Load(
      "create procedure p as\ndeclare c cursor for select a from t\ndeclare d cursor for select a from t\n");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(Step(record, 1), 1);
  // Marks the start of the finish code, to recognise it after the failure.
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record, nullptr, nullptr, "-- kept\r\n"), 1);
  ASSERT_EQ(Step(record, 2), 1);
  // The finish code cannot grow for d's deallocation.
  ASSERT_EQ(QVdbg_AddEncapsulatingCode(record, nullptr, nullptr, std::string(16384 - 40, 'x').c_str()), 1);
  // Makes the next allocation fail, which is the one for d.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Alloc, 1);
  char* text = reinterpret_cast<char*>(1);
  EXPECT_EQ(QVdbg_BuildCleanupCode(record, &text, 0), 0);
  // On failure no text is handed out, and the pointer is cleared.
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(Messages({21, 40}));
  // The finish code stays with the record, which remains its owner and has to free it.
  ASSERT_NE(record->FinishCode, nullptr);
  EXPECT_EQ(std::string(record->FinishCode).rfind("-- kept\r\n", 0), 0u);
  // The work done before the failure is not undone: the symbol of c is already gone.
  EXPECT_EQ(QVdbg_SymbolExists(record, "c", SCOPE_OBJECT), nullptr);
}

TEST_F(CursorsTest, ALastClosingThatCannotReleaseTheKeptTextFails) {
  sQVDBG* record = Load("create procedure p as\ndeclare c cursor for select a from t\n");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(Step(record, 1), 1);
  char* text = nullptr;
  ASSERT_EQ(QVdbg_BuildCleanupCode(record, &text, 1), 1);
  ASSERT_NE(text, nullptr);
  for (sQVDBG* initialised : initialised_) Release(initialised);
  initialised_.clear();
  const size_t blocks = win::LiveGlobalBlocks();
  // Makes the unlocking of the kept text fail during the last closing.
  win::FailGlobalMemoryForTesting(win::GlobalOp::Unlock, 1);
  EXPECT_EQ(QVdbg_CloseLibrary(OutputRecorder::Variable()), 0);
  // The block is freed all the same.
  EXPECT_EQ(win::LiveGlobalBlocks(), blocks - 1);
  EXPECT_TRUE(Messages({22}));
  ASSERT_EQ(QVdbg_OpenLibrary(OutputRecorder::Variable(), 0, 0), 1);
}

TEST_F(CursorsTest, TheCleanupTextDropsTheTablesThenDeallocatesTheCursors) {
  RetrofitCalls copies = Retrofit();
  // Has the replaced check answer 0 for every version, whatever the record's is.
  copies.IsVersionSupported = [](int32_t) -> int32_t { return 0; };
  UseRetrofitCalls(&copies);
  sQVDBG* record =
      Load("create procedure p as\ncreate table #t (a int)\ndeclare c cursor for select a from t\n");
  ASSERT_NE(record, nullptr);
  // Called directly, because Step knows the cursor statements alone.
  ASSERT_EQ(QVdbg_SQL_x_TmpTablesCreate(record, nullptr), 1);
  ASSERT_EQ(Step(record, 2), 1);
  char* text = nullptr;
  EXPECT_EQ(QVdbg_BuildCleanupCode(record, &text, 1), 1);
  // Taken out before the ASSERT below, which could leave the test early with the replaced calls
  // still in use.
  UseRetrofitCalls(nullptr);
  ASSERT_NE(text, nullptr);
  // One text carries both cleanups, the table first and then the cursor, and the symbols of both
  // are removed with it.
  EXPECT_STREQ(text, "DROP TABLE #t\r\ngo\r\nDEALLOCATE CURSOR c\r\ngo\r\n");
  EXPECT_EQ(QVdbg_SymbolExists(record, "#t", SCOPE_OBJECT), nullptr);
  EXPECT_EQ(QVdbg_SymbolExists(record, "c", SCOPE_OBJECT), nullptr);
  EXPECT_TRUE(Messages({}));
}

}  // namespace
}  // namespace procstep::testing
