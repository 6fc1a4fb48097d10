// Aliases of #tables and cursors that share a name with a caller's, and
// the persistency flag of a symbol.
#include "dbg_symb.h"

#include <cstdio>
#include <cstring>

#include "dbg_misc.h"
#include "procstep_module.h"

// Forms unused replacement names for #tables and cursors, and keeps one alias per symbol in that
// symbol's data record. A generator only proposes a name; nothing is stored until
// QVdbg_SetSymbolAlias is called with it. Each kind has one counter and one buffer for the whole
// process, so all records draw from the same sequence.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kAliasLength = 30;
constexpr uint32_t kShortFormLimit = 65536;

// The counter and result buffer of one kind of alias. The counters run for
// as long as the library is loaded, so an alias is never formed twice.
struct AliasKind {
  char letter;
  uint32_t counter = 0;
  char buffer[32] = {};
};

AliasKind& TableAliases() {
  static auto* kind = new AliasKind{'#'};
  return *kind;
}

AliasKind& CursorAliases() {
  static auto* kind = new AliasKind{'c'};
  return *kind;
}

// The name is the kind's letter, the depth in at least two digits, '$' and the counter in
// hexadecimal: for a table at depth 3, counter 1 gives #03$0001 and counter 65536 gives
// #03$00010000. The next call for the same kind overwrites the returned buffer, so copy a name
// that must last.
char* Generate(AliasKind& kind, sQVDBG* record) {
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return nullptr;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  const unsigned long depth = static_cast<unsigned long>(static_cast<uint32_t>(record->Depth));
  do {
    // Raised before each try, so a name that is already a symbol is passed over.
    ++kind.counter;
    if (kind.counter < kShortFormLimit)
      snprintf(kind.buffer, sizeof kind.buffer, "%c%02lu$%04X", kind.letter, depth, kind.counter);
    else
      snprintf(kind.buffer, sizeof kind.buffer, "%c%02lu$%08lX", kind.letter, depth,
               static_cast<unsigned long>(kind.counter));
  } while (QVdbg_SymbolExists(record, kind.buffer, SCOPE_ALL));
  return kind.buffer;
}

}  // namespace

char* QVdbg_GenerateTmpTableAlias(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GenerateTmpTableAlias()");
  FAULTLOG_RETURN(Generate(TableAliases(), record));
}

char* QVdbg_GenerateCursorAlias(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GenerateCursorAlias()");
  FAULTLOG_RETURN(Generate(CursorAliases(), record));
}

int32_t QVdbg_SetSymbolAlias(sQVDBG* record, const char* name, const char* alias) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetSymbolAlias()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (alias && !*alias) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  // A #table or @variable must keep its first character in the alias; other names are not checked.
  if (alias && name && ((name[0] == '#' && alias[0] != '#') || (name[0] == '@' && alias[0] != '@')))
    PROCSTEP_RETURN_ERROR(kMsgInconsistentArguments, 0);
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(0);
  // An alias over 30 characters is cut without an error, and a null one gives length 0, which
  // clears the stored alias.
  const size_t length = alias ? strnlen(alias, kAliasLength) : 0;
  if (alias) memcpy(data->Alias, alias, length);
  data->Alias[length] = 0;
  FAULTLOG_RETURN(1);
}

char* QVdbg_GetSymbolAlias(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetSymbolAlias()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, QVdbg_HPSTR_ERROR());
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(QVdbg_HPSTR_ERROR());
  // Null means no alias is set, while a failure gives the QVdbg_HPSTR_ERROR() marker, so callers
  // must tell the two apart.
  FAULTLOG_RETURN(data->Alias[0] ? data->Alias : nullptr);
}

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_SetSymbolPersistencty(sQVDBG* record, const char* name, int32_t persistency) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetSymbolPersistencty()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(0);
  data->Persistency = persistency;
  FAULTLOG_RETURN(1);
}
