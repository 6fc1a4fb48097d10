// The index step: the table's recorded indexes, its key as a constraint or
// an index, and the import of both into the repository.
#include "syb_tbls.h"

#include <bigtext/bigtext.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "syb_tbls_queries.h"
#include "syb_tbls_steps.h"
#include "syb_tbls_write.h"

// Writes the batch that recreates a table's indexes and its primary key or unique constraint, with
// an optional call that imports them into the repository. SybTbls_MakeTSQL_CreateIndexPkUc reads
// the index list and the key columns, then takes the indexes in turn: each is skipped with a
// message, created as an index, or turned into the key constraint when its columns are those of
// the primary key. If no index carried that key, it is generated from its own columns. The helpers
// write into one guarded BEGIN block that the public function closes, so a changed path must still
// leave exactly one block open.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {
namespace {

// Generated key names keep this many characters of the table's name.
constexpr int kKeyNameTableChars = 27;

// The key as read from the repository; nullable decides between a PRIMARY KEY and a UNIQUE
// constraint.
struct KeyColumns {
  std::string text;  // the records as read
  std::vector<std::string> names;
  bool nullable = false;
};

// A record may carry a one-letter mark and an equals sign before the column name, and both are cut
// off. One N= mark makes the whole key nullable: the records N=code and id give the names code and
// id with nullable set.
KeyColumns ReadKeyRecords(const char* text) {
  KeyColumns key;
  key.text = text ? text : "";
  for (const std::string& record : Records(text)) {
    key.nullable |= record.compare(0, 2, "N=") == 0;
    key.names.push_back(record.size() >= 2 && record[1] == '=' ? record.substr(2) : record);
  }
  return key;
}

// The names code and id give "code,id"; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
  return joined;
}

// The column list of a CREATE INDEX or ALTER TABLE and its error block.
void WriteColumnList(ScriptParams* params, const std::vector<std::string>& names) {
  const int32_t file = params->ScriptFile;
  APPEND(file, "\r\n      ( ");
  // Columns are written in list order, which becomes the key order of the index, with a comma
  // after each one but the last.
  for (size_t i = 0; i < names.size(); ++i)
    Piece(file, "\r\n      %s%s", names[i].c_str(), i + 1 < names.size() ? ", " : "");
  Line(file, "\r\n      ) ON 'default'\r\n");
  // Callers that print a confirmation go on with ELSE right after this block, so it has to end in
  // an IF statement and nothing may be written after it here.
  CreateDB_AddTSQLForErrors(params, 4);
}

// The 4.9 dialect has no key constraints, so a unique index stands in for them; the option asks
// for the same on other dialects. The writers test the dialect again so that the explaining
// comment appears in the option case alone.
bool KeysAsIndexes(const ScriptParams* params) {
  return params->TSqlVersion == TSQL_SYBASE_49 || params->UniqueIndexForKeys;
}

// True when `name` is the name this step gives to generated key
// constraints of the table, with `prefix` "PK_" or "UC_".
bool IsGeneratedKeyName(const ScriptParams* params, const char* name, const char* prefix) {
  // Two spellings are compared because generated names are cut with %.27s: for a table name of 30
  // characters the full form has 33 characters and the cut form 30. Up to 27 characters both are
  // the same. The limit must stay equal to the one in the formats of WriteKeyFromKeyColumns, or
  // old generated keys are no longer recognised.
  const std::string full = std::string(prefix) + params->Table;
  const std::string cut = std::string(prefix) + std::string(params->Table).substr(0, kKeyNameTableChars);
  return _hmapstrcmp(params->SortMap, name, full.c_str()) == 0 ||
         _hmapstrcmp(params->SortMap, name, cut.c_str()) == 0;
}

// Filled by the sscanf in the public function. The flags are tested against 'U' and 'C', so
// another letter means not unique or non-clustered. The name has room for the 63 characters of the
// scan width and the terminator.
struct Index {
  char unique, clustered;
  int id;
  char name[64];
};

// Writes one index under its recorded name and keeps its clustering. An index that carries the key
// becomes a constraint of the same name, unless keys are to be written as indexes.
void WriteRecordedIndex(ScriptParams* params, const Index& index, bool carriesKey, const KeyColumns& key,
                        const std::vector<std::string>& columns) {
  const int32_t file = params->ScriptFile;
  const char* prefix = DatabasePrefix(params);
  const char* table = params->Table;
  // These copies go into quoted PRINT text, hence DoubleQuotes; the CREATE and ALTER statements
  // use the names as they are.
  const std::string shown = DoubleQuotes(Joined(columns).c_str()), name = DoubleQuotes(index.name);
  const bool clustered = index.clustered == 'C';
  APPEND(file, "  IF (@@trancount<2)\r\n");
  APPEND(file, "  BEGIN\r\n");
  if (!carriesKey || KeysAsIndexes(params)) {
    if (carriesKey && params->TSqlVersion != TSQL_SYBASE_49)
      Piece(
          file,
          "    /* The PK/Unique constraint of table '%s' is replaced by an unique index because required by "
          "generation option. */\r\n",
          table);
    Piece(file, "    CREATE %s%s INDEX %s ON %s..%s", index.unique == 'U' ? "UNIQUE " : "",
          clustered ? "CLUSTERED" : "NONCLUSTERED", index.name, prefix, table);
    WriteColumnList(params, columns);
    if (params->PrintConfirmations) {
      APPEND(file, "    ELSE ");
      PrintLine(file, "  Index %s%s ''%s'' added on table ''%s..%s'' - defined as column(s): ''%s''.",
                index.unique == 'U' ? "unique " : "", clustered ? "clustered" : "non-clustered", name.c_str(),
                DoubleQuotes(prefix).c_str(), DoubleQuotes(table).c_str(), shown.c_str());
    }
  } else {
    if (key.nullable)
      Piece(file,
            "    /* We generate an unique constraint because columns of index '%s' are those of one of the "
            "table's "
            "unique constraints */\r\n",
            index.name);
    else
      Piece(file,
            "    /* We generate a PK constraint because columns of index '%s' are those of the table's PK "
            "*/\r\n",
            index.name);
    // The server builds the index that backs the constraint, so no CREATE INDEX is written for
    // this one. The nullable flag picks the same kind here as in the comment above and the message
    // below.
    Piece(file, "    ALTER TABLE %s..%s ADD CONSTRAINT %s %s%s", prefix, table, index.name,
          key.nullable ? "UNIQUE" : "PRIMARY KEY", clustered ? " CLUSTERED" : " NONCLUSTERED");
    WriteColumnList(params, columns);
    if (params->PrintConfirmations) {
      APPEND(file, "    ELSE ");
      PrintLine(file,
                "  %s ''%s'' added on table ''%s..%s'' - %s column(s) are: ''%s'' - index is unique, %s.",
                key.nullable ? "Unique constraint" : "PK constraint", name.c_str(),
                DoubleQuotes(prefix).c_str(), DoubleQuotes(table).c_str(), key.nullable ? "UC" : "PK",
                shown.c_str(), clustered ? "clustered" : "non-clustered");
    }
  }
  APPEND(file, "  END\r\n");
}

// Writes the key from the key columns: 1 written, 0 no key column, or the
// failed query's result.
int32_t WriteKeyFromKeyColumns(ScriptParams* params, bool hadIndexes) {
  // With hadIndexes set, the caller has already written the header and opened the guarded block;
  // otherwise this function does so. The caller writes the closing END in both cases.
  const int32_t file = params->ScriptFile;
  const char* prefix = DatabasePrefix(params);
  const char* table = params->Table;
  char* text = nullptr;
  int32_t count = Queries().pkOrUcColumns(params->Connection, params->StatusLevel, params->TableId, &text);
  if (count < 0) return count;
  const KeyColumns key = ReadKeyRecords(count > 0 ? text : "");
  // Without a key the block is opened all the same, because the caller may still put the
  // repository import into it and then closes it. Returning 0 leaves the caller's result as it
  // was.
  if (key.names.empty()) {
    Piece(file,
          "/* No index nor PK/unique constraint for table '%s' - we must however update Tavrel Repository. "
          "*/\r\n",
          table);
    APPEND(file, "IF (@@trancount<2)\r\n");
    APPEND(file, "BEGIN\r\n");
    return 0;
  }
  const std::string shown = DoubleQuotes(Joined(key.names).c_str());
  if (KeysAsIndexes(params)) {
    if (hadIndexes) {
      APPEND(file, "\r\n");
    } else {
      Piece(file, "/* Index corresponding to PK of table '%s' */\r\n", table);
      APPEND(file, "IF (@@trancount<2)\r\n");
      APPEND(file, "BEGIN\r\n");
    }
    if (params->TSqlVersion != TSQL_SYBASE_49)
      Piece(file,
            "  /* PK/Unique constraint of table '%s' is replaced by an unique non-clustered index because "
            "required "
            "by generation option. */\r\n",
            table);
    APPEND(file, "  /* Index below is non-clustered because it's columns are those of the table's PK */\r\n");
    APPEND(file, "  IF (@@trancount<2)\r\n");
    APPEND(file, "  BEGIN\r\n");
    // IPK_ and 26 characters make at most 30, the same length as PK_ or UC_ and 27. A table can
    // have one clustered index at most, so a non-clustered key cannot collide with a clustered
    // index written earlier.
    Piece(file, "    CREATE UNIQUE NONCLUSTERED INDEX IPK_%.26s ON %s..%s", table, prefix, table);
    WriteColumnList(params, key.names);
    if (params->PrintConfirmations) {
      APPEND(file, "   ELSE ");
      PrintLine(
          file,
          "  Index unique non-clustered ''IPK_%.26s'' added on table ''%s..%s'' - defined as column(s): "
          "''%s''.",
          DoubleQuotes(table).c_str(), DoubleQuotes(prefix).c_str(), DoubleQuotes(table).c_str(),
          shown.c_str());
      Line(file, "%s", "");
    }
    APPEND(file, "  END\r\n");
    return 1;
  }
  if (hadIndexes) {
    APPEND(file, "\r\n");
  } else {
    Piece(file, "/* PK/unique constraint for table '%s' (no tied index found in Tavrel Repository) */\r\n",
          table);
    APPEND(file, "IF (@@trancount<2)\r\n");
    APPEND(file, "BEGIN\r\n");
  }
  APPEND(file, "  IF (@@trancount<2)\r\n");
  APPEND(file, "  BEGIN\r\n");
  // A PRIMARY KEY constraint needs columns that refuse NULL, so a single nullable column turns the
  // whole key into a UNIQUE constraint with the prefix UC_.
  if (key.nullable) {
    APPEND(
        file,
        "    /* We generate an unique constraint because at least one key column allows NULL values */\r\n");
    Piece(file, "    ALTER TABLE %s..%s ADD CONSTRAINT UC_%.27s UNIQUE%s", prefix, table, table,
          " NONCLUSTERED");
  } else {
    APPEND(file, "    /* We generate a PK constraint because no key column allow NULL values */\r\n");
    Piece(file, "    ALTER TABLE %s..%s ADD CONSTRAINT PK_%.27s PRIMARY KEY%s", prefix, table, table,
          " NONCLUSTERED");
  }
  WriteColumnList(params, key.names);
  if (params->PrintConfirmations) {
    APPEND(file, "    ELSE ");
    PrintLine(file,
              "  %s ''%s_%.27s'' added on table ''%s..%s'' - %s column(s) are: ''%s'' - index is unique, %s.",
              key.nullable ? "Unique constraint" : "PK constraint", key.nullable ? "UC" : "PK",
              DoubleQuotes(table).c_str(), DoubleQuotes(prefix).c_str(), DoubleQuotes(table).c_str(),
              key.nullable ? "UC" : "PK", shown.c_str(), "non-clustered");
  }
  APPEND(file, "  END\r\n");
  return 1;
}

// Writes T-SQL whose checks are made when the script runs: no earlier failure, the table exists
// and belongs to the current user, the VUDI database exists, and it lists the current database.
// Where one of them does not hold, the import is passed over without a message.
void WriteIndexImport(const ScriptParams* params) {
  const int32_t file = params->ScriptFile;
  const std::string table = DoubleQuotes(params->Table);
  Line(file,
       "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM %s..sysobjects WHERE (name='%s') AND (type='U') AND "
       "(uid=user_id()) )",
       DatabasePrefix(params), table.c_str());
  Line(file, "  BEGIN");
  Line(file,
       "    /* Import indexes, PK, Unique constraints into Tavrel Repository, and remove obsolete "
       "information */");
  Line(file, "    IF EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )");
  Line(file, "    BEGIN");
  Line(file, "      IF EXISTS ( SELECT 1 FROM VUDI..Dbe WHERE (DbeNam=db_name()) )");
  Line(file, "      BEGIN");
  // A T-SQL variable lasts until the next go, so the DECLARE, the EXECUTE and the test have to
  // stay in one batch.
  Line(file, "        DECLARE @ImpIdxCode int");
  Line(file,
       "        EXECUTE @ImpIdxCode = sp_a_AllTabIndex_Import /*@TabNam=*/ '%s' /* we assume we're having "
       "the lock "
       "*/",
       table.c_str());
  Line(file, "        IF (@ImpIdxCode!=0)");
  Line(file, "        BEGIN");
  // Raising @@trancount to 2 is how a failure is signalled: later blocks guarded by @@trancount<2
  // are then skipped. From a count of 1 the loop runs BEGIN TRAN once.
  Line(file, "          WHILE ( @@trancount < 2 ) BEGIN TRAN");
  Line(file,
       "          PRINT '  ==>ERROR: Cannot update indexes + PK/Unique constraint for table ''%s'' in Tavrel "
       "Repository: whole batch cancelled, sorry.'",
       table.c_str());
  Line(file, "        END");
  // This ELSE belongs to the test of @ImpIdxCode, so no statement may come between that block's
  // END and this line.
  if (params->PrintConfirmations)
    Line(file,
         "        ELSE PRINT '  Indexes, PK, Unique constraints updated in Tavrel Repository for table "
         "''%s..%s''.'",
         DoubleQuotes(DatabasePrefix(params)).c_str(), table.c_str());
  Line(file, "      END");
  Line(file, "    END");
  Line(file, "  END");
}

}  // namespace

int32_t SybTbls_MakeTSQL_CreateIndexPkUc(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_CreateIndexPkUc()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  const int32_t file = params->ScriptFile;
  char* text = nullptr;
  int32_t count = Queries().indexesList(params->Connection, params->StatusLevel, params->TableId, &text);
  if (count < 0) SCHEMAGEN_FAIL(kMsgInternal, count);
  int32_t result = 0;
  bool keyWritten = false, primaryKeyColumns = false;
  if (count > 0) {
    // Recorded indexes make the result 1 even when they are then left out with a message.
    result = 1;
    Piece(file, "/* Indexes + PK/Unique constraint for table '%s' */\r\n", params->Table);
    APPEND(file, "IF (@@trancount<2)\r\n");
    APPEND(file, "BEGIN\r\n");
    if (!text || !*text) SCHEMAGEN_FAIL(kMsgInternal, -2);
    // Each query's text is kept: the next call of the same query replaces it.
    const std::vector<std::string> indexes = Records(text);
    char* pkText = nullptr;
    int32_t pkCount = Queries().pkColumns(params->Connection, params->StatusLevel, params->TableId, &pkText);
    if (pkCount < 0) SCHEMAGEN_FAIL(kMsgInternal, -2);
    // Kept as one text, since the key match below compares it whole with an index's column text.
    const std::string primaryKey = pkCount > 0 && pkText ? pkText : "";
    primaryKeyColumns = pkCount > 0;
    char* keyText = nullptr;
    int32_t keyCount =
        Queries().pkOrUcColumns(params->Connection, params->StatusLevel, params->TableId, &keyText);
    if (keyCount < 0) SCHEMAGEN_FAIL(kMsgInternal, -2);
    const KeyColumns key = ReadKeyRecords(keyCount > 0 ? keyText : "");
    for (size_t i = 0; i < indexes.size(); ++i) {
      // The batch is cut between two indexes, so no statement is split. The go ends the guarded
      // block, which is why the new batch has to test @@trancount again.
      if (ContinuationDue(kLoopReserve)) {
        ContinuationLine(file, "  /* Continuing... (%sstopped @ %lu bytes) */");
        Line(file, "END");
        Line(file, "go\r\n");
        Line(file, "IF (@@trancount<2)");
        Line(file, "BEGIN");
      }
      Index index{};
      // A record such as UC:12,PK_orders gives unique 'U', clustered 'C', id 12 and the name
      // PK_orders. Fewer than four fields is a failure.
      if (sscanf(indexes[i].c_str(), "%c%c:%d,%63[^;]", &index.unique, &index.clustered, &index.id,
                 index.name) != 4)
        SCHEMAGEN_FAIL(kMsgFieldCount, -2);
      char* columnText = nullptr;
      int32_t columnCount =
          Queries().indexColumns(params->Connection, params->StatusLevel, index.id, &columnText);
      if (columnCount < 0) SCHEMAGEN_FAIL(kMsgInternal, -2);
      if (columnCount == 0) {
        APPEND(file, "  ");
        PrintLine(
            file,
            "  Index ''%s'' is not generated because all its columns have been removed from the indexed "
            "table.",
            DoubleQuotes(index.name).c_str());
      } else {
        if (!columnText || !*columnText) SCHEMAGEN_FAIL(kMsgInternal, -2);
        const std::vector<std::string> columns = Records(columnText);
        bool carriesKey = false;
        // Equal counts are only the first test. The texts must then be identical, so an index on
        // the same columns in another order does not carry the key.
        if (pkCount > 0 && pkCount == columnCount) {
          if (primaryKey.empty()) SCHEMAGEN_FAIL(kMsgInternal, -2);
          carriesKey = primaryKey == columnText;
        }
        keyWritten |= carriesKey;
        // An index with a generated key name but other columns is left from an earlier key. If
        // PK_orders is recorded on code while the primary key is now id, the index is dropped
        // here, keyWritten stays false, and the step after the loop can write PK_orders on id.
        const bool obsoletePk = !carriesKey && IsGeneratedKeyName(params, index.name, "PK_");
        const bool obsoleteUc = !carriesKey && IsGeneratedKeyName(params, index.name, "UC_");
        if (obsoletePk || obsoleteUc) {
          APPEND(file, "  ");
          PrintLine(file,
                    "  Index ''%s'' (columns were ''%s'') is not re-generated because it corresponds to an "
                    "obsolete "
                    "table''s %s.",
                    DoubleQuotes(index.name).c_str(), DoubleQuotes(Joined(columns).c_str()).c_str(),
                    obsoletePk ? "primary key" : "unique constraint");
        } else {
          WriteRecordedIndex(params, index, carriesKey, key, columns);
        }
      }
      // No blank line is needed when a continuation is due, as the next index then starts in a new
      // batch.
      if (i + 1 < indexes.size() && !ContinuationDue(kLoopReserve)) APPEND(file, "\r\n");
    }
  }
  // Reached by a table without recorded indexes, whether or not it has a key, and by a table whose
  // primary key no index carried.
  if (count == 0 || (primaryKeyColumns && !keyWritten)) {
    int32_t written = WriteKeyFromKeyColumns(params, count > 0);
    if (written < 0) SCHEMAGEN_FAIL(kMsgInternal, written);
    if (written > 0) result = 1;
  }
  // The import comes after the statements for indexes and key, so it runs when they are in place.
  if (params->UpdateRepository) {
    APPEND(file, "\r\n");
    WriteIndexImport(params);
  }
  // Closes the block opened by the header above, by the latest continuation, or by
  // WriteKeyFromKeyColumns.
  Line(file, "END\r\ngo\r\n\r\n");
  FAULTLOG_RETURN(result);
}

}  // namespace schemagen
