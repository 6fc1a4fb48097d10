// Stepping into a called procedure or a fired trigger: the step-into cells
// that carry arguments and @@-values to the child record, the search of an
// EXECUTE's arguments and the lists built for a child from its parent.
#pragma once

#include <parsecore/tree_element.h>
#include <procstep/procstep.h>

#include <cstdint>

// One step-into cell; every text is a copy of its own from the cells
// handler.
struct sSTEPINTOcell {
  uint32_t CellKind;  // SYMB_GLBVAR, PARAM_IN or PARAM_IN_OUT; 0 once freed
  sSTEPINTOcell* CellNext;
  char* ArgVarName;   // the caller's variable given as the argument
  char* ArgValue;     // the argument's value at the call
  int32_t ArgNumber;  // position (1 to 255); -1 by name and for globals
  char* ParamName;    // the called procedure's parameter
  char* OutValue;     // an OUTPUT parameter's value at the child's end
  char* GlbVarName;
  char* GlbVarValue;
};

namespace procstep {

// ---- step-into decisions ----------------------------------------------------
// Decides what may be stepped into at the step point `node` of the
// signature (an INSERT ... EXECUTE, the trigger an INSERT, UPDATE or DELETE
// fires, the procedure an EXECUTE calls) into the record's step-into
// fields: 1, or 0 on a failure (a refusal is none).
int32_t QVdbg_AnalyseStepInto(sQVDBG* record, TSQL_ELT* node, int32_t signature);

// The highest argument position recorded.
constexpr int32_t kMaxArguments = 255;

// Copies the child's @@-values into the parent (not @@procid, @@nestlevel
// or @@error; a fired trigger gives back its @@rowcount), erasing a value
// that cannot be copied: 1, or 0 (message 79 or 80).
int32_t QVdbg_UpdateGlbVarsAtReturn(sQVDBG* parent, sQVDBG* child);

// ---- cells ----------------------------------------------------------------
// A new cell of kind 4, 0x40 or 0x80 with copies of the texts of its kind's
// fields (ArgNumber -1 for a global), or null (message 17 or 21).
sSTEPINTOcell* QVdbg_AllocStepIntoCell(uint32_t kind, const char* argVarName, const char* argValue,
                                       int32_t argNumber, const char* paramName, const char* outValue,
                                       const char* glbVarName, const char* glbVarValue);
// Replaces the fields given (a null text or a number 0 leaves a field), the
// new copies taken before the old ones are released: 1, or 0 with every old
// text kept when a copy cannot be had.
int32_t QVdbg_UpdateStepIntoCell(sSTEPINTOcell* cell, const char* argVarName, const char* argValue,
                                 int32_t argNumber, const char* paramName, const char* outValue,
                                 const char* glbVarName, const char* glbVarValue);
// Frees the cell and its texts (not the cell after it): 1, or 0.
int32_t QVdbg_FreeStepIntoCell(sSTEPINTOcell* cell);
// Frees every cell of the record's list and empties it: 1, or 0.
int32_t FreeStepIntoCells(sQVDBG* record);
// Appends the cell to the record's list.
void AppendStepIntoCell(sQVDBG* record, sSTEPINTOcell* cell);

// ---- EXEC arguments -------------------------------------------------------------
// Searches the EXEC arguments under `element` (null: the whole tree): mode 0
// marks the calling object's symbols (and, with an element, stamps named
// parameters), mode 1 also records them into `child`. 1, or 0.
int32_t QVdbg_SQL_x_ParametersAtSPexec(sQVDBG* record, sQVDBG* child, TSQL_ELT* element, int32_t mode);
// Appends a cell for one argument to the child's list: 1, or 0 when the
// argument is refused or a failure occurred.
int32_t QVdbg_RecordSPexecParam(sQVDBG* record, sQVDBG* child, int32_t number, const char* paramName,
                                char* valueText, int32_t flags);
// The English ordinal suffix used in the remarks: "st", "nd", "rd" for 1 to
// 3, "th" for every other number.
const char* OrdinalSuffix(int32_t number);

// ---- argument lists -------------------------------------------------------------
// One global cell per @@-global of the parent, with its value: 1, or 0
// with the child's list freed.
int32_t QVdbg_BuildGlbVarsCellsList(sQVDBG* parent, sQVDBG* child);
// One argument cell per argument of the parent's current EXECUTE, and the
// parent's return-status variable: 1, or 0 with the child's list freed.
int32_t QVdbg_BuildSPparamsCellsList(sQVDBG* parent, sQVDBG* child);

}  // namespace procstep
