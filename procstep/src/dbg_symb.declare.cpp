// The three writers that recreate a step's variables on the server: the
// DECLARE of the selected symbols, the SELECT loading their values (with
// the cuts of fixed-length character values) and the SELECT returning
// their new values. @@-globals go under their substitute names.
#include "dbg_symb.h"

#include <bigtext/bigtext.h>

#include <cstring>
#include <string>

#include "dbg_declare.h"
#include "dbg_misc.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

enum DeclareMessage : int { kMsgUnknownDatatype = 97, kMsgJumpedDeclare = 98 };

constexpr uint32_t kSelectors = SYMB_INVOLVED | SYMB_EXCLUDED;
constexpr uint32_t kVariableOrParameter = SYMB_LOCVAR | SYMB_PARAM;    // 0xFA
constexpr uint32_t kAnyVariable = kVariableOrParameter | SYMB_GLBVAR;  // 0xFE
constexpr const char* kUnknownDatatype = "??? /* Unknown datatype */";

// The lines of one output, never past its capacity.
class Lines {
 public:
  explicit Lines(DeclarationText output) : output_(output) {}
  void Add(const std::string& line) {
    if (used_ + line.size() + 1 > output_.capacity) {
      overflow_ = true;
      return;
    }
    memcpy(output_.text + used_, line.c_str(), line.size() + 1);
    used_ += line.size();
  }
  bool Overflowed() const { return overflow_; }
  void Empty() {
    output_.text[0] = 0;
    used_ = 0;
  }

 private:
  DeclarationText output_;
  size_t used_ = 0;
  bool overflow_ = false;
};

bool Usable(DeclarationText output) { return output.text && output.capacity > 0; }

// Steps 4 to 6 of the common frame: the symbols the mask selects, in
// enumeration order; `write` gets each name with its kind and answers
// false to fail the writer.
template <typename Write>
bool ForEachSelected(sQVDBG* record, uint32_t mask, const char* only, Write write) {
  const uint32_t selectors = mask & kSelectors;
  const uint32_t kinds = mask & ~kSelectors;
  bool succeeded = true;
  int32_t entry = -1;
  for (char* name = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, mask); name && succeeded;
       name = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, mask)) {
    if (only && strcmp(only, name) != 0) continue;
    const uint32_t kind = QVdbg_GetSymbolKind(record, name);
    if (!(kind & kSelectors)) continue;
    if (selectors == SYMB_INVOLVED && !(kind & SYMB_INVOLVED)) continue;
    if (selectors == SYMB_EXCLUDED && !(kind & SYMB_EXCLUDED)) continue;
    if (!(kind & kinds) || !(kind & kAnyVariable)) continue;
    succeeded = write(name, kind);
  }
  if (QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, mask)) {
    PROCSTEP_RECORD(kMsgCalleeFailed);
    succeeded = false;
  }
  return succeeded;
}

bool IsPlainVariable(uint32_t kind) { return (kind & kVariableOrParameter) && !(kind & SYMB_LOOKS_GLB); }
bool LooksGlobal(uint32_t kind) { return (kind & SYMB_LOOKS_GLB) && (kind & kVariableOrParameter); }

// The name of a global-like symbol in the batch: its second character,
// which must be '@', replaced by the object's letter; empty after message
// 65.
std::string SubstituteName(const char* name, char letter) {
  if (name[0] == 0 || name[1] != '@') {
    PROCSTEP_RECORD(kMsgNotSubstitutable);
    return "";
  }
  std::string substitute = name;
  substitute[1] = letter;
  return substitute;
}

// The name written for the symbol: its own for a plain variable, else the
// substitute one (empty when it has none).
std::string WrittenName(const char* name, uint32_t kind, char letter) {
  return IsPlainVariable(kind) ? std::string(name) : SubstituteName(name, letter);
}

// A text of a symbol's data, null when it has none.
const char* TextOf(const char* text) { return text && text != QVdbg_HPSTR_ERROR() && *text ? text : nullptr; }

bool IsDateClass(const char* basicType) { return basicType && _hstricmp(basicType, "datetime") == 0; }

bool BeginsWithOneOf(const char* text, std::initializer_list<const char*> prefixes) {
  if (!text) return false;
  for (const char* prefix : prefixes)
    if (_hstrnicmp(text, prefix, strlen(prefix)) == 0) return true;
  return false;
}

bool IsFixedCharacterClass(const char* basicType) {
  return BeginsWithOneOf(basicType,
                         {"char(", "nchar(", "character(", "national char(", "national character("});
}

bool IsBinaryClass(const char* basicType) {
  if (!basicType) return false;
  for (const char* whole : {"binary", "timestamp", "varbinary", "binary varying"})
    if (_hstricmp(basicType, whole) == 0) return true;
  return BeginsWithOneOf(basicType, {"binary(", "timestamp(", "varbinary(", "binary varying("});
}

// Steps 1 to 3 of the common frame, and the substitution letter: false
// when the writer must stop with 0.
bool Prepare(sQVDBG* record, uint32_t mask, const char* name, std::initializer_list<DeclarationText> outputs,
             char* letter) {
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return false;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  bool usable = mask != 0 && !(name && !*name);
  for (DeclarationText output : outputs) usable = usable && Usable(output);
  if (!usable) {
    PROCSTEP_RECORD(kMsgBadArgument);
    return false;
  }
  for (DeclarationText output : outputs) output.text[0] = 0;
  // Elected for every mask: a look-alike may be selected by another flag
  // of its kind.
  *letter = QVdbg_ElectUnused1stLetter(record);
  return *letter != 0 && *letter != '-';
}

// Ends a writer: its outputs emptied on failure or when one did not fit
// (message 23).
int32_t Finish(bool succeeded, std::initializer_list<Lines*> outputs) {
  for (Lines* lines : outputs)
    if (lines->Overflowed()) {
      if (succeeded) PROCSTEP_RECORD(kMsgOverflow);
      succeeded = false;
    }
  if (!succeeded)
    for (Lines* lines : outputs) lines->Empty();
  return succeeded ? 1 : 0;
}

}  // namespace

int32_t QVdbg_DeclareSymbols(sQVDBG* record, uint32_t mask, const char* name, DeclarationText output,
                             int32_t continued) {
  FAULTLOG_MARK_FUNCTION("QVdbg_DeclareSymbols()");
  char letter = 0;
  if (!Prepare(record, mask, name, {output}, &letter)) FAULTLOG_RETURN(0);
  Lines lines(output);
  bool first = continued == 0;
  const bool succeeded = ForEachSelected(record, mask, name, [&](const char* symbol, uint32_t kind) {
    const char* datatype = TextOf(QVdbg_GetSymbolDatatype(record, symbol));
    if (!datatype) {
      datatype = kUnknownDatatype;
      const std::string warning = std::string("Cannot declare variable '") + symbol + "' of object '" +
                                  record->ObjectName +
                                  "' because its datatype is unknown (look for '???' in the text sent to SQL "
                                  "Server).\r\n";
      if (!SendRemark(RemarkPrefix::kWarning, {warning.c_str()})) PROCSTEP_RECORD(kMsgUnknownDatatype);
    }
    const std::string written = WrittenName(symbol, kind, letter);
    if (written.empty()) return true;
    lines.Add((first ? "DECLARE " : "      , ") + written + " " + datatype + "\r\n");
    first = false;
    return true;
  });
  FAULTLOG_RETURN(Finish(succeeded, {&lines}));
}

int32_t QVdbg_InitializeSymbols(sQVDBG* record, uint32_t mask, const char* name, DeclarationText loading,
                                DeclarationText truncation, int32_t continued, int32_t globals) {
  FAULTLOG_MARK_FUNCTION("QVdbg_InitializeSymbols()");
  char letter = 0;
  if (!Prepare(record, mask, name, {loading, truncation}, &letter)) FAULTLOG_RETURN(0);
  Lines loads(loading);
  Lines cuts(truncation);
  bool first = continued == 0;
  const bool succeeded = ForEachSelected(record, mask, name, [&](const char* symbol, uint32_t kind) {
    // With the globals flag an @@-global gets no line, and no value.
    if (!IsPlainVariable(kind) && globals && (kind & SYMB_GLBVAR) && !LooksGlobal(kind)) return true;
    const std::string written = WrittenName(symbol, kind, letter);
    if (written.empty()) return true;
    const char* basicType = TextOf(QVdbg_GetSymbolBasicType(record, symbol));
    std::string value = TextOf(QVdbg_GetSymbolValue(record, symbol)) ?: "";
    if (value.empty()) {
      // Its DECLARE was jumped over: it is declared with NULL.
      char null[] = "NULL";
      QVdbg_SetSymbolValue(record, symbol, null);
      value = "NULL";
      const std::string warning = std::string("Variable '") + symbol + "' of object '" + record->ObjectName +
                                  "' is undeclared yet (its DECLARE was jumped).\r\n";
      if (!SendRemark(RemarkPrefix::kWarning,
                      {warning.c_str(),
                       "Variable was automatically declared and then initialized with a 'NULL' value.\r\n"}))
        PROCSTEP_RECORD(kMsgJumpedDeclare);
    }
    const std::string assigned =
        IsDateClass(basicType) ? "convert( datetime, " + value + " /*, 9*/ )" : value;
    loads.Add((first ? "SELECT " : "     , ") + written + " = " + assigned + "\r\n");
    first = false;
    if (!IsFixedCharacterClass(basicType) || (value[0] != '"' && value[0] != '\'')) return true;
    const int32_t length = QVdbg_GetSymbolCharLength(record, symbol);
    if (length == -2) {
      PROCSTEP_RECORD(kMsgCalleeFailed);
      return false;
    }
    if (length >= 0) {
      const std::string count = std::to_string(length);
      cuts.Add("IF ( datalength(" + written + ") > " + count + " ) SELECT " + written + " = substring(" +
               written + ",1," + count + ") ELSE SELECT 0\r\n");
    }
    return true;
  });
  FAULTLOG_RETURN(Finish(succeeded, {&loads, &cuts}));
}

int32_t QVdbg_SelectSymbolsValue(sQVDBG* record, uint32_t mask, const char* name, DeclarationText output,
                                 int32_t continued, int32_t declare) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SelectSymbolsValue()");
  char letter = 0;
  if (!Prepare(record, mask, name, {output}, &letter)) FAULTLOG_RETURN(0);
  Lines lines(output);
  bool first = continued == 0;
  const bool succeeded = ForEachSelected(record, mask, name, [&](const char* symbol, uint32_t kind) {
    // The engine keeps @@procid and @@nestlevel itself.
    if ((kind & SYMB_GLBVAR) && (_hstricmp(symbol, "@@procid") == 0 || _hstricmp(symbol, "@@nestlevel") == 0))
      return true;
    if (declare && _hstricmp(symbol, "@@rowcount") == 0) return true;
    const std::string expression = LooksGlobal(kind) ? SubstituteName(symbol, letter) : std::string(symbol);
    if (expression.empty()) return true;
    const char* basicType = TextOf(QVdbg_GetSymbolBasicType(record, symbol));
    const bool date = IsDateClass(basicType);
    std::string line = (first ? "SELECT '" : "     , '") + std::string(symbol) + "' = ";
    if (!date && IsBinaryClass(basicType))
      line += expression;
    else
      line += "convert( varchar(255), " + expression + (date ? ", 9 )" : " )");
    line += !date && IsFixedCharacterClass(basicType) ? ", datalength(" + expression + ")" : ", -1";
    lines.Add(line + "\r\n");
    first = false;
    return true;
  });
  FAULTLOG_RETURN(Finish(succeeded, {&lines}));
}

}  // namespace procstep
