// The symbols a step's statement involves: every variable, parameter and
// @@-global of the object marked involved or excluded, the parameter names
// of an EXEC passed by name stamped as external leaves meanwhile.
#include "dbg_symb.h"

#include <treewalk/treewalk.h>

#include "dbg_involved.h"
#include "dbg_misc.h"
#include "dbg_stepinto.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// Variables, parameters and @@-globals.
constexpr uint32_t kValueSymbols = 0xFE;

// The common start: false after message 33 or 19 for a record that is
// missing or whose tree is not the loaded one.
bool IsCurrent(sQVDBG* record) {
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return false;
  }
  if (record != Library().CurrentRecord) {
    PROCSTEP_RECORD(kMsgInconsistentArguments);
    return false;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  return true;
}

// Every value symbol of the object becomes excluded: true, or false.
bool ExcludeEverySymbol(sQVDBG* record) {
  bool succeeded = true;
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, kValueSymbols); name;
       name = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, kValueSymbols)) {
    const uint32_t kind = QVdbg_GetSymbolKind(record, name);
    if (kind == 0) {
      PROCSTEP_RECORD(kMsgCalleeFailed);
      succeeded = false;
      break;
    }
    if ((kind & SYMB_INVOLVED) || !(kind & SYMB_EXCLUDED)) {
      if (QVdbg_SetSymbolKind(record, name, (kind & ~SYMB_INVOLVED) | SYMB_EXCLUDED) != 1) {
        succeeded = false;
        break;
      }
    }
  }
  if (QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, kValueSymbols)) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    succeeded = false;
  }
  return succeeded;
}

// Marks the @-names of one identifier leaf: true, or false (message 16).
bool MarkLeaf(sQVDBG* record, TSQL_ELT* leaf, int32_t globals, int32_t tolerant) {
  const char* name = leaf->value.entry ? leaf->value.entry->name : nullptr;
  if (!name) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return false;
  }
  if (name[0] != '@') return true;
  const uint32_t kind = QVdbg_GetSymbolKind(record, name);
  if (globals && (kind & SYMB_GLBVAR)) return true;
  if (kind == 0) {
    if (tolerant) return true;
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return false;
  }
  if (QVdbg_SetSymbolKind(record, name, (kind & ~SYMB_EXCLUDED) | SYMB_INVOLVED) != 1) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    return false;
  }
  return true;
}

}  // namespace

int32_t QVdbg_MarkSymbolsAsInvolved(sQVDBG* record, TSQL_ELT* statement, int32_t globals, int32_t tolerant) {
  FAULTLOG_MARK_FUNCTION("QVdbg_MarkSymbolsAsInvolved()");
  if (!IsCurrent(record)) FAULTLOG_RETURN(0);
  if (!ExcludeEverySymbol(record)) FAULTLOG_RETURN(0);
  if (!statement) FAULTLOG_RETURN(1);
  TSQL_ELT* first = TreeWalkDLL_Find1stLeaf(statement);
  TSQL_ELT* last = TreeWalkDLL_FindLastLeaf(statement);
  if (!first || !last) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  for (TSQL_ELT* leaf = first; leaf; leaf = leaf == last ? nullptr : leaf->next)
    if (leaf->kind == TSQL_IDENT && !MarkLeaf(record, leaf, globals, tolerant)) FAULTLOG_RETURN(0);
  FAULTLOG_RETURN(1);
}

int32_t QVdbg_Stamp_fEXTERN_Leaves(sQVDBG* record, TSQL_ELT* statement) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Stamp_fEXTERN_Leaves()");
  if (!IsCurrent(record)) FAULTLOG_RETURN(0);
  if (!statement) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  TSQL_ELT* last = TreeWalkDLL_FindLastLeaf(statement);
  if (!last) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  // Nothing beyond the statement is searched.
  TSQL_ELT* after = last->next;
  last->next = nullptr;
  const int32_t result = QVdbg_SQL_x_ParametersAtSPexec(record, nullptr, statement, 0);
  last->next = after;
  FAULTLOG_RETURN(result);
}

int32_t QVdbg_UnStamp_fEXTERN_Leaves(sQVDBG* record, TSQL_ELT* statement) {
  FAULTLOG_MARK_FUNCTION("QVdbg_UnStamp_fEXTERN_Leaves()");
  if (!IsCurrent(record)) FAULTLOG_RETURN(0);
  TSQL_ELT* first = statement ? TreeWalkDLL_Find1stLeaf(statement) : nullptr;
  TSQL_ELT* last = statement ? TreeWalkDLL_FindLastLeaf(statement) : nullptr;
  if (!first || !last) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  for (TSQL_ELT* leaf = first; leaf; leaf = leaf == last ? nullptr : leaf->next) {
    switch (leaf->kind) {
      case TSQL_EXTERNAL:
        leaf->kind = TSQL_IDENT;
        break;
      case TSQL_IDENT:
      case TSQL_KEYWORD:
      case TSQL_CONSTANT:
      case TSQL_CHAR:
        break;
      default:
        PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
    }
  }
  FAULTLOG_RETURN(1);
}

}  // namespace procstep
