// The drop step and the rebinding of rules and defaults.
#include "syb_tbls.h"

#include <bigtext/bigtext.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dialects.h"
#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "syb_tbls_queries.h"
#include "syb_tbls_steps.h"
#include "syb_tbls_write.h"

// Generates T-SQL text for two table steps: dropping an existing table together with the foreign
// keys that point at it, and binding rules and defaults to its columns again. Both steps ask the
// catalogue through Queries() for a count and one text, which Records() cuts into entries that
// sscanf parses and guarded statements are written from. The drop step keeps the table's owner in
// ownerText, which the helpers read, so it must be filled before the first guarded block is
// written. The guards are evaluated only when the script runs: each tests @@trancount<2, so a
// batch that has raised the count to 2 makes the later blocks skip their work.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {
namespace {

// The table's owner as the last drop step found it on the server.
char ownerText[kListNameLimit + 1];

// Writes the guarded existence test of the table and opens its block.
void WriteTableExistsBlock(const ScriptParams* params) {
  const int32_t file = params->ScriptFile;
  const char* database = DatabasePrefix(params);
  const std::string table = DoubleQuotes(params->Table);
  // Without owner qualification the table must belong to the user who runs the script. With it,
  // the test depends on what ownerText holds at this moment.
  if (!params->QualifyOwner) {
    Piece(file,
          "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM %s..sysobjects WHERE (name='%s') AND (type='U') AND "
          "(uid=user_id()) )\r\n",
          database, table.c_str());
  } else if (*ownerText) {
    Piece(file,
          "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM %s..sysobjects WHERE (name='%s') AND (type='U') AND "
          "(uid=user_id('%s')) )\r\n",
          database, table.c_str(), DoubleQuotes(ownerText).c_str());
  } else {
    Piece(file,
          "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM %s..sysobjects WHERE (name='%s') AND (type='U') AND "
          "(uid=user_id(/* no owner found */) )\r\n",
          database, table.c_str());
  }
  // The BEGIN stays open on return; the caller must write the matching END and go.
  APPEND(file, "BEGIN\r\n");
}

// Hands out the shared buffer itself, not a copy, so the result is meaningful only after the drop
// step has filled ownerText.
const char* OwnerPart(const ScriptParams* params) { return params->QualifyOwner ? ownerText : ""; }

// Writes the drop of one referencing constraint record; 1, or the failure
// value after recording its message.
int32_t DropReferencingConstraint(ScriptParams* params, const std::string& record, int* message) {
  const int32_t file = params->ScriptFile;
  char constraint[64], database[64], owner[64], table[64];
  if (record.empty() || record[0] != 'R') {
    *message = kMsgInternal;
    return -2;
  }
  // The leading R is skipped, so "RFK1=sales.dbo.orders;" yields FK1, sales, dbo and orders. The
  // run of dots is swallowed as one separator, so "sales..orders" gives fewer than four fields and
  // is refused, as is a part longer than the 63 characters a buffer holds.
  if (sscanf(record.c_str() + 1, "%63[^=]=%63[^.]%*[.]%63[^.]%*[.]%63[^;]", constraint, database, owner,
             table) != 4) {
    *message = kMsgFieldCount;
    return -2;
  }
  // The comparison goes through the sort map, so two spellings that the map treats as equal count
  // as the same database and need no qualifier.
  const bool otherDatabase = _hmapstrcmp(params->SortMap, database, params->Database) != 0;
  Progress(otherDatabase ? "*" : ".");
  const char* qualifier = otherDatabase || params->UseDatabase == 1 ? database : "";
  // The constraint is dropped from the table that holds it, named with
  // that table's own owner.
  std::string holderOwner;
  if (params->QualifyOwner) {
    const char* found = Queries().sstObjectOwner(params->Connection, database, table, "'U'");
    if (!found) {
      *message = kMsgInternal;
      return -2;
    }
    holderOwner.assign(found, strnlen(found, kListNameLimit));
  }
  const std::string constraintLit = DoubleQuotes(constraint);
  Piece(file,
        "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM %s..sysobjects SO, %s..sysconstraints SC WHERE "
        "(SO.name='%s') ",
        qualifier, qualifier, constraintLit.c_str());
  // The catalogue differs by server version: these two name the column constid and are tested with
  // a bit mask, while the others name it constrid and need the exact status 64.
  if (params->TSqlVersion == TSQL_MSSQL_60 || params->TSqlVersion == TSQL_MSSQL_65)
    Line(file, "AND (SO.id=SC.constid) AND (SC.status & 3 != 0 /* PK,UK,FK-Constraint */) )");
  else
    Line(file, "AND (SO.id=SC.constrid) AND (SC.status=64 /* 0x40:Ref.Constraint */) )");
  APPEND(file, "  BEGIN\r\n");
  Piece(file, "    ALTER TABLE %s.%s.%s DROP CONSTRAINT %s\r\n", qualifier, holderOwner.c_str(), table,
        constraint);
  CreateDB_AddTSQLForErrors(params, 4);
  // The ELSE continues the error test written just before it, so nothing may be written between
  // the two.
  if (params->PrintConfirmations)
    Line(file,
         "    ELSE PRINT '  FK constraint ''%s'' has been temporarily dropped from table ''%s.%s.%s''.'",
         constraintLit.c_str(), DoubleQuotes(qualifier).c_str(), DoubleQuotes(holderOwner.c_str()).c_str(),
         DoubleQuotes(table).c_str());
  APPEND(file, "  END\r\n");
  // The minus entry records in the script-wide list that this constraint was dropped. Both owner
  // parts are passed empty, and a result of 0, meaning the entry is already there with that sign,
  // is accepted.
  if (SybTbls_AddOrDropConstraintInList('-', constraint, database, "", table, params->Database, "",
                                        params->Table, params->SortMap) < 0) {
    *message = kMsgInternal;
    return -2;
  }
  return 1;
}

// Written inside the table's open block, after the DROP. The nested tests make it do nothing when
// the repository, the database entry or the table entry is not found. Its DECLAREs last for the
// whole batch, so it can appear only once between two go lines.
void WriteRepositoryStatusBlock(const ScriptParams* params) {
  const int32_t file = params->ScriptFile;
  const std::string table = DoubleQuotes(params->Table);
  Line(file, "%s", "");
  Line(file, "  /* See if the Tavrel Repository exists */");
  Line(file, "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )");
  Line(file, "  BEGIN");
  Line(file, "    DECLARE @IdDbe int");
  Line(file, "    SELECT @IdDbe=IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())");
  Line(file, "    IF ( @IdDbe IS NOT NULL )");
  Line(file, "    BEGIN");
  Line(file, "      DECLARE @IdTab int");
  Line(file,
       "      EXECUTE VUDI..Tab_FindIdByName /*@IdDbe=*/ @IdDbe, /*@IdTab=*/ @IdTab OUTPUT, /*@TabNam=*/ "
       "'%s', "
       "/*@TabSpeDat=*/ NULL, /*@TabDevDat=*/ NULL, /*@ErrFatal=*/ 0",
       table.c_str());
  Line(file, "      IF (@IdTab IS NOT NULL)");
  Line(file, "      BEGIN");
  Line(file, "        /* Declare table as being 'not-developed' now */");
  Line(file, "        DECLARE @StatusCode int");
  Line(file,
       "        EXECUTE @StatusCode = VUDI..Keys_SetStatus /*@IdKey=*/ @IdTab, /*@OpeTyp=*/ 1 /* 'DEV' */, "
       "/*@Cancelled=*/ 1");
  Line(file, "        IF (@StatusCode!=0)");
  Line(file, "        BEGIN");
  // Opening transactions until the count reaches 2 is what cancels the rest: starting from 0 the
  // loop opens two, and every later @@trancount<2 guard is then false.
  Line(file, "          WHILE ( @@trancount < 2 ) BEGIN TRAN");
  Line(file,
       "          PRINT '  ==>ERROR: Cannot set status ''NOT-developed'' for table ''%s'' in Tavrel "
       "Repository: "
       "whole batch cancelled, sorry.'",
       table.c_str());
  Line(file, "        END");
  if (params->PrintConfirmations)
    Line(file, "        ELSE PRINT '  Table ''%s'' has now status ''NOT-developed'' in Tavrel Repository.'",
         table.c_str());
  Line(file, "      END");
  Line(file, "    END");
  Line(file, "  END");
}

}  // namespace

// Returns 1 when the drop was written, 0 when existing tables are not to be dropped, and a
// negative value on failure.
int32_t SybTbls_MakeTSQL_DropTable(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_DropTable()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  if (!params->DropExisting) FAULTLOG_RETURN(0);
  const int32_t file = params->ScriptFile;
  const int32_t version = params->TSqlVersion;

  int32_t count = 0;
  const char* constraints = nullptr;
  // When this test fails, count stays 0 and the loop over referencing constraints is passed over.
  if (HasConstraints(version) && !params->DatabaseAbsent) {
    count = Queries().sstFkConstrsToDrop(params->Connection, params->SortMap, version, params->Database,
                                         params->Table, &constraints);
    if (count < 0) SCHEMAGEN_FAIL(kMsgInternal, count);
    // An empty text is valid only with a count of 0; a null one is refused in either case.
    if (!constraints || (count > 0 && !*constraints)) SCHEMAGEN_FAIL(kMsgInternal, -2);
  }
  // Cleared first so that an owner found for an earlier table cannot leak into this one.
  ownerText[0] = '\0';
  if (params->QualifyOwner) {
    const char* owner = Queries().sstObjectOwner(params->Connection, params->Database, params->Table, "'U'");
    if (!owner) SCHEMAGEN_FAIL(kMsgInternal, -2);
    snprintf(ownerText, sizeof ownerText, "%s", owner);
  }
  const char* database = DatabasePrefix(params);
  const char* owner = OwnerPart(params);
  const char* table = params->Table;
  // Quotes are doubled because this name goes inside PRINT literals; the ALTER and DROP statements
  // take the undoubled names.
  const std::string shown = DoubleQuotes(database) + "." + DoubleQuotes(owner) + "." + DoubleQuotes(table);

  // This is a batch of its own ahead of all drops, so its line is printed while the table still
  // exists.
  if (params->KeepData && !params->DatabaseAbsent) {
    WriteTableExistsBlock(params);
    Line(file, "  PRINT '  BCP-OUT TABLE %s'", shown.c_str());
    Line(file, "END\r\ngo\r\n");
  }

  bool blockOpen = false;
  if (count > 0) {
    Progress("Constraints/DROP:(");
    // The query's text stays valid: no other catalogue list query runs here.
    const std::vector<std::string> records = Records(constraints);
    for (size_t i = 0; i < records.size(); ++i) {
      if (!blockOpen) {
        WriteTableExistsBlock(params);
        blockOpen = true;
      }
      int message = kMsgInternal;
      if (DropReferencingConstraint(params, records[i], &message) < 0) SCHEMAGEN_FAIL(message, -2);
      // A split closes the block and ends the batch, and the next record opens a fresh one. After
      // the last record no split is made, so with three records and a split after the first, the
      // second block stays open and receives the DROP TABLE.
      if (i + 1 < records.size() && ContinuationDue(kLoopReserve)) {
        ContinuationLine(file, "  /* Continuing... (%sstopped @ %lu bytes) */");
        Line(file, "END");
        Line(file, "go\r\n");
        blockOpen = false;
      } else {
        APPEND(file, "\r\n");
      }
    }
    Progress(")...");
  }
  // Reached with no open block when there were no constraints to drop.
  if (!blockOpen) WriteTableExistsBlock(params);

  // Tested again because the outer guard was evaluated before the constraint drops that share its
  // block.
  Line(file, "  IF (@@trancount<2)");
  Line(file, "  BEGIN");
  if (version == TSQL_SYSTEM_11) {
    APPEND(file, "    /* See if table is partitionned */\r\n");
    Piece(file,
          "    IF EXISTS (SELECT partitionid FROM %s..syspartitions WHERE (id=object_id('%s.%s.%s')))\r\n",
          database, DoubleQuotes(database).c_str(), DoubleQuotes(owner).c_str(), DoubleQuotes(table).c_str());
    APPEND(file, "    BEGIN\r\n");
    APPEND(file, "      /* Must unpartion the table so that it will be dropped successfully */\r\n");
    Piece(file, "      ALTER TABLE %s.%s.%s UNPARTITION\r\n", database, owner, table);
    CreateDB_AddTSQLForErrors(params, 6);
    if (params->PrintConfirmations)
      Line(file, "      ELSE PRINT '  Table ''%s'' has been unpartitionned successfully.'", shown.c_str());
    APPEND(file, "    END\r\n\r\n");
  }
  // An empty owner leaves two adjacent dots, as in sales..orders, which the server resolves to the
  // default owner.
  Line(file, "    DROP TABLE %s.%s.%s", database, owner, table);
  CreateDB_AddTSQLForErrors(params, 4);
  if (params->PrintConfirmations)
    Line(file, "    ELSE PRINT '  Table ''%s'' has been dropped.'", shown.c_str());
  Line(file, "  END");
  if (params->UpdateRepository) WriteRepositoryStatusBlock(params);
  Line(file, "END\r\ngo\r\n");
  FAULTLOG_RETURN(1);
}

// Returns 1 when bindings were processed, 0 when only a note was written because the database is
// absent or nothing is bound, and a negative value on failure.
int32_t SybTbls_MakeTSQL_RebindRulesDefaults(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_RebindRulesDefaults()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  const int32_t file = params->ScriptFile;
  const char* database = DatabasePrefix(params);
  if (params->DatabaseAbsent) {
    Piece(
        file,
        "go /* No rules/defaults for table '%s' because database '%s' doesn't exist on SQL Server */\r\n\r\n",
        params->Table, params->Database);
    FAULTLOG_RETURN(0);
  }
  const char* bindings = nullptr;
  int32_t count = Queries().sstRulesAndDefaults(params->Connection, params->SortMap, params->Database,
                                                params->Table, &bindings);
  if (count < 0) SCHEMAGEN_FAIL(kMsgInternal, count);
  if (!bindings || (count > 0 && !*bindings)) SCHEMAGEN_FAIL(kMsgInternal, -2);
  if (count == 0) {
    Piece(file,
          "go /* No rules/defaults to be bound to columns of table ''%s..%s'' (according to system tables) "
          "*/\r\n\r\n",
          database, params->Table);
    FAULTLOG_RETURN(0);
  }
  Piece(file,
        "/* Re-binding of rules & defaults to columns of table ''%s..%s'' (extracted from system tables): "
        "*/\r\n",
        database, params->Table);
  bool lastBound = false;
  for (const std::string& record : Records(bindings)) {
    if (record.size() < 2 || (record[0] != 'B' && record[0] != 'U') || (record[1] != 'R' && record[1] != 'D'))
      SCHEMAGEN_FAIL(kMsgInternal, -2);
    lastBound = record[0] == 'B';
    // Records marked U are checked for form but produce no statement.
    if (!lastBound) continue;
    char name[64], table[64], column[64];
    // After the two marker letters, "BRpositive=orders.amount;" gives positive, orders and amount,
    // and leads to EXECUTE sp_bindrule positive, 'orders.amount'.
    if (sscanf(record.c_str() + 2, "%63[^=]=%63[^.]%*[.]%63[^;]", name, table, column) != 3)
      SCHEMAGEN_FAIL(kMsgFieldCount, -2);
    const bool rule = record[1] == 'R';
    // Each binding ends its own batch, so no block is open here and the continuation line needs no
    // END, unlike in the drop step. Only a rule triggers this check; a default never starts a new
    // part.
    if (rule && ContinuationDue(kBlockReserve))
      ContinuationLine(file, "go /* Continuing... (%sstopped @ %lu bytes) */\r\n");
    // The rule or default must still exist with the matching type when the script runs; otherwise
    // its binding is skipped.
    Line(file,
         "IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM %s..sysobjects WHERE (name='%s') AND (type='%c') )",
         database, DoubleQuotes(name).c_str(), rule ? 'R' : 'D');
    Line(file, "BEGIN");
    Line(file, "  EXECUTE %s %s, '%s.%s'", rule ? "sp_bindrule" : "sp_bindefault", name,
         DoubleQuotes(table).c_str(), DoubleQuotes(column).c_str());
    CreateDB_AddTSQLForErrors(params, 2);
    if (params->PrintConfirmations)
      Line(file, "  ELSE PRINT '  %s ''%s'' now bound to column ''%s'' of table ''%s''.'",
           rule ? "Rule" : "Default", DoubleQuotes(name).c_str(), DoubleQuotes(column).c_str(),
           DoubleQuotes(table).c_str());
    Line(file, "END\r\ngo\r\n");
  }
  // Depends on the final record alone: a list that ends with a U record gets no extra blank lines.
  if (lastBound) Line(file, "\r\n");
  FAULTLOG_RETURN(1);
}

}  // namespace schemagen
