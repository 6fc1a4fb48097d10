// The end of a debugged object's cursors and its cleanup text: the
// cursors it declared are deallocated by its finish code (on Microsoft
// servers, at its end, handed over to its caller instead), and the finish
// code becomes the cleanup text the library keeps until the next one.
#include <cstring>

#include "dbg_cleanup.h"
#include "dbg_code.h"
#include "dbg_cursors.h"
#include "dbg_misc.h"
#include "dbg_symb.h"
#include "dbg_tmptables.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr uint32_t kWithVariables = CURS_WITH_LVAR | CURS_WITH_GVAR;

// The cleanup text last handed to the host, with its block.
struct KeptText {
  HGLOBAL block = nullptr;
  char* text = nullptr;
};
KeptText keptCleanupText;

bool IsMicrosoft(int32_t version) { return version == 3 || version == 5; }

// Unlocks and frees the kept block, forgetting it whatever happens: true
// when both succeeded.
bool ReleaseKeptText() {
  KeptText kept = keptCleanupText;
  keptCleanupText = KeptText{};
  if (!kept.block) return true;
  bool released = true;
  if (kept.text) {
    SetLastError(NO_ERROR);
    released = GlobalUnlock(kept.block) == 0 && GetLastError() == NO_ERROR;
  }
  return GlobalFree(kept.block) == nullptr && released;
}

// Deallocates every cursor of the object's table by its finish code: false
// when an append or a deletion failed.
bool DeallocateOwnCursors(sQVDBG* record) {
  bool succeeded = true;
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, SYMB_CURSOR); name;
       name = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, SYMB_CURSOR)) {
    const std::string line = CursorDeallocation(record->TSqlVersion, name, UsableAlias(record, name));
    if (QVdbg_AddEncapsulatingCode(record, nullptr, nullptr, line.c_str()) != 1) succeeded = false;
    if (QVdbg_GetSymbolKind(record, name) & kWithVariables) --record->CursorCount;
    if (QVdbg_SymbolManage(record->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_FREE, name, 0, nullptr) != 1)
      succeeded = false;
  }
  if (QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, SYMB_CURSOR)) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    succeeded = false;
  }
  return succeeded;
}

// Hands one cursor of the ending object over to the caller: true when
// every step succeeded.
bool HandOver(sQVDBG* caller, sQVDBG* ending, const char* name) {
  FAULTLOG_MARK_FUNCTION("HandOver()");
  const uint32_t kind = QVdbg_GetSymbolKind(ending, name);
  if ((kind & kWithVariables) && !(kind & CURS_IS_OPENED)) {
    // Its variables go with the ending object: their last values are frozen.
    const char* redeclared = QVdbg_DeclareCursorWithVars(ending, nullptr, name, nullptr);
    if (!redeclared) FAULTLOG_RETURN(false);
    const std::string code =
        CursorDeallocation(ending->TSqlVersion, name, nullptr) + redeclared + "\r\ngo\r\n";
    if (QVdbg_AddEncapsulatingCode(ending, nullptr, nullptr, code.c_str()) != 1) FAULTLOG_RETURN(false);
  }
  if (kind & CURS_WITH_LVAR) {
    if (QVdbg_SubKindFromSymbol(ending, name, kWithVariables) != 1) FAULTLOG_RETURN(false);
    --ending->CursorCount;
  }
  sSYMBdata* data = QVdbg_Symbol_2_Data(ending, name);
  if (!data) FAULTLOG_RETURN(false);
  // The caller's entry takes the data's full kind, so that the binding
  // holds for an open cursor too.
  if (QVdbg_SymbolManage(caller->SymbolTable, SYMB_MNG_INSERT | SYMB_MNG_BIND, name, data->KindBits, data) !=
      1)
    FAULTLOG_RETURN(false);
  FAULTLOG_RETURN(
      QVdbg_SymbolManage(ending->SymbolTable, SYMB_MNG_DELETE | SYMB_MNG_UNBIND, name, 0, nullptr) == 1);
}

}  // namespace

int32_t QVdbg_HandleTrailingCursors(sQVDBG* caller, sQVDBG* ending, char** text) {
  FAULTLOG_MARK_FUNCTION("QVdbg_HandleTrailingCursors()");
  if (!caller || !ending) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(ending->OutputFnVar);
  if (!IsMicrosoft(ending->TSqlVersion)) PROCSTEP_RETURN_ERROR(kMsgBadVersionForCall, 0);
  if (!text) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  bool succeeded = true;
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, ending, GET_1ST, SYMB_CURSOR); name;
       name = QVdbg_EnumObjectSymbols(&entry, ending, GET_NEXT, SYMB_CURSOR)) {
    // A cursor the caller sees already goes away with the ending object.
    if (QVdbg_SymbolExists(caller, name, SCOPE_ALL)) continue;
    if (!HandOver(caller, ending, name)) succeeded = false;
  }
  if (QVdbg_EnumObjectSymbols(&entry, ending, GET_STOP, SYMB_CURSOR)) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    succeeded = false;
  }
  *text = ending->FinishCode && *ending->FinishCode ? ending->FinishCode : nullptr;
  FAULTLOG_RETURN(succeeded ? 1 : 0);
}

int32_t QVdbg_BuildCursorsCleanupCode(sQVDBG* record, char** text, int32_t mode) {
  FAULTLOG_MARK_FUNCTION("QVdbg_BuildCursorsCleanupCode()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  if (!text) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  const int32_t version = record->TSqlVersion;
  const bool sybase = version == 2 || version == 4;
  if ((sybase && (mode == 0 || mode == 1)) || (IsMicrosoft(version) && mode == 0)) {
    if (!DeallocateOwnCursors(record)) PROCSTEP_RETURN_ERROR(kMsgObjectCleanup, 0);
  } else if (IsMicrosoft(version) && mode == 1 && record->Parent) {
    if (QVdbg_HandleTrailingCursors(record->Parent, record, text) != 1)
      PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  }
  FAULTLOG_RETURN(1);
}

int32_t QVdbg_BuildCleanupCode(sQVDBG* record, char** text, int32_t mode) {
  FAULTLOG_MARK_FUNCTION("QVdbg_BuildCleanupCode()");
  bool succeeded = ReleaseKeptText();
  if (mode == 2 || (!record && !text)) FAULTLOG_RETURN(succeeded ? 1 : 0);
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  if (!text) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  *text = nullptr;
  const bool tables = QVdbg_BuildTablesCleanupCode(record, text, mode) == 1;
  const bool cursors = QVdbg_BuildCursorsCleanupCode(record, text, mode) == 1;
  succeeded = succeeded && tables && cursors;
  *text = nullptr;
  if (succeeded && record->FinishCode && *record->FinishCode) {
    *text = record->FinishCode;
    keptCleanupText = {record->FinishCodeHandle, record->FinishCode};
    record->FinishCodeHandle = nullptr;
    record->FinishCode = nullptr;
    record->FinishCodeSize = 0;
  }
  FAULTLOG_RETURN(succeeded ? 1 : 0);
}

}  // namespace procstep
