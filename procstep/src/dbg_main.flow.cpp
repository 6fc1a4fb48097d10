// Control flow of the debugged object: END, BREAK, CONTINUE, GOTO, IF, WHILE,
// RETURN and SET by their labels, every other statement falling through to
// the one that follows its enclosing construct.
#include <parsecore/keywords.h>
#include <parsecore/labels.h>

#include <cstring>

#include "dbg_declare.h"
#include "dbg_flow.h"
#include "dbg_misc.h"
#include "dbg_options.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Works out the number of the instruction to run after the current one.
// QVdbg_BranchOrGetNextInstrNo finds the tree node of CurrentInstrNo and hands it to Branch, which
// picks a rule by the statement's label; statements without a jump of their own end in
// QVdbg_FallThroughFrom, which climbs through the enclosing constructs. A positive result is an
// instruction number, 0 means that nothing follows, and -1 reports an error. The record must be
// the current one, and a condition needs its test result stored in TestResult and TestReceived
// beforehand.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

// Longest statement text shown whole by the trace.
constexpr size_t kTracedStatementLength = 128;

bool TestSwitchOn() { return Library().TestSwitch != 0; }

void TraceProcessed(TSQL_ELT* node) {
  if (Library().TraceFlag == 0 || !CurrentOutput() || !node) return;
  Output("Processed = << ", kTraceLine);
  if (WriteToWorkText(node)) {
    char* text = WorkText();
    // A text of 127 characters is shown whole; from 128 on, the first 128 are kept and the dots
    // overwrite the rest in the work text itself.
    if (strlen(text) >= kTracedStatementLength) strcpy(text + kTracedStatementLength, "...");
    Output(text, kTraceLine);
  }
  Output(" >>\r\n", kErrorLine);
}

// A code-error line with an output function, else the message; -1.
int32_t CodeError(const char* line, int message) {
  if (!SendRemark(RemarkPrefix::kCodeError, {line})) PROCSTEP_RECORD(message);
  return -1;
}

// The construct of the set that encloses the statement, or null after its
// code error ("Illegal <statement> encountered").
TSQL_ELT* EnclosingOrCodeError(sQVDBG* record, TSQL_ELT* node, const uint32_t* set, const char* statement,
                               const char* construct) {
  TSQL_ELT* enclosing = QVdbg_ClimbUpToSignature(record, node, set);
  if (!enclosing)
    CodeError(FormatLine("Illegal %s encountered (cannot reach %s).\r\n", statement, construct),
              kMsgIllegalInstruction);
  return enclosing;
}

// The instruction of the first leaf of son `index`, -1 when it has none.
int32_t BranchInto(sQVDBG* record, TSQL_ELT* node, int32_t index) {
  TSQL_ELT* son = SonOf(node, index);
  TSQL_ELT* leaf = son ? TreeWalkDLL_Find1stLeaf(son) : nullptr;
  // The number belongs to the first leaf, so a branch into a BEGIN block or a nested construct
  // lands on the instruction that its text starts with.
  return leaf ? QVdbg_GetInstrNoFromLeaf(record, leaf) : -1;
}

int32_t MissingTest(const char* construct) {
  char line[160];
  snprintf(line, sizeof line, "Test of %s instruction not performed: cannot branch to a T-SQL statement.\r\n",
           construct);
  if (!SendRemark(RemarkPrefix::kError, {line})) PROCSTEP_RECORD(kMsgTestMissing);
  return -1;
}

int32_t Goto(sQVDBG* record, TSQL_ELT* node) {
  TSQL_ELT* son = SonOf(node, 1);
  TSQL_ELT* leaf = son ? TreeWalkDLL_Find1stLeaf(son) : nullptr;
  // The label must be an identifier with a symbol entry, because its name is read from that entry.
  if (!leaf || leaf->kind != TSQL_IDENT || !leaf->value.entry) return -1;
  const char* name = leaf->value.entry->name;
  const int32_t target = QVdbg_GetInstrNoFromGotoLabel(record, name);
  // The lookup answers 0 for an unknown label. That must not be passed on, since callers read 0 as
  // the end of the object.
  if (target != 0) return target;
  if (CurrentOutput())
    SendRemark(RemarkPrefix::kCodeError,
               {FormatLine("Cannot execute GOTO because label '%s' doesn't exist in the text.\r\n", name)});
  else
    PROCSTEP_RECORD(kMsgGotoLabelMissing);
  return -1;
}

int32_t Condition(sQVDBG* record, TSQL_ELT* node, const char* construct) {
  if (record->TestReceived != 1) return MissingTest(construct);
  // The result is used up here, so a WHILE needs a fresh one for each pass. SetTest leaves
  // TestReceived at 0 for a NULL test, which therefore ends in MissingTest.
  record->TestReceived = 0;
  // Son 2 holds the branch for a true test and son 4 the one for a false test, so TestResult 0
  // leads into son 4.
  if (node->value.label == label::kIfElse) return BranchInto(record, node, record->TestResult == 1 ? 2 : 4);
  // Without an ELSE, a false test leaves the construct: the fall-through starts at this node and
  // first steps out of it, so a WHILE does not loop back to itself.
  if (record->TestResult == 0) return QVdbg_FallThroughFrom(record, node);
  return BranchInto(record, node, 2);
}

int32_t Return(sQVDBG* record) {
  // A procedure that was stepped into leaves its status with its parent; a trigger has none to
  // hand over.
  if (record->Parent && record->Kind == 'P') {
    record->Parent->ChildReturnReceived = record->ReturnReceived;
    record->Parent->ChildReturnStatus = record->ReturnStatus;
  }
  // 0 ends the object, whereas the test switch walks on through the text after the RETURN.
  return TestSwitchOn() ? record->CurrentInstrNo + 1 : 0;
}

int32_t Branch(sQVDBG* record, TSQL_ELT* node) {
  // With the test switch on, statements are visited in numbering order and jumps are not taken:
  // after instruction 7 comes 8, even for a GOTO.
  const int32_t following = record->CurrentInstrNo + 1;
  switch (node->value.label) {
    case label::kEnd: {
      if (TestSwitchOn()) return following;
      TSQL_ELT* block =
          EnclosingOrCodeError(record, node, BeginSignature, "END", "the opening BEGIN beyword");
      return block ? QVdbg_FallThroughFrom(record, block) : -1;
    }
    case label::kBreak: {
      if (TestSwitchOn()) return following;
      TSQL_ELT* loop =
          EnclosingOrCodeError(record, node, WhileSignature, "BREAK", "the enclosing WHILE loop");
      // Starting from the loop node itself makes the fall-through continue after the loop and not
      // at its test.
      return loop ? QVdbg_FallThroughFrom(record, loop) : -1;
    }
    case label::kContinue: {
      if (TestSwitchOn()) return following;
      TSQL_ELT* loop =
          EnclosingOrCodeError(record, node, WhileSignature, "CONTINUE", "the enclosing WHILE loop");
      // The loop's own instruction number leads back to its test, which decides about another
      // pass.
      return loop ? loop->u.node.instrNo : -1;
    }
    case label::kDeclare:
      // Variables whose DECLARE is passed over hold NULL from here on.
      QVdbg_Exec_VarDeclaration(record, node);
      return TestSwitchOn() ? following : QVdbg_FallThroughFrom(record, node);
    case label::kGoto:
      return TestSwitchOn() ? following : Goto(record, node);
    case label::kIf:
      return TestSwitchOn() ? following : Condition(record, node, "IF");
    case label::kWhile:
      return TestSwitchOn() ? following : Condition(record, node, "WHILE");
    case label::kIfElse:
      return TestSwitchOn() ? following : Condition(record, node, "IF/ELSE");
    case label::kReturnStatus:
      // This check comes before the test switch is looked at, so a trigger gets the error in test
      // mode too.
      if (record->Kind == 'T')
        return CodeError(
            "A RETURN statement with a return status may only be used in a stored procedure.\r\n",
            kMsgReturnStatusInTrigger);
      return Return(record);
    case label::kReturn:
      return Return(record);
    case label::kSet:
      // The options are handled even with the test switch on, and a failure there stops the step.
      if (QVdbg_HandleSetOptions(record, node) == -1) return -1;
      return TestSwitchOn() ? following : QVdbg_FallThroughFrom(record, node);
    default:
      return TestSwitchOn() ? following : QVdbg_FallThroughFrom(record, node);
  }
}

}  // namespace

// Finds what follows a node by climbing. In a block, procedure or trigger it is the leaf after the
// node's last leaf; in a WHILE it is the loop's test; out of an IF or IF/ELSE the climb goes on
// from the construct's parent. The last statement of an IF inside a WHILE thus takes two rounds:
// the first leaves the IF, the second returns the loop's number.
int32_t QVdbg_FallThroughFrom(sQVDBG* record, TSQL_ELT* node) {
  FAULTLOG_MARK_FUNCTION("QVdbg_FallThroughFrom()");
  for (;;) {
    if (!node) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -1);
    TSQL_ELT* construct = QVdbg_ClimbUpToSignature(record, node, BlockSignatures);
    // The climb may stop at the node itself. Its own kind says nothing about what follows it, so
    // the search moves up until it meets a construct around it.
    while (construct && construct == node) {
      node = node->parent;
      if (!node) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -1);
      construct = QVdbg_ClimbUpToSignature(record, node, BlockSignatures);
    }
    const uint32_t kind = construct ? construct->value.label : 0;
    if (!construct || kind == label::kProcedure || kind == label::kTrigger || kind == label::kBlock) {
      TSQL_ELT* last = TreeWalkDLL_FindLastLeaf(node);
      if (!last) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -1);
      // No next leaf means the end of the text, reported as 0.
      FAULTLOG_RETURN(last->next ? QVdbg_GetInstrNoFromLeaf(record, last->next) : 0);
    }
    if (kind == label::kWhile) FAULTLOG_RETURN(construct->u.node.instrNo);
    if (kind != label::kIf && kind != label::kIfElse) PROCSTEP_RETURN_ERROR(kMsgUnexpectedEnclosing, -1);
    node = construct->parent;
  }
}

int32_t QVdbg_BranchOrGetNextInstrNo(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_BranchOrGetNextInstrNo()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, -1);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (record != Library().CurrentRecord) PROCSTEP_RETURN_ERROR(kMsgInconsistentArguments, -1);
  // 0 says that no instruction has been reached yet, so there is nothing to branch from.
  if (record->CurrentInstrNo == 0) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, -1);
  TSQL_ELT* node = QVdbg_GetNodeFromInstrNo(record, record->CurrentInstrNo);
  TraceProcessed(node);
  // A number without a node sends control to instruction 1.
  if (!node) FAULTLOG_RETURN(1);
  FAULTLOG_RETURN(Branch(record, node));
}

}  // namespace procstep
