// The step-into lists of a child record, built from its parent: the
// arguments of the parent's EXECUTE with its return-status variable, and
// the values of the parent's @@-globals.
#include <parsecore/labels.h>

#include <cstdio>
#include <cstring>

#include "dbg_misc.h"
#include "dbg_stepinto.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Prepares a child record for a step into by filling its list of cells from the parent. One
// builder walks the parent's @@-globals and adds a cell with the current value of each. The other
// makes the parent's syntax tree current, finds the EXECUTE at the next instruction, notes its
// return-status variable in the parent and has the argument cells built from it. Both release the
// child's cells when a step fails, so that no half-built list stays behind.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

constexpr int32_t kTreeSearchKind = 1;

TSQL_ELT* FindUnder(TSQL_ELT* node, uint32_t wanted) {
  return TreeWalkDLL_Find1stMatchingElt(TreeWalkDLL_GetTsqlTreeId(), kTreeSearchKind, wanted, 0, nullptr,
                                        node);
}

// Sets the parent's return-status variable from the EXECUTE: false on a
// malformed status variable.
bool TakeReturnStatusVariable(sQVDBG* parent, TSQL_ELT* execute) {
  // Cleared first, so that an EXECUTE without a status variable does not inherit the one of an
  // earlier call.
  parent->HasReturnStatusVar = 0;
  parent->ReturnStatusVar[0] = 0;
  TSQL_ELT* form = FindUnder(execute, label::kCallStatus);
  int32_t son = 0;
  // The variable is son 0 in the kCallStatus form but son 1 in the two kExecStatus forms, so the
  // index has to change along with the label.
  if (!form) {
    form = FindUnder(execute, label::kExecStatusVar);
    if (!form) form = FindUnder(execute, label::kExecStatus);
    son = 1;
  }
  // Having no status form is normal and succeeds with HasReturnStatusVar at 0; only a form without
  // an identifier is malformed.
  if (!form) return true;
  const char* name = IdentifierOf(SonOf(form, son));
  if (!name) return false;
  parent->HasReturnStatusVar = 1;
  snprintf(parent->ReturnStatusVar, sizeof parent->ReturnStatusVar, "%s", name);
  return true;
}

// Tells the host about an execution option that the step into drops.
void WarnAboutOption(TSQL_ELT* execute) {
  TSQL_ELT* option = FindUnder(execute, label::kExecOption);
  if (!option || !CurrentOutput()) return;
  Output("Debugger (warning): EXEC instruction contains a '", kErrorLine);
  char clause[kLineBufferSize] = {};
  TreeWalkDLL_StrWriteTree(TreeWalkDLL_GetTsqlTreeId(), clause, sizeof clause, option);
  Output(clause, kPlainText);
  Output("' clause not taken in account while performing the 'step into' operation.\r\n", kPlainText);
}

}  // namespace

int32_t QVdbg_BuildGlbVarsCellsList(sQVDBG* parent, sQVDBG* child) {
  FAULTLOG_MARK_FUNCTION("QVdbg_BuildGlbVarsCellsList()");
  if (!parent || !child) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(parent->OutputFnVar);
  bool ok = true;
  int32_t entry = 0;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, parent, GET_1ST, SYMB_GLBVAR); name;
       name = QVdbg_EnumObjectSymbols(&entry, parent, GET_NEXT, SYMB_GLBVAR)) {
    char* value = QVdbg_GetSymbolValue(parent, name);
    // The error mark is a special pointer, not a text, so it is recognised by address and the cell
    // gets a null value instead.
    if (value == QVdbg_HPSTR_ERROR()) value = nullptr;
    sSTEPINTOcell* cell =
        QVdbg_AllocStepIntoCell(SYMB_GLBVAR, nullptr, nullptr, -1, nullptr, nullptr, name, value);
    if (!cell) {
      ok = false;
      break;
    }
    AppendStepIntoCell(child, cell);
  }
  // The enumeration is closed explicitly, also after the early break above. Anything but null from
  // GET_STOP counts as a failure of the whole list.
  if (QVdbg_EnumObjectSymbols(&entry, parent, GET_STOP, SYMB_GLBVAR)) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    ok = false;
  }
  if (!ok) FreeStepIntoCells(child);
  FAULTLOG_RETURN(ok ? 1 : 0);
}

int32_t QVdbg_BuildSPparamsCellsList(sQVDBG* parent, sQVDBG* child) {
  FAULTLOG_MARK_FUNCTION("QVdbg_BuildSPparamsCellsList()");
  if (!parent || !child) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(parent->OutputFnVar);
  if (static_cast<uint32_t>(parent->Signature) != label::kExecute)
    PROCSTEP_RETURN_ERROR(kMsgSignatureMismatch, 0);
  // This can still return directly, as no cell has been added yet. From here on failures only
  // clear `ok`, so that control reaches the tree cleanup below.
  if (!QVdbg_SetObjectAsCurrentOne(parent, nullptr)) FAULTLOG_RETURN(0);
  bool ok = true;
  TSQL_ELT* execute = QVdbg_GetNodeFromInstrNo(parent, parent->NextInstrNo);
  if (!execute || execute->value.label != label::kExecute) {
    PROCSTEP_RECORD(kMsgSignatureMismatch);
    ok = false;
  }
  if (ok) ok = TakeReturnStatusVariable(parent, execute);
  if (ok) {
    ok = QVdbg_SQL_x_ParametersAtSPexec(parent, child, execute, 1) == 1;
    // The warning does not affect the result; it is sent even when building the arguments failed.
    WarnAboutOption(execute);
  }
  // The tree of a parent that is not the library's current record is cleaned before leaving, on
  // failure too. The current record keeps its tree.
  if (parent != Library().CurrentRecord && !QVdbg_CleanSyntaxicTree(parent)) ok = false;
  if (!ok) FreeStepIntoCells(child);
  FAULTLOG_RETURN(ok ? 1 : 0);
}

}  // namespace procstep
