// The @@-variables the emulation always needs (@@error, and @@trancount and
// @@rowcount in a trigger), held in the object's table under a name that no
// local variable of the object takes.
#include <strings.h>

#include <cstdio>
#include <string>

#include "dbg_misc.h"
#include "dbg_objsymb.h"
#include "dbg_start.h"
#include "dbg_symb.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kAliasLength = 30;

enum class Standing { kMissing, kGlobal, kOther };

Standing StandingOf(sQVDBG* record, const char* name) {
  if (!QVdbg_SymbolExists(record, name, SCOPE_ALL)) return Standing::kMissing;
  const sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  return data && (data->KindBits & SYMB_GLBVAR) != 0 ? Standing::kGlobal : Standing::kOther;
}

// Enters the name as an @@-variable the statements do not involve.
bool CreateExcluded(sQVDBG* record, const char* name) {
  return QVdbg_SQL_x_GlobalVariables(record, name) == 1 &&
         QVdbg_AddKindToSymbol(record, name, SYMB_EXCLUDED) == 1;
}

// The first case variant of the name that is an @@-variable or free (then
// made one): false when none is, or the creation failed.
bool ChooseVariant(sQVDBG* record, const char* name, std::string& chosen) {
  QVdbg_EnumerateCases(nullptr);
  for (const char* variant = QVdbg_EnumerateCases(name); variant; variant = QVdbg_EnumerateCases(name)) {
    const std::string candidate = variant;
    switch (StandingOf(record, candidate.c_str())) {
      case Standing::kGlobal:
        chosen = candidate;
        return true;
      case Standing::kMissing:
        if (!CreateExcluded(record, candidate.c_str())) return false;
        chosen = candidate;
        return true;
      case Standing::kOther:
        break;
    }
  }
  if (!SendRemark(RemarkPrefix::kError,
                  {FormatLine("Object '%s' uses all possible aliases for global variable '%s' as local "
                              "variables !\r\n",
                              record->ObjectName, name),
                   "Debugger cannot perform debugging of this object, sorry.\r\n"}))
    PROCSTEP_RECORD(kMsgAllAliasesTaken);
  return false;
}

char* AliasFieldFor(sQVDBG* record, const char* name) {
  if (strcasecmp(name, "@@error") == 0) return record->ErrorAlias;
  if (strcasecmp(name, "@@rowcount") == 0) return record->RowCountAlias;
  if (strcasecmp(name, "@@trancount") == 0) return record->TranCountAlias;
  return nullptr;
}

}  // namespace

int32_t QVdbg_RecordWantedGlbVar(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_RecordWantedGlbVar()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!name || !*name) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  std::string chosen = name;
  switch (StandingOf(record, name)) {
    case Standing::kGlobal:
      break;
    case Standing::kOther:
      if (!ChooseVariant(record, name, chosen)) FAULTLOG_RETURN(0);
      break;
    case Standing::kMissing:
      if (!CreateExcluded(record, name)) FAULTLOG_RETURN(0);
      break;
  }
  char* field = AliasFieldFor(record, chosen.c_str());
  if (!field) PROCSTEP_RETURN_ERROR(kMsgAliasNotWanted, 0);
  snprintf(field, kAliasLength + 1, "%s", chosen.c_str());
  FAULTLOG_RETURN(1);
}

}  // namespace procstep
