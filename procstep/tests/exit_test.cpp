// The exit of a debugged object: a called procedure's OUTPUT arguments and
// return status given to its caller with the remarks the server's rules
// call for, @@-values and @@rowcount given back, the caller's @@nestlevel,
// and the release and reset of the record whatever fails.
#include <gtest/gtest.h>
#include <parsecore/labels.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "started_fixture.h"

namespace procstep::testing {
namespace {

namespace label = parsecore::label;
using Lines = std::vector<std::string>;

// Takes the six values QVdbg_GetNextStepPoints writes through its pointers. The tests read
// signature, to know which statement the record stands on, and number, which is 0 once the steps
// have run out.
struct StepPoint {
  int32_t signature = 0, number = 0, startLine = 0, startColumn = 0, endLine = 0, endColumn = 0;
};

// Call builds a caller and a called record, a test changes a field or two, and Exit ends the
// called one. What was given back is then read from the caller, so the caller has to stay alive
// after the child's exit and is left to the fixture.
class ExitTest : public StartedTest {
 protected:
  static int32_t Next(sQVDBG* record, StepPoint* point) {
    return QVdbg_GetNextStepPoints(record, &point->signature, &point->number, &point->startLine,
                                   &point->startColumn, &point->endLine, &point->endColumn);
  }
  // TestSwitch belongs to the library and not to a record, so it is put back here, where a test
  // that stopped at a failed assertion also passes.
  void TearDown() override {
    Library().TestSwitch = 0;
    StartedTest::TearDown();
  }
  // A caller standing on its EXECUTE (the text's last statement) with the
  // variables @v = 1, @s = 2 and the @@-globals @@error and @@rowcount, and
  // the called procedure's record with its OUTPUT parameter @o = 42.
  void Call(const std::string& execute) {
    parent_ = Init("create procedure p as\n" + execute + "\n", 2, 'P', nullptr, "db.dbo.p");
    ASSERT_NE(parent_, nullptr);
    // The procedure text declares nothing and the record is not started, so the symbols are
    // entered by hand before they are given values.
    for (const char* name : {"@v", "@s"}) Add(parent_, name, SYMB_LOCVAR);
    for (const char* name : {"@@error", "@@rowcount", "@@trancount"}) Add(parent_, name, SYMB_GLBVAR);
    Set(parent_, "@v", "1");
    Set(parent_, "@s", "2");
    Set(parent_, "@@error", "0");
    Set(parent_, "@@rowcount", "3");
    Set(parent_, "@@trancount", "0");
    int32_t signature = 0, number = 0, l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    // The caller is stepped onto its EXECUTE before the called record is made against it. The
    // signature check stops the set-up if the text was parsed as some other statement.
    ASSERT_EQ(QVdbg_GetNextStepPoints(parent_, &signature, &number, &l1, &c1, &l2, &c2), 1);
    ASSERT_EQ(signature, static_cast<int32_t>(label::kExecute));
    child_ = Init("create procedure q @o int output as\nreturn 5\n", 2, 'P', parent_, "db.dbo.q");
    ASSERT_NE(child_, nullptr);
    // Init of the child has bound the caller's arguments; the exit has to bring this flag back to
    // 0.
    ASSERT_EQ(parent_->SPCellsBound, 1);
    Add(child_, "@o", PARAM_IN_OUT);
    Add(child_, "@@error", SYMB_GLBVAR);
    Add(child_, "@@trancount", SYMB_GLBVAR);
    // The child's values differ from the caller's (42 against 1, 208 against 0, 1 against 0), so a
    // value that was copied can be told from one that was left alone.
    Set(child_, "@o", "42");
    Set(child_, "@@error", "208");
    Set(child_, "@@trancount", "1");
    // The status is stored directly in place of running the RETURN. The received flag is separate
    // from the value: clearing it while 5 is still stored gives the case of a status that did not
    // arrive.
    child_->ReturnStatus = 5;
    child_->ReturnReceived = 1;
    // Drops what the set-up printed, so that a later TakeLines shows the exit's own remarks.
    TakeLines();
  }
  // The value goes through a local string because the call takes a writable char pointer.
  static void Set(sQVDBG* record, const char* name, const char* value) {
    std::string copy = value;
    ASSERT_EQ(QVdbg_SetSymbolValue(record, name, copy.data()), 1);
  }
  // A symbol without a value gives a null pointer, from which no std::string may be built;
  // "(none)" takes its place and reads well in a failed comparison.
  static std::string Value(sQVDBG* record, const char* name) {
    const char* value = QVdbg_GetSymbolValue(record, name);
    return value ? value : "(none)";
  }
  // Exits the record, which the fixture no longer releases.
  int32_t Exit(sQVDBG* record, char** cleanup) {
    // Taken off the fixture's list before the exit, so that tear-down does not release the record
    // a second time. This holds for a failing exit too, since that also releases the record.
    initialised_.erase(std::remove(initialised_.begin(), initialised_.end(), record), initialised_.end());
    return QVdbg_Exit(record, cleanup);
  }
  // The exit resets these structures but leaves them readable, which the checks on child_->Kind
  // after the exit depend on.
  sQVDBG* parent_ = nullptr;
  sQVDBG* child_ = nullptr;
};

// Follows one plain call through the exit: @o = 42 replaces the 1 in @v and the status 5 replaces
// the 2 in @s, with no remark. The temporary table is there to give the cleanup text something to
// name.
TEST_F(ExitTest, ACalledProcedureGivesBackItsOutputAndStatus) {
  Call("exec @s = q @o = @v output");
  Add(child_, "#work", SYMB_TMP_TABLE);
  char* cleanup = nullptr;
  EXPECT_EQ(Exit(child_, &cleanup), 1);
  ASSERT_NE(cleanup, nullptr);
  EXPECT_NE(std::string(cleanup).find("#work"), std::string::npos) << cleanup;
  EXPECT_TRUE(TakeLines().empty());
  EXPECT_EQ(Value(parent_, "@v"), "42");
  EXPECT_EQ(Value(parent_, "@s"), "5");
  EXPECT_EQ(parent_->ChildReturnStatus, 5);
  EXPECT_EQ(parent_->ChildReturnReceived, 1);
  EXPECT_EQ(parent_->SPCellsBound, 0);
  // @@-values come back, but not @@error.
  EXPECT_EQ(Value(parent_, "@@trancount"), "1");
  // The child held 208 here, so the 0 is the caller's own value.
  EXPECT_EQ(Value(parent_, "@@error"), "0");
  EXPECT_EQ(parent_->NestLevel, 1);
  // The record is released and reset.
  EXPECT_EQ(child_->Kind, '*');
  // A reset record holds no pointer to what was released, so later code can test for null.
  EXPECT_EQ(child_->SymbolTable, nullptr);
  EXPECT_EQ(child_->CellsHead, nullptr);
  EXPECT_EQ(child_->DbProc, nullptr);
}

// Takes the same way back as the first test, but with both records started, so that the arguments
// are bound by the library and the results come in through the calls a host makes.
TEST_F(ExitTest, AStartedChildGivesItsCallerTheOutputOfItsSteps) {
  sQVDBG* parent = Init("create procedure p as\ndeclare @v int, @s int\nexec @s = q 5, @v output\n", 2, 'P',
                        nullptr, "db.dbo.p");
  ASSERT_NE(parent, nullptr);
  char* cleanup = nullptr;
  ASSERT_EQ(QVdbg_Start(parent, &cleanup), 1) << ::testing::PrintToString(TakeLines());
  StepPoint point;
  ASSERT_EQ(Next(parent, &point), 1);
  // The DECLARE comes before the EXECUTE, hence two steps to reach it.
  ASSERT_EQ(Next(parent, &point), 1);
  ASSERT_EQ(point.signature, static_cast<int32_t>(label::kExecute));
  EXPECT_EQ(QVdbg_IsStepIntoSPallowed(parent), 1);
  // Set before the child is made, because @v is passed by position for @o and its value becomes
  // the child's starting value: the 1 checked below.
  Set(parent, "@v", "1");
  sQVDBG* child = Init("create procedure q @a int, @o int output as\nselect @o = @a * 2\nreturn 3\n", 2, 'P',
                       parent, "db.dbo.q");
  ASSERT_NE(child, nullptr);
  ASSERT_EQ(QVdbg_Start(child, &cleanup), 1);
  EXPECT_EQ(QVdbg_IsStepIntoAborted(child), 0);
  EXPECT_EQ(Value(child, "@a"), "5");
  EXPECT_EQ(Value(child, "@o"), "1");
  // The host runs the child's steps and hands their results back.
  ASSERT_EQ(Next(child, &point), 1);
  // No server runs the batch here, so the test supplies the result itself: @a * 2 with @a = 5 is
  // 10.
  Set(child, "@o", "10");
  ASSERT_EQ(Next(child, &point), 1);
  ASSERT_EQ(point.signature, static_cast<int32_t>(label::kReturnStatus));
  // The status arrives as a result named "Return", the way a host hands it over, and not by
  // writing the record's fields as Call does.
  ASSERT_EQ(QVdbg_SetResultValue(child, "Return", "3"), 1);
  // Stepping past the last statement still succeeds; the end shows in the number 0.
  ASSERT_EQ(Next(child, &point), 1);
  EXPECT_EQ(point.number, 0);
  TakeLines();
  EXPECT_EQ(Exit(child, &cleanup), 1);
  EXPECT_EQ(Value(parent, "@v"), "10");
  EXPECT_EQ(Value(parent, "@s"), "3");
  EXPECT_TRUE(TakeLines().empty());
  // The caller goes last because the child's exit writes into it. With both gone the balance must
  // be 0, so nothing either record allocated is left.
  EXPECT_EQ(Exit(parent, &cleanup), 1);
  EXPECT_EQ(QVdbg_GetRAMbalance(), 0);
}

// One EXECUTE that draws a remark from the exit. The remark is expected in two forms: as lines
// when there is an output function, and as a message number when there is none.
struct RemarkCase {
  const char* name;
  const char* execute;
  // Runs on both records between Call and Exit; null when the EXECUTE text alone brings about the
  // case.
  std::function<void(sQVDBG* parent, sQVDBG* child)> change;
  Lines lines;
  int message;
  std::string status;  // @s afterwards
  std::string output;  // @v afterwards
};

TEST_F(ExitTest, TheServersRulesGiveRemarks) {
  // An unchanged caller has @s = 2 and @v = 1, so those values below mean that nothing was
  // assigned. When @v takes both the status and the output it ends as 42 and not 5: the output
  // wins. When the output goes to @@rowcount, @v keeps its 1.
  const std::vector<RemarkCase> cases = {
      {"no status came back",
       "exec @s = q @o = @v output",
       [](sQVDBG*, sQVDBG* c) { c->ReturnReceived = 0; },
       {"Debugger (warning): Return status about execution of procedure q is not available: variable @s will "
        "not be updated.\r\n"},
       95,
       "2",
       "42"},
      {"a status into a global",
       "exec @@error = q @o = @v output",
       nullptr,
       {"Debugger (code-warning): SQL Server does not update global variables (@@error) with return status "
        "of "
        "procedures (q).\r\n",
        "                         Return status of procedure is not assigned to global variable, in "
        "compliance with SQL Server behavior.\r\n"},
       104,
       "2",
       "42"},
      {"an output into a global",
       "exec q @o = @@rowcount output",
       nullptr,
       {"Debugger (code-warning): SQL Server does not update global variables (@@rowcount) passed in "
        "'output' "
        "mode to procedures (q).\r\n",
        "                         Value of this variable is not modified, in compliance with SQL Server "
        "behavior.\r\n"},
       106,
       "2",
       "1"},
      {"the status variable passed for output",
       "exec @v = q @o = @v output",
       nullptr,
       {"Debugger (code-warning): Return status about execution of procedure q, stored in variable @v,\r\n",
        "                         was overwritten: this variable was also passed to procedure q in 'output' "
        "mode.\r\n"},
       105,
       "2",
       "42"},
      {"@@nestlevel would become 0",
       "exec q @o = @v output",
       [](sQVDBG*, sQVDBG* c) { c->NestLevel = 1; },
       {"Debugger (warning): Global variable '@@nestlevel' would have became 0 when returning from called "
        "procedure 'q'\r\n",
        "                    into its parent: debugger set '@@nestlevel' to 1 (minimum value legal "
        "here).\r\n"},
       99,
       "2",
       "42"},
      {"@@nestlevel changed",
       "exec q @o = @v output",
       [](sQVDBG*, sQVDBG* c) { c->NestLevel = 4; },
       {"Debugger (warning): Since value of global variable '@@nestlevel' was modified, it no longuer "
        "correspond\r\n",
        "                    to true nesting-level when returning from called procedure 'q'..."},
       100,
       "2",
       "42"},
  };
  for (const bool withOutput : {true, false}) {
    for (const RemarkCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withOutput ? "" : ", without output"));
      // Each round builds a new pair of records, so neither the changes nor the bound flags of one
      // case reach the next.
      Call(c.execute);
      if (c.change) c.change(parent_, child_);
      char* cleanup = nullptr;
      std::vector<int> recorded;
      if (withOutput) {
        EXPECT_EQ(Exit(child_, &cleanup), 1);
        EXPECT_EQ(TakeLines(), c.lines);
      } else {
        // The parent's calls select the parent's output function.
        OutputCallback* parentOutput = parent_->OutputFnVar;
        recorded = RecordedWithoutOutput(child_, [&] {
          // Done inside the lambda because it has to copy the setting the child has while the
          // helper runs; the caller's own is put back afterwards.
          parent_->OutputFnVar = child_->OutputFnVar;
          EXPECT_EQ(Exit(child_, &cleanup), 1);
        });
        parent_->OutputFnVar = parentOutput;
        // One number stands for the whole remark, even where its text takes two lines.
        EXPECT_EQ(recorded, std::vector<int>{c.message});
      }
      EXPECT_EQ(Value(parent_, "@s"), c.status);
      EXPECT_EQ(Value(parent_, "@v"), c.output);
      // The caller gets the child's level less one: 4 gives 3 for message 100. A child at 1 would
      // give 0, which is raised to 1.
      EXPECT_EQ(parent_->NestLevel, c.message == 100 ? 3 : 1);
    }
  }
}

TEST_F(ExitTest, AnOutputParameterWithoutValueLeavesTheCallersVariable) {
  Call("exec q @o = @v output");
  // A null pointer takes the value away. The exit must then leave @v at its 1 and say nothing,
  // though the parameter was passed for output.
  ASSERT_EQ(QVdbg_SetSymbolValue(child_, "@o", nullptr), 1);
  char* cleanup = nullptr;
  EXPECT_EQ(Exit(child_, &cleanup), 1);
  EXPECT_EQ(Value(parent_, "@v"), "1");
  EXPECT_TRUE(TakeLines().empty());
}

// The same call without the switch leaves @s at 2 and gives message 95. The stored status is still
// 5, so the 0 found here is the switch's doing and not a copy of it.
TEST_F(ExitTest, TheTestSwitchTakesAMissingStatusAsZero) {
  Call("exec @s = q @o = @v output");
  child_->ReturnReceived = 0;
  Library().TestSwitch = 1;
  char* cleanup = nullptr;
  EXPECT_EQ(Exit(child_, &cleanup), 1);
  EXPECT_EQ(Value(parent_, "@s"), "0");
  EXPECT_TRUE(TakeLines().empty());
}

TEST_F(ExitTest, AFiredTriggerGivesBackTheRowCount) {
  parent_ = Init("create procedure p as\nupdate t set a = 1\n", 2, 'P', nullptr, "db.dbo.p");
  ASSERT_NE(parent_, nullptr);
  Add(parent_, "@@rowcount", SYMB_GLBVAR);
  Add(parent_, "@@trancount", SYMB_GLBVAR);
  Set(parent_, "@@rowcount", "0");
  // Set by hand, as no trigger lookup is done here. The remark names the trigger from this field,
  // 'dbo.t_u', and not by the full name given to Init.
  snprintf(parent_->FireableTRName, sizeof parent_->FireableTRName, "dbo.t_u");
  sQVDBG* trigger = Init("create trigger t_u on t for update as\nprint 'x'\n", 2, 'T', parent_, "db.dbo.t_u");
  ASSERT_NE(trigger, nullptr);
  Add(trigger, "@@rowcount", SYMB_GLBVAR);
  Add(trigger, "@@trancount", SYMB_GLBVAR);
  // A value that must not come back: the caller's @@rowcount is to be the 12 set through
  // QVdbg_Set_TR_RowCountValue, not this 77.
  Set(trigger, "@@rowcount", "77");
  Set(trigger, "@@trancount", "2");
  ASSERT_EQ(QVdbg_Set_TR_RowCountValue(trigger, 12), 1);
  // Raised by hand so that its return to 0 can be seen; the level 1 on the next line makes the
  // exit correct @@nestlevel and use the trigger's wording.
  parent_->TRCellsBound = 1;
  trigger->NestLevel = 1;
  TakeLines();
  char* cleanup = nullptr;
  EXPECT_EQ(Exit(trigger, &cleanup), 1);
  EXPECT_EQ(Value(parent_, "@@rowcount"), "12");
  EXPECT_EQ(Value(parent_, "@@trancount"), "2");
  EXPECT_EQ(parent_->TRCellsBound, 0);
  EXPECT_EQ(TakeLines(),
            (Lines{"Debugger (warning): Global variable '@@nestlevel' would have became 0 when "
                   "returning from fired trigger 'dbo.t_u'\r\n",
                   "                    into its parent: debugger set '@@nestlevel' to 1 (minimum "
                   "value legal here).\r\n"}));
}

// Without a caller there is nothing to give back. A null cleanup address makes the exit return 0,
// yet the record must be released and reset all the same.
TEST_F(ExitTest, ATopObjectIsOnlyReleasedAndANullAddressFailsTheExit) {
  sQVDBG* record = Init("create procedure p as\nprint 'x'\n");
  ASSERT_NE(record, nullptr);
  int32_t signature = 0, number = 0, l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  ASSERT_EQ(QVdbg_GetNextStepPoints(record, &signature, &number, &l1, &c1, &l2, &c2), 1);
  // Made the current record so that the exit has a library pointer to clear; left in place, it
  // would point at a reset record.
  ASSERT_EQ(QVdbg_SetObjectAsCurrentOne(record, nullptr), 1);
  TakeLines();
  const int32_t balance = QVdbg_GetRAMbalance();
  // Shows that the record holds memory at this point, without which the 0 after the exit would
  // prove nothing.
  EXPECT_GT(balance, 0);
  EXPECT_EQ(Exit(record, nullptr), 0);
  EXPECT_TRUE(Messages({17, 16}));
  EXPECT_EQ(record->Kind, '*');
  EXPECT_EQ(Library().CurrentRecord, nullptr);
  EXPECT_EQ(QVdbg_GetRAMbalance(), 0);
  EXPECT_EQ(QVdbg_Exit(nullptr, nullptr), 0);
  EXPECT_TRUE(Messages({33}));
}

}  // namespace
}  // namespace procstep::testing
