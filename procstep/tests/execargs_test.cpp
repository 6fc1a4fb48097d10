// The arguments of an EXECUTE: the cells recorded for a called procedure,
// the refusals that forbid stepping into it, the marks left on the calling
// object's symbols and the stamps of named parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

struct Cell {
  uint32_t kind;
  std::string variable;
  std::string value;
  int32_t number;
  std::string param;
  bool operator==(const Cell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& c) {
  return out << "{" << c.kind << " " << c.variable << " " << c.value << " " << c.number << " " << c.param
             << "}";
}

std::string Text(const char* text) { return text ? text : "<null>"; }

std::vector<Cell> CellsOf(const sQVDBG* child) {
  std::vector<Cell> cells;
  for (const sSTEPINTOcell* c = child->CellsHead; c; c = c->CellNext)
    cells.push_back({c->CellKind, Text(c->ArgVarName), Text(c->ArgValue), c->ArgNumber, Text(c->ParamName)});
  return cells;
}

class ExecArgsTest : public TreeTest {
 protected:
  // A calling object whose text is the statement, with local variables @a
  // (value 10), @b (value 'b') and @v (value 3).
  sQVDBG* Caller(const std::string& statement, int32_t version = 2) {
    sQVDBG* record = Init(statement, version, 'P', nullptr, "db.dbo.caller");
    if (!record) return nullptr;
    snprintf(record->CallableSPName, sizeof record->CallableSPName, "db.dbo.p");
    const std::pair<const char*, const char*> variables[] = {{"@a", "10"}, {"@b", "'b'"}, {"@v", "3"}};
    for (auto [name, value] : variables) {
      Add(record, name, SYMB_LOCVAR);
      std::string copy = value;
      EXPECT_EQ(QVdbg_SetSymbolValue(record, name, copy.data()), 1);
    }
    return record;
  }
  // Records the arguments of the caller's first EXECUTE into the child.
  int32_t Record(sQVDBG* caller, sQVDBG* child) {
    EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(caller, nullptr), 1);
    TSQL_ELT* execute = FindNode(caller, label::kExecute);
    EXPECT_NE(execute, nullptr);
    return QVdbg_SQL_x_ParametersAtSPexec(caller, child, execute, 1);
  }
};

TEST_F(ExecArgsTest, ArgumentsAreRecordedAsCellsOrRefused) {
  struct Case {
    const char* statement;
    int32_t version;
    int32_t result;
    std::vector<Cell> cells;
    const char* remark;  // the first remark line, or null for none
  };
  const std::string n = "<null>";
  const Case cases[] = {
      {"exec p @a OUTPUT, @b, 'x'",
       2,
       1,
       {{PARAM_IN_OUT, "@a", "10", 1, n}, {PARAM_IN, "@b", "'b'", 2, n}, {PARAM_IN, n, "'x'", 3, n}},
       nullptr},
      {"exec p @x = 5, @y = @v OUTPUT",
       2,
       1,
       {{PARAM_IN, n, "5", -1, "@x"}, {PARAM_IN_OUT, "@v", "3", -1, "@y"}},
       nullptr},
      {"exec p @x = 5, 6",
       2,
       0,
       {{PARAM_IN, n, "5", -1, "@x"}},
       "Debugger (code-error): Must pass parameter number 2 and subsequent parameters as '@name = "
       "value'.\r\n"},
      {"exec p abc", 2, 1, {{PARAM_IN, n, "'abc'", 1, n}}, nullptr},
      {"exec p NULL, null", 2, 1, {{PARAM_IN, n, "NULL", 1, n}, {PARAM_IN, n, "null", 2, n}}, nullptr},
      {"exec p $10, -2, 'q'",
       2,
       1,
       {{PARAM_IN, n, "$10", 1, n}, {PARAM_IN, n, "-2", 2, n}, {PARAM_IN, n, "'q'", 3, n}},
       nullptr},
      {"exec p DEFAULT", 5, 1, {{PARAM_IN, n, "DEFAULT", 1, n}}, nullptr},
      {"exec p DEFAULT", 2, 1, {{PARAM_IN, n, "'DEFAULT'", 1, n}}, nullptr},
      {"exec p @x = DEFAULT", 5, 1, {{PARAM_IN, n, "DEFAULT", -1, "@x"}}, nullptr},
      {"exec p @undeclared OUTPUT",
       2,
       0,
       {},
       "Debugger (code-error): Value of variable '@undeclared' cannot be accessed from the body of object "
       "'db.dbo.p'.\r\n"},
  };
  for (const Case& c : cases) {
    sQVDBG* caller = Caller(c.statement, c.version);
    sQVDBG* child = Init("create procedure p as return", c.version);
    ASSERT_TRUE(caller && child) << c.statement;
    TakeLines();
    EXPECT_EQ(Record(caller, child), c.result) << c.statement;
    EXPECT_EQ(CellsOf(child), c.cells) << c.statement;
    std::vector<std::string> lines = TakeLines();
    if (c.remark) {
      ASSERT_EQ(lines.size(), 2u) << c.statement;
      EXPECT_EQ(lines[0], c.remark);
      EXPECT_EQ(lines[1].find_first_not_of(' '), std::string("Debugger (code-error): ").size());
    } else {
      EXPECT_TRUE(lines.empty()) << c.statement << ": " << lines[0];
    }
    EXPECT_EQ(Search().SearchRecord, nullptr);
    EXPECT_EQ(Search().ParamCounter, 0);
  }
}

// The grammar takes OUTPUT only after a variable; an argument recorded for
// OUTPUT with a value is refused with its position, the suffix as written.
TEST_F(ExecArgsTest, AnOutputArgumentWrittenAsAValueIsRefusedWithItsPosition) {
  sQVDBG* caller = Caller("exec p 1");
  sQVDBG* child = Init("create procedure p as return");
  ASSERT_TRUE(caller && child);
  const std::pair<int32_t, const char*> cases[] = {{1, "1st"}, {2, "2nd"},   {3, "3rd"},
                                                   {4, "4th"}, {21, "21th"}, {22, "22th"}};
  for (auto [number, ordinal] : cases) {
    TakeLines();
    char value[] = "abc";
    EXPECT_EQ(QVdbg_RecordSPexecParam(caller, child, number, nullptr, value, PARAM_IN_OUT), 0);
    EXPECT_EQ(TakeLines(),
              (std::vector<std::string>{
                  "Debugger (code-error): Should have passed a variable because 'output' is used for "
                  "the " +
                      std::string(ordinal) + " parameter.\r\n",
                  "                       Cannot enable execution of the 'step into' operation on "
                  "this procedure !\r\n"}));
  }
  EXPECT_EQ(child->CellsHead, nullptr);
  std::vector<int> recorded = RecordedWithoutOutput(caller, [&] {
    char value[] = "abc";
    EXPECT_EQ(QVdbg_RecordSPexecParam(caller, child, 1, nullptr, value, PARAM_IN_OUT), 0);
  });
  EXPECT_EQ(recorded, std::vector<int>{kMsgOutputNotVariable});
}

TEST_F(ExecArgsTest, RefusalsWithoutOutputAreRecordedAsMessages) {
  struct Case {
    const char* statement;
    int message;
  };
  const Case cases[] = {{"exec p @undeclared", kMsgValueNotVisible},
                        {"exec p @x = 1, 2", kMsgPositionAfterName}};
  for (const Case& c : cases) {
    sQVDBG* caller = Caller(c.statement);
    sQVDBG* child = Init("create procedure p as return");
    ASSERT_TRUE(caller && child);
    ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(caller, nullptr), 1);
    TSQL_ELT* execute = FindNode(caller, label::kExecute);
    TakeLines();
    std::vector<int> numbers = RecordedWithoutOutput(
        caller, [&] { EXPECT_EQ(QVdbg_SQL_x_ParametersAtSPexec(caller, child, execute, 1), 0); });
    EXPECT_TRUE(OutputRecorder::Lines().empty());
    EXPECT_EQ(numbers, std::vector<int>{c.message}) << c.statement;
  }
}

TEST_F(ExecArgsTest, TheTestSwitchRecordsEveryVariableAsNull) {
  sQVDBG* caller = Caller("exec p @a, @b OUTPUT");
  sQVDBG* child = Init("create procedure p as return");
  ASSERT_TRUE(caller && child);
  Library().TestSwitch = 1;
  EXPECT_EQ(Record(caller, child), 1);
  Library().TestSwitch = 0;
  const std::string n = "<null>";
  EXPECT_EQ(CellsOf(child),
            (std::vector<Cell>{{PARAM_IN, "@a", "NULL", 1, n}, {PARAM_IN_OUT, "@b", "NULL", 2, n}}));
}

TEST_F(ExecArgsTest, ArgumentsBeyond255AreIgnoredWithAWarningEach) {
  std::string statement = "exec p 0";
  for (int i = 2; i <= 300; ++i) statement += ", " + std::to_string(i);
  sQVDBG* caller = Caller(statement);
  sQVDBG* child = Init("create procedure p as return");
  ASSERT_TRUE(caller && child);
  TakeLines();
  EXPECT_EQ(Record(caller, child), 1);
  std::vector<Cell> cells = CellsOf(child);
  ASSERT_EQ(cells.size(), 255u);
  EXPECT_EQ(cells.back(), (Cell{PARAM_IN, "<null>", "255", 255, "<null>"}));
  std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines[0],
            "Debugger (code-warning): Attempt to call the stored procedure 'db.dbo.p' with more than 255 "
            "arguments: "
            "argument #256 ignored.\r\n");
  EXPECT_NE(lines[44].find("argument #300 ignored."), std::string::npos);
  // Without output each one is recorded as a message.
  sQVDBG* silent = Init("create procedure p as return");
  ASSERT_TRUE(silent);
  std::vector<int> recorded = RecordedWithoutOutput(caller, [&] { EXPECT_EQ(Record(caller, silent), 1); });
  EXPECT_EQ(recorded, std::vector<int>(45, kMsgTooManyArguments));
  EXPECT_EQ(CellsOf(silent).size(), 255u);
}

TEST_F(ExecArgsTest, TheWholeTreePassMarksVariablesAndParameterNames) {
  sQVDBG* caller = Caller(
      "exec p @a OUTPUT, @b\n"
      "exec q @x = 5, @y = @v OUT, @b = @b\n"
      "exec r @undeclared OUTPUT\n");
  ASSERT_TRUE(caller);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(caller, nullptr), 1);
  TakeLines();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(QVdbg_SQL_x_ParametersAtSPexec(caller, nullptr, nullptr, 0), 1);
    EXPECT_EQ(QVdbg_GetSymbolKind(caller, "@a"), SYMB_LOCVAR | SYMB_ALTERABLE);
    EXPECT_EQ(QVdbg_GetSymbolKind(caller, "@b"), SYMB_LOCVAR | SYMB_EXTERN);
    EXPECT_EQ(QVdbg_GetSymbolKind(caller, "@v"), SYMB_LOCVAR | SYMB_ALTERABLE);
    EXPECT_EQ(QVdbg_GetSymbolKind(caller, "@x"), SYMB_EXTERN);
    EXPECT_EQ(QVdbg_GetSymbolKind(caller, "@y"), SYMB_EXTERN);
    EXPECT_EQ(QVdbg_SymbolExists(caller, "@undeclared", SCOPE_ALL), nullptr);
  }
  // No stamp in the whole-tree pass; the pass over one statement stamps.
  TSQL_ELT* second = QVdbg_GetNodeFromInstrNo(caller, 2);
  TSQL_ELT* named =
      TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), 1, label::kArgNamed, 0, nullptr, second);
  ASSERT_NE(named, nullptr);
  TSQL_ELT* nameLeaf = TreeWalkDLL_Find1stLeaf(named);
  EXPECT_EQ(nameLeaf->kind, TSQL_IDENT);
  EXPECT_EQ(QVdbg_SQL_x_ParametersAtSPexec(caller, nullptr, second, 0), 1);
  EXPECT_EQ(nameLeaf->kind, TSQL_EXTERNAL);
  EXPECT_EQ(TreeWalkDLL_Find1stLeaf(SonOf(named, 2))->kind, 'C');
  EXPECT_TRUE(Messages({}));
}

TEST_F(ExecArgsTest, InconsistentCallsAndBadFlagsAreRefused) {
  sQVDBG* caller = Caller("exec p 1");
  sQVDBG* child = Init("create procedure p as return");
  ASSERT_TRUE(caller && child);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(caller, nullptr), 1);
  TSQL_ELT* execute = FindNode(caller, label::kExecute);
  TakeLines();
  EXPECT_EQ(QVdbg_SQL_x_ParametersAtSPexec(caller, child, nullptr, 1), 0);
  EXPECT_EQ(QVdbg_SQL_x_ParametersAtSPexec(caller, nullptr, execute, 1), 0);
  EXPECT_EQ(QVdbg_SQL_x_ParametersAtSPexec(caller, child, execute, 0), 0);
  EXPECT_EQ(QVdbg_SQL_x_ParametersAtSPexec(nullptr, nullptr, nullptr, 0), 0);
  EXPECT_TRUE(Messages(
      {kMsgInconsistentArguments, kMsgInconsistentArguments, kMsgInconsistentArguments, kMsgNullRecord}));
  char value[] = "1";
  EXPECT_EQ(QVdbg_RecordSPexecParam(caller, child, 1, nullptr, value, 0x140), 0);
  EXPECT_EQ(QVdbg_RecordSPexecParam(caller, child, 1, nullptr, value, 0x41), 0);
  EXPECT_EQ(QVdbg_RecordSPexecParam(caller, child, 1, nullptr, value, 0), 0);
  char variable[] = "@a";
  EXPECT_EQ(QVdbg_RecordSPexecParam(caller, child, 1, nullptr, variable, 0xC0), 0);
  EXPECT_EQ(QVdbg_RecordSPexecParam(caller, nullptr, 1, nullptr, value, 0x40), 0);
  EXPECT_TRUE(Messages(
      {kMsgBadArgument, kMsgBadArgument, kMsgInconsistentArguments, kMsgBadArgument, kMsgNullRecord}));
  EXPECT_EQ(child->CellsHead, nullptr);
  EXPECT_EQ(QVdbg_ParametersAtSPexec_Callback(execute, 0), -1);
  EXPECT_TRUE(Messages({kMsgUnexpectedLabel}));
}

}  // namespace
}  // namespace procstep::testing
