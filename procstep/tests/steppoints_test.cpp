// Step points and the control flow on real parses: the statements visited
// per construct with the "Test" results fed back, the code errors, the end
// of the object, the test switch's order and the exports that move or map
// the step point.
#include <gtest/gtest.h>
#include <parsecore/labels.h>

#include <string>
#include <vector>

#include "dbg_flow.h"
#include "procstep_module.h"
#include "tree_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;

// What one step hands out. A number of 0 marks the end of the object, and the four positions are
// then -1.
struct StepPoint {
  int32_t signature = 0, number = 0, startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
};

// Drives records through whole texts. The host's part is played by Walk: after an IF or WHILE is
// handed out, the result of its test must be put in the record before the next step, because that
// next step is the one that branches.
class StepPointsTest : public TreeTest {
 protected:
  void TearDown() override {
    // The switch belongs to the library and not to a record, so it would outlive the test that
    // sets it and change the order of stepping in the tests after it.
    Library().TestSwitch = 0;
    TreeTest::TearDown();
  }

  static int32_t Next(sQVDBG* record, StepPoint* point) {
    return QVdbg_GetNextStepPoints(record, &point->signature, &point->number, &point->startLine,
                                   &point->startColumn, &point->endLine, &point->endColumn);
  }

  // Steps the record to its end, feeding the tests in turn to each IF and
  // WHILE handed out: the start lines visited, then "end" or "failed".
  static std::vector<std::string> Walk(sQVDBG* record, std::vector<int32_t> tests) {
    std::vector<std::string> visited;
    // Counts the results already used. They are taken in the order in which conditions are
    // reached, so a loop needs one for each time its WHILE comes round.
    size_t fed = 0;
    // The bound ends a walk whose flow never finishes; the result then lacks "end" and the
    // comparison fails instead of hanging.
    for (int step = 0; step < 40; ++step) {
      StepPoint point;
      if (!Next(record, &point)) {
        visited.push_back("failed");
        break;
      }
      // The end is a successful call, so it can't be told from a statement by the return value,
      // only by the number.
      if (point.number == 0) {
        visited.push_back("end");
        break;
      }
      visited.push_back(std::to_string(point.startLine));
      // Three kinds of statement wait for a result; an IF with an ELSE has a signature of its own.
      const bool condition = point.signature == static_cast<int32_t>(label::kIf) ||
                             point.signature == static_cast<int32_t>(label::kIfElse) ||
                             point.signature == static_cast<int32_t>(label::kWhile);
      // When the results run out, nothing is fed and the next step fails. The tests on missing
      // results use this by passing an empty list.
      if (condition && fed < tests.size()) {
        record->TestResult = tests[fed++];
        // The flag tells the branch that TestResult is fresh. The result alone wouldn't do, since
        // 0 is a valid answer.
        record->TestReceived = 1;
      }
    }
    return visited;
  }
};

using Lines = std::vector<std::string>;

constexpr const char* kIf =
    "create procedure p as\n"
    "declare @a int\n"
    "if @a = 1\n"
    "  print 'then'\n"
    "print 'after'\n";
constexpr const char* kIfElse =
    "create procedure p as\n"
    "if 1 = 1\n"
    "  print 'then'\n"
    "else\n"
    "  print 'else'\n"
    "print 'after'\n";
// BEGIN and END are step points themselves, so the true branch visits 3, 4 and 5. The jump over
// the ELSE branch is made on leaving END.
constexpr const char* kIfElseBlock =
    "create procedure p as\n"
    "if 1 = 1\n"
    "begin\n"
    "  print 'a'\n"
    "end\n"
    "else\n"
    "  print 'b'\n"
    "print 'c'\n";
constexpr const char* kWhile =
    "create procedure p as\n"
    "while 1 = 1\n"
    "  print 'body'\n"
    "print 'after'\n";
constexpr const char* kBreakContinue =
    "create procedure p as\n"
    "while 1 = 1\n"
    "begin\n"
    "  print 'body'\n"
    "  if 1 = 1\n"
    "    break\n"
    "  continue\n"
    "end\n"
    "print 'after'\n";
constexpr const char* kNested =
    "create procedure p as\n"
    "begin\n"
    "  print 'a'\n"
    "  begin\n"
    "    print 'b'\n"
    "  end\n"
    "  print 'c'\n"
    "end\n";
constexpr const char* kGotoForward =
    "create procedure p as\n"
    "goto done\n"
    "print 'skipped'\n"
    "done:\n"
    "print 'end'\n";
constexpr const char* kGotoBackward =
    "create procedure p as\n"
    "declare @n int\n"
    "again:\n"
    "print 'loop'\n"
    "if 1 = 1\n"
    "  goto again\n"
    "print 'end'\n";
constexpr const char* kReturn =
    "create procedure p as\n"
    "print 'a'\n"
    "return\n"
    "print 'b'\n";

// One text with the results to feed and the lines the walk should show.
struct FlowCase {
  const char* name;
  const char* text;
  int32_t version;
  std::vector<int32_t> tests;
  Lines visited;
};

TEST_F(StepPointsTest, TheControlFlowVisitsTheStatementsTheTestsChoose) {
  // For two rounds of the loop the results are 1, 1, 0 and the walk is 2, 3, 2, 3, 2, 4: the
  // condition is shown once more than the body. The last two cases repeat the walks in other
  // dialects, where the flow must be the same.
  const FlowCase cases[] = {
      {"if true", kIf, 2, {1}, {"2", "3", "4", "5", "end"}},
      {"if false", kIf, 2, {0}, {"2", "3", "5", "end"}},
      {"if/else true", kIfElse, 2, {1}, {"2", "3", "6", "end"}},
      {"if/else false", kIfElse, 2, {0}, {"2", "5", "6", "end"}},
      {"if/else block true", kIfElseBlock, 2, {1}, {"2", "3", "4", "5", "8", "end"}},
      {"if/else block false", kIfElseBlock, 2, {0}, {"2", "7", "8", "end"}},
      {"while twice", kWhile, 2, {1, 1, 0}, {"2", "3", "2", "3", "2", "4", "end"}},
      {"while false", kWhile, 2, {0}, {"2", "4", "end"}},
      {"continue then break",
       kBreakContinue,
       2,
       {1, 0, 1, 1},
       {"2", "3", "4", "5", "7", "2", "3", "4", "5", "6", "9", "end"}},
      {"nested blocks", kNested, 2, {}, {"2", "3", "4", "5", "6", "7", "8", "end"}},
      {"goto forward", kGotoForward, 2, {}, {"2", "4", "5", "end"}},
      {"goto backward", kGotoBackward, 2, {1, 0}, {"2", "3", "4", "5", "6", "3", "4", "5", "7", "end"}},
      {"return", kReturn, 2, {}, {"2", "3", "end"}},
      {"if in dialect 5", kIf, 5, {1}, {"2", "3", "4", "5", "end"}},
      {"while in dialect 3", kWhile, 3, {1, 0}, {"2", "3", "2", "4", "end"}},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    sQVDBG* record = Init(c.text, c.version);
    ASSERT_TRUE(record);
    EXPECT_EQ(Walk(record, c.tests), c.visited);
    // Checked within the loop, so a message recorded by one case is reported under its own name.
    EXPECT_TRUE(Messages({}));
  }
}

// Each failure is described in two forms: the line printed when there is an output function and
// the number recorded when there is none.
struct ErrorCase {
  const char* name;
  const char* text;
  unsigned char kind;
  Lines visited;
  const char* line;
  int message;
};

TEST_F(StepPointsTest, CodeErrorsAndMissingTestsStopTheStepping) {
  // The faulty statement itself is handed out normally, and the failure comes on the step that
  // should leave it. For the GOTO that gives "2" and then "failed".
  const ErrorCase cases[] = {
      {"goto to a missing label",
       "create procedure p as\ngoto nowhere\nprint 'a'\n",
       'P',
       {"2", "failed"},
       "Debugger (code-error): Cannot execute GOTO because label 'nowhere' doesn't exist in the text.\r\n",
       kMsgGotoLabelMissing},
      {"if without its test",
       "create procedure p as\nif 1 = 1 print 'a'\n",
       'P',
       {"2", "failed"},
       "Debugger (error): Test of IF instruction not performed: cannot branch to a T-SQL statement.\r\n",
       kMsgTestMissing},
      {"if/else without its test",
       "create procedure p as\nif 1 = 1 print 'a' else print 'b'\n",
       'P',
       {"2", "failed"},
       "Debugger (error): Test of IF/ELSE instruction not performed: cannot branch to a T-SQL statement.\r\n",
       kMsgTestMissing},
      {"while without its test",
       "create procedure p as\nwhile 1 = 1 print 'a'\n",
       'P',
       {"2", "failed"},
       "Debugger (error): Test of WHILE instruction not performed: cannot branch to a T-SQL statement.\r\n",
       kMsgTestMissing},
      {"break outside a loop",
       "create procedure p as\nprint 'a'\nbreak\n",
       'P',
       {"2", "3", "failed"},
       "Debugger (code-error): Illegal BREAK encountered (cannot reach the enclosing WHILE loop).\r\n",
       kMsgIllegalInstruction},
      {"continue outside a loop",
       "create procedure p as\nprint 'a'\ncontinue\n",
       'P',
       {"2", "3", "failed"},
       "Debugger (code-error): Illegal CONTINUE encountered (cannot reach the enclosing WHILE loop).\r\n",
       kMsgIllegalInstruction},
      {"return with a status in a trigger",
       "create trigger t on dbo.stock for update as\nprint 'a'\nreturn 1\n",
       'T',
       {"2", "3", "failed"},
       "Debugger (code-error): A RETURN statement with a return status may only be used in a stored "
       "procedure.\r\n",
       kMsgReturnStatusInTrigger},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    sQVDBG* record = Init(c.text, 2, c.kind);
    ASSERT_TRUE(record);
    EXPECT_EQ(Walk(record, {}), c.visited);
    EXPECT_EQ(TakeLines(), Lines{c.line});
    // After a failure the record is put back to its starting state, which lets the second walk
    // below begin at the first instruction without a new Init.
    EXPECT_EQ(record->Running, 0);
    EXPECT_EQ(record->CurrentInstrNo, 0);
    // The next walk starts again at the first instruction; without an
    // output function the message is recorded instead of the line.
    Lines again;
    std::vector<int> recorded = RecordedWithoutOutput(record, [&] { again = Walk(record, {}); });
    EXPECT_EQ(again, c.visited);
    EXPECT_EQ(recorded, std::vector<int>{c.message});
  }
}

TEST_F(StepPointsTest, TheEndOfTheObjectIsReportedOnceAndReleasesTheTree) {
  sQVDBG* record = Init("create procedure p as\nprint 'a'\n");
  ASSERT_TRUE(record);
  // Raised by hand, so that its fall to 0 at the end of the object can be seen.
  record->Running = 1;
  StepPoint point;
  ASSERT_EQ(Next(record, &point), 1);
  EXPECT_EQ(point.signature, static_cast<int32_t>(label::kPrint));
  EXPECT_EQ(point.number, 1);
  EXPECT_EQ(point.startLine, 2);
  EXPECT_EQ(point.startColumn, 1);
  EXPECT_EQ(point.endLine, 2);
  // Columns count from 1 and the end is inclusive: print 'a' has 9 characters and so covers
  // columns 1 to 9.
  EXPECT_EQ(point.endColumn, 9);
  EXPECT_EQ(record->CurrentInstrNo, 1);
  // While it is being stepped, the record is the library's current one; reaching the end must
  // clear that pointer.
  EXPECT_EQ(Library().CurrentRecord, record);
  ASSERT_EQ(Next(record, &point), 1);
  EXPECT_EQ(point.signature, static_cast<int32_t>(TSQL_LABEL_ABSTRACT));
  EXPECT_EQ(point.number, 0);
  EXPECT_EQ(point.startLine, -1);
  EXPECT_EQ(point.startColumn, -1);
  EXPECT_EQ(point.endLine, -1);
  EXPECT_EQ(point.endColumn, -1);
  EXPECT_EQ(record->Running, 0);
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  // The next call starts the object again.
  ASSERT_EQ(Next(record, &point), 1);
  // After the end the record is usable again, so a host can run the object once more.
  EXPECT_EQ(point.number, 1);
  EXPECT_TRUE(Messages({}));
}

TEST_F(StepPointsTest, TheStepIntoStateIsResetAtEveryStepPoint) {
  sQVDBG* record = Init("create procedure p as\nprint 'a'\n");
  ASSERT_TRUE(record);
  // These are leftovers such as an earlier step point could have left. The next step must clear
  // them even though PRINT offers nothing to step into.
  strcpy(record->CallableSPName, "child");
  strcpy(record->TriggerList, "t1");
  record->StepIntoSPAllowed = record->StepIntoTRAllowed = record->OnInsertExecute = 1;
  record->FakeTriggerNo = 3;
  record->ModifiedTableId = 12;
  StepPoint point;
  ASSERT_EQ(Next(record, &point), 1);
  EXPECT_STREQ(record->CallableSPName, "");
  EXPECT_STREQ(record->TriggerList, "");
  // One sum covers the three flags set above.
  EXPECT_EQ(record->StepIntoSPAllowed + record->StepIntoTRAllowed + record->OnInsertExecute, 0);
  // The trigger number and the table id are reset to -1, not to 0 as the flags are, so "none"
  // differs from a real 0.
  EXPECT_EQ(record->FakeTriggerNo, -1);
  EXPECT_EQ(record->ModifiedTableId, -1);
}

TEST_F(StepPointsTest, ADeclarePassedOverGivesNullToItsVariablesWithoutValue) {
  sQVDBG* record = Init("create procedure p as\ndeclare @a int, @b int\nselect @b = 1\n");
  ASSERT_TRUE(record);
  Add(record, "@a", SYMB_LOCVAR);
  Add(record, "@b", SYMB_LOCVAR);
  char seven[] = "7";
  // Given a value before the DECLARE is reached, to prove that passing over the statement doesn't
  // overwrite it.
  ASSERT_EQ(QVdbg_SetSymbolValue(record, "@b", seven), 1);
  StepPoint point;
  ASSERT_EQ(Next(record, &point), 1);
  EXPECT_EQ(point.signature, static_cast<int32_t>(label::kDeclare));
  // Landing on the DECLARE changes nothing yet; the variables get their NULL when the next step
  // leaves it.
  EXPECT_EQ(QVdbg_GetSymbolValue(record, "@a"), nullptr);
  ASSERT_EQ(Next(record, &point), 1);
  EXPECT_EQ(point.startLine, 3);
  // Declared without a value reads as the text "NULL", while the null pointer seen before means
  // undeclared. Code reading symbols has to keep the two apart.
  EXPECT_STREQ(QVdbg_GetSymbolValue(record, "@a"), "NULL");
  EXPECT_STREQ(QVdbg_GetSymbolValue(record, "@b"), "7");
  EXPECT_TRUE(Messages({}));
}

TEST_F(StepPointsTest, AChildsReturnHandsItsStatusToTheParent) {
  sQVDBG* parent = Init("create procedure parent as\nexec child\n");
  ASSERT_TRUE(parent);
  // The parent is passed to Init, and this link is what the status travels along. The parent
  // itself is never stepped here.
  sQVDBG* child = Init("create procedure child as\nreturn 5\n", 2, 'P', parent, "db.dbo.child", 78);
  ASSERT_TRUE(child);
  StepPoint point;
  ASSERT_EQ(Next(child, &point), 1);
  EXPECT_EQ(point.signature, static_cast<int32_t>(label::kReturnStatus));
  // Plays the host, which has worked out the expression of the RETURN. As with a test, the value
  // and its flag must be there before the next step.
  child->ReturnStatus = 5;
  child->ReturnReceived = 1;
  // This step ends the child, and it is also the moment at which the status is copied to the
  // parent.
  ASSERT_EQ(Next(child, &point), 1);
  EXPECT_EQ(point.number, 0);
  EXPECT_EQ(parent->ChildReturnStatus, 5);
  EXPECT_EQ(parent->ChildReturnReceived, 1);
  EXPECT_TRUE(Messages({}));
}

TEST_F(StepPointsTest, TheTestSwitchVisitsEveryInstructionInNumberingOrder) {
  // With the switch on, the flow is ignored: neither the GOTO nor the IF branches, so no test
  // result has to be fed.
  Library().TestSwitch = 1;
  sQVDBG* record = Init(kGotoBackward);
  ASSERT_TRUE(record);
  std::vector<int32_t> numbers;
  StepPoint point;
  // The loop stops at number 0; the bound of 20 is well above the six instructions and guards
  // against stepping in circles.
  for (int step = 0; step < 20 && Next(record, &point) == 1 && point.number != 0; ++step)
    numbers.push_back(point.number);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // Shows that the loop ended at the end of the object and not at its bound.
  EXPECT_EQ(point.number, 0);
}

TEST_F(StepPointsTest, TheTraceShowsEachProcessedStatementCutAt128Characters) {
  const std::string longText(140, 'x');
  sQVDBG* record = Init("create procedure p as\nprint 'a'\nprint '" + longText + "'\nprint 'b'\n");
  ASSERT_TRUE(record);
  // Turned on after Init, so the output collected comes from the steps.
  Library().TraceFlag = 1;
  StepPoint point;
  // A statement is traced when the step after it leaves it. Three steps therefore trace two
  // statements, and the third PRINT is handed out but not yet processed.
  for (int step = 0; step < 3; ++step) ASSERT_EQ(Next(record, &point), 1);
  Library().TraceFlag = 0;
  std::vector<OutputRecorder::Line> traced;
  const auto& lines = OutputRecorder::Lines();
  // Each trace is three consecutive output pieces. The condition i + 2 keeps the copied range
  // within the recorded lines.
  for (size_t i = 0; i + 2 < lines.size(); ++i)
    if (lines[i].first == "Processed = << ")
      traced.insert(traced.end(), lines.begin() + i, lines.begin() + i + 3);
  OutputRecorder::Lines().clear();
  // The text before the x's takes 7 characters, so the cut at 128 keeps 121 of the 140 and adds
  // three dots. The keyword appears in capitals although the source has it in small letters.
  const std::string cut = ("PRINT '" + longText).substr(0, 128) + "...";
  const std::vector<OutputRecorder::Line> expected = {
      {"Processed = << ", 1}, {"PRINT 'a'", 1}, {" >>\r\n", 2},
      {"Processed = << ", 1}, {cut, 1},         {" >>\r\n", 2},
  };
  EXPECT_EQ(traced, expected);
}

TEST_F(StepPointsTest, BadArgumentsFailAndHandOutNothing) {
  // Filled with 7, a value a real step would not give in all six places, so any write by a refused
  // call shows.
  StepPoint point{7, 7, 7, 7, 7, 7};
  EXPECT_EQ(QVdbg_GetNextStepPoints(nullptr, &point.signature, &point.number, &point.startLine,
                                    &point.startColumn, &point.endLine, &point.endColumn),
            0);
  EXPECT_TRUE(Messages({kMsgNullRecord}));
  sQVDBG* record = Init(kIf);
  ASSERT_TRUE(record);
  EXPECT_EQ(QVdbg_GetNextStepPoints(record, &point.signature, &point.number, &point.startLine,
                                    &point.startColumn, nullptr, &point.endColumn),
            0);
  EXPECT_EQ(point.signature, 7);
  EXPECT_EQ(point.number, 7);
  EXPECT_TRUE(Messages({kMsgBadArgument}));
  EXPECT_EQ(QVdbg_SetNextStepPoint(nullptr, 2, 1), 0);
  // A null record gives -1 here, because 0 is the ordinary answer for a position without an
  // instruction.
  EXPECT_EQ(QVdbg_GetInstrNoFromStepPoint(nullptr, 2, 1), -1);
  int32_t line = 7, column = 7;
  EXPECT_EQ(QVdbg_GetFollowingInstrPoint(nullptr, &line, &column), 0);
  EXPECT_TRUE(Messages({kMsgNullRecord, kMsgNullRecord, kMsgNullRecord}));
  EXPECT_EQ(QVdbg_GetFollowingInstrPoint(record, &line, nullptr), 0);
  EXPECT_TRUE(Messages({kMsgBadArgument}));
  // The branch refuses a null record, one whose tree is not loaded and one
  // that has run nothing yet.
  EXPECT_EQ(QVdbg_BranchOrGetNextInstrNo(nullptr), -1);
  // The same call is refused twice for different reasons: first the tree is not loaded, then, once
  // the record is the current one, it has no instruction to branch from. The order of the recorded
  // messages shows which is which.
  EXPECT_EQ(QVdbg_BranchOrGetNextInstrNo(record), -1);
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  EXPECT_EQ(QVdbg_BranchOrGetNextInstrNo(record), -1);
  EXPECT_TRUE(Messages({kMsgNullRecord, kMsgInconsistentArguments, kMsgCalleeFailed}));
}

TEST_F(StepPointsTest, PositionsMapToTheInstructionsThere) {
  sQVDBG* record = Init(kIfElse);
  ASSERT_TRUE(record);
  // The numbers follow the text: IF is 1, the two branches are 2 and 3, and the last PRINT is 4. A
  // position that holds no instruction gives 0 and records no message, as the final check
  // confirms.
  EXPECT_EQ(QVdbg_GetInstrNoFromStepPoint(record, 0, 1), 0);
  EXPECT_EQ(QVdbg_GetInstrNoFromStepPoint(record, 1, 1), 0);   // the header holds no instruction
  EXPECT_EQ(QVdbg_GetInstrNoFromStepPoint(record, 2, 1), 1);   // IF
  EXPECT_EQ(QVdbg_GetInstrNoFromStepPoint(record, 3, 3), 2);   // print 'then'
  EXPECT_EQ(QVdbg_GetInstrNoFromStepPoint(record, 4, 1), 3);   // ELSE stands for its statement
  EXPECT_EQ(QVdbg_GetInstrNoFromStepPoint(record, 6, 7), 4);   // 'after'
  EXPECT_EQ(QVdbg_GetInstrNoFromStepPoint(record, 3, 40), 0);  // past the line's last token
  EXPECT_EQ(QVdbg_GetInstrNoFromStepPoint(record, 9, 1), 0);
  EXPECT_TRUE(Messages({}));
}

TEST_F(StepPointsTest, TheHostFixesTheNextStepPoint) {
  sQVDBG* record = Init(kIfElse);
  ASSERT_TRUE(record);
  // Before the first step the first instruction still comes first.
  EXPECT_EQ(QVdbg_SetNextStepPoint(record, 6, 1), 1);
  StepPoint point;
  ASSERT_EQ(Next(record, &point), 1);
  EXPECT_EQ(point.number, 1);
  // A fixed point skips the branch (no test is needed) and the last one wins.
  EXPECT_EQ(QVdbg_SetNextStepPoint(record, 3, 3), 1);
  EXPECT_EQ(QVdbg_SetNextStepPoint(record, 5, 3), 1);
  // Between statements nothing is fixed and the earlier point stays.
  EXPECT_EQ(QVdbg_SetNextStepPoint(record, 5, 30), 0);
  ASSERT_EQ(Next(record, &point), 1);
  EXPECT_EQ(point.number, 3);
  EXPECT_EQ(point.startLine, 5);
  ASSERT_EQ(Next(record, &point), 1);
  // The fixed point is used up by one step; from here the normal flow goes on to the statement
  // after the whole IF.
  EXPECT_EQ(point.startLine, 6);
  EXPECT_TRUE(Messages({}));
}

TEST_F(StepPointsTest, TheFollowingInstructionStartsAfterTheNextOne) {
  sQVDBG* record = Init(kNested);
  ASSERT_TRUE(record);
  StepPoint point;
  int32_t line = 0, column = 0;
  // On the outer BEGIN nothing follows the whole block.
  ASSERT_EQ(Next(record, &point), 1);
  EXPECT_EQ(QVdbg_GetFollowingInstrPoint(record, &line, &column), 1);
  // "Nothing follows" is a successful answer with both positions at -1, unlike a failure, which
  // returns 0.
  EXPECT_EQ(line, -1);
  EXPECT_EQ(column, -1);
  // The query before this didn't move the record: the step still goes to the next statement in
  // turn.
  ASSERT_EQ(Next(record, &point), 1);  // print 'a'
  EXPECT_EQ(QVdbg_GetFollowingInstrPoint(record, &line, &column), 1);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(column, 3);
  // On the inner BEGIN the instruction after its block.
  ASSERT_EQ(Next(record, &point), 1);
  EXPECT_EQ(QVdbg_GetFollowingInstrPoint(record, &line, &column), 1);
  EXPECT_EQ(line, 7);
  EXPECT_EQ(column, 3);
  EXPECT_TRUE(Messages({}));

  // After the THEN statement the ELSE belongs to the IF begun earlier: the
  // statement after the whole IF follows.
  sQVDBG* ifElse = Init(kIfElse);
  ASSERT_TRUE(ifElse);
  ASSERT_EQ(QVdbg_SetNextStepPoint(ifElse, 3, 3), 1);
  // Places the record on the IF without taking a step, which keeps the point fixed just before in
  // force for the query.
  ifElse->CurrentInstrNo = 1;
  EXPECT_EQ(QVdbg_GetFollowingInstrPoint(ifElse, &line, &column), 1);
  EXPECT_EQ(line, 6);
  EXPECT_EQ(column, 1);
  EXPECT_TRUE(Messages({}));
}

}  // namespace
}  // namespace procstep::testing
