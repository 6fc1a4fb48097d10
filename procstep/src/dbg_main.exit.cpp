// The end of one debugged object: what a called procedure gives back to
// its caller (OUTPUT arguments, the return status, the @@-values), what a
// fired trigger gives back (the @@-values and @@rowcount), the caller's
// @@nestlevel, the cleanup code, and the release and reset of the record.
#include "dbg_main.h"

#include <bigtext/bigtext.h>
#include <strings.h>

#include <cstdio>
#include <string>

#include "dbg_cleanup.h"
#include "dbg_misc.h"
#include "dbg_stepinto.h"
#include "dbg_steptext.h"
#include "dbg_symb.h"
#include "procstep_module.h"

// Closes a record when its object ends and hands its results to the parent. QVdbg_Exit follows a
// fixed order: output values and return status while cells and symbols still exist, then the
// global variables and the nesting level, then the cleanup code, and last the release of tables
// and blocks and the reset. A failed step lowers the result to 0 but does not stop the later ones,
// so the record is still emptied.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

enum ExitMessage : int {
  kMsgOutputValuesLost = 36,
  kMsgCellsNotFreed = 37,
  kMsgTablesNotReleased = 39,
  kMsgGlobalNotReturned = 79,
  kMsgRowCountNotReturned = 80,
  kMsgNoReturnStatus = 95,
  kMsgNestLevelRaised = 99,
  kMsgNestLevelModified = 100,
  kMsgStatusIntoGlobal = 104,
  kMsgStatusOverwritten = 105,
  kMsgOutputIntoGlobal = 106,
};

// A null or empty name is simply not a global, so callers need not test it first.
bool IsGlobalOf(sQVDBG* record, const char* name) {
  return name && *name && (QVdbg_GetSymbolKind(record, name) & SYMB_GLBVAR) != 0;
}

// Gives the variable of the record a copy of the value: 1, or 0.
int32_t SetValue(sQVDBG* record, const char* name, const char* value) {
  // The setter is handed a writable copy. Null is passed on as null, so it does not turn into an
  // empty text.
  std::string copy = value ? value : "";
  return QVdbg_SetSymbolValue(record, name, value ? copy.data() : nullptr);
}

// Sends a remark, or records its message without an output function.
void Remark(int message, RemarkPrefix prefix, std::initializer_list<const char*> lines) {
  if (!SendRemark(prefix, lines)) PROCSTEP_RECORD(message);
}

// Takes the values of the OUTPUT parameters into their cells: false when
// one could not be stored.
bool TakeOutputValues(sQVDBG* record) {
  for (sSTEPINTOcell* cell = record->CellsHead; cell; cell = cell->CellNext) {
    // A cell without a parameter name offers nothing to look up in the record and is passed over.
    if (cell->CellKind != PARAM_IN_OUT || !cell->ParamName) continue;
    const char* value = QVdbg_GetSymbolValue(record, cell->ParamName);
    // A value that is null or unreadable is skipped and leaves OutValue alone. In the update, the
    // null texts and the 0 keep the rest of the cell unchanged.
    if (value && value != QVdbg_HPSTR_ERROR() &&
        !QVdbg_UpdateStepIntoCell(cell, nullptr, nullptr, 0, nullptr, value, nullptr, nullptr))
      return false;
  }
  return true;
}

// The return status into the caller's variable of EXECUTE @v = procedure.
void GiveReturnStatus(sQVDBG* record, sQVDBG* parent) {
  // With the switch set, the procedure counts as having returned 0, both in the record and,
  // through the copies below, in the parent.
  if (Library().TestSwitch != 0) {
    record->ReturnStatus = 0;
    record->ReturnReceived = 1;
  }
  // Copied before the variable is looked at, so the parent knows the status even when the variable
  // is not updated.
  parent->ChildReturnStatus = record->ReturnStatus;
  parent->ChildReturnReceived = record->ReturnReceived;
  const char* variable = parent->ReturnStatusVar;
  if (!record->ReturnReceived) {
    Remark(
        kMsgNoReturnStatus, RemarkPrefix::kWarning,
        {FormatLine("Return status about execution of procedure %s is not available: variable %s will not be "
                    "updated.\r\n",
                    parent->CallableSPName, variable)});
  } else if (IsGlobalOf(parent, variable)) {
    Remark(kMsgStatusIntoGlobal, RemarkPrefix::kCodeWarning,
           {FormatLine("SQL Server does not update global variables (%s) with return status of procedures "
                       "(%s).\r\n",
                       variable, parent->CallableSPName),
            "Return status of procedure is not assigned to global variable, in compliance with SQL Server "
            "behavior.\r\n"});
  } else {
    // A 32-bit status needs at most 12 bytes, as in -2147483648 with its terminator.
    char status[16];
    snprintf(status, sizeof status, "%ld", static_cast<long>(record->ReturnStatus));
    SetValue(parent, variable, status);
  }
}

// The OUTPUT arguments into the caller's variables, in cell order.
void GiveOutputArguments(sQVDBG* record, sQVDBG* parent) {
  // Repeats the conditions under which GiveReturnStatus stores a status. It must be computed after
  // that call, which can itself set ReturnReceived.
  const bool statusGiven =
      parent->HasReturnStatusVar && record->ReturnReceived && !IsGlobalOf(parent, parent->ReturnStatusVar);
  for (const sSTEPINTOcell* cell = record->CellsHead; cell; cell = cell->CellNext) {
    if (!(cell->CellKind & PARAM_IN_OUT) || !cell->ArgVarName) continue;
    if (IsGlobalOf(parent, cell->ArgVarName)) {
      Remark(kMsgOutputIntoGlobal, RemarkPrefix::kCodeWarning,
             {FormatLine("SQL Server does not update global variables (%s) passed in 'output' mode to "
                         "procedures (%s).\r\n",
                         cell->ArgVarName, parent->CallableSPName),
              "Value of this variable is not modified, in compliance with SQL Server behavior.\r\n"});
      continue;
    }
    // A parameter that never had a value leaves the caller's variable as it was.
    if (cell->OutValue) SetValue(parent, cell->ArgVarName, cell->OutValue);
    if (statusGiven && strcmp(cell->ArgVarName, parent->ReturnStatusVar) == 0) {
      // Kept as a string of its own, so the second FormatLine call cannot disturb it.
      const std::string first =
          FormatLine("Return status about execution of procedure %s, stored in variable %s,\r\n",
                     parent->CallableSPName, parent->ReturnStatusVar);
      Remark(kMsgStatusOverwritten, RemarkPrefix::kCodeWarning,
             {first.c_str(), FormatLine("was overwritten: this variable was also passed to procedure %s in "
                                        "'output' mode.\r\n",
                                        parent->CallableSPName)});
    }
  }
}

// What a called procedure gives back: false when its output values were
// not taken over.
bool ReturnFromProcedure(sQVDBG* record, sQVDBG* parent) {
  bool succeeded = true;
  if (!TakeOutputValues(record)) {
    PROCSTEP_RECORD(kMsgOutputValuesLost);
    succeeded = false;
  } else {
    // The status goes first: in EXECUTE @r = p @r OUTPUT, an output value written afterwards
    // replaces it.
    if (parent->HasReturnStatusVar) GiveReturnStatus(record, parent);
    GiveOutputArguments(record, parent);
  }
  // Cleared after a failure too, so the parent does not take the cells as bound once this call is
  // over.
  parent->SPCellsBound = 0;
  return succeeded;
}

// The caller's @@nestlevel, one below the record's and at least 1.
void ReturnNestLevel(const sQVDBG* record, sQVDBG* parent) {
  const bool trigger = record->Kind == 'T';
  const char* object = trigger ? parent->FireableTRName : parent->CallableSPName;
  // A record at level 3 returns its parent to 2. A record at 1 would give 0, which is raised to 1
  // below with a warning.
  parent->NestLevel = record->NestLevel - 1;
  if (parent->NestLevel < 1) {
    const std::string first =
        FormatLine("Global variable '@@nestlevel' would have became 0 when returning from %s '%s'\r\n",
                   trigger ? "fired trigger" : "called procedure", object);
    Remark(
        kMsgNestLevelRaised, RemarkPrefix::kWarning,
        {first.c_str(), "into its parent: debugger set '@@nestlevel' to 1 (minimum value legal here).\r\n"});
    parent->NestLevel = 1;
  } else if (parent->NestLevel != parent->Depth) {
    // This case only warns: with a Depth of 2 and a computed level of 3, the parent keeps the 3.
    const std::string second = FormatLine("to true nesting-level when returning from %s '%s'...",
                                          trigger ? "fired trigger" : "called procedure", object);
    Remark(kMsgNestLevelModified, RemarkPrefix::kWarning,
           {"Since value of global variable '@@nestlevel' was modified, it no longuer correspond\r\n",
            second.c_str()});
  }
}

// Unlocks and frees a block of the record: false after message 22.
bool ReleaseBlock(HGLOBAL& handle, void* text) {
  bool released = true;
  if (handle && text) {
    // GlobalUnlock returns zero both when the last lock is gone and when it fails, and only the
    // last error tells these apart. It is cleared first so that an older error is not mistaken for
    // a new one.
    SetLastError(NO_ERROR);
    if (GlobalUnlock(handle) != 0 || GetLastError() != NO_ERROR) {
      PROCSTEP_RECORD(kMsgFreeFailed);
      released = false;
    }
  }
  // GlobalFree returns null on success. It is tried even after a failed unlock, and the handle is
  // forgotten either way.
  if (handle && GlobalFree(handle) != nullptr) {
    PROCSTEP_RECORD(kMsgFreeFailed);
    released = false;
  }
  handle = nullptr;
  return released;
}

}  // namespace

// Copies the global variables that parent and child both have from the child to the parent. It
// leaves the parent's output function selected, so a caller working for the child has to select
// its own again.
int32_t QVdbg_UpdateGlbVarsAtReturn(sQVDBG* parent, sQVDBG* child) {
  FAULTLOG_MARK_FUNCTION("QVdbg_UpdateGlbVarsAtReturn()");
  if (!parent || !child) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(parent->OutputFnVar);
  int32_t result = 1;
  int32_t entry = -1;
  // The variable entry carries the position from one call to the next, and the GET_STOP call after
  // the loop ends the enumeration.
  for (char* name = QVdbg_EnumObjectSymbols(&entry, child, GET_1ST, SYMB_GLBVAR); name;
       name = QVdbg_EnumObjectSymbols(&entry, child, GET_NEXT, SYMB_GLBVAR)) {
    // The parent keeps its own @@procid, @@nestlevel and @@error; the nesting level is worked out
    // separately in ReturnNestLevel.
    if (!IsGlobalOf(parent, name) || strcasecmp(name, "@@procid") == 0 ||
        strcasecmp(name, "@@nestlevel") == 0 || strcasecmp(name, "@@error") == 0)
      continue;
    const char* value = QVdbg_GetSymbolValue(child, name);
    if (value == QVdbg_HPSTR_ERROR() || !SetValue(parent, name, value)) {
      PROCSTEP_RECORD(kMsgGlobalNotReturned);
      result = 0;
      // After a failed transfer the parent's variable is set to null, so that it does not go on
      // showing its value from before the call.
      SetValue(parent, name, nullptr);
    }
  }
  if (QVdbg_EnumObjectSymbols(&entry, child, GET_STOP, SYMB_GLBVAR)) PROCSTEP_RECORD(kMsgCalleeFailed);
  // Runs after the loop, so for a trigger this count replaces whatever @@rowcount the loop copied.
  if (child->Kind == 'T' && IsGlobalOf(parent, "@@rowcount")) {
    char count[16];
    snprintf(count, sizeof count, "%d", QVdbg_Get_TR_RowCountValue(child));
    if (!SetValue(parent, "@@rowcount", count)) {
      PROCSTEP_RECORD(kMsgRowCountNotReturned);
      result = 0;
      SetValue(parent, "@@rowcount", nullptr);
    }
  }
  FAULTLOG_RETURN(result);
}

}  // namespace procstep

using namespace procstep;

// Ends the record and leaves it reset; only a null record returns early. The parent is changed but
// not released.
extern "C" int32_t QVdbg_Exit(sQVDBG* record, char** cleanup) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Exit()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  int32_t result = 1;
  if (record == Library().CurrentRecord) QVdbg_R7AvoCleanup_Callback();
  sQVDBG* parent = record->Parent;
  if (parent) parent->NestedTriggersAllowed = record->NestedTriggersAllowed;
  // Has to come before the cells are freed and the symbol table is deleted, because the output
  // values are read from one and stored in the other. SPCellsBound limits this to a procedure
  // whose cells the parent has bound.
  if (parent && record->Kind == 'P' && parent->SPCellsBound && !ReturnFromProcedure(record, parent))
    result = 0;
  if (parent && record->Kind == 'T') parent->TRCellsBound = 0;
  if (!FreeStepIntoCells(record)) {
    PROCSTEP_RECORD(kMsgCellsNotFreed);
    result = 0;
  }
  record->CellsHead = record->CellsTail = nullptr;
  if (parent) {
    if (!QVdbg_UpdateGlbVarsAtReturn(parent, record)) result = 0;
    // The call above selected the parent's output function; the remarks that follow belong to this
    // record again.
    QVdbg_SelectOutputCallback(record->OutputFnVar);
    ReturnNestLevel(record, parent);
  }
  if (!QVdbg_BuildCleanupCode(record, cleanup, 1)) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    result = 0;
  }
  // Taken before the reset, which would put -1 in its place.
  if (parent) parent->CursorCount = record->CursorCount;
  ClearAssociations();
  if (record->SymbolTable && !QVdbg_CleanAndDeleteSymbolsTS(record, record->SymbolTable)) {
    PROCSTEP_RECORD(kMsgTablesNotReleased);
    result = 0;
  }
  record->SymbolTable = nullptr;
  if (!QVdbg_CleanAndDeleteUpdateTS(record)) {
    PROCSTEP_RECORD(kMsgTablesNotReleased);
    result = 0;
  }
  // The four blocks are released one by one, each with its own test, so a refused block does not
  // keep the others from being freed.
  if (!ReleaseBlock(record->InstrArrayHandle, record->InstrArray)) result = 0;
  if (!ReleaseBlock(record->BeforeCodeHandle, record->BeforeCode)) result = 0;
  if (!ReleaseBlock(record->AfterCodeHandle, record->AfterCode)) result = 0;
  if (!ReleaseBlock(record->FinishCodeHandle, record->FinishCode)) result = 0;
  if (IsUsableMap(record->CaseMap)) _hmapfree(record->CaseMap);
  if (record->DbProc && !QVdbg_DBPunregister(record->DbProc)) result = 0;
  // Must stay last: it frees nothing and overwrites the handles, the table pointers and Parent,
  // which the steps above still need.
  QVdbg_Reset_QVDBG_Fields(record);
  FAULTLOG_RETURN(result);
}
