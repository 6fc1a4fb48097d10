// The object start: a record's step state put back to the beginning of its
// object, the symbols the emulation needs collected from one parse, and the
// values a parent passes to a procedure stepped into or a trigger fired.
#pragma once

#include <procstep/procstep.h>

#include <cstdint>

namespace procstep {

// Message numbers of the object start.
enum StartMessage : int {
  kMsgAliasNotWanted = 77,
  kMsgAllAliasesTaken = 78,
  kMsgUnknownParamAllowed = 110,
  kMsgUnknownParamRefused = 123,
  kMsgStepIntoRefused = 124,
  kMsgNoDefaultValue = 136,
};

// Makes sure the object's table holds the @@-variable ("@@error",
// "@@rowcount" or "@@trancount") under a name no local variable takes, and
// keeps that name in the record's alias field: 1, or 0.
int32_t QVdbg_RecordWantedGlbVar(sQVDBG* record, const char* name);

// Binds the parent's step-into cells to the child record's @@-variables and
// parameters, a refusal giving its remark and setting StepIntoAborted: 1, or
// 0 when a cell could not be bound.
int32_t QVdbg_BindStepIntoCells(sQVDBG* record);

}  // namespace procstep
