// The declaration writers of logical foreign keys and common keys: from the
// repository's references, and from the target catalogue for views and
// common keys.
#include "syb_tbls.h"

#include <bigtext/bigtext.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "syb_tbls_queries.h"
#include "syb_tbls_steps.h"
#include "syb_tbls_write.h"

// Writes the sp_foreignkey and sp_commonkey style declarations that tie a table to other tables
// and views, in both directions. References from the repository go through GoingBatch and
// ComingBatch, which share ReadReferences; view keys and common keys from the catalogue go through
// RunDirection, which owns the batch frame and calls a handler for each record. The outgoing
// direction runs first and also covers a table's references to itself, so the incoming one can
// skip them. For the Microsoft dialects a column type test chooses between a real declaration and
// its replacement.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {
namespace {

// Longest column name the type test looks for.
constexpr size_t kTestedNameLength = 31;

// The column type test is made for these two dialects; the others count as passed.
bool Microsoft(const ScriptParams* params) {
  return params->TSqlVersion == TSQL_MSSQL_60 || params->TSqlVersion == TSQL_MSSQL_65;
}

// Names are compared through the sort map, not byte by byte, so that equality follows the map the
// caller supplies.
bool Same(const ScriptParams* params, const std::string& a, const char* b) {
  return _hmapstrcmp(params->SortMap, a.c_str(), b) == 0;
}

// A failure to hand back: the value and the message to record.
struct Failure {
  int32_t value = 0;
  // Replaced by kMsgFieldCount when a record cannot be split into its fields.
  int message = kMsgInternal;
};

// A reference being read from the repository's records.
struct Reference {
  // The own columns belong to the table being scripted and the other columns to the table named
  // here, whichever side holds the foreign key. The two batches therefore pass them on in opposite
  // order.
  std::string name, database, table, ownColumns, otherColumns;
};

void AppendColumn(std::string* list, const char* column) {
  if (!list->empty()) *list += ',';
  *list += column;
}

// Ends the open block and its batch, then opens a new guarded block, so the caller can go on
// writing as if nothing had happened. It may be called only between two complete statements inside
// such a block.
void ContinueBatch(int32_t file, const char* continuation) {
  ContinuationLine(file, continuation);
  Line(file, "END");
  Line(file, "go\r\n");
  Line(file, "IF (@@trancount<2)");
  Line(file, "BEGIN");
}

// The type test of both tables' columns for the Microsoft dialects: 1
// passes, 0 fails, negative on failure.
int32_t TestColumnTypes(const ScriptParams* params, int32_t otherId, const std::string& otherColumns,
                        const std::string& ownColumns) {
  int32_t test = SybTbls_CheckColumnsTypeFor60(params->Connection, params->SortMap, params->StatusLevel,
                                               otherId, otherColumns.c_str());
  // A failure or a refused type on the other table settles the answer, so the scripted table is
  // queried only after a pass.
  if (test != 1) return test;
  return SybTbls_CheckColumnsTypeFor60(params->Connection, params->SortMap, params->StatusLevel,
                                       params->TableId, ownColumns.c_str());
}

// Reads the repository's reference records, calling `finish` for each
// reference when its records end.
int32_t ReadReferences(const ScriptParams* params, const char* text, const char* continuation,
                       int* declarations, const std::function<int32_t(const Reference&)>& finish,
                       Failure* failure) {
  const int32_t file = params->ScriptFile;
  // Each record holds one column pair, and neighbouring records with the same name, database and
  // table form one reference. The records of a reference must therefore arrive together.
  Reference current;
  for (const std::string& record : Records(text)) {
    // The declaration count is set back with the new batch, so that its first declaration is not
    // preceded by a blank line.
    if (ContinuationDue(kLoopReserve)) {
      ContinueBatch(file, continuation);
      *declarations = 0;
    }
    char name[64], own[64], database[64], table[64], other[64];
    if (record.empty() || record[0] != 'R') return failure->value = -2;
    // The record Rfk_a=cust:sales..client(id) gives name fk_a, own column cust, database sales,
    // table client and other column id. The skipped dots are not counted, hence five fields. The
    // widths of 63 leave room for the terminator in the 64-byte buffers.
    if (sscanf(record.c_str(), "R%63[^=]=%63[^:]:%63[^.]%*[.]%63[^(](%63[^)])", name, own, database, table,
               other) != 5) {
      failure->message = kMsgFieldCount;
      return failure->value = -2;
    }
    // An @ stands for a missing column, because the scan would stop at an empty field. It is
    // turned into an empty string, and nothing is added to that side's list.
    if (strcmp(own, "@") == 0) own[0] = '\0';
    if (strcmp(other, "@") == 0) other[0] = '\0';
    // On the first record the current reference is still empty, so this is a change, but the name
    // test below keeps finish from being called.
    const bool changed = !Same(params, current.name, name) || !Same(params, current.database, database) ||
                         !Same(params, current.table, table);
    if (changed && !current.name.empty() && !current.ownColumns.empty()) {
      // A negative result from finish ends the reading at once and becomes the failure value;
      // other results are ignored.
      if (int32_t finished = finish(current); finished < 0) return failure->value = finished;
      current.ownColumns.clear();
      current.otherColumns.clear();
    }
    if (*own) AppendColumn(&current.ownColumns, own);
    if (*other) AppendColumn(&current.otherColumns, other);
    current.name = name;
    current.database = database;
    current.table = table;
  }
  // The last reference has no following record to close it, so it is finished here.
  if (!current.name.empty() && !current.ownColumns.empty())
    if (int32_t finished = finish(current); finished < 0) return failure->value = finished;
  return 1;
}

// The key list of repository table `id`: 1 with `list` set, 0 when the key
// has a column that allows NULL, negative when the query failed.
int32_t KeyList(const ScriptParams* params, int32_t id, std::string* list) {
  char* text = nullptr;
  int32_t count = Queries().pkOrUcColumns(params->Connection, params->StatusLevel, id, &text);
  if (count < 0) return count;
  // A table without key records is not reported as 0: the call returns 1 with a list built from
  // empty text. GoingBatch therefore tests the list as well as the result.
  const char* records = count > 0 && text ? text : "";
  for (const std::string& record : Records(records))
    if (record.compare(0, 2, "N=") == 0) return 0;
  *list = JoinColumns(records);
  return 1;
}

// Writes the references where this table holds the foreign key. Returns 1 when there were records,
// 0 when there were none and a negative value on failure; the result is set to 1 as soon as
// records exist, even if each of them is then skipped.
int32_t GoingBatch(ScriptParams* params, int32_t* result, Failure* failure) {
  const int32_t file = params->ScriptFile;
  const char* table = params->Table;
  char* text = nullptr;
  int32_t count = Queries().goingFkConstraints(params->Connection, params->TSqlVersion, params->StatusLevel,
                                               params->TableId, &text);
  if (count < 0) return failure->value = count;
  // No block is opened in this case, so a plain go with a comment ends the batch.
  if (count == 0) {
    Piece(file, "go /* No FK declaration from table '%s' to other tables */\r\n\r\n", table);
    return 0;
  }
  *result = 1;
  Piece(file, "/* FK declarations from table '%s' to other tables */\r\n", table);
  Line(file, "IF (@@trancount<2)");
  Line(file, "BEGIN");
  if (!text || !*text) return failure->value = -2;
  // Copied before finish runs further queries on the same connection.
  const std::string records = text;
  int declarations = 0;
  auto finish = [&](const Reference& reference) -> int32_t {
    // Returning 1 from finish means carry on, so a reference into another database is passed over
    // without a trace in the script.
    if (!Same(params, reference.database, params->Database)) return 1;
    // An id of 0 means that the table is not recorded; its key cannot be checked then, and a
    // comment takes the place of the declaration.
    int32_t id = Queries().vudiId(params->Connection, params->Database, reference.table.c_str());
    if (id < 0) return id;
    if (id == 0) {
      if (declarations > 0) APPEND(file, "\r\n");
      Line(file,
           "  /* No FK declaration from table ''%s'' to PK-table ''%s'' because this latter table is not "
           "recorded into VUDI. */",
           table, reference.table.c_str());
      return 1;
    }
    std::string key;
    int32_t hasKey = KeyList(params, id, &key);
    if (hasKey < 0) return hasKey;
    // The reference is declared only if its target columns still match the present key of the
    // other table. A key with a nullable column, or no key, drops it silently.
    if (hasKey == 0 || key.empty() || !SameColumnSet(params->SortMap, reference.otherColumns, key)) return 1;
    // A target outside this script may not exist when the script runs, so its declaration is
    // marked as one that may fail. A table that refers to itself keeps false.
    bool mayFail = false;
    if (!Same(params, reference.table, table)) {
      int32_t inScript = SybTbls_IsTableInTablesSet(reference.table.c_str(), params->SortMap);
      if (inScript < 0) return inScript;
      mayFail = inScript == 0;
    }
    int32_t test =
        Microsoft(params) ? TestColumnTypes(params, id, reference.otherColumns, reference.ownColumns) : 1;
    if (test < 0) return test;
    if (declarations > 0) APPEND(file, "\r\n");
    if (test == 1)
      SybTbls_MakeTSQL_Dcl_1_ForeignKey(params, 2, 'A', 'A', table, reference.table.c_str(),
                                        reference.ownColumns.c_str(), reference.otherColumns.c_str(), 0, 1,
                                        mayFail);
    else
      SybTbls_MakeTSQL_Dcl60_No_ForeignKey(params, 2, table, reference.table.c_str(),
                                           reference.ownColumns.c_str(), reference.otherColumns.c_str());
    // Replacements for refused declarations are counted too, since the next one needs a blank line
    // after either kind.
    ++declarations;
    return 1;
  };
  if (ReadReferences(params, records.c_str(), "  /* Continuing... (%sstopped @ %lu bytes) */", &declarations,
                     finish, failure) < 0)
    return failure->value;
  Line(file, "  PRINT '  No (more) FK declaration from table ''%s'' to other tables.'",
       DoubleQuotes(table).c_str());
  Line(file, "END");
  Line(file, "go\r\n\r\n");
  return 1;
}

// Writes the references where other tables hold the foreign key and this table is the target. The
// return values and the use of result are those of GoingBatch.
int32_t ComingBatch(ScriptParams* params, int32_t* result, Failure* failure) {
  const int32_t file = params->ScriptFile;
  const char* table = params->Table;
  std::string key;
  // The key is read first because foreign keys have to point at it; a nullable key column ends the
  // step before the references are queried.
  int32_t hasKey = KeyList(params, params->TableId, &key);
  if (hasKey < 0) return failure->value = hasKey;
  if (hasKey == 0) {
    Piece(file,
          "go /* No FK declaration from other tables to table '%s' because this table has to PK. */\r\n\r\n",
          table);
    return 0;
  }
  char* text = nullptr;
  int32_t count = Queries().comingFkConstraints(params->Connection, params->TSqlVersion, params->StatusLevel,
                                                params->TableId, &text);
  if (count < 0) return failure->value = count;
  if (count == 0) {
    Piece(file, "go /* No FK declaration from other tables to table '%s' */\r\n\r\n", table);
    return 0;
  }
  *result = 1;
  Piece(file, "/* Possible FK declarations from other tables to table '%s' */\r\n", table);
  Line(file, "IF (@@trancount<2)");
  Line(file, "BEGIN");
  if (!text || !*text) return failure->value = -2;
  const std::string records = text;
  int declarations = 0;
  // False means that a skip comment still needs a blank line after it. With a skip followed by two
  // declarations, the first declaration writes the blank line and sets this back to true, and the
  // second gets its own from the declaration count.
  bool blankLine = true;
  auto finish = [&](const Reference& reference) -> int32_t {
    if (!Same(params, reference.database, params->Database)) return 1;
    // GoingBatch has already dealt with a table's references to itself.
    if (Same(params, reference.table, table)) return 1;
    int32_t inScript = SybTbls_IsTableInTablesSet(reference.table.c_str(), params->SortMap);
    if (inScript < 0) return inScript;
    // A table that is part of this script declares the reference in its own outgoing batch, so a
    // second declaration here would be a duplicate.
    if (inScript == 1) {
      Line(file,
           "  /* Skipping FK declaration between table '%s' and table '%s' - defined as column(s) '%s' - "
           "because "
           "declared elsewhere in this script. */",
           reference.table.c_str(), table, reference.otherColumns.c_str());
      blankLine = false;
      return 1;
    }
    if (!SameColumnSet(params->SortMap, reference.ownColumns, key)) return 1;
    int32_t test = 1;
    if (Microsoft(params)) {
      int32_t id = Queries().vudiId(params->Connection, params->Database, reference.table.c_str());
      if (id < 0) return id;
      // For a table that is not recorded, id 0, the types cannot be looked up and the test stays
      // passed.
      if (id > 0) test = TestColumnTypes(params, id, reference.otherColumns, reference.ownColumns);
      if (test < 0) return test;
    }
    if (declarations > 0 || !blankLine) {
      APPEND(file, "\r\n");
      if (declarations == 0) blankLine = true;
    }
    // The other table holds the foreign key here, so it comes first and its columns come before
    // those of this table. It lies outside the script, so the declaration may always fail.
    if (test == 1)
      SybTbls_MakeTSQL_Dcl_1_ForeignKey(params, 2, 'A', 'A', reference.table.c_str(), table,
                                        reference.otherColumns.c_str(), reference.ownColumns.c_str(), 1, 0,
                                        1);
    else
      SybTbls_MakeTSQL_Dcl60_No_ForeignKey(params, 2, reference.table.c_str(), table,
                                           reference.otherColumns.c_str(), reference.ownColumns.c_str());
    ++declarations;
    return 1;
  };
  if (ReadReferences(params, records.c_str(), "  PRINT '  Continuing... (%sstopped @ %lu bytes)'",
                     &declarations, finish, failure) < 0)
    return failure->value;
  Line(file, "  PRINT '  No (more) FK declaration from other tables to table ''%s''.'",
       DoubleQuotes(table).c_str());
  Line(file, "END");
  Line(file, "go\r\n\r\n");
  return 1;
}

// The texts of one direction of the catalogue writers.
struct Direction {
  char letter;
  const char* none;
  const char* header;
  const char* closing;
};

// What a record handler reports for the blank-line policy.
enum class Written { kNothing, kDeclared, kOmitted, kSkipComment };

// A handler's result for a record without its fields.
constexpr int32_t kUnreadRecord = -25;

using Query = int32_t (*)(void*, hmap_handle, const char*, const char*, const char**);

// The frame of one direction; `handle` writes one record. 1 with records,
// 0 without, negative on failure.
int32_t RunDirection(ScriptParams* params, const Direction& direction, Query query, bool commonKeys,
                     const std::function<int32_t(const std::string&, Written*)>& handle, Failure* failure) {
  const int32_t file = params->ScriptFile;
  const char* table = params->Table;
  const char* text = nullptr;
  int32_t count = query(params->Connection, params->SortMap, params->Database, table, &text);
  if (count < 0) return failure->value = count;
  if (count == 0) {
    Piece(file, direction.none, table);
    return 0;
  }
  Piece(file, direction.header, table);
  Line(file, "IF (@@trancount<2)");
  Line(file, "BEGIN");
  if (!text || !*text) return failure->value = -2;
  // The records are split into copies before the handlers run queries of their own.
  const std::vector<std::string> records = Records(text);
  bool latestDeclared = false;  // the latest common key written passed its test
  for (size_t i = 0; i < records.size(); ++i) {
    if (ContinuationDue(kLoopReserve))
      ContinueBatch(file, "  PRINT '  Continuing... (%sstopped @ %lu bytes)'");
    const std::string& record = records[i];
    if (record.empty() || record[0] != direction.letter) return failure->value = -2;
    Written written = Written::kNothing;
    if (int32_t handled = handle(record, &written); handled < 0) {
      if (handled == kUnreadRecord) failure->message = kMsgFieldCount;
      return failure->value = handled == kUnreadRecord ? -2 : handled;
    }
    const bool last = i + 1 == records.size();
    // Common keys get a blank line while the latest one written was declared; a record that writes
    // nothing does not change that. The other kind gets one after a declaration and after the last
    // record in any case. Before a continuation the line is left out, except after the last
    // record.
    if (commonKeys) {
      if (written != Written::kNothing) latestDeclared = written == Written::kDeclared;
      if (latestDeclared && (last || !ContinuationDue(kLoopReserve))) APPEND(file, "\r\n");
    } else if (last || (written == Written::kDeclared && !ContinuationDue(kLoopReserve))) {
      APPEND(file, "\r\n");
    }
  }
  Line(file, direction.closing, DoubleQuotes(table).c_str());
  Line(file, "END");
  Line(file, "go\r\n\r\n");
  return 1;
}

// Splits "a1,b1,a2,b2..." into the first and the second columns of each pair.
void SplitPairs(const std::string& pairs, std::string* first, std::string* second) {
  // The pairs cust,id,area,code give cust,area and id,code: even positions go to the first list,
  // odd ones to the second. Columns are appended, so both lists should be empty on entry.
  std::vector<std::string> names = SplitColumns(pairs);
  for (size_t i = 0; i < names.size(); ++i) AppendColumn(i % 2 == 0 ? first : second, names[i].c_str());
}

}  // namespace

// Returns 1 when none of the named columns is decimal or numeric, 0 when one of them is, and a
// negative value on failure. An empty column list or a table without columns is a failure, not a
// pass.
int32_t SybTbls_CheckColumnsTypeFor60(void* connection, void* sortMap, int32_t statusLevel, int32_t tableId,
                                      const char* columns) {
  FAULTLOG_MARK_FUNCTION("SybTbls_CheckColumnsTypeFor60()");
  if (Queries().isDead(connection)) SCHEMAGEN_FAIL(kMsgBadConnection, -1);
  if (tableId <= 0 || !columns || !*columns) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  char* text = nullptr;
  int32_t count = Queries().colsWithSystemType(connection, statusLevel, tableId, &text);
  if (count <= 0 || !text || !*text) SCHEMAGEN_FAIL(kMsgInternal, -2);
  const std::string list = text;
  // A table without these types passes at once, with no search for the single columns.
  if (!strstr(list.c_str(), ":decimal;") && !strstr(list.c_str(), ":numeric;")) FAULTLOG_RETURN(1);
  for (const std::string& column : SplitColumns(columns)) {
    const std::string name = column.substr(0, kTestedNameLength);
    // The list has the form name:type;name:type; and the leading semicolon keeps id from matching
    // the end of cust_id. In cust_id:int;id:numeric; the search for ";id:" finds numeric. The
    // first column has no semicolon before it, so it is compared with the start of the list
    // instead.
    const std::string inside = ";" + name + ":", atStart = name + ":";
    const char* found = _hmapstrstr(sortMap, list.c_str(), inside.c_str());
    const char* type = nullptr;
    if (found) {
      type = found + inside.size();
    } else if (_hmapstrncmp(sortMap, list.c_str(), atStart.c_str(), atStart.size()) == 0) {
      type = list.c_str() + atStart.size();
    } else {
      // A column that the table does not have means that reference and table disagree, so this is
      // a failure and not a refused type.
      SCHEMAGEN_FAIL(kMsgInternal, -2);
    }
    // The semicolon is part of the comparison, so the whole type name has to match and not just
    // its beginning.
    if (strncasecmp(type, "decimal;", 8) == 0 || strncasecmp(type, "numeric;", 8) == 0) FAULTLOG_RETURN(0);
  }
  FAULTLOG_RETURN(1);
}

int32_t SybTbls_MakeTSQL_DeclareFKsFromFKCs(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_DeclareFKsFromFKCs()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  int32_t result = 0;
  Failure failure;
  // The outgoing batch has to come first, as the incoming one relies on it for self references. If
  // it fails, the incoming batch is not started.
  if (GoingBatch(params, &result, &failure) < 0 || ComingBatch(params, &result, &failure) < 0)
    SCHEMAGEN_FAIL(failure.message, failure.value);
  FAULTLOG_RETURN(result);
}

int32_t SybTbls_MakeTSQL_DeclareFKsVewsFromSST(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_DeclareFKsVewsFromSST()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  const int32_t file = params->ScriptFile;
  const char* table = params->Table;
  // The view references are read from the target database's catalogue, so without that database
  // there is nothing to query.
  if (params->DatabaseAbsent) {
    Piece(file,
          "go /* No FK declaration between table '%s' and other views because database '%s' doesn't exist on "
          "SQL "
          "Server */\r\n\r\n",
          table, params->Database);
    FAULTLOG_RETURN(0);
  }
  int32_t result = 0;
  Failure failure;
  // Reads "F<kind><name>:<fk columns>/<pk columns>".
  auto read = [](const std::string& record, char* kind, char* name, char* fk, char* pk) {
    // FVv_client:cust/id gives kind V, name v_client, foreign key columns cust and primary key
    // columns id. The widths are one less than the callers' buffers of 64 and 512 bytes.
    return sscanf(record.c_str(), "F%c%63[^:]:%511[^/]/%511[^;]", kind, name, fk, pk) == 4;
  };
  const Direction fk2pk{'F', "go /* No FK declaration from table '%s' to other views */\r\n\r\n",
                        "/* FK declarations from table '%s' to other views */\r\n",
                        "  PRINT '  No (more) FK declaration from table ''%s'' to other views.'"};
  int32_t run = RunDirection(
      params, fk2pk, Queries().sstForeignKeysFK2PK, false,
      [&](const std::string& record, Written* written) -> int32_t {
        char kind, name[64], fk[512], pk[512];
        if (!read(record, &kind, name, fk, pk)) return kUnreadRecord;
        // Other kinds are left out and count as nothing written.
        if (kind != 'V') return 1;
        SybTbls_MakeTSQL_Dcl_1_ForeignKey(params, 2, 'A', 'V', table, name, fk, pk, 1, 1, 1);
        *written = Written::kDeclared;
        return 1;
      },
      &failure);
  if (run < 0) SCHEMAGEN_FAIL(failure.message, failure.value);
  if (run > 0) result = 1;

  char* keyText = nullptr;
  // Views can refer to this table only through its primary key, so without one the second
  // direction ends with a comment. The result of the first direction is still returned.
  int32_t keyCount = Queries().pkColumns(params->Connection, params->StatusLevel, params->TableId, &keyText);
  if (keyCount < 0) SCHEMAGEN_FAIL(kMsgInternal, keyCount);
  if (keyCount == 0) {
    Piece(file,
          "go /* No FK declaration from other views to table '%s' because this table has no primary key. "
          "*/\r\n\r\n",
          table);
    FAULTLOG_RETURN(result);
  }
  if (!keyText || !*keyText) SCHEMAGEN_FAIL(kMsgInternal, -2);
  // The joined list is kept because the handler compares it with the key columns of each view
  // record.
  const std::string key = JoinColumns(keyText);
  const Direction pk2fk{'F', "go /* No FK declaration from other views to table '%s' */\r\n\r\n",
                        "/* Possible FK declarations from other views to table '%s' */\r\n",
                        "  PRINT '  No (more) FK declaration from other views to table ''%s''.'"};
  run = RunDirection(
      params, pk2fk, Queries().sstForeignKeysPK2FK, false,
      [&](const std::string& record, Written* written) -> int32_t {
        char kind, name[64], fk[512], pk[512];
        if (!read(record, &kind, name, fk, pk)) return kUnreadRecord;
        if (kind != 'V') return 1;
        *written = Written::kDeclared;
        // The lists are compared as text, so order counts: a key recorded as a,b that is now b,a
        // is treated as changed. The script then gets a comment in place of the declaration.
        if (_hmapstrcmp(params->SortMap, pk, key.c_str()) == 0) {
          SybTbls_MakeTSQL_Dcl_1_ForeignKey(params, 2, 'V', 'A', name, table, fk, pk, 1, 1, 1);
          return 1;
        }
        Line(file,
             "  /* Cannot declare 'sp_foreignkey %s,%s,%s' because PK of table '%s' has changed (was '%s' / "
             "is now "
             "'%s') */",
             name, table, fk, table, pk, key.c_str());
        if (params->PrintConfirmations) {
          APPEND(file, "  ");
          PrintLine(file,
                    "  Cannot declare ''sp_foreignkey %s,%s,%s'' because PK of table ''%s'' has changed (was "
                    "''%s'' "
                    "/ is now ''%s'')",
                    DoubleQuotes(name).c_str(), DoubleQuotes(table).c_str(), DoubleQuotes(fk).c_str(),
                    DoubleQuotes(table).c_str(), DoubleQuotes(pk).c_str(), DoubleQuotes(key.c_str()).c_str());
        }
        return 1;
      },
      &failure);
  if (run < 0) SCHEMAGEN_FAIL(failure.message, failure.value);
  if (run > 0) result = 1;
  FAULTLOG_RETURN(result);
}

// Declares common keys in two passes: from this table to the others, then from the others to this
// table. Pairs whose other side is this table or part of the script are left to the first pass,
// here or in the other table's own step.
int32_t SybTbls_MakeTSQL_DeclareCKsFromSST(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_DeclareCKsFromSST()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  const int32_t file = params->ScriptFile;
  const char* table = params->Table;
  if (params->DatabaseAbsent) {
    Piece(file,
          "go /* No CK declaration between table '%s' and other tables/views because database '%s' doesn't "
          "exist "
          "on SQL Server */\r\n\r\n",
          table, params->Database);
    FAULTLOG_RETURN(0);
  }
  // The type test of one common key: 1, 0, or negative; `missing` is set
  // when the other object is not in the repository.
  auto test = [&](const char* other, const std::string& otherColumns, const std::string& ownColumns,
                  bool* missing) -> int32_t {
    if (!Microsoft(params)) return 1;
    int32_t id = Queries().vudiId(params->Connection, params->Database, other);
    // An object that is not recorded has no types to test, so it passes and is reported through
    // missing; a negative id is handed back as the failure.
    if (id <= 0) {
      *missing = id == 0;
      return id == 0 ? 1 : id;
    }
    return TestColumnTypes(params, id, otherColumns, ownColumns);
  };
  // Exactly one of the two test flags is set. testA is false when the scripted table is passed as
  // a, and true when the other object takes that place.
  auto declare = [&](const char* a, const char* b, const char* pairs, int32_t passed, bool testA,
                     bool mayFail) {
    if (passed == 1)
      SybTbls_MakeTSQL_Dcl_1_CommonKey(params, 2, a, b, pairs, testA, !testA, mayFail);
    else
      SybTbls_MakeTSQL_Dcl60_No_CommonKey(params, 2, a, b, pairs);
  };
  int32_t result = 0;
  Failure failure;
  const Direction a2x{'C', "go /* No CK declaration from table '%s' to other tables/views */\r\n\r\n",
                      "/* CK declarations from table '%s' to other tables/views */\r\n",
                      "  PRINT '  No (more) CK declaration from table ''%s'' to other tables/views.'"};
  // Set by a skip comment in the second pass and cleared when the blank line after it is written.
  bool pendingBlank = false;
  int32_t run = RunDirection(
      params, a2x, Queries().sstCommonKeysA2X, true,
      [&](const std::string& record, Written* written) -> int32_t {
        char other[64], pairs[1024];
        if (sscanf(record.c_str(), "C%63[^:]:%1023[^;]", other, pairs) != 2) return kUnreadRecord;
        bool mayFail = false;
        if (!Same(params, other, table)) {
          int32_t inScript = SybTbls_IsTableInTablesSet(other, params->SortMap);
          if (inScript < 0) return inScript;
          mayFail = inScript == 0;
        }
        std::string own, theirs;
        // In this direction the first column of each pair belongs to the scripted table; in the
        // second pass the order is reversed.
        SplitPairs(pairs, &own, &theirs);
        bool missing = false;
        int32_t passed = test(other, theirs, own, &missing);
        if (passed < 0) return passed;
        // An object missing from the repository may also be missing on the server, so its
        // declaration may fail even if the script's table set contains it.
        mayFail |= missing;
        declare(table, other, pairs, passed, false, mayFail);
        *written = passed == 1 ? Written::kDeclared : Written::kOmitted;
        return 1;
      },
      &failure);
  if (run < 0) SCHEMAGEN_FAIL(failure.message, failure.value);
  if (run > 0) result = 1;

  const Direction x2b{'C', "go /* No CK declaration from other tables/views to table '%s' */\r\n\r\n",
                      "/* Possible CK declarations from other tables/views to table '%s' */\r\n",
                      "  PRINT '  No (more) CK declaration from other tables/views to table ''%s''.'"};
  run = RunDirection(
      params, x2b, Queries().sstCommonKeysX2B, true,
      [&](const std::string& record, Written* written) -> int32_t {
        char other[64], pairs[1024];
        if (sscanf(record.c_str(), "C%63[^:]:%1023[^;]", other, pairs) != 2) return kUnreadRecord;
        // The first pass has already declared a common key of the table with itself.
        if (Same(params, other, table)) {
          Line(file,
               "  /* Skipping CK declaration between table '%s' and table '%s' - defined as column(s) '%s' - "
               "because declared elsewhere in this script. */",
               other, table, pairs);
          *written = Written::kSkipComment;
          pendingBlank = true;
          return 1;
        }
        int32_t inScript = SybTbls_IsTableInTablesSet(other, params->SortMap);
        if (inScript < 0) return inScript;
        // The other table's own first pass declares this pair, so nothing is written.
        if (inScript == 1) return 1;
        std::string theirs, own;
        SplitPairs(pairs, &theirs, &own);
        bool missing = false;
        int32_t passed = test(other, theirs, own, &missing);
        if (passed < 0) return passed;
        // RunDirection writes no blank line after a skip comment, so that several of them stay
        // together; the line is written here, before the next declaration.
        if (pendingBlank) APPEND(file, "\r\n");
        pendingBlank = false;
        declare(other, table, pairs, passed, true, true);
        *written = passed == 1 ? Written::kDeclared : Written::kOmitted;
        return 1;
      },
      &failure);
  if (run < 0) SCHEMAGEN_FAIL(failure.message, failure.value);
  if (run > 0) result = 1;
  FAULTLOG_RETURN(result);
}

}  // namespace schemagen
