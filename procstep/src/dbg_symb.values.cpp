// Symbol values: their texts, the computed @@procid and @@nestlevel, char(n)
// padding, @@error's mark on the record, values shared through maps, and
// parameters found by their position.
#include "dbg_symb.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbg_misc.h"
#include "procstep_module.h"

// Gets from a symbol's name to its data, then along the map chain to the data that owns the value
// text, and reads or replaces the text there. The computed globals branch off before that look-up,
// their numbers living in fields of the record. Several symbols can share one text: OwnsValue,
// MappedOnto and the target's MapCount describe the link and have to change together. Access by
// parameter position first finds the name and then takes the same route.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr int32_t kLastParamPosition = 255;
constexpr size_t kNumberTextSize = 24;
constexpr int kLongestMapChain = 1 << 16;

// Results of QVdbg_GetSymbolValue for the computed globals, shared by all records: the next read
// of the same variable overwrites the text, so a caller that needs it longer must copy it.
char procIdText[kNumberTextSize];
char nestLevelText[kNumberTextSize];

const char* Shown(const char* text) { return text ? text : "<null>"; }

bool IsProcId(const char* name) { return name && strcasecmp(name, "@@procid") == 0; }
bool IsNestLevel(const char* name) { return name && strcasecmp(name, "@@nestlevel") == 0; }
bool IsComputed(const char* name) { return IsProcId(name) || IsNestLevel(name); }

// The computed variable is the object's @@-global of that name.
bool IsComputedGlobal(sQVDBG* record, const char* name) {
  return IsComputed(name) && QVdbg_ObjectSymbolMatchTheKind(record, name, SYMB_GLBVAR) == 1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Removes the blanks at both ends of the text in place.
void TrimBlanks(char* text) {
  char* start = text;
  while (IsBlank(*start)) ++start;
  size_t length = strlen(start);
  while (length > 0 && IsBlank(start[length - 1])) --length;
  // The ranges can overlap, hence memmove. For " 42 " the start is index 1 and the length drops
  // from 3 to 2, so the terminator lands at index 2.
  memmove(text, start, length);
  text[length] = 0;
}

// Reads a number that is written the way "%ld" writes it (after trimming
// the caller's text); false for any other text or a number beyond 32 bits.
bool ReadPlainNumber(char* text, int32_t* number) {
  if (!text || !*text) return false;
  TrimBlanks(text);
  // strtol reports overflow through errno but does not clear it on success; the range test is
  // needed as well where long has 64 bits.
  errno = 0;
  const long value = strtol(text, nullptr, 10);
  if (errno != 0 || value < INT32_MIN || value > INT32_MAX) return false;
  char written[kNumberTextSize];
  snprintf(written, sizeof written, "%ld", value);
  // Writing the number back catches what strtol lets pass: "12abc" comes back as "12", "007" as
  // "7", and a text of blanks, trimmed to nothing, as "0"; all three are refused.
  if (strcmp(written, text) != 0) return false;
  *number = static_cast<int32_t>(value);
  return true;
}

int32_t SetProcId(sQVDBG* record, char* value) {
  int32_t number = 0;
  // The caller's text is trimmed in place even when it is then refused. A null or empty text is
  // refused too, and ProcId keeps its number.
  if (ReadPlainNumber(value, &number)) {
    record->ProcId = number;
    return 1;
  }
  SendRemark(RemarkPrefix::kWarning,
             {"Proposed value for '@@procid' is incorrect: attempt of update ignored by debugger.\r\n"});
  return 0;
}

int32_t SetNestLevel(sQVDBG* record, char* value) {
  int32_t number = 0;
  if (!ReadPlainNumber(value, &number)) {
    SendRemark(RemarkPrefix::kWarning,
               {"Proposed value for '@@nestlevel' is incorrect: attempt of update with a "
                "wrong value ignored by debugger.\r\n"});
    return 0;
  }
  if (number < 0) {
    SendRemark(RemarkPrefix::kWarning,
               {"A legal value for '@@nestlevel' must be >= 0: attempt of update with a "
                "wrong value ignored by debugger.\r\n"});
    return 0;
  }
  record->NestLevel = number;
  return 1;
}

bool BeginsWithCharType(const char* basicType) {
  return basicType && strncasecmp(basicType, "char(", 5) == 0;
}

// The quoted value padded with blanks inside its quotes to `length`
// characters, or the value itself when it needs no padding.
std::string PaddedValue(const char* value, int32_t length) {
  const size_t size = strlen(value);
  if (size < 2 || (value[0] != '\'' && value[0] != '"') || static_cast<int64_t>(size) - 2 >= length)
    return value;
  std::string padded(value, size - 1);
  // For 'ab' and length 5, size is 4: the copy holds the opening quote and two characters, 5 - 2 =
  // 3 blanks follow, then the closing quote.
  padded.append(static_cast<size_t>(length) - (size - 2), ' ');
  padded += value[0];
  return padded;
}

}  // namespace

// Follows MappedOnto to the first data with OwnsValue 1, which is the given one itself when it is
// not mapped. Null data, a chain that ends without an owner and one that exhausts the bound all
// give null after the same message.
sSYMBdata* QVdbg_ValueOwner(sSYMBdata* data) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ValueOwner()");
  sSYMBdata* owner = data;
  // Mapping refuses circles; the bound guards against a damaged chain.
  for (int steps = 0; owner && owner->OwnsValue != 1 && steps < kLongestMapChain; ++steps)
    owner = owner->MappedOnto;
  if (!owner || owner->OwnsValue != 1) PROCSTEP_RETURN_ERROR(kMsgBrokenMapChain, nullptr);
  FAULTLOG_RETURN(owner);
}

// Makes the first symbol share the second one's value by linking their data. A computed symbol
// reports success with nothing changed, because its number stays in the record, while mapping onto
// one is refused.
int32_t QVdbg_MakeSymbolValueBeMapped(sQVDBG* record, const char* name, const char* ownerName) {
  FAULTLOG_MARK_FUNCTION("QVdbg_MakeSymbolValueBeMapped()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (IsComputed(name)) FAULTLOG_RETURN(1);
  if (IsComputed(ownerName)) {
    if (CurrentOutput())
      Output(
          FormatLine("Debugger (error): Cannot map value of a symbol on the value of another symbol: '%s', "
                     "sorry.",
                     ownerName),
          kErrorLine);
    PROCSTEP_RETURN_ERROR(kMsgMapRefused, 0);
  }
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  sSYMBdata* owner = QVdbg_Symbol_2_Data(record, ownerName);
  if (!data || !owner) FAULTLOG_RETURN(0);
  if (data == owner) PROCSTEP_RETURN_ERROR(kMsgMapOntoItself, 0);
  // Refuses a link that would close a circle: with B mapped onto A, mapping A onto B meets A on
  // the first step. The comparison has to precede the owner test, since A owns its value and would
  // end the walk unnoticed.
  for (sSYMBdata* step = owner->MappedOnto; step; step = step->MappedOnto) {
    if (step == data) PROCSTEP_RETURN_ERROR(kMsgMapOntoItself, 0);
    if (step->OwnsValue == 1) break;
  }
  // An already mapped symbol has to be unlinked first, or its old target would go on counting it
  // in MapCount; a symbol that owns its value just drops the text.
  const int32_t emptied = data->MappedOnto || data->OwnsValue != 1
                              ? QVdbg_MakeSymbolValueBeOwned(record, name, nullptr)
                              : QVdbg_SetSymbolValue(record, name, nullptr);
  if (emptied != 1) FAULTLOG_RETURN(0);
  data->OwnsValue = 0;
  data->MappedOnto = owner;
  ++owner->MapCount;
  FAULTLOG_RETURN(1);
}

int32_t QVdbg_MakeSymbolValueBeOwned(sQVDBG* record, const char* name, char* value) {
  FAULTLOG_MARK_FUNCTION("QVdbg_MakeSymbolValueBeOwned()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (IsComputed(name)) FAULTLOG_RETURN(1);
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(0);
  if (data->OwnsValue == 1) PROCSTEP_RETURN_ERROR(kMsgAlreadyOwnsValue, 0);
  if (!data->MappedOnto) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
  if (data->MappedOnto == data) PROCSTEP_RETURN_ERROR(kMsgUnmapFromItself, 0);
  // A failed store returns before the link fields change, so the symbol stays mapped and its
  // target's count stays right.
  if (QVdbg_SetSymbolValue(record, name, value) != 1) FAULTLOG_RETURN(0);
  sSYMBdata* target = data->MappedOnto;
  data->OwnsValue = 1;
  data->MappedOnto = nullptr;
  if (--target->MapCount < 0) PROCSTEP_RECORD(kMsgMapCountNegative);
  FAULTLOG_RETURN(1);
}

// Goes through the record's parameters one by one, comparing ParamNumber; positions run from 1 to
// 255. The result is the enumeration's own pointer, not a copy, and is null when no parameter has
// that position.
char* QVdbg_GetParamNameFromNumber(sQVDBG* record, int32_t position) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetParamNameFromNumber()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, nullptr);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (position < 1 || position > kLastParamPosition) PROCSTEP_RETURN_ERROR(kMsgBadArgument, nullptr);
  char* found = nullptr;
  int32_t entry = -1;
  for (char* symbol = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, SYMB_PARAM); symbol && !found;
       symbol = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, SYMB_PARAM)) {
    const sSYMBdata* data = QVdbg_Symbol_2_Data(record, symbol);
    if (data && data->ParamNumber == position) found = symbol;
  }
  if (QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, SYMB_PARAM)) PROCSTEP_RECORD(kMsgCalleeFailed);
  FAULTLOG_RETURN(found);
}

int32_t QVdbg_SetParamValueByNumber(sQVDBG* record, int32_t position, char* value) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetParamValueByNumber()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!value || position < 1 || position > kLastParamPosition) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  char* name = QVdbg_GetParamNameFromNumber(record, position);
  if (!name) FAULTLOG_RETURN(0);
  // The value goes in before the kind, so a failed store adds no PARAM_ASSIGNED. If adding the
  // kind fails, the result is 0 with the value already written.
  if (QVdbg_SetSymbolValue(record, name, value) != 1) FAULTLOG_RETURN(0);
  FAULTLOG_RETURN(QVdbg_AddKindToSymbol(record, name, PARAM_ASSIGNED) == 1 ? 1 : 0);
}

}  // namespace procstep

using namespace procstep;

// Writes the value into the data that owns it, so the symbols mapped there see the change. A null
// value releases an ordinary symbol's text, whereas the computed numbers refuse it with a warning.
extern "C" int32_t QVdbg_SetSymbolValue(sQVDBG* record, const char* name, char* value) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetSymbolValue()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (Library().TraceFlag != 0)
    Output(FormatLine("Op: Requested write of value '%s' for symbol '%s' from object '%s'.\r\n", Shown(value),
                      Shown(name), record->ObjectName),
           kTraceLine);
  if (!name || !*name) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (IsProcId(name) && IsComputedGlobal(record, name)) FAULTLOG_RETURN(SetProcId(record, value));
  if (IsNestLevel(name) && IsComputedGlobal(record, name)) FAULTLOG_RETURN(SetNestLevel(record, value));
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(0);
  sSYMBdata* owner = QVdbg_ValueOwner(data);
  if (!owner) FAULTLOG_RETURN(0);
  std::string padded;
  const char* stored = value;
  // The type is tested on the named symbol, the length taken from the owner. Five characters are
  // compared, so char(10) qualifies and varchar(10) does not; a negative CharLength means no
  // padding.
  if (name[0] == '@' && value && owner->CharLength >= 0 && BeginsWithCharType(data->BasicType)) {
    padded = PaddedValue(value, owner->CharLength);
    stored = padded.c_str();
  }
  if (!StoreSymbolText(owner->Value, owner->ValueSize, stored, kValueBlock)) FAULTLOG_RETURN(0);
  // The mark is raised here but not lowered: storing NULL or exactly "0" leaves an earlier
  // ErrorRaised standing.
  if ((owner->KindBits & SYMB_GLBVAR) != 0 && strcasecmp(name, "@@error") == 0 && value &&
      strcasecmp(value, "NULL") != 0 && strcmp(value, "0") != 0)
    record->ErrorRaised = 1;
  FAULTLOG_RETURN(1);
}

// Null is a valid answer, a symbol without a value; failures return the QVdbg_HPSTR_ERROR()
// pointer, to be told apart by address. An ordinary result points to the owner's block, which a
// later store may overwrite or free.
extern "C" char* QVdbg_GetSymbolValue(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetSymbolValue()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, QVdbg_HPSTR_ERROR());
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (Library().TraceFlag != 0)
    Output(FormatLine("Op: Requested read of value for symbol '%s' from object '%s'.\r\n", Shown(name),
                      record->ObjectName),
           kTraceLine);
  if (IsProcId(name) && IsComputedGlobal(record, name)) {
    snprintf(procIdText, sizeof procIdText, "%ld", static_cast<long>(record->ProcId));
    FAULTLOG_RETURN(procIdText);
  }
  if (IsNestLevel(name) && IsComputedGlobal(record, name)) {
    snprintf(nestLevelText, sizeof nestLevelText, "%ld", static_cast<long>(record->NestLevel));
    FAULTLOG_RETURN(nestLevelText);
  }
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(QVdbg_HPSTR_ERROR());
  sSYMBdata* owner = QVdbg_ValueOwner(data);
  if (!owner) FAULTLOG_RETURN(QVdbg_HPSTR_ERROR());
  FAULTLOG_RETURN(owner->Value);
}

extern "C" int32_t QVdbg_SymbolOwnsItsValue(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SymbolOwnsItsValue()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (IsComputed(name)) FAULTLOG_RETURN(1);
  const sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  FAULTLOG_RETURN(data ? data->OwnsValue : 0);
}

extern "C" char* QVdbg_WhatSymbolOwnsTheValue(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_WhatSymbolOwnsTheValue()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, QVdbg_HPSTR_ERROR());
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(nullptr);
  if (data->OwnsValue == 1) FAULTLOG_RETURN(const_cast<char*>(name));
  sSYMBdata* owner = QVdbg_ValueOwner(data);
  if (!owner) FAULTLOG_RETURN(nullptr);
  char* found = nullptr;
  int32_t entry = -1;
  // The chain yields only the owner's data, so its name is found by enumerating the object's
  // symbols and comparing data addresses.
  for (char* symbol = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, 0); symbol && !found;
       symbol = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, 0)) {
    symbol_elt* element = SymStoreDLL_Symbol_Exists(symbol, record->SymbolTable);
    if (element && element->data == owner) found = symbol;
  }
  if (QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, 0)) PROCSTEP_RECORD(kMsgCalleeFailed);
  FAULTLOG_RETURN(found);
}
