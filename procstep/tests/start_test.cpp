// The object start: the step state put back, the symbols collected from one
// parse, the @@-variables the emulation needs under usable names, and the
// values a parent passes to a child bound with the server's refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_start.h"
#include "started_fixture.h"

namespace procstep::testing {
namespace {

// Covers the three sorts of parameter: @a must be supplied, @b has a default, @c has a default and
// is output. The body uses @@nestlevel and @@procid, so cells for these globals meet symbols that
// exist.
constexpr const char* kChild =
    "create procedure q @a int, @b varchar(10) = 'dflt', @c int = 3 output as\nselect @a = @a + @@nestlevel "
    "+ @@procid\n";

class StartTest : public StartedTest {
 protected:
  // A parent standing on a call of "db.dbo.q" and its child, started with
  // the cells given; the child's StepIntoAborted and the result of its start.
  struct Child {
    sQVDBG* parent = nullptr;
    sQVDBG* child = nullptr;
  };
  // When the parent can't be made, child stays null, so a test has to check it before use.
  Child MakeChild(int32_t version, const char* text = kChild) {
    Child made;
    made.parent = Init("create procedure p as\nexec q 1\n", version, 'P', nullptr, "db.dbo.p", 10);
    if (!made.parent) return made;
    snprintf(made.parent->CallableSPName, sizeof made.parent->CallableSPName, "db.dbo.q");
    made.child = Init(text, version, 'P', made.parent, "db.dbo.q", 11);
    return made;
  }
  // A cell for a global carries its name and value twice, as parameter and as global, and has no
  // variable. Other cells get "@v" as their variable. A number of -1 means that the argument is
  // passed by name.
  static void AddCell(sQVDBG* record, uint32_t kind, int32_t number, const char* param, const char* value) {
    sSTEPINTOcell* cell =
        QVdbg_AllocStepIntoCell(kind, kind == SYMB_GLBVAR ? nullptr : "@v", value, number, param, nullptr,
                                kind == SYMB_GLBVAR ? param : nullptr, kind == SYMB_GLBVAR ? value : nullptr);
    // ASSERT leaves this helper only, not the test that called it.
    ASSERT_NE(cell, nullptr);
    AppendStepIntoCell(record, cell);
  }
};

TEST_F(StartTest, ATopProcedureIsResetCollectedAndReleased) {
  sQVDBG* record = Init(
      "create procedure p @a int, @b char(5) = 'x' as\ndeclare @n int\nselect @n = @@rowcount + @a\n"
      "exec other @p = @n output\n");
  ASSERT_TRUE(record);
  // These fields get odd values first, so that the checks below show what the start really resets.
  record->CurrentInstrNo = 7;
  record->ReturnStatus = 5;
  record->StepIntoAborted = 1;
  record->CursorCount = 4;
  strcpy(record->ReturnStatusVar, "@keep");
  // A tree is loaded before the start, so the null CurrentRecord afterwards is the work of the
  // start.
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  ASSERT_EQ(Start(record), 1);
  EXPECT_EQ(record->Running, 1);
  EXPECT_EQ(record->CurrentInstrNo, 0);
  EXPECT_EQ(record->NextInstrNo, 0);
  EXPECT_EQ(record->Signature, static_cast<int32_t>(TSQL_LABEL_ABSTRACT));
  EXPECT_EQ(record->NextPointFixed, 1);
  EXPECT_EQ(record->StartLine, -1);
  EXPECT_EQ(record->EndColumn, -1);
  // -888 marks a status not yet known; 0 could not serve, being an ordinary return value.
  EXPECT_EQ(record->ReturnStatus, -888);
  EXPECT_EQ(record->ChildReturnStatus, -888);
  EXPECT_EQ(record->ModifiedTableId, -1);
  EXPECT_EQ(record->FakeTriggerNo, -1);
  EXPECT_EQ(record->StepIntoAborted, 0);
  EXPECT_EQ(record->CursorCount, 0);
  // The variable for the return status is not part of the reset and survives it.
  EXPECT_STREQ(record->ReturnStatusVar, "@keep");
  // No tree stays loaded: the first step parses again.
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  EXPECT_EQ(record->ParseInfo.TreeRoot, nullptr);
  EXPECT_EQ(record->InstrNumbered, 0);
  // Parameters, locals, the @@-globals used and the wanted @@error.
  for (const char* name : {"@a", "@b", "@n", "@@rowcount", "@@error"})
    EXPECT_NE(QVdbg_SymbolExists(record, name, SCOPE_OBJECT), nullptr) << name;
  EXPECT_NE(QVdbg_GetSymbolKind(record, "@n") & SYMB_ALTERABLE, 0u);
  // A procedure needs an alias for @@error only. The other two stay empty although its text uses
  // @@rowcount.
  EXPECT_STREQ(record->ErrorAlias, "@@error");
  EXPECT_STREQ(record->RowCountAlias, "");
  EXPECT_STREQ(record->TranCountAlias, "");
  // @@error was added for the emulation and is not in the text, so it is marked excluded.
  // @@rowcount comes from the text itself and is not.
  EXPECT_NE(QVdbg_GetSymbolKind(record, "@@error") & SYMB_EXCLUDED, 0u);
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@@rowcount") & SYMB_EXCLUDED, 0u);
  // A default is kept as written in the source, quotes included.
  EXPECT_EQ(Value(record, "@b"), "'x'");
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(StartTest, WantedAliasesOfATriggerAndAProcedure) {
  struct Case {
    unsigned char kind;
    const char* text;
    const char* error;
    const char* rowCount;
    const char* tranCount;
  };
  // What decides is the kind of object, not what its text mentions: a procedure gets the @@error
  // alias alone even when it reads @@trancount and @@rowcount, and a trigger gets all three even
  // when it reads none.
  const Case cases[] = {
      {'P', "create procedure p as\nselect 1\n", "@@error", "", ""},
      {'P', "create procedure p as\nselect @@trancount, @@rowcount\n", "@@error", "", ""},
      {'T', "create trigger t on tab for update as\nselect 1\n", "@@error", "@@rowcount", "@@trancount"},
      // A trigger that uses @@error keeps it as it is, not excluded.
      {'T', "create trigger t on tab for update as\nif @@error = 0 select 1\n", "@@error", "@@rowcount",
       "@@trancount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    sQVDBG* record = Init(c.text, 2, c.kind);
    ASSERT_TRUE(record);
    ASSERT_EQ(Start(record), 1);
    EXPECT_STREQ(record->ErrorAlias, c.error);
    EXPECT_STREQ(record->RowCountAlias, c.rowCount);
    EXPECT_STREQ(record->TranCountAlias, c.tranCount);
    for (const char* name : {c.error, c.rowCount, c.tranCount})
      if (*name) {
        EXPECT_NE(QVdbg_GetSymbolKind(record, name) & SYMB_GLBVAR, 0u) << name;
      }
  }
}

TEST_F(StartTest, ALocalSpelledLikeTheGlobalGivesTheFirstFreeCaseVariant) {
  // Both usual spellings are taken by locals, so the alias must be a third one. The two locals
  // also show that names differing in case are separate symbols here.
  sQVDBG* record = Init("create procedure p as\ndeclare @@error int, @@ERROR int\nselect @@error = 1\n");
  ASSERT_TRUE(record);
  ASSERT_EQ(Start(record), 1);
  // The case enumerator gives the all-lower spelling first, then moves the
  // first letters to upper case.
  std::string expected;
  // The enumerator remembers its place between calls, so a null argument has to restart it before
  // a new run. The loop then takes the first spelling that is not declared, which is the one the
  // start is expected to choose.
  QVdbg_EnumerateCases(nullptr);
  for (const char* v = QVdbg_EnumerateCases("@@error"); v; v = QVdbg_EnumerateCases("@@error")) {
    if (strcmp(v, "@@error") != 0 && strcmp(v, "@@ERROR") != 0) {
      expected = v;
      break;
    }
  }
  EXPECT_STREQ(record->ErrorAlias, expected.c_str());
  const uint32_t kind = QVdbg_GetSymbolKind(record, expected.c_str());
  EXPECT_EQ(kind & (SYMB_GLBVAR | SYMB_EXCLUDED), SYMB_GLBVAR | SYMB_EXCLUDED);
  // The local that looks like the global must not be turned into one.
  EXPECT_EQ(QVdbg_GetSymbolKind(record, "@@error") & SYMB_GLBVAR, 0u);
}

TEST_F(StartTest, EveryCaseVariantOfErrorDeclaredStopsTheDebugging) {
  std::string declarations;
  QVdbg_EnumerateCases(nullptr);
  // Declares each spelling the enumerator gives, in one statement, so that no free alias is left.
  for (const char* v = QVdbg_EnumerateCases("@@error"); v; v = QVdbg_EnumerateCases("@@error"))
    declarations += std::string(declarations.empty() ? "declare " : ", ") + v + " int";
  const std::string text = "create procedure p as\n" + declarations + "\nselect 1\n";
  sQVDBG* record = Init(text);
  ASSERT_TRUE(record);
  // This is a real failure with result 0, because stepping depends on an alias for @@error.
  EXPECT_EQ(Start(record), 0);
  // After the look-alike warnings of the collection, the remark.
  std::vector<std::string> lines = TakeLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
            (std::vector<std::string>{
                "Debugger (error): Object 'proc' uses all possible aliases for global variable '@@error' as "
                "local variables !\r\n",
                "                  Debugger cannot perform debugging of this object, sorry.\r\n"}));
  EXPECT_STREQ(record->ErrorAlias, "");
  // Without an output function the message is recorded instead.
  EXPECT_EQ(RecordedWithoutOutput(record, [&] { EXPECT_EQ(QVdbg_RecordWantedGlbVar(record, "@@error"), 0); }),
            (std::vector<int>{kMsgAllAliasesTaken}));
}

TEST_F(StartTest, WantedGlobalsRefuseBadArguments) {
  sQVDBG* record = Init("create procedure p as\nselect @@spid\n");
  ASSERT_TRUE(record);
  ASSERT_EQ(Start(record), 1);
  TakeLines();
  EXPECT_EQ(QVdbg_RecordWantedGlbVar(nullptr, "@@error"), 0);
  EXPECT_TRUE(Messages({kMsgNullRecord}));
  EXPECT_EQ(QVdbg_RecordWantedGlbVar(record, ""), 0);
  EXPECT_EQ(QVdbg_RecordWantedGlbVar(record, nullptr), 0);
  EXPECT_TRUE(Messages({kMsgBadArgument, kMsgBadArgument}));
  // An @@-variable the emulation keeps no alias for.
  EXPECT_EQ(QVdbg_RecordWantedGlbVar(record, "@@spid"), 0);
  EXPECT_TRUE(Messages({kMsgAliasNotWanted}));
  EXPECT_EQ(QVdbg_Start(nullptr, nullptr), 0);
  EXPECT_EQ(QVdbg_Start(record, nullptr), 0);
  EXPECT_TRUE(Messages({kMsgNullRecord, kMsgBadArgument}));
}

TEST_F(StartTest, AFailedParseFailsAfterTheResetAndFreesTheChildsCells) {
  Child made = MakeChild(2, "create procedure q @a int as\nselect from where\n");
  ASSERT_TRUE(made.child);
  AddCell(made.child, PARAM_IN, 1, nullptr, "5");
  // A value the reset must replace. Finding -888 afterwards, with Running at 1, shows that the
  // reset comes before the parse and is not undone when the parse fails.
  made.child->ReturnStatus = 3;
  TakeLines();
  EXPECT_EQ(Start(made.child), 0);
  EXPECT_EQ(made.child->Running, 1);
  EXPECT_EQ(made.child->ReturnStatus, -888);
  // The cells are released on failure too, so a later start can't bind them by mistake.
  EXPECT_EQ(made.child->CellsHead, nullptr);
  EXPECT_EQ(made.child->CellsTail, nullptr);
}

TEST_F(StartTest, CellsBindArgumentsByNameAndPositionAndGlobals) {
  Child made = MakeChild(2);
  ASSERT_TRUE(made.child);
  // @a is bound by position 1 and @c by name; @b has no cell and keeps its default. The @@error
  // cell sets that symbol's value, while 7 and 12345 for the other two globals must not overwrite
  // the child's own NestLevel of 2 and ProcId of 11.
  AddCell(made.child, PARAM_IN, 1, nullptr, "41");
  AddCell(made.child, PARAM_IN_OUT, -1, "@c", "9");
  AddCell(made.child, SYMB_GLBVAR, -1, "@@error", "0");
  AddCell(made.child, SYMB_GLBVAR, -1, "@@nestlevel", "7");
  AddCell(made.child, SYMB_GLBVAR, -1, "@@procid", "12345");
  // Changed after the child was made, so finding these values in the child shows that the start
  // copies them, not the initialisation.
  made.parent->NestedTriggersAllowed = 1;
  made.parent->TriggersSet = 1;
  made.parent->RowCountSet = 1;
  made.parent->CursorCount = 2;
  TakeLines();
  ASSERT_EQ(Start(made.child), 1);
  EXPECT_TRUE(TakeLines().empty());
  EXPECT_EQ(made.child->StepIntoAborted, 0);
  EXPECT_EQ(Value(made.child, "@a"), "41");
  EXPECT_EQ(Value(made.child, "@c"), "9");
  EXPECT_EQ(Value(made.child, "@b"), "'dflt'");
  EXPECT_EQ(Value(made.child, "@@error"), "0");
  // The child keeps the numbers its initialisation computed.
  EXPECT_EQ(made.child->NestLevel, 2);
  EXPECT_EQ(made.child->ProcId, 11);
  for (const char* name : {"@a", "@c"}) EXPECT_NE(QVdbg_GetSymbolKind(made.child, name) & PARAM_ASSIGNED, 0u);
  // The cell passed by position learnt its parameter's name.
  EXPECT_STREQ(made.child->CellsHead->ParamName, "@a");
  EXPECT_EQ(made.child->NestedTriggersAllowed, 1);
  EXPECT_EQ(made.child->TriggersSet, 1);
  EXPECT_EQ(made.child->RowCountSet, 1);
  EXPECT_EQ(made.child->CursorCount, 2);
}

TEST_F(StartTest, DefaultIsTheKeywordOnlyInDialectFive) {
  for (int32_t version : {2, 5}) {
    SCOPED_TRACE(version);
    Child made = MakeChild(version);
    ASSERT_TRUE(made.child);
    // @a has no default and must be supplied, or the start would be refused for a reason this test
    // is not about.
    AddCell(made.child, PARAM_IN, 1, nullptr, "1");
    AddCell(made.child, PARAM_IN, 2, nullptr, "default");
    AddCell(made.child, PARAM_IN, -1, "@c", "DEFAULT");
    TakeLines();
    ASSERT_EQ(Start(made.child), 1);
    EXPECT_EQ(made.child->StepIntoAborted, 0);
    EXPECT_TRUE(TakeLines().empty());
    // In dialect 2 the word is an ordinary value and keeps its spelling, "default" or "DEFAULT".
    // In dialect 5 any spelling selects the declared default, 'dflt' for @b and 3 for @c.
    EXPECT_EQ(Value(made.child, "@b"), version == 5 ? "'dflt'" : "default");
    EXPECT_EQ(Value(made.child, "@c"), version == 5 ? "3" : "DEFAULT");
    // Asking for the default counts as supplying the parameter, in both dialects.
    EXPECT_NE(QVdbg_GetSymbolKind(made.child, "@c") & PARAM_ASSIGNED, 0u);
  }
}

TEST_F(StartTest, RefusedArgumentsGiveTheirRemarks) {
  const std::string server =
      "Cannot enable execution of the 'step into' operation on this procedure, in compliance with SQL Server "
      "behavior.\r\n";
  const std::string refused = "Cannot enable execution of the 'step into' operation on this procedure !\r\n";
  const std::string code = "                       ";  // under "Debugger (code-error): "
  struct Cell {
    uint32_t kind;
    int32_t number;
    const char* param;
    const char* value;
  };
  // One refusal or warning: the cells passed, the lines written when there is an output function,
  // and the one message recorded when there is none.
  struct Case {
    const char* remark;
    int32_t version;
    std::vector<Cell> cells;
    std::vector<std::string> lines;
    int message;
    int32_t aborted;
  };
  // A and F use DEFAULT for @a, which has none; F passes it by position, so its remark adds "#1".
  // B and C pass the same unknown name: dialect 3 refuses the step into, dialect 2 only warns. D
  // gives position 4 to a procedure with three parameters. E gives position 1 together with a name
  // that is no longer the one at that position. G leaves out the mandatory @a.
  const std::vector<Case> cases = {
      {"A",
       5,
       {{PARAM_IN, -1, "@a", "Default"}},
       {"Debugger (code-error): Cannot initialize parameter @a of procedure db.dbo.q because it has no "
        "default "
        "value.\r\n",
        code +
            "This initialization was attempted because p used the 'DEFAULT' keyword as value for parameter "
            "@a in EXECUTE instruction.\r\n",
        code + server},
       kMsgNoDefaultValue,
       1},
      {"B",
       3,
       {{PARAM_IN, 1, nullptr, "1"}, {PARAM_IN, -1, "@zz", "1"}},
       {"Debugger (code-error): @zz is not a parameter for procedure db.dbo.q.\r\n", code + server},
       kMsgUnknownParamRefused,
       1},
      {"C",
       2,
       {{PARAM_IN, 1, nullptr, "1"}, {PARAM_IN, -1, "@zz", "1"}},
       {"Debugger (code-warning): @zz is not a parameter for procedure db.dbo.q.\r\n",
        "                         Execution of 'step into' on this procedure is however allowed, in "
        "compliance with SQL Server behavior.\r\n"},
       kMsgUnknownParamAllowed,
       0},
      {"D",
       2,
       {{PARAM_IN, 1, nullptr, "1"}, {PARAM_IN, 4, nullptr, "1"}},
       {"Debugger (code-error): Procedure db.dbo.q doesn't expect specified parameter number 4.\r\n",
        code + refused},
       kMsgStepIntoRefused,
       1},
      {"E",
       2,
       {{PARAM_IN, 1, "@old", "1"}},
       {"Debugger (error): Formal parameter @old of procedure q has been renamed to @a while you were "
        "debugging procedure !\r\n",
        "                  " + refused},
       kMsgStepIntoRefused,
       1},
      {"F",
       5,
       {{PARAM_IN, 1, nullptr, "DEFAULT"}},
       {"Debugger (code-error): Cannot initialize parameter #1 (@a) of procedure db.dbo.q because it has no "
        "default value.\r\n",
        code +
            "This initialization was attempted because p used the 'DEFAULT' keyword as value for parameter "
            "@a in EXECUTE instruction.\r\n",
        code + server},
       kMsgNoDefaultValue,
       1},
      {"G",
       2,
       {{PARAM_IN, -1, "@c", "1"}},
       {"Debugger (code-error): Procedure db.dbo.q expects parameter @a, which was not supplied.\r\n",
        code + refused},
       kMsgStepIntoRefused,
       1},
  };
  for (const Case& c : cases) {
    for (bool withOutput : {true, false}) {
      SCOPED_TRACE(std::string(c.remark) + (withOutput ? " with output" : " without output"));
      // Both runs need a fresh pair, as a start changes the child and may free its cells.
      Child made = MakeChild(c.version);
      ASSERT_TRUE(made.child);
      for (const Cell& cell : c.cells) AddCell(made.child, cell.kind, cell.number, cell.param, cell.value);
      TakeLines();
      if (withOutput) {
        // A refusal is not a failure of the start: the result is 1 and StepIntoAborted tells the
        // caller not to step in.
        EXPECT_EQ(Start(made.child), 1);
        EXPECT_EQ(TakeLines(), c.lines);
      } else {
        EXPECT_EQ(RecordedWithoutOutput(made.child, [&] { EXPECT_EQ(Start(made.child), 1); }),
                  (std::vector<int>{c.message}));
      }
      EXPECT_EQ(made.child->StepIntoAborted, c.aborted);
      // A refused step into leaves no cell; an allowed one keeps them.
      EXPECT_EQ(made.child->CellsHead == nullptr, c.aborted == 1);
    }
  }
}

TEST_F(StartTest, OnlyTheFirstMissingMandatoryParameterIsNamed) {
  // Two mandatory parameters and no cells at all: a single remark of two lines is expected, not
  // one per parameter. The check does not fix which of the two is named.
  Child made = MakeChild(2, "create procedure q @x int, @y int as\nselect @x\n");
  ASSERT_TRUE(made.child);
  TakeLines();
  ASSERT_EQ(Start(made.child), 1);
  const std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("expects parameter @"), std::string::npos);
  EXPECT_EQ(made.child->StepIntoAborted, 1);
}

TEST_F(StartTest, ACellOfAnotherKindOrWithoutNameFails) {
  for (bool nameless : {true, false}) {
    SCOPED_TRACE(nameless);
    Child made = MakeChild(2);
    ASSERT_TRUE(made.child);
    // The first run passes neither a position nor a name, so there is nothing to bind to. The
    // second is a valid cell whose kind is then changed to one that is neither a parameter nor a
    // global.
    AddCell(made.child, PARAM_IN, -1, nameless ? nullptr : "@a", "1");
    if (!nameless) made.child->CellsHead->CellKind = SYMB_LOCVAR;
    TakeLines();
    // A malformed cell is an internal error and gives 0, unlike a refused argument, which gives 1.
    // The cells are freed in this case as well.
    EXPECT_EQ(Start(made.child), 0);
    EXPECT_TRUE(Messages({kMsgCalleeFailed}));
    EXPECT_EQ(made.child->CellsHead, nullptr);
  }
}

}  // namespace
}  // namespace procstep::testing
