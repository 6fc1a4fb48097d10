// The step points handed to the host: the next one computed from the
// control flow or fixed by the host, the end of the object, and the
// mappings of text positions to instructions.
#include <parsecore/keywords.h>
#include <parsecore/labels.h>
#include <parsecore/parsecore.h>

#include "dbg_flow.h"
#include "dbg_misc.h"
#include "dbg_stepinto.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Moves a record from one step point to the next and translates between text positions and
// instruction numbers. QVdbg_GetNextStepPoints chooses the next instruction, reads its positions,
// then resets the step-into fields and has them analysed afresh. QVdbg_SetNextStepPoint replaces
// the computed choice by setting NextInstrNo and NextPointFixed, which the next call consumes. The
// entry points that need the tree make the object current first and, before returning, release the
// record's tree if another one is loaded.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

bool IsCurrent(const sQVDBG* record) { return record == Library().CurrentRecord; }

// Compared as a whole to notice a step that lands on the same text as the one before.
struct Positions {
  int32_t startLine, startColumn, endLine, endColumn;
  bool operator==(const Positions&) const = default;
};

Positions PositionsOf(const sQVDBG* record) {
  return {record->StartLine, record->StartColumn, record->EndLine, record->EndColumn};
}

void ResetStepIntoState(sQVDBG* record) {
  record->CallableSPName[0] = record->CallableSPBase[0] = 0;
  record->ModifiedTableName[0] = record->FireableTRName[0] = record->FireableTRBase[0] = 0;
  record->TriggerOps[0] = record->TriggerList[0] = 0;
  record->StepIntoSPAllowed = record->StepIntoTRAllowed = record->OnInsertExecute = 0;
  // Both ids use -1 for "none", unlike the flags above, which are reset to 0.
  record->FakeTriggerNo = -1;
  record->ModifiedTableId = -1;
}

// Releases the record's own tree when another one is loaded: true, or false
// when that release failed.
bool ReleaseWhenNotCurrent(sQVDBG* record) {
  return IsCurrent(record) || QVdbg_CleanSyntaxicTree(record) == 1;
}

// The leaf at the position in the record's leaf list: null when none is
// there; false on failure.
bool LeafAt(sQVDBG* record, int32_t line, int32_t column, TSQL_ELT** found) {
  *found = nullptr;
  TSQL_ELT* leaf = record->ParseInfo.LeafList;
  if (!leaf) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return false;
  }
  for (; leaf; leaf = leaf->next) {
    int32_t lastLine = 0, lastColumn = 0;
    if (!ParsecoreDLL_GetLeafLastCharPos(leaf, &lastLine, &lastColumn)) {
      PROCSTEP_RECORD(kMsgCalleeFailed);
      return false;
    }
    // Leaves that end before the position are passed over, and the first one left must end on the
    // requested line. With leaves ending at 3:6, 3:14 and 4:5, position 3:10 gives the second,
    // while 3:20 stops at the third and finds nothing.
    if (lastLine < line || (lastLine == line && lastColumn < column)) continue;
    if (lastLine == line) *found = leaf;
    break;
  }
  return true;
}

int32_t InstrNoAt(sQVDBG* record, int32_t line, int32_t column) {
  TSQL_ELT* leaf = nullptr;
  if (!LeafAt(record, line, column, &leaf)) return -1;
  // ELSE does not start an instruction, so a position on it is moved to the leaf after it, where
  // the branch begins.
  if (leaf && leaf->kind == TSQL_KEYWORD && leaf->value.code == TSQL_KW_ELSE) leaf = leaf->next;
  return QVdbg_GetInstrNoFromLeaf(record, leaf);
}

// The start of the instruction that textually follows the node: 1 with the
// position or with -1, -1 when none follows; 0 on failure.
int32_t FollowingStart(sQVDBG* record, TSQL_ELT* node, int32_t* line, int32_t* column) {
  // Each turn looks at the leaf just after the node. If an instruction starts there, that is the
  // answer. If the leaf lies inside a larger instruction, that whole instruction becomes the node
  // and the search resumes after its end, so the loop moves forward through the text.
  for (;;) {
    TSQL_ELT* last = TreeWalkDLL_FindLastLeaf(node);
    if (!last) {
      PROCSTEP_RECORD(kMsgCalleeFailed);
      return 0;
    }
    TSQL_ELT* following = last->next;
    // The position is not written here; the caller has already set it to -1.
    if (!following) return 1;
    TSQL_ELT* instruction = QVdbg_ClimbUpToSignature(record, following, InstructionLabels);
    if (!instruction) {
      PROCSTEP_RECORD(kMsgCalleeFailed);
      return 0;
    }
    if (TreeWalkDLL_Find1stLeaf(instruction) == following)
      return ParsecoreDLL_GetLeaf1stCharPos(following, line, column) ? 1 : 0;
    node = instruction;
  }
}

}  // namespace

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_GetNextStepPoints(sQVDBG* record, int32_t* signature, int32_t* instrNo,
                                           int32_t* startLine, int32_t* startColumn, int32_t* endLine,
                                           int32_t* endColumn) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetNextStepPoints()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!signature || !instrNo || !startLine || !startColumn || !endLine || !endColumn)
    PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (!QVdbg_SetObjectAsCurrentOne(record, nullptr)) FAULTLOG_RETURN(0);

  // A start from the first instruction (after the object start or a failure)
  // has no earlier step whose positions could repeat.
  const bool continues = record->NextPointFixed == 0 && record->CurrentInstrNo != 0;
  // Taken before QVdbg_UpdatePointsPosFromNo overwrites the record's positions. The -1 values
  // match no real position, so a first or fixed point is not mistaken for a repeat.
  const Positions kept = continues ? PositionsOf(record) : Positions{-1, -1, -1, -1};
  // Instruction 0 means not started, so stepping begins at 1. Otherwise a fixed point keeps the
  // number set by the host, and without one the control flow decides.
  if (record->CurrentInstrNo == 0)
    record->NextInstrNo = 1;
  else if (record->NextPointFixed == 0)
    record->NextInstrNo = QVdbg_BranchOrGetNextInstrNo(record);
  // A fixed point serves for one step only.
  record->NextPointFixed = 0;

  int32_t result = 0;
  const int32_t next = record->NextInstrNo;
  if (next != -1) {
    if (QVdbg_UpdatePointsPosFromNo(record, next)) {
      // Number 0, or the same positions as the previous step, is reported as the end of the
      // object: the result is 1, with kNoSignature, instruction 0 and positions of -1.
      if (next == 0 || PositionsOf(record) == kept) {
        record->Running = 0;
        record->NextInstrNo = 0;
        *signature = kNoSignature;
        *instrNo = 0;
        *startLine = *startColumn = *endLine = *endColumn = -1;
      } else {
        *signature = record->Signature;
        *instrNo = next;
        *startLine = record->StartLine;
        *startColumn = record->StartColumn;
        *endLine = record->EndLine;
        *endColumn = record->EndColumn;
      }
      result = 1;
    } else {
      *signature = kNoSignature;
      *instrNo = -1;
      *startLine = *startColumn = *endLine = *endColumn = -1;
    }
  }

  if (!result) {
    record->Running = 0;
    // After this failure the next call starts again from instruction 1.
    record->CurrentInstrNo = 0;
  } else {
    record->CurrentInstrNo = record->NextInstrNo;
    // Must come before the analysis, which counts on cleared fields: a plain insert is analysed
    // for triggers only if OnInsertExecute is 0.
    ResetStepIntoState(record);
    if (record->NextInstrNo > 0 && *signature != kNoSignature) {
      TSQL_ELT* node = QVdbg_GetNodeFromInstrNo(record, record->NextInstrNo);
      if (!node) {
        PROCSTEP_RECORD(kMsgCalleeFailed);
        result = 0;
      } else if (!QVdbg_AnalyseStepInto(record, node, *signature)) {
        result = 0;
      }
    }
  }

  // At the end of the object, a tree that is still the loaded one goes to the cleanup callback; in
  // the other cases the record's tree is released only if it is not current.
  if (record->NextInstrNo == 0 && IsCurrent(record))
    QVdbg_R7AvoCleanup_Callback();
  else if (!ReleaseWhenNotCurrent(record))
    result = 0;
  FAULTLOG_RETURN(result);
}

extern "C" int32_t QVdbg_GetInstrNoFromStepPoint(sQVDBG* record, int32_t line, int32_t column) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetInstrNoFromStepPoint()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, -1);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  // Lines count from 1, so a smaller one gives 0, no instruction, without loading the object. -1
  // is kept for failures.
  if (line < 1) FAULTLOG_RETURN(0);
  if (!QVdbg_SetObjectAsCurrentOne(record, nullptr)) FAULTLOG_RETURN(-1);
  const int32_t number = InstrNoAt(record, line, column);
  // Runs even when the lookup failed, so the tree is not left behind.
  if (!ReleaseWhenNotCurrent(record)) FAULTLOG_RETURN(-1);
  FAULTLOG_RETURN(number);
}

extern "C" int32_t QVdbg_SetNextStepPoint(sQVDBG* record, int32_t line, int32_t column) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetNextStepPoint()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  const int32_t number = QVdbg_GetInstrNoFromStepPoint(record, line, column);
  // Neither "no instruction" (0) nor a failure (-1) changes the record, so an earlier choice of
  // next point stays in force.
  if (number <= 0) FAULTLOG_RETURN(0);
  record->NextInstrNo = number;
  record->NextPointFixed = 1;
  FAULTLOG_RETURN(1);
}

extern "C" int32_t QVdbg_GetFollowingInstrPoint(sQVDBG* record, int32_t* line, int32_t* column) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetFollowingInstrPoint()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!line || !column) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  *line = *column = -1;
  if (!QVdbg_SetObjectAsCurrentOne(record, nullptr)) FAULTLOG_RETURN(0);
  int32_t result = 0;
  TSQL_ELT* node = QVdbg_GetNodeFromInstrNo(record, record->NextInstrNo);
  // For a BEGIN the node is widened to its whole block, so the search starts after the block and
  // not at its first inner instruction.
  if (node && node->value.label == label::kBegin)
    node = QVdbg_ClimbUpToSignature(record, node, BeginSignature);
  if (!node)
    PROCSTEP_RECORD(kMsgCalleeFailed);
  else
    result = FollowingStart(record, node, line, column);
  if (!ReleaseWhenNotCurrent(record)) result = 0;
  // Clears the position again, because a release that fails comes after it may have been written.
  if (!result) *line = *column = -1;
  FAULTLOG_RETURN(result);
}
