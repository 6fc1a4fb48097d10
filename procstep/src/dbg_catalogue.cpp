// The two template queries of the catalogue: the columns of a table and the
// system datatypes of user datatypes. Their results are read into global
// blocks that persist between calls and grow when a result does not fit,
// the query then being run again in full.
#include "dbg_catalogue.h"

#include <bigtext/bigtext.h>
#include <schemagen/schemagen.h>
#include <sqlshim/sqlshim.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "dbg_curs.h"
#include "dbg_misc.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kLargestResult = 65535;
constexpr size_t kRecordSize = 512;
// Scan buffers are larger than the names they may hold, so that a longer
// value is seen whole (and refused) rather than cut.
constexpr size_t kScanSize = 1024;
constexpr size_t kNameLimit = 31;
constexpr size_t kTypeLimit = 127;
constexpr size_t kQuotedListLimit = 1022;
constexpr const char* kTablePlaceholder = "[@TableName]";
constexpr const char* kListPlaceholder = "[@UDTs_list]";
constexpr const char* kVersionQuery = "SELECT ltrim(substring(''+@@version+'',1,64))";

// A result buffer: a locked global block, its size and address.
struct ResultBuffer {
  const size_t firstSize;
  const size_t step;       // growth while the size is below `stepBelow`
  const size_t stepBelow;  // then the largest size
  size_t size;
  HGLOBAL handle;
  char* text;
};

ResultBuffer columnList{4096, 8192, 57344, 4096, nullptr, nullptr};
ResultBuffer datatypeList{2048, 4096, 61440, 2048, nullptr, nullptr};

// One way of reading a row into a record: 1 a record, 0 no more rows, -1
// a refused row (message recorded).
using RowReader = int (*)(DBPROCESS* connection, char* record);

// The first template ids of a query, by dialect.
struct TemplateIds {
  int32_t sybase42, sybase49, sybase10, microsoft;
};
constexpr TemplateIds kColumnTemplates{kColumnsSybase42, kColumnsSybase49, kColumnsSybase10,
                                       kColumnsMicrosoft};
constexpr TemplateIds kDatatypeTemplates{kDatatypesSybase42, kDatatypesSybase49, kDatatypesSybase10,
                                         kDatatypesMicrosoft};

bool HoldsPlaceholder(const char* text) {
  return strstr(text, kTablePlaceholder) || strstr(text, kListPlaceholder);
}

// Trims blanks at both ends; false when the text is longer than `limit`.
bool TrimmedWithin(char* text, size_t limit) {
  _hstrbtrim(text);
  return strlen(text) <= limit;
}

bool AllocateBuffer(ResultBuffer& buffer) {
  FAULTLOG_MARK_FUNCTION("AllocateBuffer()");
  if (buffer.handle) FAULTLOG_RETURN(true);
  buffer.handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, buffer.size);
  if (buffer.handle) buffer.text = static_cast<char*>(GlobalLock(buffer.handle));
  if (buffer.text) FAULTLOG_RETURN(true);
  if (buffer.handle) GlobalFree(buffer.handle);
  buffer.handle = nullptr;
  PROCSTEP_RETURN_ERROR(kMsgNoMemory, false);
}

bool ReleaseBuffer(ResultBuffer& buffer) {
  FAULTLOG_MARK_FUNCTION("ReleaseBuffer()");
  if (!buffer.handle) FAULTLOG_RETURN(true);
  SetLastError(NO_ERROR);
  bool released = GlobalUnlock(buffer.handle) == 0 && GetLastError() == NO_ERROR;
  if (GlobalFree(buffer.handle) != nullptr) released = false;
  buffer.handle = nullptr;
  buffer.text = nullptr;
  if (!released) PROCSTEP_RETURN_ERROR(kMsgFreeFailed, false);
  FAULTLOG_RETURN(true);
}

// The next size of a buffer that a result did not fit; 0 at the largest.
size_t NextSize(const ResultBuffer& buffer) {
  if (buffer.size >= kLargestResult) return 0;
  return buffer.size < buffer.stepBelow ? buffer.size + buffer.step : kLargestResult;
}

// The all-null call: releases the buffer and sets its first size back.
int32_t ResetBuffer(ResultBuffer& buffer) {
  const bool released = ReleaseBuffer(buffer);
  buffer.size = buffer.firstSize;
  return released ? 1 : -2;
}

// The first template id for the dialect, or 0 on failure (recorded). A
// first dialect's server is told 4.2 from later ones by its version text.
int32_t FirstTemplateId(DBPROCESS* connection, int32_t tsqlVersion, const TemplateIds& ids) {
  FAULTLOG_MARK_FUNCTION("FirstTemplateId()");
  switch (tsqlVersion) {
    case 1: {
      char version[256] = {};
      if (CreateDB_ReadSingleSTRING(version, connection, kVersionQuery) != 1)
        PROCSTEP_RETURN_ERROR(kMsgRequestFailed, 0);
      _hstrbtrim(version);
      const char* digit = version;
      while (*digit && !isdigit(static_cast<unsigned char>(*digit))) ++digit;
      if (!*digit) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
      FAULTLOG_RETURN(strncmp(digit, "4.2", 3) == 0 ? ids.sybase42 : ids.sybase49);
    }
    case 2:
    case 4:
      FAULTLOG_RETURN(ids.sybase10);
    case 3:
    case 5:
      FAULTLOG_RETURN(ids.microsoft);
    default:
      PROCSTEP_RETURN_ERROR(kMsgBadVersion, 0);
  }
}

// Runs the template and reads its records into the buffer, growing it and
// running again while they do not fit: true with the count, or false.
bool RunTemplate(DBPROCESS* connection, int32_t tsqlVersion, const TemplateIds& ids, const sCMDparam* pairs,
                 RowReader read, ResultBuffer& buffer, int32_t* count) {
  FAULTLOG_MARK_FUNCTION("RunTemplate()");
  for (;;) {
    if (!AllocateBuffer(buffer)) FAULTLOG_RETURN(false);
    const int32_t firstId = FirstTemplateId(connection, tsqlVersion, ids);
    if (firstId == 0) FAULTLOG_RETURN(false);
    if (CreateDB_DynamicSQL(connection, Module(), firstId, pairs) != 1 || dbsqlexec(connection) != 1)
      PROCSTEP_RETURN_ERROR(kMsgRequestFailed, false);
    buffer.text[0] = 0;
    size_t used = 0;
    *count = 0;
    bool fits = true;
    char record[kRecordSize];
    int row;
    while ((row = read(connection, record)) > 0) {
      const size_t length = strlen(record);
      if (used + length >= buffer.size - 1) {
        fits = false;
        break;
      }
      memcpy(buffer.text + used, record, length + 1);
      used += length;
      ++*count;
    }
    DBP_CLEANUP(connection);
    if (row < 0) FAULTLOG_RETURN(false);
    if (fits) FAULTLOG_RETURN(true);
    if (!ReleaseBuffer(buffer)) FAULTLOG_RETURN(false);
    const size_t next = NextSize(buffer);
    if (next == 0) PROCSTEP_RETURN_ERROR(kMsgOverflow, false);
    buffer.size = next;
  }
}

int ReadColumnRecord(DBPROCESS* connection, char* record) {
  char name[kScanSize] = {};
  char type[kScanSize] = {};
  char identity = 0;
  char nulls = 0;
  if (!dbscanf(connection, nullptr, "%s1024%s1024%c%c", name, type, &identity, &nulls)) return 0;
  if (!TrimmedWithin(name, kNameLimit) || !TrimmedWithin(type, kTypeLimit)) {
    PROCSTEP_RECORD(kMsgOverflow);
    return -1;
  }
  snprintf(record, kRecordSize, "[%c%c:%.31s:%.127s];", identity ? 'I' : '~', nulls ? 'N' : '~', name, type);
  return 1;
}

int ReadDatatypeRecord(DBPROCESS* connection, char* record) {
  char name[kScanSize] = {};
  char type[kScanSize] = {};
  if (!dbscanf(connection, nullptr, "%s1024%s1024", name, type)) return 0;
  if (!TrimmedWithin(name, kNameLimit) || !TrimmedWithin(type, kTypeLimit)) {
    PROCSTEP_RECORD(kMsgOverflow);
    return -1;
  }
  snprintf(record, kRecordSize, "[%.31s=%.127s];", name, type);
  return 1;
}

// Runs the template query in `database` (empty: the current one) and
// comes back: the count, -2 or -3, as the two queries answer.
int32_t QueryInDatabase(DBPROCESS* connection, int32_t tsqlVersion, const char* database,
                        const TemplateIds& ids, const sCMDparam* pairs, RowReader read, ResultBuffer& buffer,
                        char** out) {
  FAULTLOG_MARK_FUNCTION("QueryInDatabase()");
  char current[31];
  if (!CopyCurrentDatabase(connection, current) || !*current) PROCSTEP_RETURN_ERROR(kMsgClientLibrary, -2);
  const bool switched = *database && strcmp(database, current) != 0;
  if (switched && dbchgcurrent(connection, database, 0) != 1) FAULTLOG_RETURN(-3);
  int32_t count = 0;
  bool succeeded = RunTemplate(connection, tsqlVersion, ids, pairs, read, buffer, &count);
  if (switched) {
    DBP_CLEANUP(connection);
    if (dbchgcurrent(connection, current, 0) != 1) {
      PROCSTEP_RECORD(kMsgSwitchBackFailed);
      succeeded = false;
    }
  }
  if (!succeeded) {
    DBP_CLEANUP(connection);
    FAULTLOG_RETURN(-2);
  }
  *out = buffer.text;
  FAULTLOG_RETURN(count);
}

// The list as quoted names without blanks: 'a','b' for "a , b". False when
// it would pass its limit (recorded).
bool QuoteDatatypeList(const char* list, std::string& quoted) {
  FAULTLOG_MARK_FUNCTION("QuoteDatatypeList()");
  quoted = "'";
  for (const char* c = list; *c; ++c) {
    if (*c == ' ') continue;
    if (*c == '\'')
      quoted += "''";
    else if (*c == ',')
      quoted += "','";
    else
      quoted += *c;
  }
  quoted += '\'';
  if (quoted.size() > kQuotedListLimit) PROCSTEP_RETURN_ERROR(kMsgOverflow, false);
  FAULTLOG_RETURN(true);
}

// A datatype written with a length or precision is looked up by its name
// alone, after a warning.
void DropLengths(std::string& quoted) {
  FAULTLOG_MARK_FUNCTION("DropLengths()");
  const size_t open = quoted.find('(');
  if (open == std::string::npos) FAULTLOG_RETURN();
  if (CurrentOutput()) {
    const size_t close = quoted.find(')', open);
    const std::string cut = quoted.substr(0, close == std::string::npos ? std::string::npos : close + 1);
    const std::string lengths = cut.substr(open);
    Output(FormatLine("Warning: This version of the debugger cannot handle the UDT among '%s' which is "
                      "combined with '%s' as length or precision/scale value(s), sorry.\r\n",
                      cut.c_str(), lengths.c_str()),
           kErrorLine);
    Output("         Such combinaisons will be ignored while performing debugging.\r\n", kPlainText);
  } else {
    PROCSTEP_RECORD(kMsgUdtWithLength);
  }
  _hstrclean(quoted.data(), "(", ")", 0, 0);
  quoted.resize(strlen(quoted.c_str()));
  FAULTLOG_RETURN();
}

}  // namespace

std::string DoubledQuotes(const char* text) {
  std::string doubled;
  for (const char* c = text; *c; ++c) {
    doubled += *c;
    if (*c == '\'') doubled += '\'';
  }
  return doubled;
}

int32_t QVdbg_Get_TA_ColumnsAndTypes(DBPROCESS* connection, int32_t tsqlVersion, const char* database,
                                     const char* table, char** out) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Get_TA_ColumnsAndTypes()");
  if (!connection && tsqlVersion == 0 && !database && !table && !out)
    FAULTLOG_RETURN(ResetBuffer(columnList));
  if (!out) PROCSTEP_RETURN_ERROR(kMsgBadArgument, -1);
  *out = nullptr;
  if (!connection || dbisdead(connection)) PROCSTEP_RETURN_ERROR(kMsgBadConnection, -1);
  if (!database || !table || !*table || HoldsPlaceholder(table)) PROCSTEP_RETURN_ERROR(kMsgBadArgument, -1);
  if (table[0] == '#' || strstr(table, ".#")) database = "tempdb";
  const std::string quotedTable = DoubledQuotes(table);
  const sCMDparam pairs[] = {{kTablePlaceholder, quotedTable.c_str()}, {nullptr, nullptr}};
  FAULTLOG_RETURN(QueryInDatabase(connection, tsqlVersion, database, kColumnTemplates, pairs,
                                  &ReadColumnRecord, columnList, out));
}

int32_t QVdbg_Get_UDTs_SystemDatatypes(DBPROCESS* connection, int32_t tsqlVersion, const char* database,
                                       const char* udtList, char** out) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Get_UDTs_SystemDatatypes()");
  if (!connection && tsqlVersion == 0 && !database && !udtList && !out)
    FAULTLOG_RETURN(ResetBuffer(datatypeList));
  if (!out) PROCSTEP_RETURN_ERROR(kMsgBadArgument, -1);
  *out = nullptr;
  if (!connection || dbisdead(connection)) PROCSTEP_RETURN_ERROR(kMsgBadConnection, -1);
  if (!database || !udtList || !*udtList || HoldsPlaceholder(udtList))
    PROCSTEP_RETURN_ERROR(kMsgBadArgument, -1);
  std::string quoted;
  if (!QuoteDatatypeList(udtList, quoted)) FAULTLOG_RETURN(-2);
  DropLengths(quoted);
  const sCMDparam pairs[] = {{kListPlaceholder, quoted.c_str()}, {nullptr, nullptr}};
  FAULTLOG_RETURN(QueryInDatabase(connection, tsqlVersion, database, kDatatypeTemplates, pairs,
                                  &ReadDatatypeRecord, datatypeList, out));
}

}  // namespace procstep
