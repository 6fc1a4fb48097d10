// The kind flags of symbols and their text form, the accessors of a
// symbol's kind and bookkeeping numbers, the stored names of @@-globals and
// the @@rowcount a fired trigger starts with.
#include "dbg_symb.h"

#include <bigtext/bigtext.h>

#include <cstring>
#include <string>

#include "dbg_misc.h"
#include "procstep_module.h"

// Reads and changes the kind bits and bookkeeping numbers kept in a symbol's data record, and
// turns kind bits into text. Most accessors go through DataOf, which checks the record, selects
// its output callback and looks the name up; the kind setters add ChangeKind on top of it. The
// look-up covers SCOPE_ALL, so a setter can change a symbol that lies outside the object's own
// table. The rest finds the stored spelling of a @@-global and keeps the trigger's row count on
// the debug record itself.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kDescriptionSize = 512;

struct KindName {
  uint32_t flag;
  const char* name;
};

// The order of the text form (not that of the values).
const KindName kKindNames[] = {
    {SYMB_LOCVAR, "SYMB_LOCVAR"},
    {SYMB_GLBVAR, "SYMB_GLBVAR"},
    {SYMB_PARAM, "SYMB_PARAM"},
    {PARAM_DEFAULT, "PARAM_DEFAULT"},
    {PARAM_MNDTORY, "PARAM_MNDTORY"},
    {PARAM_ASSIGNED, "PARAM_ASSIGNED"},
    {PARAM_IN, "PARAM_IN"},
    {PARAM_IN_OUT, "PARAM_IN_OUT"},
    {SYMB_LOOKS_GLB, "SYMB_LOOKS_GLB"},
    {SYMB_EXTERN, "SYMB_EXTERN"},
    {SYMB_ALTERABLE, "SYMB_ALTERABLE"},
    {SYMB_INVOLVED, "SYMB_INVOLVED"},
    {SYMB_EXCLUDED, "SYMB_EXCLUDED"},
    {SYMB_TMP_TABLE, "SYMB_TMP_TABLE"},
    {SYMB_CURSOR, "SYMB_CURSOR"},
    {TYPE_STRING, "TYPE_STRING"},
    {TYPE_BINARY, "TYPE_BINARY"},
    {TYPE_DATETIME, "TYPE_DATETIME"},
    {TYPE_TEXT, "TYPE_TEXT"},
    {TYPE_IMAGE, "TYPE_IMAGE"},
    {CURS_WITH_LVAR, "CURS_WITH_LVAR"},
    {CURS_WITH_GVAR, "CURS_WITH_GVAR"},
    {CURS_IS_OPENED, "CURS_IS_OPENED"},
};

// QVdbg_GetSymbolDescription hands out this same buffer, so a caller that needs two descriptions
// at once has to copy the first.
char description[kDescriptionSize];

// The steps every accessor shares: the record checked, the output function
// selected, the symbol's data found. Null when there is none.
sSYMBdata* DataOf(sQVDBG* record, const char* name, bool* nullRecord) {
  *nullRecord = record == nullptr;
  // The flag set above lets QVdbg_GetSymbolDescription tell a missing record from a missing
  // symbol; the other callers treat both alike.
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return nullptr;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  return QVdbg_Symbol_2_Data(record, name);
}

// Gives the symbol's kind the value `change` makes of it: 1, or 0 without
// data.
template <typename Change>
int32_t ChangeKind(sQVDBG* record, const char* name, Change change) {
  bool nullRecord;
  sSYMBdata* data = DataOf(record, name, &nullRecord);
  if (!data) return 0;
  // Elements bound to the same data record share these bits, so the change shows through each of
  // them.
  data->KindBits = change(data->KindBits);
  return 1;
}

}  // namespace

const char* QVdbg_GetKindDescription(uint32_t kind) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetKindDescription()");
  std::string text;
  uint32_t remaining = kind;
  for (const KindName& entry : kKindNames) {
    // One shared bit is enough for a name to be listed, and the test runs on the bits that earlier
    // entries have not yet removed.
    if ((remaining & entry.flag) == 0) continue;
    text += '|';
    text += entry.name;
    // The bits of SYMB_PARAM stay in place for the PARAM_ entries that follow it in the table,
    // which could not match bits already removed. That is why SYMB_PARAM has to come before them.
    if (entry.flag != SYMB_PARAM) remaining &= ~entry.flag;
  }
  // Bits that no entry removed end up here, so a new flag needs its own line in kKindNames to
  // avoid this text.
  if (remaining != 0) text += "|??? (there remain unknown kind(s))";
  // Each name was added with a leading bar, so "|A|B" is copied from its second character as
  // "A|B". Kind 0 gives an empty text, and anything beyond 511 characters would be cut.
  snprintf(description, sizeof description, "%s", text.empty() ? "" : text.c_str() + 1);
  FAULTLOG_RETURN(description);
}

int32_t QVdbg_ObjectSymbolMatchTheKind(sQVDBG* record, const char* name, uint32_t mask) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ObjectSymbolMatchTheKind()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  // An unknown symbol has kind 0 and so matches nothing. Mask 0 also gives 0 here, whereas the
  // enumerations take it as matching everything.
  FAULTLOG_RETURN((QVdbg_GetSymbolKind(record, name) & mask) != 0 ? 1 : 0);
}

int32_t QVdbg_SetSymbolDeclarationNodeNo(sQVDBG* record, const char* name, int32_t nodeNo) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetSymbolDeclarationNodeNo()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  // Refusing 0 keeps it free as the getter's answer for a symbol without data; -1 and positive
  // numbers pass.
  if (nodeNo == 0 || nodeNo < -1) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(0);
  data->DeclNodeNo = nodeNo;
  FAULTLOG_RETURN(1);
}

int32_t QVdbg_GetSymbolDeclarationNodeNo(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetSymbolDeclarationNodeNo()");
  bool nullRecord;
  sSYMBdata* data = DataOf(record, name, &nullRecord);
  FAULTLOG_RETURN(data ? data->DeclNodeNo : 0);
}

int32_t QVdbg_SetParamNumber(sQVDBG* record, const char* name, int32_t number) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetParamNumber()");
  bool nullRecord;
  sSYMBdata* data = DataOf(record, name, &nullRecord);
  if (!data) FAULTLOG_RETURN(0);
  data->ParamNumber = number;
  FAULTLOG_RETURN(1);
}

int32_t* QVdbg_GetTimestampColNoAddr(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetTimestampColNoAddr()");
  bool nullRecord;
  sSYMBdata* data = DataOf(record, name, &nullRecord);
  // The address points into the data record itself, so it must not be used after that record is
  // freed.
  FAULTLOG_RETURN(data ? &data->TimestampColNo : nullptr);
}

const char* QVdbg_GetSymbolDescription(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetSymbolDescription()");
  bool nullRecord;
  sSYMBdata* data = DataOf(record, name, &nullRecord);
  if (nullRecord) FAULTLOG_RETURN("error");
  if (!data) FAULTLOG_RETURN("unknown symbol / no symbol data");
  FAULTLOG_RETURN(QVdbg_GetKindDescription(data->KindBits));
}

}  // namespace procstep

using namespace procstep;

// Replaces the whole kind. A caller that wants to keep other flags reads them first with
// QVdbg_GetSymbolKind, or uses the add and subtract calls below.
extern "C" int32_t QVdbg_SetSymbolKind(sQVDBG* record, const char* name, uint32_t kind) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetSymbolKind()");
  FAULTLOG_RETURN(ChangeKind(record, name, [kind](uint32_t) { return kind; }));
}

extern "C" int32_t QVdbg_AddKindToSymbol(sQVDBG* record, const char* name, uint32_t kind) {
  FAULTLOG_MARK_FUNCTION("QVdbg_AddKindToSymbol()");
  FAULTLOG_RETURN(ChangeKind(record, name, [kind](uint32_t bits) { return bits | kind; }));
}

extern "C" int32_t QVdbg_SubKindFromSymbol(sQVDBG* record, const char* name, uint32_t kind) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SubKindFromSymbol()");
  // Clears just the given bits: kind 6 with 2 taken away leaves 4, and bits that were not set make
  // no difference.
  FAULTLOG_RETURN(ChangeKind(record, name, [kind](uint32_t bits) { return bits & ~kind; }));
}

extern "C" uint32_t QVdbg_GetSymbolKind(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetSymbolKind()");
  bool nullRecord;
  sSYMBdata* data = DataOf(record, name, &nullRecord);
  // Callers such as the marking of involved symbols read 0 as "no such symbol", so a symbol should
  // not be left with an empty kind.
  FAULTLOG_RETURN(data ? data->KindBits : 0u);
}

extern "C" int32_t QVdbg_GetParamNumber(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetParamNumber()");
  bool nullRecord;
  sSYMBdata* data = DataOf(record, name, &nullRecord);
  // Answers -1 without data, where the kind and declaration getters answer 0.
  FAULTLOG_RETURN(data ? data->ParamNumber : -1);
}

extern "C" char* QVdbg_GetNameOfRealGlobVar(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetNameOfRealGlobVar()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, nullptr);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!name) PROCSTEP_RETURN_ERROR(kMsgBadArgument, nullptr);
  if (strncmp(name, "@@", 2) != 0) {
    PROCSTEP_RECORD(kMsgNotGlobalName);
    if (CurrentOutput())
      Output(FormatLine("Name of erroneous symbol: '%s' from object '%s'.\r\n", name, record->ObjectName),
             kTraceLine);
    FAULTLOG_RETURN(nullptr);
  }
  // For a name already stored in this spelling the caller's own pointer comes back; otherwise the
  // result is the name held by the symbol table. The two can therefore have different lifetimes.
  if (QVdbg_ObjectSymbolMatchTheKind(record, name, SYMB_GLBVAR)) FAULTLOG_RETURN(const_cast<char*>(name));
  char* found = nullptr;
  int32_t entry = -1;
  // After a match the loop fetches one more symbol before its condition ends it; found keeps the
  // earlier name.
  for (char* symbol = QVdbg_EnumObjectSymbols(&entry, record, GET_1ST, SYMB_GLBVAR); symbol && !found;
       symbol = QVdbg_EnumObjectSymbols(&entry, record, GET_NEXT, SYMB_GLBVAR)) {
    if (_hstricmp(symbol, name) == 0) found = symbol;
  }
  // A refused stop is recorded, but the name found is still returned.
  if (QVdbg_EnumObjectSymbols(&entry, record, GET_STOP, SYMB_GLBVAR)) PROCSTEP_RECORD(kMsgCalleeFailed);
  FAULTLOG_RETURN(found);
}

extern "C" int32_t QVdbg_Set_TR_RowCountValue(sQVDBG* record, int32_t rowCount) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Set_TR_RowCountValue()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (rowCount < 0) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  record->TrRowCount = rowCount;
  FAULTLOG_RETURN(1);
}

extern "C" int32_t QVdbg_Get_TR_RowCountValue(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Get_TR_RowCountValue()");
  // The setter refuses negative counts, so -2 cannot be mistaken for a count stored through it.
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, -2);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  FAULTLOG_RETURN(record->TrRowCount);
}
