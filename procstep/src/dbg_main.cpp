// The reset of a debugger record and of its parse fields.
#include "dbg_main.h"

#include <cstring>

#include "dbg_misc.h"
#include "procstep_module.h"

// Puts a debugger record into a known empty state by plain assignment. Nothing is freed here:
// handles and pointers are simply overwritten, so what they own must be given back first, as
// QVdbg_Exit does before its call. One reset covers only the parse fields and selects the record's
// output function; the other covers the record and clears the same parse fields through the shared
// helper.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr int32_t kNoStatement = static_cast<int32_t>(0x80000001u);
// The value alone does not tell that no status arrived; readers test ReturnReceived or
// ChildReturnReceived, which the reset sets to 0 alongside it.
constexpr int32_t kNoReturnStatus = -888;

void ClearParseFields(TSQLinfo& info) {
  // Zero is not used as the empty mark: a handler that is not open is -1.
  for (int32_t& handler : info.ParseMemHandlers) handler = -1;
  info.ParseSymbols = nullptr;
  info.TreeRoot = nullptr;
  info.CommentList = nullptr;
  info.LeafList = nullptr;
  info.TreeList = nullptr;
}

}  // namespace

int32_t QVdbg_ResetK7SQLfields(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ResetK7SQLfields()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  ClearParseFields(record->ParseInfo);
  FAULTLOG_RETURN(1);
}

int32_t QVdbg_Reset_QVDBG_Fields(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Reset_QVDBG_Fields()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  sQVDBG& r = *record;
  r.Parent = nullptr;
  r.Depth = -1;
  // Only the first byte is cleared. That makes each name an empty string while the rest of its
  // buffer keeps the old bytes.
  r.ServerName[0] = r.DatabaseName[0] = r.OwnerName[0] = r.ObjectName[0] = 0;
  r.ObjectId = -1;
  r.Kind = '*';
  r.DbProc = nullptr;
  r.TSqlVersion = -1;
  r.OutputFnVar = nullptr;
  r.HasCaseMap = 0;
  r.CaseMap = nullptr;
  r.ProcId = -1;
  r.NestLevel = -1;
  r.SymbolTable = nullptr;
  r.ErrorAlias[0] = r.RowCountAlias[0] = r.TranCountAlias[0] = 0;

  r.Running = 0;
  r.CurrentInstrNo = 0;
  r.NextInstrNo = 0;
  r.Signature = kNoStatement;
  r.NextPointFixed = 1;
  r.StartLine = r.StartColumn = r.EndLine = r.EndColumn = -1;
  r.TestResult = 0;
  r.TestReceived = 0;
  r.ReturnStatus = kNoReturnStatus;
  r.ReturnReceived = 0;
  r.ErrorRaised = 0;

  r.SPCellsBound = 0;
  r.StepIntoSPAllowed = 0;
  r.CallableSPName[0] = r.CallableSPBase[0] = r.ReturnStatusVar[0] = 0;
  r.HasReturnStatusVar = 0;
  r.ChildReturnStatus = kNoReturnStatus;
  r.ChildReturnReceived = 0;
  r.TRCellsBound = 0;
  r.StepIntoTRAllowed = 0;
  r.ModifiedTableId = -1;
  r.ModifiedTableName[0] = r.FireableTRName[0] = r.FireableTRBase[0] = r.TriggerOps[0] = 0;
  r.FakeTriggerNo = -1;
  r.TriggerList[0] = 0;
  r.UpdatedColumns = nullptr;
  r.OnInsertExecute = 0;
  r.InTrigger = 0;

  // This flag and TriggersSet start at 1, unlike their neighbours, so zeroing the whole record
  // would not be an equal reset.
  r.NestedTriggersAllowed = 1;
  r.SelfRecursion = 0;
  r.TriggersSet = 1;
  r.RowCountSet = 0;
  r.TrRowCount = -1;
  r.StepIntoAborted = 0;
  // Cells still linked here would be lost, so FreeStepIntoCells has to run before.
  r.CellsHead = r.CellsTail = nullptr;

  r.InstrNumbered = 0;
  r.InstrArrayHandle = nullptr;
  r.InstrArray = nullptr;
  r.ParseState = -1;
  r.ParseErrorPos1 = r.ParseErrorPos2 = r.ParseErrorPos3 = -1;
  r.ParseResources = -1;
  // The output function stays the one selected: the record's variable is
  // forgotten above.
  ClearParseFields(r.ParseInfo);

  // Handle, size and text pointer of a code block are forgotten together, so that none outlives
  // the others.
  r.BeforeCodeHandle = r.AfterCodeHandle = r.FinishCodeHandle = nullptr;
  r.BeforeCodeSize = r.AfterCodeSize = r.FinishCodeSize = 0;
  r.BeforeCode = r.AfterCode = r.FinishCode = nullptr;
  r.MaxPrecision = -1;
  r.CursorCount = -1;
  FAULTLOG_RETURN(1);
}

}  // namespace procstep
