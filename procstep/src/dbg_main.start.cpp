// The object start: the cleanup code handed out, the step state put back to
// the beginning of the object, the symbols collected from one parse of its
// text, and, for a procedure stepped into or a trigger fired, the values
// its parent passes bound the way the server would bind them.
#include <strings.h>

#include <cstring>
#include <string>

#include "dbg_cleanup.h"
#include "dbg_misc.h"
#include "dbg_objsymb.h"
#include "dbg_start.h"
#include "dbg_stepinto.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Prepares a record for stepping from its first instruction. QVdbg_Start has the cleanup code
// built, resets the step state, parses the object once to collect its symbols, and then, for an
// object with a parent, binds the values in the cells to those symbols. Two outcomes are kept
// apart throughout: an internal failure returns false and ends the work, while a refused step into
// sets StepIntoAborted and still counts as success. The collection must precede the binding, which
// looks names up in the symbol table.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// Held by ReturnStatus and ChildReturnStatus until a real status arrives, so that it is not
// mistaken for a status of 0.
constexpr int32_t kNoReturnStatus = -888;
constexpr const char* kRefusedAsServer =
    "Cannot enable execution of the 'step into' operation on this procedure, in compliance with SQL Server "
    "behavior.\r\n";
constexpr const char* kRefused =
    "Cannot enable execution of the 'step into' operation on this procedure !\r\n";

void EmptyCode(char* code) {
  if (code) code[0] = 0;
}

// Puts the fields that change while stepping back to their start values; identity, connection and
// symbol tables are left alone. Numbers that have no value yet get -1, and the code buffers are
// emptied but kept.
void ResetStepState(sQVDBG* record) {
  record->Running = 1;
  record->CurrentInstrNo = record->NextInstrNo = 0;
  record->Signature = kNoSignature;
  record->NextPointFixed = 1;
  record->StartLine = record->StartColumn = record->EndLine = record->EndColumn = -1;
  record->TestResult = record->TestReceived = 0;
  record->ReturnStatus = kNoReturnStatus;
  record->ReturnReceived = 0;
  record->ErrorRaised = 0;
  record->CallableSPName[0] = record->CallableSPBase[0] = 0;
  record->StepIntoSPAllowed = record->SPCellsBound = record->TRCellsBound = record->StepIntoTRAllowed = 0;
  record->ModifiedTableId = -1;
  record->ModifiedTableName[0] = record->FireableTRName[0] = record->FireableTRBase[0] = 0;
  record->TriggerOps[0] = record->TriggerList[0] = 0;
  record->FakeTriggerNo = -1;
  record->OnInsertExecute = record->SelfRecursion = record->RowCountSet = 0;
  record->ChildReturnStatus = kNoReturnStatus;
  record->ChildReturnReceived = 0;
  record->ErrorAlias[0] = record->RowCountAlias[0] = record->TranCountAlias[0] = 0;
  record->InstrNumbered = 0;
  EmptyCode(record->BeforeCode);
  EmptyCode(record->AfterCode);
  EmptyCode(record->FinishCode);
  record->StepIntoAborted = 0;
  // Cursors counted by the parent carry over, so a nested object goes on from the parent's count
  // and a top-level one starts at 0.
  record->CursorCount = record->Parent ? record->Parent->CursorCount : 0;
}

// Collects what the emulation needs from the parsed object, each step only
// after the earlier ones succeeded.
bool Collect(sQVDBG* record) {
  if (QVdbg_SQL_x_ParamsOrVariables(record) != 1) return false;
  if (QVdbg_SQL_x_ParametersAtSPexec(record, nullptr, nullptr, 0) != 1) return false;
  if (QVdbg_SQL_x_GlobalVariables(record, nullptr) != 1) return false;
  if (QVdbg_SQL_x_ParametersAtSPexec(record, nullptr, nullptr, 0) != 1) return false;
  if (QVdbg_RecordWantedGlbVar(record, "@@error") != 1) return false;
  // Procedures need no more than @@error here; a trigger also has @@trancount and @@rowcount
  // recorded as wanted.
  if (record->Kind != 'T') return true;
  return QVdbg_RecordWantedGlbVar(record, "@@trancount") == 1 &&
         QVdbg_RecordWantedGlbVar(record, "@@rowcount") == 1;
}

// Returns false so that a caller can record the failure and leave in one statement.
bool Fail() {
  PROCSTEP_RECORD(kMsgCalleeFailed);
  return false;
}

// Sends a refusal of the step into (its first line, then one or two more),
// or records its message without an output function.
void Remark(RemarkPrefix prefix, const std::string& first, const char* second, const char* third,
            int message) {
  const bool sent = third ? SendRemark(prefix, {first.c_str(), second, third})
                          : SendRemark(prefix, {first.c_str(), second});
  if (!sent) PROCSTEP_RECORD(message);
}

// Marks a refusal, not a failure: the binders return true after it, and QVdbg_Start returns 1 with
// StepIntoAborted set.
void Abort(sQVDBG* record) { record->StepIntoAborted = 1; }

bool IsDefaultKeyword(const sQVDBG* record, const char* value) {
  // The keyword has its special meaning in version 5 alone; elsewhere the text DEFAULT is bound as
  // an ordinary value.
  return record->TSqlVersion == 5 && value && strcasecmp(value, "DEFAULT") == 0;
}

bool HasKind(sQVDBG* record, const char* name, uint32_t kind) {
  const sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  // An unknown name has no data and so counts as not having the kind.
  return data && (data->KindBits & kind) != 0;
}

// The parameter's value again, which is its default: false when it has none.
bool CurrentValue(sQVDBG* record, const char* name, std::string& value) {
  const char* current = QVdbg_GetSymbolValue(record, name);
  // The error answer is a particular pointer, compared by address and not by its text.
  if (!current || current == QVdbg_HPSTR_ERROR()) return false;
  // Copied, because the caller then sets the same symbol from this value.
  value = current;
  return true;
}

// Remark A or F: the keyword DEFAULT for a parameter without default.
void DefaultMissing(sQVDBG* record, const std::string& first, const char* parameter) {
  const std::string because = FormatLine(
      "This initialization was attempted because %s used the 'DEFAULT' keyword as value for parameter %s in "
      "EXECUTE instruction.\r\n",
      record->Parent->ObjectName, parameter);
  Remark(RemarkPrefix::kCodeError, first, because.c_str(), kRefusedAsServer, kMsgNoDefaultValue);
  Abort(record);
}

bool BindGlobal(sQVDBG* record, const sSTEPINTOcell& cell) {
  const char* name = cell.GlbVarName;
  // These two differ between parent and child, so the parent's values must not be bound; the
  // record has its own ProcId and NestLevel.
  if (!name || strcasecmp(name, "@@procid") == 0 || strcasecmp(name, "@@nestlevel") == 0) return true;
  // A global that the object does not use has no symbol here and is skipped without an error.
  if (!QVdbg_SymbolExists(record, name, SCOPE_ALL) || !HasKind(record, name, SYMB_GLBVAR)) return true;
  std::string value = cell.GlbVarValue ? cell.GlbVarValue : "";
  // A null cell value is passed on as a null pointer, which keeps it apart from an empty string.
  if (QVdbg_SetSymbolValue(record, name, cell.GlbVarValue ? value.data() : nullptr) != 1) return Fail();
  return true;
}

bool BindByName(sQVDBG* record, const sSTEPINTOcell& cell) {
  const char* procedure = record->Parent->CallableSPName;
  if (!cell.ParamName) return Fail();
  const std::string name = cell.ParamName;
  symbol_elt* own = QVdbg_SymbolExists(record, name.c_str(), SCOPE_OBJECT);
  const auto* data = own ? static_cast<const sSYMBdata*>(own->data) : nullptr;
  if (!data || (data->KindBits & SYMB_PARAM) == 0) {
    // Versions 3 and 5 refuse the step into for an unknown parameter name; the others send a
    // warning, ignore the argument and carry on.
    if (record->TSqlVersion == 3 || record->TSqlVersion == 5) {
      Remark(RemarkPrefix::kCodeError,
             FormatLine("%s is not a parameter for procedure %s.\r\n", name.c_str(), procedure),
             kRefusedAsServer, nullptr, kMsgUnknownParamRefused);
      Abort(record);
    } else {
      Remark(RemarkPrefix::kCodeWarning,
             FormatLine("%s is not a parameter for procedure %s.\r\n", name.c_str(), procedure),
             "Execution of 'step into' on this procedure is however allowed, in compliance with SQL Server "
             "behavior.\r\n",
             nullptr, kMsgUnknownParamAllowed);
    }
    return true;
  }
  std::string value;
  // DEFAULT keeps the value the symbol already has, provided that the parameter declares one. For
  // a parameter declared with a default of 5, the 5 is read and set again.
  if (IsDefaultKeyword(record, cell.ArgValue)) {
    if ((data->KindBits & PARAM_DEFAULT) == 0) {
      DefaultMissing(record,
                     FormatLine("Cannot initialize parameter %s of procedure %s because it has no default "
                                "value.\r\n",
                                name.c_str(), procedure),
                     name.c_str());
      return true;
    }
    if (!CurrentValue(record, name.c_str(), value)) return Fail();
  } else {
    value = cell.ArgValue ? cell.ArgValue : "";
  }
  if (QVdbg_SetSymbolValue(record, name.c_str(), cell.ArgValue ? value.data() : nullptr) != 1) return Fail();
  // The mark tells CheckMandatoryParameters that an argument was supplied. After a refusal that
  // check does not run, so the mark is not needed.
  if (!record->StepIntoAborted && QVdbg_AddKindToSymbol(record, name.c_str(), PARAM_ASSIGNED) != 1)
    return Fail();
  return true;
}

// Binds an argument by its number. The name found under that number is compared with the one in
// the cell, or written into a cell that has none, and the value is then set by number.
bool BindByPosition(sQVDBG* record, sSTEPINTOcell& cell) {
  const char* procedure = record->Parent->CallableSPName;
  const int32_t number = cell.ArgNumber;
  const char* found = QVdbg_GetParamNameFromNumber(record, number);
  if (!found) {
    Remark(RemarkPrefix::kCodeError,
           FormatLine("Procedure %s doesn't expect specified parameter number %d.\r\n", procedure, number),
           kRefused, nullptr, kMsgStepIntoRefused);
    Abort(record);
    return true;
  }
  const std::string name = found;
  // Both names belong to the same position, so a difference means that the procedure's parameters
  // are no longer those the cell was built from.
  if (cell.ParamName && name != cell.ParamName) {
    Remark(RemarkPrefix::kError,
           FormatLine("Formal parameter %s of procedure %s has been renamed to %s while you were debugging "
                      "procedure !\r\n",
                      cell.ParamName, record->ObjectName, name.c_str()),
           kRefused, nullptr, kMsgStepIntoRefused);
    Abort(record);
    return true;
  }
  if (!cell.ParamName &&
      QVdbg_UpdateStepIntoCell(&cell, nullptr, nullptr, 0, name.c_str(), nullptr, nullptr, nullptr) != 1)
    return Fail();
  std::string value;
  if (IsDefaultKeyword(record, cell.ArgValue)) {
    if (!HasKind(record, name.c_str(), PARAM_DEFAULT)) {
      DefaultMissing(record,
                     FormatLine("Cannot initialize parameter #%d (%s) of procedure %s because it has no "
                                "default value.\r\n",
                                number, name.c_str(), procedure),
                     name.c_str());
      return true;
    }
    if (!CurrentValue(record, name.c_str(), value)) return Fail();
  } else {
    value = cell.ArgValue ? cell.ArgValue : "";
  }
  if (QVdbg_SetParamValueByNumber(record, number, cell.ArgValue ? value.data() : nullptr) != 1) return Fail();
  return true;
}

// Remark G for the first mandatory parameter left without an argument:
// false when the enumeration failed.
bool CheckMandatoryParameters(sQVDBG* record) {
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, SYMB_PARAM); name;
       name = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, SYMB_PARAM)) {
    const uint32_t kind = QVdbg_GetSymbolKind(record, name);
    // Skips parameters that are optional or already assigned. With @a assigned and both @b and @c
    // mandatory but missing, the remark names @b and the loop ends.
    if ((kind & PARAM_MNDTORY) == 0 || (kind & PARAM_ASSIGNED) != 0) continue;
    Remark(RemarkPrefix::kCodeError,
           FormatLine("Procedure %s expects parameter %s, which was not supplied.\r\n",
                      record->Parent->CallableSPName, name),
           kRefused, nullptr, kMsgStepIntoRefused);
    Abort(record);
    break;
  }
  // The enumeration is closed after an early break as well as after a full pass; a non-null answer
  // to GET_STOP means that it failed.
  if (QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, SYMB_PARAM)) return Fail();
  return true;
}

}  // namespace

// Returns 1 for a refused step into too, so callers must look at StepIntoAborted as well. A parent
// is required, because the remarks take the procedure's name from it.
int32_t QVdbg_BindStepIntoCells(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_BindStepIntoCells()");
  if (!record || !record->Parent) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  bool ok = true;
  // The loop stops at an internal failure but not at a refusal, so the remaining cells are still
  // bound and may send remarks of their own.
  for (sSTEPINTOcell* cell = record->CellsHead; cell && ok; cell = cell->CellNext) {
    switch (cell->CellKind) {
      case SYMB_GLBVAR:
        ok = BindGlobal(record, *cell);
        break;
      case PARAM_IN:
      case PARAM_IN_OUT:
        // An argument number of 0 or less marks an argument passed by name.
        ok = cell->ArgNumber <= 0 ? BindByName(record, *cell) : BindByPosition(record, *cell);
        break;
      default:
        ok = Fail();
        break;
    }
  }
  // Runs after the cells have been bound, since it relies on the assigned marks; a trigger has no
  // parameters to check.
  if (ok && !record->StepIntoAborted && record->Kind == 'P') ok = CheckMandatoryParameters(record);
  FAULTLOG_RETURN(ok ? 1 : 0);
}

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_Start(sQVDBG* record, char** cleanupCode) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Start()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!cleanupCode) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  bool ok = true;
  // Built before the reset, while the record still holds the state left by an earlier run.
  if (QVdbg_BuildCleanupCode(record, cleanupCode, 0) != 1) ok = Fail();
  ResetStepState(record);
  sQVDBG* parent = record->Parent;
  // Called directly and not through QVdbg_SetObjectAsCurrentOne, so the record does not become
  // current and this function has to release the tree itself.
  if (QVdbg_DoParsing(record, nullptr) != 1) {
    ok = false;
  } else {
    // After a failed cleanup build the text is still parsed, which keeps the parse report up to
    // date, but nothing is collected.
    if (ok) ok = Collect(record);
    if (QVdbg_CleanSyntaxicTree(record) != 1) ok = false;
  }
  if (parent) {
    // Copied after the reset, which has set RowCountSet to 0, so the parent's settings are the
    // ones that last.
    record->NestedTriggersAllowed = parent->NestedTriggersAllowed;
    record->TriggersSet = parent->TriggersSet;
    record->RowCountSet = parent->RowCountSet;
    if (ok) ok = QVdbg_BindStepIntoCells(record) == 1;
  }
  // The cells are of no more use after a failure or a refusal; after a successful binding they
  // stay with the record.
  if (parent && (!ok || record->StepIntoAborted)) FreeStepIntoCells(record);
  FAULTLOG_RETURN(ok ? 1 : 0);
}
