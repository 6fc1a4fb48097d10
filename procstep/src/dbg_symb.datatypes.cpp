// Symbol datatypes: the declared and basic type texts, the test that tells
// a system datatype from a user one, the check of a proposed value and the
// data length of char(n) values.
#include "dbg_symb.h"

#include <parseforest/parseforest.h>
#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "dbg_main.h"
#include "dbg_misc.h"
#include "procstep_module.h"

// Stores and reads the type texts of a symbol and the character length that goes with its value.
// Setting a datatype stores the declared text first and then derives the basic type from it, using
// the test here to decide whether the server must be asked. The basic type in turn decides whether
// a character length is kept, so the datatype has to be set before the length. Lengths belong to
// the owner of the value, which may be another symbol's data.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kDatatypeCompared = 127;

// Each name stands between two "|".
constexpr const char* kSybaseTypes =
    "|binary|bit|char|datetime|datetimn|decimal|decimaln|float|floatn|image|int|intn|money|moneyn|nchar|"
    "numeric"
    "|numericn|nvarchar|real|smalldatetime|smallint|smallmoney|sysname|text|timestamp|tinyint|varbinary|"
    "varchar|";
constexpr const char* kMicrosoftTypes =
    "|binary|bit|char|datetime|datetimn|decimal|decimaln|float|floatn|image|int|intn|money|moneyn|numeric"
    "|numericn|real|smalldatetime|smallint|smallmoney|sysname|text|timestamp|tinyint|varbinary|varchar|";

const char* Shown(const char* text) { return text ? text : "<null>"; }

// The parenthesis is part of the test, so "CHAR(10)" passes but a bare "char", "varchar(10)" and
// "nchar(10)" do not.
bool BeginsWithCharType(const char* basicType) {
  return basicType && strncasecmp(basicType, "char(", 5) == 0;
}

}  // namespace

// Gives 0 for a system type, 1 for a user type, -1 for a missing record or name and -2 for an
// unknown version. QVdbg_SetSymbolBasicType takes any result but 0 as a user type.
int32_t QVdbg_IsDatatypeAnUDT(sQVDBG* record, const char* datatype) {
  FAULTLOG_MARK_FUNCTION("QVdbg_IsDatatypeAnUDT()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, -1);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!datatype || !*datatype) PROCSTEP_RETURN_ERROR(kMsgBadArgument, -1);
  // A length, a precision or a further keyword follows a system type's name.
  if (strpbrk(datatype, " (")) FAULTLOG_RETURN(0);
  std::string lowered(datatype, strnlen(datatype, kDatatypeCompared));
  for (char& c : lowered) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  const int32_t version = record->TSqlVersion;
  // This stands before the version check, so "integer" with version 6 gives 0, not -2. In version
  // 1 the three names go on to the list, which lacks them, and count as user types.
  if (version > 1 && (lowered == "dec" || lowered == "integer" || lowered == "character")) FAULTLOG_RETURN(0);
  if (version < 1 || version > 5) PROCSTEP_RETURN_ERROR(kMsgBadVersion, -2);
  // The Microsoft list has no nchar or nvarchar, so a bare "nvarchar" is a system type in version
  // 2 but a user type in version 3.
  const char* list = version == 3 || version == 5 ? kMicrosoftTypes : kSybaseTypes;
  // The bars force a whole-name match; without them a user type called "date" would be found
  // inside "datetime".
  FAULTLOG_RETURN(strstr(list, ("|" + lowered + "|").c_str()) ? 0 : 1);
}

// -2 is a failure, while -1 means that no length is kept for the value. QVdbg_InitializeSymbols
// relies on the difference: it stops on -2 and merely writes no cut on -1.
int32_t QVdbg_GetSymbolCharLength(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetSymbolCharLength()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, -2);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (Library().TraceFlag != 0)
    Output(FormatLine("Op: Requested read of datalength() for symbol '%s' from object '%s'.\r\n", Shown(name),
                      record->ObjectName),
           kTraceLine);
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(-2);
  const sSYMBdata* owner = QVdbg_ValueOwner(data);
  FAULTLOG_RETURN(owner ? owner->CharLength : -2);
}

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_SetSymbolDatatype(sQVDBG* record, const char* name, char* datatype) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetSymbolDatatype()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(0);
  // The case map changes the caller's buffer in place, so the text must be writable. It runs
  // before the store so that the declared type is kept in its mapped form.
  if (datatype && record->CaseMap) QVdbg_ApplyMapToTSqlText(datatype, record->TSqlVersion, record->CaseMap);
  if (!StoreSymbolText(data->Datatype, data->DatatypeSize, datatype, kDatatypeBlock)) FAULTLOG_RETURN(0);
  // If this fails, the new declared type is already stored and the basic type keeps its former
  // text.
  FAULTLOG_RETURN(QVdbg_SetSymbolBasicType(record, name, datatype));
}

extern "C" char* QVdbg_GetSymbolDatatype(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetSymbolDatatype()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, QVdbg_HPSTR_ERROR());
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  const sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  // The result is the record's own text, not a copy, and is null when no datatype is stored; only
  // a failed lookup gives the error marker.
  FAULTLOG_RETURN(data ? data->Datatype : QVdbg_HPSTR_ERROR());
}

extern "C" char* QVdbg_GetSymbolBasicType(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetSymbolBasicType()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, QVdbg_HPSTR_ERROR());
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  const sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  FAULTLOG_RETURN(data ? data->BasicType : QVdbg_HPSTR_ERROR());
}

extern "C" int32_t QVdbg_ChkSymbolProposedValue(sQVDBG* record, const char* name, char* value, int32_t* out1,
                                                int32_t* out2, int32_t* out3, int32_t* out4) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ChkSymbolProposedValue()");
  (void)name;
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  int32_t* outputs[] = {out1, out2, out3, out4};
  for (int32_t* output : outputs)
    if (output) *output = -1;
  if (value && record->CaseMap) QVdbg_ApplyMapToTSqlText(value, record->TSqlVersion, record->CaseMap);
  // The parser gets four local results, so a caller may pass null for outputs it does not need.
  // Outputs that are given hold -1 until the parser has answered.
  int32_t found[4] = {-1, -1, -1, -1};
  const int32_t result = ParseForestDLL_CheckTextSyntax(PARSEFOREST_ELEMENT_VALUE, value, record->TSqlVersion,
                                                        &found[0], &found[1], &found[2], &found[3]);
  for (int i = 0; i < 4; ++i)
    if (outputs[i]) *outputs[i] = found[i];
  FAULTLOG_RETURN(result);
}

extern "C" int32_t QVdbg_SetSymbolCharLength(sQVDBG* record, const char* name, int32_t length) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetSymbolCharLength()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (Library().TraceFlag != 0)
    Output(FormatLine("Op: Requested set of datalength('%ld') for symbol '%s' from object '%s'.\r\n",
                      static_cast<long>(length), Shown(name), record->ObjectName),
           kTraceLine);
  if (length < 0) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(0);
  sSYMBdata* owner = QVdbg_ValueOwner(data);
  if (!owner) FAULTLOG_RETURN(0);
  // The type is that of the named symbol, but the length goes to the value's owner. For char(10) a
  // length of 4 is stored, and the loading batch then cuts the variable with substring(...,1,4)
  // when its data is longer. For varchar(10) the same call stores -1, which means no cut, and
  // still returns 1.
  owner->CharLength = BeginsWithCharType(data->BasicType) ? length : -1;
  FAULTLOG_RETURN(1);
}
