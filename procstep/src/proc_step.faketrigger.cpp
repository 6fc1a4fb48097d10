// The fake trigger that stands in for a fired trigger on the modified
// table: it returns @@rowcount, copies inserted and deleted into two work
// tables that its before code creates and its after code drops, and returns
// for each column whether the statement updated it, under a key that the
// firing record maps back to the column.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dbg_catalogue.h"
#include "dbg_code.h"
#include "dbg_copies.h"
#include "dbg_main.h"
#include "dbg_misc.h"
#include "dbg_symb.h"
#include "dbg_text.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr int32_t kUpdateStatement = 30066;
constexpr int32_t kDeleteStatement = 30025;
constexpr int32_t kInsertStatement = 30043;
constexpr size_t kColumnNameSize = 31;
constexpr const char* kLogicalPlaceholder = "\x01LOGICAL\x01";

// The number of the last update-flag key handed out; it only grows.
uint32_t lastKeyNumber = 0;

struct Column {
  std::string name, type;
  bool nullable;
};

// Reads the "[ in:name:type];" records of the column list: false after
// message 16, or 32 for a name that is no plain identifier.
bool ReadColumns(const char* list, std::vector<Column>& columns) {
  FAULTLOG_MARK_FUNCTION("ReadColumns()");
  for (const char* open = strchr(list, '['); open; open = strchr(open + 1, '[')) {
    const char* first = strchr(open, ':');
    const char* second = first ? strchr(first + 1, ':') : nullptr;
    const char* close = second ? strchr(second + 1, ']') : nullptr;
    if (!close || first - open < 3) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, false);
    Column column{std::string(first + 1, second), std::string(second + 1, close), (open[2] | 0x20) == 'n'};
    if (!IsPlainIdentifier(column.name.c_str())) PROCSTEP_RETURN_ERROR(kMsgBadObjectName, false);
    columns.push_back(std::move(column));
  }
  FAULTLOG_RETURN(true);
}

// The work tables' column definitions and the copy's select expressions.
struct CopyLists {
  std::string definitions, expressions;
};

CopyLists ListsOf(const std::vector<Column>& columns) {
  CopyLists lists;
  for (const Column& c : columns) {
    const bool timestamp = c.type == "timestamp";
    if (!lists.definitions.empty()) lists.definitions += ",\r\n";
    lists.definitions +=
        c.name + " " + (timestamp ? "varbinary(8)" : c.type) + (c.nullable ? " NULL" : " NOT NULL");
    if (!lists.expressions.empty()) lists.expressions += ",";
    if (!timestamp)
      lists.expressions += c.name;
    else if (c.name == "timestamp")
      lists.expressions += std::string("convert(varbinary(8),") + kLogicalPlaceholder + ".timestamp)";
    else
      lists.expressions += "convert(varbinary(8)," + c.name + ")";
  }
  return lists;
}

std::string Replaced(std::string text, const std::string& pattern, const std::string& replacement) {
  for (size_t at = text.find(pattern); at != std::string::npos;
       at = text.find(pattern, at + replacement.size()))
    text.replace(at, pattern.size(), replacement);
  return text;
}

// The copy of one logical table: the work table created before, filled by
// the trigger and dropped after. False after message 16.
bool CopyLogicalTable(sQVDBG* record, const char* table, const CopyLists& lists, BoundedText& trigger) {
  FAULTLOG_MARK_FUNCTION("CopyLogicalTable()");
  const std::string alias = QVdbg_GetLogicalTableAlias(record, table, 0);
  const std::string create = "CREATE TABLE " + alias + "\r\n(" + lists.definitions + "\r\n)\r\n";
  const std::string drop = "DROP TABLE " + alias + "\r\n";
  for (const std::string& before : {create, std::string("go\r\n")})
    if (!QVdbg_AddEncapsulatingCode(record, before.c_str(), nullptr, nullptr))
      PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, false);
  for (const std::string& after : {drop, std::string("go\r\n")})
    if (!QVdbg_AddEncapsulatingCode(record, nullptr, after.c_str(), nullptr))
      PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, false);
  FAULTLOG_RETURN(trigger.Add("  INSERT INTO " + alias + " SELECT " +
                              Replaced(lists.expressions, kLogicalPlaceholder, table) + " FROM " + table +
                              "\r\n"));
}

// Enters the next free key for the column in the record's updated-columns
// table: the key, or an empty text after message 16 or 21.
std::string EnterKey(sQVDBG* record, const std::string& column) {
  FAULTLOG_MARK_FUNCTION("EnterKey()");
  char key[16];
  do snprintf(key, sizeof key, "&%lX", static_cast<unsigned long>(++lastKeyNumber));
  while (SymStoreDLL_Symbol_Exists(key, record->UpdatedColumns));
  symbol_elt* entry = SymStoreDLL_Symbol_Inserts(key, record->UpdatedColumns);
  if (!entry) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, std::string());
  char* name = static_cast<char*>(AllocFromHandler(Library().SymbolsRamHandler, kColumnNameSize));
  if (!name) FAULTLOG_RETURN(std::string());
  memcpy(name, column.c_str(), column.size() + 1);
  entry->data = name;
  FAULTLOG_RETURN(std::string(key));
}

void EmptyCode(char* code) {
  if (code) code[0] = 0;
}

constexpr const char* kTraceHeadings[] = {
    "GetFakeTRtext(): Fake TR's text ============================================================\r\n",
    "GetFakeTRtext(): Before ====================================================================\r\n",
    "GetFakeTRtext(): After =====================================================================\r\n",
};

// Writes the fake trigger into `trigger` and its before and after code into
// the record: true, or false after a message.
bool BuildFakeTrigger(sQVDBG* record, int32_t number, BoundedText& trigger) {
  FAULTLOG_MARK_FUNCTION("BuildFakeTrigger()");
  char* list = nullptr;
  const int32_t count = QVdbg_Get_TA_ColumnsAndTypes(
      record->DbProc, record->TSqlVersion, record->FireableTRBase, record->ModifiedTableName, &list);
  if (count <= 0 || !list) {
    if (count != -3)
      PROCSTEP_RECORD(kMsgCalleeFailed);
    else if (!SendRemark(RemarkPrefix::kError,
                         {FormatLine("Current connection has not sufficient rights to go into database '%s' "
                                     "containing table '%s'.\r\n",
                                     record->FireableTRBase, record->ModifiedTableName)}))
      PROCSTEP_RECORD(kMsgNoDatabaseRights);
    FAULTLOG_RETURN(false);
  }
  if (IsUsableMap(record->CaseMap)) QVdbg_ApplyMapToTSqlText(list, record->TSqlVersion, record->CaseMap);
  std::vector<Column> columns;
  if (!ReadColumns(list, columns)) FAULTLOG_RETURN(false);

  std::string operations;
  for (const auto& [letter, word] : {std::pair{'I', "INSERT"}, {'U', "UPDATE"}, {'D', "DELETE"}})
    if (strchr(record->TriggerOps, letter))
      operations += (operations.empty() ? "" : ", ") + std::string(word);
  if (!trigger.Add(FormatLine("CREATE TRIGGER QVdbg_TR#%ld\r\n", static_cast<long>(number))) ||
      !trigger.Add(std::string("ON ") + record->ModifiedTableName + " FOR " + operations + "\r\n") ||
      !trigger.Add("AS\r\nBEGIN\r\n  SELECT '@@rowcount' = @@rowcount\r\n"))
    FAULTLOG_RETURN(false);
  const CopyLists lists = ListsOf(columns);
  if (!CopyLogicalTable(record, "inserted", lists, trigger) ||
      !CopyLogicalTable(record, "deleted", lists, trigger))
    FAULTLOG_RETURN(false);
  for (const Column& column : columns) {
    const std::string key = EnterKey(record, column.name);
    if (key.empty() || !trigger.Add("  IF UPDATE(" + column.name + ") SELECT 'U(" + key +
                                    ")' = 1 ELSE SELECT 'U(" + key + ")' = 0\r\n"))
      FAULTLOG_RETURN(false);
  }
  FAULTLOG_RETURN(trigger.Add("END\r\ngo\r\n"));
}

}  // namespace

}  // namespace procstep

using namespace procstep;

extern "C" int32_t QVdbg_GetFakeTRtext(sQVDBG* record, int32_t number, int32_t tablesNumber, char* buffer,
                                       char** before, char** after) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetFakeTRtext()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!buffer || !before || !after) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  *before = *after = nullptr;
  EmptyCode(record->BeforeCode);
  EmptyCode(record->AfterCode);
  buffer[0] = 0;
  if (record->Signature != kUpdateStatement && record->Signature != kDeleteStatement &&
      record->Signature != kInsertStatement)
    PROCSTEP_RETURN_ERROR(kMsgSignatureMismatch, 0);
  record->FakeTriggerNo = tablesNumber;
  BoundedText trigger{buffer, QVDBG_FAKE_TR_SIZE};
  if (!BuildFakeTrigger(record, number, trigger)) {
    buffer[0] = 0;
    EmptyCode(record->BeforeCode);
    EmptyCode(record->AfterCode);
    FAULTLOG_RETURN(0);
  }
  *before = record->BeforeCode;
  *after = record->AfterCode;
  if (Library().TraceFlag != 0) TraceGeneratedTexts(kTraceHeadings, buffer, *before, *after);
  FAULTLOG_RETURN(1);
}
