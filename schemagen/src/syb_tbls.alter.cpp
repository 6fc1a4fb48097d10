// The alter step: the table's foreign-key constraints from the repository,
// and the dropped constraints that the repository no longer holds.
#include "syb_tbls.h"

#include <bigtext/bigtext.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "syb_tbls_queries.h"
#include "syb_tbls_steps.h"
#include "syb_tbls_write.h"

// Writes the script batch for one table's foreign keys: first an ALTER TABLE for the references
// that the repository query returns, unless foreign keys are switched off, then a PRINT for
// dropped constraints that did not come back. The two halves meet in the shared constraint list. A
// reference that is handled gets the sign '+', so an entry still signed '-' afterwards is one the
// repository no longer holds; the halves cannot change places. Either half may close the batch and
// open another when the output grows. Failures travel up as negative values, with a message number
// for the entry point to raise.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {
namespace {

// A reference being read: its name, referenced table and column lists.
struct Reference {
  // Both column lists are comma-separated and grow record by record. pkColumns stays empty when
  // the records carry '@' in place of a referenced column.
  std::string name, database, table, fkColumns, pkColumns;
};

// The comma goes in only when something stands before it: "a" and then "b" give "a,b".
void AppendColumn(std::string* list, const char* column) {
  if (!list->empty()) *list += ',';
  *list += column;
}

// Ends the open block and batch and starts the next under the same @@trancount test, so the guard
// holds for the rest too. Exactly one END is written, so the script must stand directly inside the
// outer BEGIN when this is called.
void ContinueBatch(int32_t file) {
  ContinuationLine(file, "  /* Continuing... (%sstopped @ %lu bytes) */");
  Line(file, "END");
  Line(file, "go\r\n");
  Line(file, "IF (@@trancount<2)");
  Line(file, "BEGIN");
}

// Marks the reference '+' and declares it; 1, or -2 when the list refused it.
int32_t FinishReference(ScriptParams* params, const Reference& reference) {
  // Marking comes before the NoForeignKeys test: a suppressed constraint still counts as known to
  // the repository and is not reported as removed later. A result of 0, already listed, is no
  // failure. The '-' entry is turned only when the rest of its text matches, with '@' for the
  // empty owners.
  if (SybTbls_AddOrDropConstraintInList('+', reference.name.c_str(), params->Database, "", params->Table,
                                        reference.database.c_str(), "", reference.table.c_str(),
                                        params->SortMap) < 0)
    return -2;
  // The 0 after the table keeps the constraint's own name in the ALTER. The closing 0, 1, 0 ask
  // for an existence test on the referenced table only and for the word "added" instead of "put
  // back".
  if (!params->NoForeignKeys)
    SybTbls_MakeTSQL_Add_1_FK_Constr(params, 2, DatabasePrefix(params), params->Table, 0,
                                     reference.name.c_str(), reference.fkColumns.c_str(),
                                     reference.database.c_str(), reference.table.c_str(),
                                     reference.pkColumns.c_str(), 0, 1, 0);
  return 1;
}

// Names are compared through the script's sort map and not byte by byte, so two spellings that the
// map holds equal are one name here.
bool Same(const ScriptParams* params, const std::string& a, const char* b) {
  return _hmapstrcmp(params->SortMap, a.c_str(), b) == 0;
}

// Writes the references of the going records; 1, or the failure value with
// its message.
int32_t WriteReferences(ScriptParams* params, const char* text, int* message) {
  const int32_t file = params->ScriptFile;
  const std::vector<std::string> records = Records(text);
  Reference current;
  // Records of one reference must be adjacent, because a change of name, database or table ends
  // it. RA=x:d..t(p), RA=y:d..t(q), RB=z:d..u(r) collect "x,y" and "p,q" for A, which is written
  // when B arrives; B is written after the loop.
  for (size_t i = 0; i < records.size(); ++i) {
    const std::string& record = records[i];
    char name[64], column[64], database[64], table[64], referenced[64];
    if (record.empty() || record[0] != 'R') {
      *message = kMsgInternal;
      return -2;
    }
    // "RFK1=col:db..tab(id)" yields FK1, col, db, tab and id. The %*[.] swallows the run of dots,
    // so the record must leave out the owner. A width of 63 leaves room for the terminator, and an
    // empty field stops the scan, which is why a missing referenced column has to come as '@'.
    if (sscanf(record.c_str(), "R%63[^=]=%63[^:]:%63[^.]%*[.]%63[^(](%63[^)])", name, column, database, table,
               referenced) != 5) {
      *message = kMsgFieldCount;
      return -2;
    }
    if (strcmp(referenced, "@") == 0) referenced[0] = '\0';
    const bool changed = !Same(params, current.name, name) || !Same(params, current.database, database) ||
                         !Same(params, current.table, table);
    // On the first record `current` is still blank, so `changed` is true there; these two tests
    // keep the blank reference from being written.
    if (changed && !current.name.empty() && !current.fkColumns.empty()) {
      if (FinishReference(params, current) < 0) {
        *message = kMsgInternal;
        return -2;
      }
      if (!params->NoForeignKeys) APPEND(file, "\r\n");
      // Only the lists need clearing, since the name, database and table are overwritten at the
      // end of the round.
      current.fkColumns.clear();
      current.pkColumns.clear();
    }
    AppendColumn(&current.fkColumns, column);
    if (*referenced) AppendColumn(&current.pkColumns, referenced);
    // The reference being collected has written nothing yet, so the batch can be split here
    // without cutting a statement in two. With no further record the split is left to the test
    // after the loop.
    if (!params->NoForeignKeys && i + 1 < records.size() && records[i + 1][0] == 'R' &&
        ContinuationDue(kLoopReserve))
      ContinueBatch(file);
    current.name = name;
    current.database = database;
    current.table = table;
  }
  // No later record ends the last reference, so it is written here.
  if (!current.name.empty() && !current.fkColumns.empty()) {
    if (!params->NoForeignKeys && ContinuationDue(kLoopReserve)) ContinueBatch(file);
    if (FinishReference(params, current) < 0) {
      *message = kMsgInternal;
      return -2;
    }
  }
  return 1;
}

// Settles the dropped constraints of this table that the repository no
// longer holds; 1, or the failure value with its message.
int32_t SettleDroppedConstraints(ScriptParams* params, int* message) {
  const int32_t file = params->ScriptFile;
  bool first = true;
  std::string previousDatabase, previousTable;
  *message = kMsgInternal;
  // Entries are found by position: adding to the list may move its text.
  for (size_t at = 0;; ++at) {
    const char* list = ConstraintListText();
    // The search starts at `at`, held within the text by std::min. The loop's ++at steps past the
    // '(' of the entry just handled, so a skipped entry is not found again.
    const char* found = strstr(list + std::min(at, strlen(list)), "(-|C=");
    if (!found) break;
    at = static_cast<size_t>(found - list);
    ConstraintEntry entry;
    if (!ReadConstraintEntry(found, &entry)) {
      *message = kMsgFieldCount;
      return -2;
    }
    // Only entries whose referencing table is the current one, with both ends in the current
    // database, are settled by this step.
    if (!Same(params, entry.fkTable, params->Table) || !Same(params, entry.fkDatabase, params->Database) ||
        !Same(params, entry.pkDatabase, params->Database))
      continue;
    // A reference to another table counts only when that table is in the script too; a table that
    // references itself needs no lookup.
    if (!Same(params, entry.pkTable, params->Table)) {
      int32_t inScript = SybTbls_IsTableInTablesSet(entry.pkTable.c_str(), params->SortMap);
      if (inScript < 0) return inScript;
      if (inScript == 0) continue;
    }
    const char* info = nullptr;
    int32_t count = ReadConstraintOnServer(params, entry, &info);
    if (count < 0) return count;
    if (!info || !*info) return -2;
    char database[64], table[64];
    const char* colon = strchr(info, ':');
    if (!colon || sscanf(colon + 1, "%63[^.]%*[.]%63[^(]", database, table) != 2) {
      *message = kMsgFieldCount;
      return -2;
    }
    // The description read back must name the same referenced table as the list entry; a mismatch
    // is a failure, not a skip.
    if (!Same(params, entry.pkDatabase, database) || !Same(params, entry.pkTable, table)) return -2;
    // The heading and the opening parenthesis wait for the first real hit. Each constraint then
    // adds a dot and each change of referenced table a new group: two for A and one for B show as
    // "(..), (.)...".
    if (first) {
      Line(file,
           "\r\n  PRINT '  Getting rid of FK constraints which were still existing in database but removed "
           "from "
           "VUDI.'");
      Progress("Constraints/REMOVED:(");
    } else if (!Same(params, previousTable, entry.pkTable.c_str()) ||
               !Same(params, previousDatabase, entry.pkDatabase.c_str())) {
      Progress("), (");
    }
    Progress(".");
    first = false;
    previousTable = entry.pkTable;
    previousDatabase = entry.pkDatabase;
    if (ContinuationDue(kLoopReserve)) ContinueBatch(file);
    // With its sign turned to '+', the entry no longer matches the "(-|C=" search, so it is
    // reported once.
    if (SybTbls_AddOrDropConstraintInList('+', entry.constraint.c_str(), entry.fkDatabase.c_str(), "",
                                          entry.fkTable.c_str(), entry.pkDatabase.c_str(), "",
                                          entry.pkTable.c_str(), params->SortMap) < 0)
      return -2;
    Line(file,
         "  PRINT '  FK constraint ''%s'' between FK table ''%s..%s'' and current table ''%s'' has been "
         "removed "
         "from VUDI: it is not re-generated.'",
         DoubleQuotes(entry.constraint.c_str()).c_str(), DoubleQuotes(DatabasePrefix(params)).c_str(),
         DoubleQuotes(params->Table).c_str(), DoubleQuotes(entry.pkTable.c_str()).c_str());
  }
  if (!first) Progress(")...");
  return 1;
}

}  // namespace

// Returns 1 for a complete batch, -1 without a table name, or the failing step's negative value.
// Lines appended before a failure are not taken back here.
int32_t SybTbls_MakeTSQL_AlterTable(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_AlterTable()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  const int32_t file = params->ScriptFile;
  const char* table = params->Table;
  char* text = nullptr;
  // The query runs before the first line is written, so its failure adds nothing to the script.
  int32_t count = Queries().goingFkConstraints(params->Connection, params->TSqlVersion, params->StatusLevel,
                                               params->TableId, &text);
  if (count < 0) SCHEMAGEN_FAIL(kMsgInternal, count);
  Line(file, "/* FK referencial constraints for table '%s' */", table);
  Line(file, "IF (@@trancount<2)");
  Line(file, "BEGIN");
  if (params->NoForeignKeys)
    Line(file,
         "  PRINT '  No FK referencial constraints for table ''%s'' because required by generation option.'",
         DoubleQuotes(table).c_str());
  if (count == 0) {
    Line(file, "  PRINT '  No FK referencial constraints from table ''%s'' to other tables.'",
         DoubleQuotes(table).c_str());
  } else {
    if (!text || !*text) SCHEMAGEN_FAIL(kMsgInternal, -2);
    if (!params->NoForeignKeys)
      Line(file, "  /* Creation of FK referencial constraints from table '%s' to other tables */", table);
    int message = kMsgInternal;
    // This also runs under NoForeignKeys, where it writes no ALTER TABLE but still marks the
    // references in the constraint list.
    int32_t written = WriteReferences(params, text, &message);
    if (written < 0) SCHEMAGEN_FAIL(message, written);
  }
  // Without a database there is no constraint to read back from the server, so the search is
  // replaced by a PRINT.
  if (params->DatabaseAbsent) {
    Line(file,
         "\r\n  PRINT '  Database doesn''t exist, so there are no FK constraints removed from VUDI which "
         "could be "
         "still existing in current database.'");
  } else {
    int message = kMsgInternal;
    int32_t settled = SettleDroppedConstraints(params, &message);
    if (settled < 0) SCHEMAGEN_FAIL(message, settled);
  }
  Line(file, "END");
  Line(file, "go\r\n\r\n");
  FAULTLOG_RETURN(1);
}

}  // namespace schemagen
