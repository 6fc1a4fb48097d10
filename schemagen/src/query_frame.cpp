// The steps and texts of the query frame; nothing here records an error.
#include "query_frame.h"

#include <bigtext/bigtext.h>
#include <faultlog/fault_log.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "schemagen_module.h"
#include "sql_text.h"

namespace schemagen {

namespace {

// Supplies the steps a query function goes through: echo the query, expand a template and run it,
// trace the rows, gather them in a QueryResult and echo the finished text. Failures come back as
// return values. What is echoed or traced depends on the switches and the output function held in
// State(). The other helpers build or check pieces of text: filters for a template's placeholders,
// datatype names and identifiers.
constexpr size_t kTraceLineSize = 1024;

char emptyText[1] = {0};

const StatusFilter kColumnFilters[] = {
    {", VUDI..Keys KEYS", "AND (COL.IdCol=KEYS.IdKey) AND (KEYS.KeyDevDat!='01/01/1900')"},
    {", VUDI..Keys KEYS", "AND (COL.IdCol=KEYS.IdKey) AND (KEYS.KeySpeDat!='01/01/1900')"},
    {"", ""},
};
const StatusFilter kIndexFilters[] = {
    {", VUDI..Keys KEYS", "AND (IDX.IdIdx=KEYS.IdKey) AND (KEYS.KeyDevDat!='01/01/1900')"},
    {", VUDI..Keys KEYS", "AND (IDX.IdIdx=KEYS.IdKey) AND (KEYS.KeySpeDat!='01/01/1900')"},
    {"", ""},
};

struct Folding {
  const char* nullable;
  const char* base;
};
const Folding kFoldings[] = {{"datetimn", "datetime"}, {"decimaln", "decimal"}, {"numericn", "numeric"},
                             {"moneyn", "money"},      {"floatn", "float"},     {"intn", "int"}};

// The bars on both sides make this a whole-name match: "char" is searched as "|char|", so it is
// not found inside "|varchar|". Every list must therefore begin and end with a bar.
bool InList(const char* list, const char* name) {
  std::string quoted = std::string("|") + name + "|";
  return strstr(list, quoted.c_str()) != nullptr;
}

}  // namespace

// The literal is split after \xFE because a hex escape takes every hex digit that follows; joined
// up, the 0 of "0-9" would become part of the escape.
const char kIdentifierSet[] =
    "[A-Za-z\x80-\xFE"
    "0-9@#_$\xA3\xA5]";

bool QueryResult::AppendFormat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  bool appended = text_.vstrcatf(format, arguments) != nullptr;
  va_end(arguments);
  return appended;
}

char* QueryResult::Text() {
  char* text = text_;
  return text ? text : emptyText;
}

bool QueryEchoOn() { return State().queryEcho && State().output; }

void EchoQuery(void* connection) {
  if (!QueryEchoOn()) return;
  Output("Now executing the query in database: ", 0);
  Output(dbnamedb(static_cast<DBPROCESS*>(connection)), 0);
  Output("\r\n", 0);
}

// A failed expansion returns before anything is run, and any run result other than 1 counts as
// failure.
bool ExpandAndRun(void* connection, int32_t firstId, const sCMDparam* pairs, RunKind run) {
  if (!CreateDB_DynamicSQL(connection, Module(), firstId, pairs)) return false;
  int ran = run == RunKind::kWithIdleCallback ? DBSQLEXEC(connection) : dbsqlexec(connection);
  return ran == 1;
}

// Has its own switch, so results can be echoed while the query echo is off. The string grows with
// the text, whereas TraceRow cuts its line at 1023 characters.
void EchoResult(const char* text) {
  if (!State().resultEcho || !State().output) return;
  const char* marker = FaultLogDLL_GetTopMarkerText();
  std::string echo = std::string("\r\n") + (marker ? marker : "<unknown>()") + ": Result is <<" +
                     (text ? text : "<NULL>") + ">>\r\n";
  Output(echo.c_str(), 0);
}

void TraceRow(int32_t kind, const char* format, ...) {
  if (!QueryEchoOn()) return;
  char line[kTraceLineSize];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  Output(line, kind);
}

// Level 2 on an index gives kIndexFilters[1], the KeySpeDat test. Level 3 gives two empty strings,
// which replace the placeholders with nothing and so filter no rows.
const StatusFilter* StatusFilterOf(int32_t level, FilterOn on) {
  if (level < 1 || level > 3) return nullptr;
  return on == FilterOn::kIndex ? &kIndexFilters[level - 1] : &kColumnFilters[level - 1];
}

bool FoldNullableType(char* name) {
  size_t length = strlen(name);
  // Every nullable name in kFoldings ends in 'n', so other names leave early. A name that ends in
  // 'n' but is not listed stays unchanged.
  if (length == 0 || name[length - 1] != 'n') return false;
  for (const Folding& folding : kFoldings) {
    if (strcmp(name, folding.nullable) != 0) continue;
    strcpy(name, folding.base);  // never longer than the nullable name
    return true;
  }
  return false;
}

// "varchar" with length 30 becomes "varchar(30)", and "decimal" with 10 and 2 becomes
// "decimal(10,2)". A type in none of the lists, such as "int", gets no suffix. The suffix is cut
// if the buffer is too small.
void AppendSizeSuffix(char* name, size_t size, uint8_t length, uint8_t precision, uint8_t scale) {
  size_t used = strlen(name);
  if (used >= size) return;
  char* end = name + used;
  size_t room = size - used;
  if (InList("|char|nchar|varchar|nvarchar|binary|varbinary|sysname|", name)) {
    snprintf(end, room, "(%d)", length);
  } else if (InList("|float|floatn|", name)) {
    // A float shows only the parts that are not zero, so with both at zero the name stays bare.
    if (precision && scale)
      snprintf(end, room, "(%d,%d)", precision, scale);
    else if (precision)
      snprintf(end, room, "(%d)", precision);
    else if (scale)
      snprintf(end, room, "(0,%d)", scale);
  } else if (InList("|float|floatn|numeric|numericn|decimal|decimaln|", name)) {
    snprintf(end, room, "(%d,%d)", precision, scale);
  }
}

bool IsValidIdentifier(const char* name) {
  size_t length = strlen(name);
  if (length == 0) return true;
  // The span counts leading characters of the set, so "a b" spans 1 of its 3 characters and fails.
  return length <= kIdentifierMaxLength && _hstrspnex(name, kIdentifierSet) == length;
}

bool CheckIdentifier(const char* function, const char* name) {
  // This test comes before the output test, so an unsafe name is refused even when no warning
  // could be sent.
  if (IsUnsafeName(name)) return false;
  if (!State().output || IsValidIdentifier(name)) return true;
  std::string warning = std::string("\r\n") + function + "(): Warning: '" + name +
                        "' (retrieved from VUDI) is not a valid T-SQL identifier.";
  Output(warning.c_str(), 1);
  return true;
}

// The longest value, -2147483648, takes 11 characters and the terminator, exactly the 12 bytes of
// text.
DecimalText::DecimalText(int32_t value) { snprintf(text, sizeof text, "%d", static_cast<int>(value)); }

}  // namespace schemagen
