// Table copies: a CREATE TABLE reproducing the source's columns and an
// INSERT ... SELECT copying its rows, identity values kept under
// identity_insert and a timestamp column saved as varbinary(8).
#include <cstring>
#include <string>

#include "dbg_catalogue.h"
#include "dbg_copies.h"
#include "dbg_misc.h"
#include "procstep_module.h"

// Builds the T-SQL text that copies one table into another from the column list the catalogue
// returns. QVdbg_BuildTableCopyInstrs checks and joins the names, then walks the list with
// NthColumn and collects column definitions, insert columns and select items in CopyLists, and
// finally stores the finished statements in the caller's buffers. A backup and its later restore
// are tied together by the timestamp column's position, which the backup writes and the restore
// reads. When the library's test switch is set, the catalogue is not read and SELECT * forms are
// written instead.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// A table as the copy writes it: database, separator, table.
struct TableName {
  std::string database;
  std::string separator;
  std::string table;
  std::string Joined() const { return database + separator + table; }
};

// Matches "#t" as well as a name with an owner, such as "dbo.#t".
bool IsTemporary(const char* table) { return table[0] == '#' || strstr(table, ".#"); }

TableName NameOf(const char* database, const char* table) {
  // With database pubs, "authors" becomes "pubs..authors" and "dbo.authors" becomes
  // "pubs.dbo.authors". A #table loses the database name tempdb, so "#t" stays "#t".
  TableName name{database ? database : "", "", table};
  if (IsTemporary(table) && name.database == "tempdb") name.database.clear();
  if (strchr(table, '.'))
    name.separator = ".";
  else if (!name.database.empty())
    name.separator = "..";
  return name;
}

// A table name of plain parts joined by ".".
bool IsPlainTableName(const char* table) {
  std::string part;
  for (const char* c = table;; ++c) {
    // The terminator closes a part just as "." does, so the last part is checked too. An empty
    // part is not plain, which refuses "a..b" and a trailing ".".
    if (*c == '.' || !*c) {
      if (!IsPlainIdentifier(part.c_str())) return false;
      if (!*c) return true;
      part.clear();
    } else {
      part += *c;
    }
  }
}

bool IsTimestampType(const std::string& type) {
  // The space or bracket after the word keeps other type names that merely begin with "timestamp"
  // from matching.
  return type == "timestamp" || type.rfind("timestamp ", 0) == 0 || type.rfind("timestamp(", 0) == 0;
}

struct ColumnRecord {
  char identity;
  char nulls;
  std::string name;
  std::string type;
};

// The `index`-th record (from 1) of a column list: false when it is
// malformed.
bool NthColumn(const char* list, int32_t index, ColumnRecord& column) {
  // A record has the form "[IN:id:int]": identity flag, null flag, name and type. Each call counts
  // opening brackets from the start of the list, and the first colon must stand exactly three
  // characters after the bracket.
  const char* start = list;
  for (int32_t i = 0; i < index; ++i) {
    start = strchr(i == 0 ? start : start + 1, '[');
    if (!start) return false;
  }
  const char* firstColon = strchr(start, ':');
  const char* secondColon = firstColon ? strchr(firstColon + 1, ':') : nullptr;
  const char* end = secondColon ? strchr(secondColon + 1, ']') : nullptr;
  if (!end || firstColon != start + 3) return false;
  column.identity = start[1];
  column.nulls = start[2];
  column.name.assign(firstColon + 1, secondColon);
  column.type.assign(secondColon + 1, end);
  return true;
}

// Copies the text into the caller's buffer: false (message 23) when it
// does not fit.
bool Store(char* out, size_t size, const std::string& text) {
  // An equal size is refused as well, because the terminator needs its own byte.
  if (text.size() >= size) {
    PROCSTEP_RECORD(kMsgOverflow);
    return false;
  }
  memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

// An error remark, or the message without an output function.
void ReportError(const std::string& line, int message) {
  if (!SendRemark(RemarkPrefix::kError, {line.c_str()})) PROCSTEP_RECORD(message);
}

// The lists of one copy, built column by column.
struct CopyLists {
  std::string definitions;
  std::string insertColumns = "(";
  std::string selectItems;
};

void AddItem(std::string& list, const std::string& item, const char* separator) {
  // A list that holds just its opening bracket counts as empty, so no separator follows the
  // bracket.
  if (!list.empty() && list != "(") list += separator;
  list += item;
}

}  // namespace

bool IsPlainIdentifier(const char* name) {
  if (!name || !*name || (*name >= '0' && *name <= '9')) return false;
  // The bytes are read as unsigned so that 0x80 to 0xFE compare as written; as plain char they
  // could be negative.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c) {
    const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') ||
                       strchr("_#@$", *c) || (*c >= 0x80 && *c <= 0xFE);
    if (!plain) return false;
  }
  return true;
}

int32_t QVdbg_BuildTableCopyInstrs(DBPROCESS* connection, int32_t tsqlVersion, const TableCopy& copy,
                                   const char* sourceDatabase, const char* sourceTable,
                                   const char* targetDatabase, const char* targetTable) {
  FAULTLOG_MARK_FUNCTION("QVdbg_BuildTableCopyInstrs()");
  if (!copy.insertText || copy.insertSize == 0) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (copy.backup == 1 && copy.restore == 1) PROCSTEP_RETURN_ERROR(kMsgExclusivity, 0);
  if ((copy.backup || copy.restore) && !copy.timestampColumn) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  // Emptied before the names are checked, so the failures that follow do not leave an earlier text
  // in the buffers.
  if (copy.createText && copy.createSize > 0) copy.createText[0] = 0;
  copy.insertText[0] = 0;
  if (!sourceTable || !*sourceTable || !targetTable || !*targetTable)
    PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  const TableName source = NameOf(sourceDatabase, sourceTable);
  const TableName target = NameOf(targetDatabase, targetTable);
  // The names go into the statements without quoting, so each part has to be a plain identifier.
  for (const TableName* name : {&source, &target})
    if ((!name->database.empty() && !IsPlainIdentifier(name->database.c_str())) ||
        !IsPlainTableName(name->table.c_str()))
      PROCSTEP_RETURN_ERROR(kMsgBadObjectName, 0);
  // The loop below relies on this start value: a position above 0 means that a timestamp column
  // has already been found.
  if (copy.backup) *copy.timestampColumn = -1;
  const bool withCreate = copy.createText != nullptr;

  if (Library().TestSwitch != 0) {
    // The condition (1=0) selects no rows, so this statement creates the target with the source's
    // columns but leaves it empty.
    if (withCreate &&
        !Store(copy.createText, copy.createSize,
               "SELECT * INTO " + target.Joined() + " FROM " + source.Joined() + " WHERE (1=0)\r\n"))
      FAULTLOG_RETURN(0);
    if (!Store(copy.insertText, copy.insertSize,
               "INSERT INTO " + target.Joined() + " SELECT * FROM " + source.Joined() + "\r\n")) {
      if (withCreate) copy.createText[0] = 0;
      FAULTLOG_RETURN(0);
    }
    FAULTLOG_RETURN(1);
  }

  char* list = nullptr;
  const int32_t count =
      QVdbg_Get_TA_ColumnsAndTypes(connection, tsqlVersion, source.database.c_str(), sourceTable, &list);
  if (count == -3) {
    ReportError("Current connection has not sufficient rights to go into database '" + source.database +
                    "' containing table '" + sourceTable + "'.\r\n",
                kMsgNoDatabaseRights);
    FAULTLOG_RETURN(0);
  }
  if (count == 0) {
    ReportError(
        "No columns could be retrieved for table '" + source.Joined() + "': it may have been dropped.\r\n",
        kMsgNoDatabaseRights);
    FAULTLOG_RETURN(0);
  }
  if (count < 0 || !list) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);

  const bool hasIdentity = strstr(list, "[I") != nullptr;
  CopyLists lists;
  bool renewed = false;
  // Take a table with id (int, identity) and ts (timestamp), copied with identity 1. A backup
  // defines ts as varbinary(8), stores position 2 and inserts (id,ts) from
  // id,convert(varbinary(8),ts). The restore finds column 2 saved, defines ts as timestamp again
  // and inserts only (id) from id.
  for (int32_t i = 1; i <= count; ++i) {
    ColumnRecord column;
    if (!NthColumn(list, i, column)) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, 0);
    if (!IsPlainIdentifier(column.name.c_str())) PROCSTEP_RETURN_ERROR(kMsgBadObjectName, 0);
    const std::string nullText = column.nulls == 'N' ? "NULL" : "NOT NULL";
    const bool timestampType = IsTimestampType(column.type);
    // The server fills a timestamp column itself, so the saved one is defined again but left out
    // of both the insert and the select list. A stored position of -1 matches no column, as i
    // starts at 1.
    const bool savedTimestamp = copy.restore && i == *copy.timestampColumn;
    std::string definition;
    // Without copy.identity an identity column falls through to the branches below and is written
    // without the identity keyword.
    if (column.identity == 'I' && copy.identity == 1) {
      definition = column.name + " " + column.type + " identity " + nullText;
    } else if (timestampType) {
      if (copy.backup) {
        definition = column.name + " varbinary(8) " + nullText;
        if (*copy.timestampColumn > 0) {
          ReportError(
              "Table '" + source.Joined() +
                  "' contains more than 1 timestamp column: it cannot be handled by this version of the "
                  "debugger, sorry.\r\n",
              kMsgTwoTimestamps);
          FAULTLOG_RETURN(0);
        }
        *copy.timestampColumn = i;
      }
    } else if (savedTimestamp) {
      definition = column.name + " timestamp " + nullText;
      renewed = true;
    } else {
      definition = column.name + " " + column.type + " " + nullText;
    }
    if (withCreate && !definition.empty()) AddItem(lists.definitions, definition, ",\r\n");
    if ((!timestampType || copy.backup) && !savedTimestamp) AddItem(lists.insertColumns, column.name, ",");
    // A column that is itself called timestamp is qualified with its table, as in
    // convert(varbinary(8),orders.timestamp).
    if (copy.backup && column.type == "timestamp")
      AddItem(lists.selectItems,
              column.name == "timestamp" ? "convert(varbinary(8)," + std::string(sourceTable) + ".timestamp)"
                                         : "convert(varbinary(8)," + column.name + ")",
              ",");
    else if (!savedTimestamp)
      AddItem(lists.selectItems, column.name, ",");
  }
  lists.insertColumns += ")";

  std::string insert;
  const bool identityInsert = hasIdentity && copy.identity == 1;
  // The server accepts explicit identity values only while this option is on and the INSERT names
  // its columns. It is switched off again in the same text because a session can have it on for
  // just one table at a time.
  if (identityInsert) insert += "SET identity_insert " + target.Joined() + " ON\r\n";
  insert += "INSERT INTO " + target.Joined() + lists.insertColumns + " SELECT " + lists.selectItems +
            " FROM " + source.Joined() + "\r\n";
  if (identityInsert) insert += "SET identity_insert " + target.Joined() + " OFF\r\n";
  if (withCreate && !Store(copy.createText, copy.createSize,
                           "CREATE TABLE " + target.Joined() + "\r\n(\r\n" + lists.definitions + "\r\n)\r\n"))
    FAULTLOG_RETURN(0);
  if (!Store(copy.insertText, copy.insertSize, insert)) {
    // The create text is withdrawn too, so the caller does not get one statement without the
    // other.
    if (withCreate) copy.createText[0] = 0;
    FAULTLOG_RETURN(0);
  }
  if (renewed)
    SendRemark(
        RemarkPrefix::kMessage,
        {("All values of the 'timestamp' column of table '" + target.Joined() + "' has been updated.\r\n")
             .c_str(),
         "because this table was (temporarily) backuped and has just been restored.\r\n"});
  FAULTLOG_RETURN(1);
}

}  // namespace procstep
