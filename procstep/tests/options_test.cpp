// The emulated options: setters with their message lines, getters, and the
// SET statements of real parses applied to the record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbg_options.h"
#include "tree_fixture.h"

namespace procstep::testing {
namespace {

// Exercises the emulated options from two sides: setters and getters called directly, and SET
// statements of a parsed text applied to the record. Load builds a procedure around the
// statements, makes its tree the current one and drops the lines written meanwhile; Apply then
// picks one instruction by number and hands its node to QVdbg_HandleSetOptions.
// QVdbg_LookForOptionsSet does the same work for a whole tree. Results are read from the record's
// fields and from the recorded lines, which pile up until a test takes them.
class OptionsTest : public TreeTest {
 protected:
  // A record whose object runs the statements; its current tree loaded.
  sQVDBG* Load(const std::string& statements, int32_t version = 2) {
    sQVDBG* record = Init("create procedure p as\n" + statements, version);
    EXPECT_NE(record, nullptr);
    if (record) {
      // EXPECT is used because gtest's ASSERT macros do not compile in a function that returns a
      // value.
      EXPECT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
    }
    TakeLines();
    return record;
  }
  // Applies the SET statement that is instruction `number`.
  static int32_t Apply(sQVDBG* record, int32_t number) {
    // Numbers count the statements of the body from 1: with 'set triggers off' followed by a
    // print, the print is instruction 2.
    return QVdbg_HandleSetOptions(record, QVdbg_GetNodeFromInstrNo(record, number));
  }
};

// The lines written since the last call, with their kinds.
std::vector<OutputRecorder::Line> TakeKindedLines() {
  // Copied before the clear, since Lines() gives access to the recorder's own list and not to a
  // snapshot.
  std::vector<OutputRecorder::Line> lines = OutputRecorder::Lines();
  OutputRecorder::Lines().clear();
  return lines;
}

TEST_F(OptionsTest, SettersWriteTheirLineThenStoreTheValueAsGiven) {
  sQVDBG* record = Load("print 'x'\n");
  ASSERT_NE(record, nullptr);
  const std::string object = record->ObjectName;
  // -9 is none of the expected starting values, so a getter that left it untouched would be
  // noticed.
  int32_t value = -9;
  EXPECT_EQ(QVdbg_AreNestedTriggersAllowed(record, &value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(QVdbg_IsSelfRecursionSet(record, &value), 1);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(QVdbg_AreTriggersSet(record, &value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(QVdbg_IsRowCountSet(record, &value), 1);
  EXPECT_EQ(value, 0);

  EXPECT_EQ(QVdbg_AllowNestedTriggers(record, 0), 1);
  EXPECT_EQ(
      TakeKindedLines(),
      (std::vector<OutputRecorder::Line>{
          {"Debugger (message): sp_configure-flag 'allow nested triggers' is OFF for debugging of object '" +
               object + "',\r\n",
           0},
          {"                    according to current configuration of your SQL Server.\r\n", 0}}));
  // The line is worded by zero or nonzero, but the field keeps the number as given: 5 is announced
  // as ON and stored as 5. A row count of -5 is announced as it is, while 0 has its own wording,
  // 'turned off'.
  EXPECT_EQ(QVdbg_SetSelfRecursion(record, 5), 1);
  EXPECT_EQ(QVdbg_SetTriggers(record, 0), 1);
  EXPECT_EQ(QVdbg_SetRowCount(record, -5), 1);
  EXPECT_EQ(QVdbg_SetRowCount(record, 0), 1);
  EXPECT_EQ(
      TakeLines(),
      (std::vector<std::string>{
          "Debugger (message): SET-option 'self_recursion' has been set 'ON' for object '" + object +
              "'.\r\n",
          "Debugger (message): SET-option 'triggers' has been set 'OFF' for object '" + object + "'.\r\n",
          "Debugger (message): SET-option 'rowcount' has been set to '-5' for object '" + object + "'.\r\n",
          "Debugger (message): SET-option 'rowcount' has been turned off for object '" + object + "'.\r\n"}));
  EXPECT_EQ(record->SelfRecursion, 5);
  EXPECT_EQ(record->NestedTriggersAllowed, 0);
  EXPECT_EQ(record->TriggersSet, 0);
  EXPECT_EQ(record->RowCountSet, 0);

  // Without an output function the setters are silent.
  const std::vector<int> recorded = RecordedWithoutOutput(record, [&] { QVdbg_SetRowCount(record, 12); });
  EXPECT_TRUE(recorded.empty());
  EXPECT_EQ(record->RowCountSet, 12);
  EXPECT_TRUE(TakeLines().empty());
}

// The two refusals differ: a null result pointer gives 0 without a message, a null record gives 0
// and message 33, hence eight of them for the eight calls.
TEST_F(OptionsTest, NullRecordsAndPointersAreRefused) {
  sQVDBG* record = Load("print 'x'\n");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(QVdbg_AreNestedTriggersAllowed(record, nullptr), 0);
  EXPECT_EQ(QVdbg_IsSelfRecursionSet(record, nullptr), 0);
  EXPECT_EQ(QVdbg_AreTriggersSet(record, nullptr), 0);
  EXPECT_EQ(QVdbg_IsRowCountSet(record, nullptr), 0);
  EXPECT_TRUE(Messages({}));
  int32_t value = 0;
  EXPECT_EQ(QVdbg_AllowNestedTriggers(nullptr, 1), 0);
  EXPECT_EQ(QVdbg_SetSelfRecursion(nullptr, 1), 0);
  EXPECT_EQ(QVdbg_SetTriggers(nullptr, 1), 0);
  EXPECT_EQ(QVdbg_SetRowCount(nullptr, 1), 0);
  EXPECT_EQ(QVdbg_AreNestedTriggersAllowed(nullptr, &value), 0);
  EXPECT_EQ(QVdbg_IsSelfRecursionSet(nullptr, &value), 0);
  EXPECT_EQ(QVdbg_AreTriggersSet(nullptr, &value), 0);
  EXPECT_EQ(QVdbg_IsRowCountSet(nullptr, &value), 0);
  EXPECT_TRUE(Messages({33, 33, 33, 33, 33, 33, 33, 33}));
  EXPECT_EQ(QVdbg_LookForOptionsSet(nullptr, nullptr), 0);
  EXPECT_TRUE(Messages({33}));
}

TEST_F(OptionsTest, SetStatementsChangeTheirOption) {
  struct Case {
    const char* statement;
    int32_t sQVDBG::*field;
    int32_t expected;
  } cases[] = {
      {"set self_recursion on", &sQVDBG::SelfRecursion, 1},
      {"set self_recursion off", &sQVDBG::SelfRecursion, 0},
      {"set triggers off", &sQVDBG::TriggersSet, 0},
      {"set triggers ON", &sQVDBG::TriggersSet, 1},
      {"set rowcount 10", &sQVDBG::RowCountSet, 10},
      {"set rowcount 500", &sQVDBG::RowCountSet, 500},
      {"set rowcount 0", &sQVDBG::RowCountSet, 0},
      {"set nocount on", &sQVDBG::RowCountSet, 33},
      {"set nocount on", &sQVDBG::TriggersSet, 33},
  };
  for (const Case& c : cases) {
    sQVDBG* record = Load(std::string(c.statement) + "\n");
    ASSERT_NE(record, nullptr) << c.statement;
    // No statement in the table sets 33, so a changed field shows that the statement acted, and a
    // 33 left after 'set nocount on' shows that the field was not touched.
    record->SelfRecursion = record->TriggersSet = record->RowCountSet = 33;
    EXPECT_EQ(Apply(record, 1), 1) << c.statement;
    EXPECT_EQ(record->*c.field, c.expected) << c.statement;
    TakeLines();
  }
  EXPECT_TRUE(Messages({}));
}

TEST_F(OptionsTest, RowCountFromAVariableTakesItsValueOrZero) {
  sQVDBG* record = Load("set rowcount @v\n");
  ASSERT_NE(record, nullptr);
  const std::string object = record->ObjectName;
  Add(record, "@v", SYMB_LOCVAR);
  // No value yet: its DECLARE was jumped.
  record->RowCountSet = 33;
  EXPECT_EQ(Apply(record, 1), 1);
  EXPECT_EQ(record->RowCountSet, 0);
  // The warning comes before the setter's own line, and only its first line has kind 2; the lines
  // that continue it have kind 0.
  EXPECT_EQ(
      TakeKindedLines(),
      (std::vector<OutputRecorder::Line>{
          {"Debugger (warning): Variable '@v' of object '" + object +
               "' is undeclared yet (its DECLARE was jumped).\r\n",
           2},
          {"                    Variable will automatically be declared and then initialized with a 'NULL' "
           "value;\r\n",
           0},
          {"                    thus, as SQL Server behaves, ROWCOUNT is set to 0.\r\n", 0},
          {"Debugger (message): SET-option 'rowcount' has been turned off for object '" + object + "'.\r\n",
           0}}));
  // Lower-case null counts as NULL too. The variable now has a value, so the wording changes from
  // 'undeclared yet' to a 'NULL' value.
  char null[] = "null";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@v", null), 1);
  record->RowCountSet = 33;
  EXPECT_EQ(Apply(record, 1), 1);
  EXPECT_EQ(record->RowCountSet, 0);
  std::vector<std::string> lines = TakeLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Debugger (warning): Variable '@v' of object '" + object + "' has a 'NULL' value.\r\n");
  EXPECT_EQ(lines[1], "                    As SQL Server behaves, ROWCOUNT is set to 0.\r\n");
  char value[] = "25";
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@v", value), 1);
  EXPECT_EQ(Apply(record, 1), 1);
  EXPECT_EQ(record->RowCountSet, 25);
  TakeLines();
}

TEST_F(OptionsTest, RowCountFromAnUnknownVariableFailsTheStep) {
  sQVDBG* record = Load("set rowcount @w\nset triggers off\nset rowcount 4\n");
  ASSERT_NE(record, nullptr);
  // @w was not added as a symbol, unlike @v above. That is a failure, -1, while a known variable
  // without a value merely gives 0.
  EXPECT_EQ(Apply(record, 1), -1);
  EXPECT_TRUE(Messages({138}));
  EXPECT_EQ(record->RowCountSet, 0);
  // A search of the whole tree stops at that statement.
  EXPECT_EQ(QVdbg_LookForOptionsSet(record, record->ParseInfo.TreeRoot), 0);
  EXPECT_TRUE(Messages({138}));
  // Still the starting value 1: 'set triggers off' follows the failing statement and was not
  // applied.
  EXPECT_EQ(record->TriggersSet, 1);
}

// The SET under the IF is found along with those at the top level, and 'set nocount on', which
// changes none of these options, does not make the search fail.
TEST_F(OptionsTest, EverySetStatementOfATreeTakesEffect) {
  sQVDBG* record = Load("set triggers off\nprint 'x'\nif 1 = 1\n  set rowcount 7\nset nocount on\n");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(QVdbg_LookForOptionsSet(record, record->ParseInfo.TreeRoot), 1);
  EXPECT_EQ(record->TriggersSet, 0);
  EXPECT_EQ(record->RowCountSet, 7);
  EXPECT_EQ(Search().SearchRecord, nullptr);
  TakeLines();
  // The callback's answers outside a search.
  EXPECT_EQ(QVdbg_OptionSet_Callback(nullptr, -4), 0);
  EXPECT_EQ(QVdbg_OptionSet_Callback(nullptr, -3), 0);
  EXPECT_TRUE(Messages({42}));
  // Instruction 2 is the print, so the callback gets a node that is no SET statement and answers
  // -1.
  EXPECT_EQ(QVdbg_OptionSet_Callback(QVdbg_GetNodeFromInstrNo(record, 2), 0), -1);
  EXPECT_TRUE(Messages({44}));
}

// A value that cannot be used does not fail the step: the answer is 1 and the row count keeps its
// earlier 3.
TEST_F(OptionsTest, ARowCountThatIsNeitherVariableNorNumberIsIgnoredWithACodeWarning) {
  sQVDBG* record = Load("set rowcount abc\n");
  ASSERT_NE(record, nullptr);
  record->RowCountSet = 3;
  EXPECT_EQ(Apply(record, 1), 1);
  EXPECT_EQ(record->RowCountSet, 3);
  const std::vector<OutputRecorder::Line> lines = TakeKindedLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            (OutputRecorder::Line{"Debugger (code-warning): Current instruction cannot be correctly taken "
                                  "into account: debugger has ignored it.\r\nPlease report this warning "
                                  "and the related SQL statement to Tavrel Software.",
                                  2}));
  // Taking the lines emptied the recorder, which is where Messages looks, so the second line is
  // put back to have its number checked.
  OutputRecorder::Lines().push_back(lines[1]);
  EXPECT_TRUE(Messages({137}));
}

}  // namespace
}  // namespace procstep::testing
