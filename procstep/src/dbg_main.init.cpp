// Record initialisation: a host's record becomes the debugger record of one
// procedure or trigger, with its connection registered, its instruction
// array and symbol tables made, the values inherited from its parent, its
// text mapped through the case map and, for an object stepped into, the
// cells that carry its parent's arguments and @@-values.
#include "dbg_main.h"

#include <bigtext/maps.h>
#include <parsecore/labels.h>

#include <string>

#include "dbg_misc.h"
#include "dbg_stepinto.h"
#include "dbg_symb.h"
#include "dbg_tree.h"
#include "procstep_module.h"

// Builds a debugger record in stages and takes back what it took when a later stage fails.
// QVdbg_Init resets the record, checks its arguments, registers the connection, and then adds the
// instruction array, symbol table, identity, case map and, where a parent stands on a suitable
// statement, the step-into cells. Failures after the symbol table is first requested go through
// UndoInitialisation. The object text is kept by pointer and rewritten in place, so the caller
// must pass writable memory that outlives the record's use of it.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

namespace label = parsecore::label;

bool Tracing() { return Library().TraceFlag != 0 && CurrentOutput(); }

// The underline is as long as the title without its line end: the title of the text before mapping
// has 34 characters, the one after mapping 33.
void TraceText(const char* title, size_t underline, const char* text) {
  Output(title, kPlainText);
  Output((std::string(underline, '=') + "\r\n").c_str(), kPlainText);
  Output(text, kPlainText);
  Output("\r\n", kTraceLine);
}

// Makes the instruction array, or leaves the record without one.
void MakeInstructionArray(sQVDBG& record) {
  // GHND asks for movable, zero-filled memory, so the slots start out null and the block has to be
  // locked to get a pointer. It stays locked while the record uses InstrArray.
  HGLOBAL block = GlobalAlloc(GHND, kInstrSlots * sizeof(TSQL_ELT*));
  // A missing array does not fail the initialisation; the users of InstrArray test it for null.
  if (!block) return;
  auto* slots = static_cast<TSQL_ELT**>(GlobalLock(block));
  if (!slots) {
    PROCSTEP_RECORD(kMsgNoInstrArray);
    // GlobalFree returns null on success, so a non-null answer means that the block is still
    // allocated, which ParseResources 0 reports.
    if (GlobalFree(block)) record.ParseResources = 0;
    return;
  }
  record.InstrArrayHandle = block;
  record.InstrArray = slots;
}

void FillIdentity(sQVDBG& record, OutputCallback* outputFnVar, DBPROCESS* connection, int32_t tsqlVersion,
                  char kind, int32_t objectId, char* objectText, sQVDBG* parent) {
  record.Parent = parent;
  // A trigger has no procedure id of its own here and takes its parent's, or 0 without a parent.
  record.ProcId = kind == 'P' ? objectId : parent ? parent->ProcId : 0;
  // A procedure at level 1 that fires a trigger gives the trigger level 2, and a procedure stepped
  // into from there gets level 3.
  record.NestLevel = parent ? parent->NestLevel + 1 : 1;
  record.Depth = parent ? parent->Depth + 1 : 1;
  // The mark is inherited, so a procedure called from a trigger still counts as running inside
  // one.
  record.InTrigger = kind == 'T' ? 1 : parent ? parent->InTrigger : 0;
  record.RowCountSet = parent ? parent->RowCountSet : 0;
  record.ObjectId = objectId;
  record.Kind = kind;
  record.ObjectText = objectText;
  record.DbProc = connection;
  record.TSqlVersion = tsqlVersion;
  record.OutputFnVar = outputFnVar;
}

bool FiresTrigger(int32_t signature) {
  // The signature is stored signed while the labels are unsigned, hence the cast before comparing.
  const auto value = static_cast<uint32_t>(signature);
  return value == label::kDeleteStatement || value == label::kInsertStatement ||
         value == label::kUpdateStatement;
}

// Releases what a failed initialisation took and resets the record.
void UndoInitialisation(sQVDBG& record, DBPROCESS* connection, OutputCallback* outputFnVar) {
  if (record.InstrArrayHandle) {
    // Unlocked first, because a movable block should not be freed while it is locked.
    GlobalUnlock(record.InstrArrayHandle);
    GlobalFree(record.InstrArrayHandle);
  }
  FreeStepIntoCells(&record);
  if (record.SymbolTable) QVdbg_CleanAndDeleteSymbolsTS(&record, record.SymbolTable);
  QVdbg_CleanAndDeleteUpdateTS(&record);
  if (IsUsableMap(record.CaseMap)) _hmapfree(record.CaseMap);
  QVdbg_DBPunregister(connection);
  // The reset comes after the releases, since it clears the handles and pointers they work from.
  QVdbg_Reset_QVDBG_Fields(&record);
  QVdbg_SelectOutputCallback(outputFnVar);
}

}  // namespace

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_Init(sQVDBG* record, OutputCallback* outputFnVar, DBPROCESS* connection,
                              int32_t tsqlVersion, unsigned char kind, const char* qualifiedName,
                              int32_t objectId, char* objectText, sQVDBG* parent, int32_t maxPrecision,
                              const char* versionText, int32_t caseInsensitive, const char* caseMapText) {
  QVdbg_SelectOutputCallback(outputFnVar);
  FAULTLOG_MARK_FUNCTION("QVdbg_Init()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  // A record initialised again while its tree is loaded gives the tree up
  // first: the reset would forget it.
  if (record == Library().CurrentRecord) QVdbg_R7AvoCleanup_Callback();
  QVdbg_Reset_QVDBG_Fields(record);
  QVdbg_SelectOutputCallback(outputFnVar);
  record->ParseResources = 1;
  // The argument checks precede the registration of the connection, so a refusal here has nothing
  // to undo and leaves a reset record.
  if (!outputFnVar) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (!connection || dbisdead(connection)) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (!qualifiedName || !*qualifiedName) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (!objectText || !*objectText) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (kind != 'P' && kind != 'T') PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (tsqlVersion < 1 || tsqlVersion > 5) PROCSTEP_RETURN_ERROR(kMsgBadVersion, 0);
  int32_t hasServer = 0, hasDatabase = 0, hasOwner = 0;
  if (!QVdbg_CrackQualifiedName(qualifiedName, record->ServerName, record->DatabaseName, record->OwnerName,
                                record->ObjectName, &hasServer, &hasDatabase, &hasOwner)) {
    // Splitting the name writes straight into the record, so a failure part way could leave some
    // of the names filled; the reset clears them.
    QVdbg_Reset_QVDBG_Fields(record);
    QVdbg_SelectOutputCallback(outputFnVar);
    PROCSTEP_RETURN_ERROR(kMsgBadObjectName, 0);
  }
  // From here on the connection is registered, and a failing stage must unregister it through
  // fail.
  if (!QVdbg_DBPregister(connection)) FAULTLOG_RETURN(0);
  sQVDBG& r = *record;
  MakeInstructionArray(r);
  // A negative message undoes the work without recording anything.
  auto fail = [&](int message) {
    if (message >= 0) PROCSTEP_RECORD(message);
    UndoInitialisation(r, connection, outputFnVar);
    return 0;
  };
  r.SymbolTable = SymStoreDLL_Create(kObjectTableSize, 1, Library().SymbolsRamHandler);
  if (!r.SymbolTable) FAULTLOG_RETURN(fail(kMsgNoSymbolTable));
  FillIdentity(r, outputFnVar, connection, tsqlVersion, static_cast<char>(kind), objectId, objectText,
               parent);
  QVdbg_InitCaseSensitivity(record, versionText, caseInsensitive, caseMapText);
  if (Tracing()) TraceText("QVdbg_Init(): Text before mapping:\r\n", 34, objectText);
  // Mapped before any parse, because QVdbg_DoParsing later reads this same buffer through
  // ObjectText.
  if (IsUsableMap(r.CaseMap)) QVdbg_ApplyMapToTSqlText(objectText, tsqlVersion, r.CaseMap);
  if (Tracing()) TraceText("QVdbg_Init(): Text after mapping:\r\n", 33, objectText);
  r.MaxPrecision = maxPrecision;
  // Cells are built for a procedure whose parent stands on an EXECUTE: first the arguments, then
  // the @@-values. QVdbg_Start binds them later.
  if (kind == 'P' && parent && static_cast<uint32_t>(parent->Signature) == label::kExecute) {
    r.CellsHead = r.CellsTail = nullptr;
    if (!QVdbg_BuildSPparamsCellsList(parent, record) || !QVdbg_BuildGlbVarsCellsList(parent, record))
      FAULTLOG_RETURN(fail(kMsgCellsNotBuilt));
    // Set on the parent once both lists are complete, so a failed build does not leave it marked.
    parent->SPCellsBound = 1;
  }
  r.UpdatedColumns = SymStoreDLL_Create(kUpdatedColumnsTableSize, 1, Library().SymbolsRamHandler);
  if (!r.UpdatedColumns) FAULTLOG_RETURN(fail(kMsgNoSymbolTable));
  // A fired trigger takes no arguments, so its cells carry the @@-values alone.
  if (kind == 'T' && parent && FiresTrigger(parent->Signature)) {
    r.CellsHead = r.CellsTail = nullptr;
    if (!QVdbg_BuildGlbVarsCellsList(parent, record)) FAULTLOG_RETURN(fail(kMsgCellsNotBuilt));
    parent->TRCellsBound = 1;
  }
  FAULTLOG_RETURN(1);
}
