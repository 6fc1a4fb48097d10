// Lock, unlock, reference import and the datatype declarations.
#include "syb_tbls.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "syb_tbls_queries.h"
#include "syb_tbls_steps.h"
#include "syb_tbls_write.h"

SCHEMAGEN_SOURCE_FILE();

namespace schemagen {
namespace {

// Values passed to addScriptPart in pairs: the End value closes a repository block and the Begin
// value opens the same kind of block again.
constexpr uint32_t kLockBlockBegin = 0x1000002, kLockBlockEnd = 0x1000004;
constexpr uint32_t kRefImportBlockBegin = 0x1000020, kRefImportBlockEnd = 0x1000040;
constexpr uint32_t kUnlockBlockBegin = 0x1000100, kUnlockBlockEnd = 0x1000200;

// Before a further repository block: when the batch grows too long, ends
// the block with `endPart` and opens it again with `beginPart`. The last
// part's result, 1 when no continuation was due, or the first negative one.
int32_t ContinueRepositoryBlock(ScriptParams* params, uint32_t endPart, uint32_t beginPart) {
  // Nothing is written in this case, and the caller's next lines carry on in the block that is
  // already open.
  if (!ContinuationDue(kBlockReserve)) return 1;
  // ContinuationLine fills both conversions: %s with an overflow mark or nothing, %lu with the
  // bytes since the last go.
  ContinuationLine(params->ScriptFile, "    /* Continuing... (%sstopped @ %lu bytes) */");
  if (!Queries().addScriptPart) return -2;  // a test table without script parts
  // The end part has to come first, since the begin part starts a new block; if the end part
  // fails, the begin part is not written.
  int32_t result = Queries().addScriptPart(params, endPart);
  if (result < 0) return result;
  return Queries().addScriptPart(params, beginPart);
}

// Collects the user datatypes of the columns in a columns-info text: 1, or
// a negative value after recording its message.
int32_t CollectUserDatatypes(const ScriptParams* params, const char* columns, int* message) {
  // A datatype is the text between a colon and the next semicolon. For "a:tname;b:char(5)" the
  // loop reads "tname" and then "char(5)".
  for (const char* colon = strchr(columns, ':'); colon; colon = strchr(colon + 1, ':')) {
    char datatype[256];
    // A colon at the very end of the text gives EOF and ends the loop quietly, while an empty
    // datatype such as ":;" gives 0 fields and is an error. The width 255 leaves room for the end
    // mark.
    int fields = sscanf(colon + 1, "%255[^;]", datatype);
    if (fields == EOF) break;
    if (fields != 1) {
      *message = kMsgFieldCount;
      return -2;
    }
    // A datatype written with a length, such as "char(5)", is taken as a system type and is not
    // looked up.
    if (strchr(datatype, '(')) continue;
    int32_t isUdt = Queries().isDtpeAnUDT(datatype);
    if (isUdt == 1) {
      // The '+' sign matters later: SybTbls_MakeTSQL_DeclareUDTs declares only the list entries
      // that carry it.
      SybTbls_AddOrDropUdtInList('+', datatype, params->SortMap);
    } else if (isUdt < 0) {
      *message = kMsgInternal;
      return -2;
    }
  }
  return 1;
}

}  // namespace

// Works in two stages: it first records the table and its user datatypes in the shared lists, then
// writes the T-SQL that locks the table in the repository. The first stage runs even without a
// repository update, because the lists serve other steps too. Returns 0 for a table without
// columns, 1 for one with columns, the last script part's result after a continuation, or a
// negative value on failure.
int32_t SybTbls_MakeTSQL_LockTable(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_LockTable()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  const int32_t file = params->ScriptFile;
  const char* table = params->Table;
  int32_t result = 0;
  // Done before the columns query, so the table is already recorded if a later step here fails.
  SybTbls_AddOrDropTableInList('+', table, params->SortMap);

  char* columns = nullptr;
  int32_t count = Queries().columnsInfo(params->Connection, params->StatusLevel, params->TableId, &columns);
  if (count < 0) SCHEMAGEN_FAIL(kMsgInternal, count);
  // A count of 0 is no error and leaves the result at 0, but a positive count without any text is
  // a failure.
  if (count > 0) {
    result = 1;
    if (!columns || !*columns) SCHEMAGEN_FAIL(kMsgInternal, -2);
    int message = kMsgInternal;
    if (CollectUserDatatypes(params, columns, &message) < 0) SCHEMAGEN_FAIL(message, -2);
  }
  if (!params->UpdateRepository) FAULTLOG_RETURN(result);

  // The test is repeated outside ContinueRepositoryBlock so that its plain 1 does not replace the
  // 0 of a table without columns.
  if (ContinuationDue(kBlockReserve)) {
    result = ContinueRepositoryBlock(params, kLockBlockEnd, kLockBlockBegin);
    if (result < 0) SCHEMAGEN_FAIL(kMsgInternal, result);
  }
  // This form goes inside T-SQL string literals; the script comment below takes the plain name.
  const std::string name = DoubleQuotes(table);
  Line(file, "%s", "");
  Line(file, "    /* Lock table '%s' if it exists in Tavrel Repository */", table);
  // A transaction count of 2 is the script's sign of a cancelled batch, so blocks with this test
  // do nothing once an earlier one has failed.
  Line(file, "    IF (@@trancount<2)");
  Line(file, "    BEGIN");
  Line(file, "      SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='%s')",
       name.c_str());
  Line(file, "      IF ( @IdObj IS NOT NULL )");
  Line(file, "      BEGIN");
  Line(file,
       "        EXECUTE @LockCode = VUDI..Keys_Lock /*@IdKey=*/ @IdObj, /*@IdUsr=*/ NULL, /*@UsrNam=*/ NULL, "
       "/*@OpeTyp=*/ 1 /* DEV */");
  Line(file, "        IF (@LockCode!=0)");
  Line(file, "        BEGIN");
  // Raises the count to the value that the guards test for. From a count of 1, one BEGIN TRAN
  // gives 2, and each later IF (@@trancount<2) is then false.
  Line(file, "          WHILE ( @@trancount < 2 ) BEGIN TRAN");
  Line(file,
       "          PRINT '  ==>ERROR: Cannot lock table ''%s'' in Tavrel Repository: whole batch cancelled, "
       "sorry.'",
       name.c_str());
  Line(file, "        END");
  // The ELSE belongs to the IF on @LockCode, so nothing may be written between the END above and
  // this line.
  if (params->PrintConfirmations)
    Line(file, "        ELSE PRINT '  Table ''%s'' is now locked in Tavrel Repository.'", name.c_str());
  Line(file, "      END");
  Line(file, "    END");
  FAULTLOG_RETURN(result);
}

// Writes the counterpart of the lock block. It has no test of @@trancount, and a failed unlock
// only prints a warning and leaves the transaction count as it is, so it does not cancel the
// batch. Without a repository update it writes nothing and returns 1.
int32_t SybTbls_MakeTSQL_UnlockTable(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_UnlockTable()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  if (!params->UpdateRepository) FAULTLOG_RETURN(1);
  const int32_t file = params->ScriptFile;
  // Called without a test of its own, since 1 is the right result here when no continuation is
  // due.
  int32_t result = ContinueRepositoryBlock(params, kUnlockBlockEnd, kUnlockBlockBegin);
  if (result < 0) SCHEMAGEN_FAIL(kMsgInternal, result);
  const std::string name = DoubleQuotes(params->Table);
  Line(file, "%s", "");
  Line(file, "    /* Unlock table '%s' if it exists in Tavrel Repository */", params->Table);
  Line(file, "    SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='%s')", name.c_str());
  Line(file, "    IF ( @IdObj IS NOT NULL )");
  Line(file, "    BEGIN");
  Line(file, "      EXECUTE @UnlockCode = VUDI..Keys_Unlock /*@IdKey=*/ @IdObj, /*@OpeTyp=*/ 1 /* DEV */");
  Line(file, "      IF (@UnlockCode!=0)");
  Line(file, "        PRINT '  ==>WARNING: Cannot unlock table ''%s'' in Tavrel Repository, sorry.'",
       name.c_str());
  // The warning is a single PRINT without BEGIN and END, so this ELSE must come straight after it.
  if (params->PrintConfirmations) {
    Line(file, "      ELSE");
    Line(file, "        PRINT '  Table ''%s'' is now unlocked in Tavrel Repository.'", name.c_str());
  }
  Line(file, "    END");
  FAULTLOG_RETURN(result);
}

// Writes the call that brings the table's keys and references into the repository. The procedure
// gets the table's name, not its id; @IdObj only decides whether the call is made. Without a
// repository update nothing is written and the result is 1.
int32_t SybTbls_MakeTSQL_RefImport(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_RefImport()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  if (!params->UpdateRepository) FAULTLOG_RETURN(1);
  const int32_t file = params->ScriptFile;
  int32_t result = ContinueRepositoryBlock(params, kRefImportBlockEnd, kRefImportBlockBegin);
  if (result < 0) SCHEMAGEN_FAIL(kMsgInternal, result);
  const char* table = params->Table;
  const std::string name = DoubleQuotes(table);
  // Serves only the confirmation's string literal; the query below uses the plain prefix because
  // there it is an identifier.
  const std::string database = DoubleQuotes(DatabasePrefix(params));
  Line(file, "%s", "");
  Line(file,
       "    /* Import PK, Unique, FK constraints of table '%s' into Tavrel Repository, and remove obsolete "
       "information */",
       table);
  // The import needs a user table of that name owned by the current user. When UseDatabase is not
  // 1 the prefix is empty and the text reads "..sysobjects", which means the current database.
  Line(
      file,
      "    IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM %s..sysobjects WHERE (name='%s') AND (type='U') AND "
      "(uid=user_id()) )",
      DatabasePrefix(params), name.c_str());
  Line(file, "    BEGIN");
  Line(file, "      SELECT @IdObj = IdTab FROM VUDI..Tab WHERE (IdDbe=@IdDbe) AND (TabNam='%s')",
       name.c_str());
  Line(file, "      IF ( @IdObj IS NOT NULL )");
  Line(file, "      BEGIN");
  Line(
      file,
      "        EXECUTE @RefImpCode = sp_a_Ref_Import /*@TabNam=*/ '%s' /* we assume we're having the lock */",
      name.c_str());
  Line(file, "        IF (@RefImpCode!=0)");
  Line(file, "        BEGIN");
  // Marks the batch as cancelled in the same way as a failed lock does.
  Line(file, "          WHILE ( @@trancount < 2 ) BEGIN TRAN");
  Line(file,
       "          PRINT '  ==>ERROR: Cannot update PK, Unique, FK references in Tavrel Repository for table "
       "''%s'': whole batch cancelled, sorry.'",
       name.c_str());
  Line(file, "        END");
  if (params->PrintConfirmations)
    Line(file,
         "        ELSE PRINT '  PK, Unique, FK constraints updated in Tavrel Repository for table "
         "''%s..%s''.'",
         database.c_str(), name.c_str());
  Line(file, "      END");
  Line(file, "    END");
  FAULTLOG_RETURN(result);
}

// Turns the '+' entries of the datatype list into sp_addtype calls, so the steps that fill the
// list have to run first. Returns 0 for an empty list and 1 once the list has been walked, even if
// no entry had the '+' sign.
int32_t SybTbls_MakeTSQL_DeclareUDTs(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_DeclareUDTs()");
  if (!params) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  const char* list = UdtListText();
  if (!list || !*list) {
    Progress("UDTs:(none)...");
    FAULTLOG_RETURN(0);
  }
  const int32_t file = params->ScriptFile;
  Progress("UDTs:(");
  Line(file, "%s", "");
  Line(file, "/* Now we declare all UDTs used by the tables going to be created below.            */");
  Line(file, "/* Those UDTs will be imported in Tavrel Repository along with tables they belong to. */");
  Line(file, "/* -------------------------------------------------------------------------------- */");
  // The list text does not move while it is read: nothing is added to it.
  for (const char* entry = strchr(list, '('); entry; entry = strchr(entry + 1, '(')) {
    // An entry looks like "(+|U=", the name between the bytes AB and BB, then ")". The sign stands
    // right before the bar, and the bar lies after the bracket, so bar[-1] is inside the entry.
    const char* bar = strchr(entry, '|');
    if (!bar) SCHEMAGEN_FAIL(kMsgInternal, -2);
    if (bar[-1] != '+') continue;
    Progress(".");
    char name[64];
    if (sscanf(bar, "|U=\xAB%63[^\xBB]\xBB)", name) != 1) SCHEMAGEN_FAIL(kMsgFieldCount, -2);
    // An entry whose name is just "@" has no usable datatype name and stops the step.
    if (strcmp(name, "@") == 0) SCHEMAGEN_FAIL(kMsgInternal, -2);
    char baseType[256] = "";
    uint8_t length = 0, precision = 0, scale = 0;
    int32_t nullable = 0, identity = 0;
    int32_t found = Queries().udtAttributes(params->Connection, name, params->Database, baseType, &length,
                                            &precision, &scale, &nullable, &identity);
    // A datatype that is not found gives 0, which is turned into -2 so that the caller sees a
    // failure.
    if (found < 1) SCHEMAGEN_FAIL(kMsgInternal, found == 0 ? -2 : found);
    const char* description =
        Common_MakeUDTDescription(baseType, length, precision, scale, nullable, identity);
    if (!description) SCHEMAGEN_FAIL(kMsgInternal, -2);
    const std::string arguments = description;
    // The arguments hold quotes of their own, which the confirmation leaves out: 'char(5)', 'null'
    // is shown as char(5), null.
    std::string shown;
    for (char c : arguments)
      if (c != '\'') shown += c;
    const std::string literal = DoubleQuotes(name);
    // A datatype that already exists under this name is left alone, and its definition is not
    // compared.
    Line(file, "IF (@@trancount<2) AND NOT EXISTS (SELECT 1 FROM systypes WHERE (name='%s'))",
         literal.c_str());
    Line(file, "BEGIN");
    Line(file, "  EXECUTE sp_addtype '%s', %s", literal.c_str(), arguments.c_str());
    // Has to follow the EXECUTE directly, and the optional ELSE below continues the error test
    // written here.
    CreateDB_AddTSQLForErrors(params, 2);
    if (params->PrintConfirmations)
      Line(file, "  ELSE PRINT '  UDT ''%s'' is now defined as ''%s''.'", literal.c_str(),
           DoubleQuotes(shown.c_str()).c_str());
    Line(file, "END");
    // Ends the batch after each datatype; the extra CR LF leaves a blank line.
    Line(file, "go\r\n");
  }
  APPEND(file, "\r\n");
  Progress(")...");
  FAULTLOG_RETURN(1);
}

}  // namespace schemagen
