// A cursor whose DECLARE refers to variables is declared again before the
// debugged code opens it, and before each step that may open it on the
// server: its marked declaration with the variables' current values
// written in as literals.
#include <bigtext/bigtext.h>

#include <cstring>
#include <string>

#include "dbg_code.h"
#include "dbg_cursors.h"
#include "dbg_misc.h"
#include "dbg_symb.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr uint32_t kTextLimit = kDeclarationTextSize - 1;
constexpr size_t kKeyNameLength = 30;
constexpr uint32_t kVariableOrParameter = SYMB_LOCVAR | SYMB_PARAM;
// The characters around a whole-word occurrence of a variable.
constexpr const char kDelimiters[] = "\t \r\n'\"*+-/.,()<=>%&:?[\\]^!{|}`";
static_assert(sizeof kDelimiters - 1 == 30);

char redeclaration[kDeclarationTextSize];

// The literal written in place of a variable: its value, "convert(type,NULL)"
// for NULL, `missing` when it has none.
std::string ReplacementOf(sQVDBG* owner, const char* name, const char* missing) {
  const char* value = QVdbg_GetSymbolValue(owner, name);
  if (!value || value == QVdbg_HPSTR_ERROR()) return missing;
  if (_hstricmp(value, "NULL") != 0) return value;
  const char* basicType = QVdbg_GetSymbolBasicType(owner, name);
  if (!basicType || !*basicType || basicType == QVdbg_HPSTR_ERROR()) return "convert(???,NULL)";
  return std::string("convert(") + basicType + ",NULL)";
}

// Replaces the marked occurrences of the owner's symbols of the kinds:
// false when a replacement would pass the limit (the walk stops).
bool ReplaceVariables(sQVDBG* owner, uint32_t kinds, char mark) {
  bool fits = true;
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, owner, GET_1ST, kinds); name && fits;
       name = QVdbg_EnumObjectSymbols(&entry, owner, GET_NEXT, kinds)) {
    std::string key(name, strnlen(name, kKeyNameLength));
    if (key.empty()) continue;
    key[0] = mark;
    if (!strstr(redeclaration, key.c_str())) continue;
    const char* missing =
        mark == '\x02' || !(QVdbg_GetSymbolKind(owner, name) & SYMB_LOCVAR) ? "???" : "NULL";
    const std::string replacement = ReplacementOf(owner, name, missing);
    fits =
        _hstrNreplace1(redeclaration, key.c_str(), replacement.c_str(), kTextLimit, kDelimiters) != nullptr;
  }
  if (QVdbg_EnumObjectSymbols(&entry, owner, GET_STOP, kinds)) PROCSTEP_RECORD(kMsgCalleeFailed);
  return fits;
}

// Appends the deallocation and re-declaration of each cursor of the
// holder's table that has every flag of `kinds`, none of `without`, and
// is not open: false when one could not be appended or a kind read 0.
bool RedeclareCursors(sQVDBG* record, sQVDBG* holder, uint32_t kinds, uint32_t without) {
  bool succeeded = true;
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbolsExact(&entry, holder, GET_1ST, kinds); name && succeeded;
       name = QVdbg_EnumObjectSymbolsExact(&entry, holder, GET_NEXT, kinds)) {
    const uint32_t kind = QVdbg_GetSymbolKind(holder, name);
    if (kind == 0) {
      PROCSTEP_RECORD(kMsgCalleeFailed);
      succeeded = false;
      break;
    }
    if (kind & (without | CURS_IS_OPENED)) continue;
    const char* alias = UsableAlias(holder, name);
    std::string code = CursorDeallocation(holder->TSqlVersion, name, alias);
    const char* redeclared = QVdbg_DeclareCursorWithVars(holder, nullptr, name, alias);
    succeeded = redeclared && QVdbg_AddEncapsulatingCode(record, (code + redeclared + "\r\ngo\r\n").c_str(),
                                                         nullptr, nullptr) == 1;
  }
  if (QVdbg_EnumObjectSymbolsExact(&entry, holder, GET_STOP, kinds)) PROCSTEP_RECORD(kMsgCalleeFailed);
  return succeeded;
}

}  // namespace

char* QVdbg_DeclareCursorWithVars(sQVDBG* holder, sQVDBG* globals, const char* name, const char* alias) {
  FAULTLOG_MARK_FUNCTION("QVdbg_DeclareCursorWithVars()");
  if (!holder) PROCSTEP_RETURN_ERROR(kMsgNullRecord, nullptr);
  QVdbg_SelectOutputCallback(holder->OutputFnVar);
  const char* marked = name && *name ? QVdbg_GetSymbolValue(holder, name) : nullptr;
  if (!marked || marked == QVdbg_HPSTR_ERROR() || !*marked) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, nullptr);
  const size_t length = strnlen(marked, kDeclarationTextSize);
  bool fits = length <= kTextLimit;
  const size_t copied = fits ? length : kTextLimit;
  memcpy(redeclaration, marked, copied);
  redeclaration[copied] = 0;
  if (fits && globals) fits = ReplaceVariables(globals, SYMB_GLBVAR, '\x02');
  if (fits) fits = ReplaceVariables(holder, kVariableOrParameter, '\x01');
  // The @@-globals left as they are written in the code.
  _hstrNreplace(redeclaration, "\x02@", "@@", kTextLimit);
  if (!_hstrNreplace(redeclaration, "\x03", alias ? alias : name, kTextLimit)) fits = false;
  if (!fits) PROCSTEP_RECORD(kMsgOverflow);
  FAULTLOG_RETURN(redeclaration);
}

int32_t QVdbg_DeclareAllCursorsWithVar(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_DeclareAllCursorsWithVar()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (record->TSqlVersion == 1) FAULTLOG_RETURN(1);
  bool succeeded = true;
  for (sQVDBG* holder = record; holder && succeeded; holder = holder->Parent) {
    succeeded = RedeclareCursors(record, holder, SYMB_CURSOR | CURS_WITH_LVAR, 0);
    if (succeeded) succeeded = RedeclareCursors(record, holder, SYMB_CURSOR | CURS_WITH_GVAR, CURS_WITH_LVAR);
  }
  FAULTLOG_RETURN(succeeded ? 1 : 0);
}

}  // namespace procstep
