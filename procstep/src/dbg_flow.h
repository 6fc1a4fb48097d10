// The debugged object's control flow: the next instruction after the one
// the host has just run, from the syntax tree and the results fed back.
#pragma once

#include <parsecore/tree_element.h>
#include <procstep/procstep.h>

#include <cstdint>

namespace procstep {

// Message numbers of the control flow.
enum FlowMessage : int {
  kMsgUnexpectedEnclosing = 45,
  kMsgTestMissing = 64,
  kMsgIllegalInstruction = 125,
  kMsgReturnStatusInTrigger = 131,
  kMsgGotoLabelMissing = 132,
};

// The instruction after the construct `node` has finished: 0 at the end of
// the object, -1 on failure.
int32_t QVdbg_FallThroughFrom(sQVDBG* record, TSQL_ELT* node);
// The instruction that follows CurrentInstrNo, branching on its label: 0 at
// the end of the object, -1 on failure (the test switch walks in order).
int32_t QVdbg_BranchOrGetNextInstrNo(sQVDBG* record);

}  // namespace procstep
