// The create step: the CREATE TABLE batch with its reload notice, and the
// key batch with the primary-key declaration and the repository import.
#include "syb_tbls.h"

#include <bigtext/bigtext.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "syb_tbls_queries.h"
#include "syb_tbls_steps.h"
#include "syb_tbls_write.h"

// Writes up to two batches for one table. The first creates it and, when data is to be kept,
// prints a notice that maps the old table's columns to the new ones; the second declares the
// primary key and imports the table into the repository. Column and key records are read and
// checked before the first batch begins, while the old table is analysed in the middle of it. That
// analysis tries its cases from the plainest to the loosest, and the first that fits decides.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {
namespace {

// The procedure that declares a primary key takes at most this many columns.
constexpr size_t kPrimaryKeyProcedureColumns = 8;
// Longest explanation of a reload notice.
constexpr size_t kExplanationLimit = 1024;

// The flags are kept as the record gives them: '&' marks a key column, 'N' one that allows null
// and 'I' an identity column. Any other character means no.
struct Column {
  char keyFlag, nullFlag, identityFlag;
  std::string name, type;
};

// Reads the columns-info records; false for a record without its fields.
bool ReadColumns(const char* text, std::vector<Column>* columns) {
  for (const std::string& record : Records(text)) {
    char name[64], type[256];
    Column column{};
    // Three flag characters stand directly before the name: "&--id:int" gives '&', '-', '-', id
    // and int. %c does not skip blanks, so a blank may serve as a flag. The type runs to the end
    // of the record and may hold commas, as in numeric(10,2).
    if (sscanf(record.c_str(), "%c%c%c%63[^:]:%255[^;]", &column.keyFlag, &column.nullFlag,
               &column.identityFlag, name, type) != 5)
      return false;
    column.name = name;
    column.type = type;
    columns->push_back(column);
  }
  return true;
}

// One identity column widens the texts of the whole table, so that "null" ends in the same place
// on every line.
const char* NullabilityText(const Column& column, bool anyIdentity) {
  if (column.identityFlag == 'I')
    return column.nullFlag == 'N' ? "    identity     null" : "    identity not null";
  if (column.nullFlag == 'N') return anyIdentity ? "                 null" : "        null";
  return anyIdentity ? "             not null" : "    not null";
}

void WriteColumnLines(int32_t file, const std::vector<Column>& columns) {
  // The widths and the two table-wide facts need a full pass first, since the first line already
  // depends on all columns.
  size_t nameWidth = 0, typeWidth = 0;
  bool anyIdentity = false, anyKeyNullable = false;
  for (const Column& column : columns) {
    nameWidth = std::max(nameWidth, column.name.size());
    typeWidth = std::max(typeWidth, column.type.size());
    anyIdentity |= column.identityFlag == 'I';
    anyKeyNullable |= column.keyFlag == '&' && column.nullFlag == 'N';
  }
  // A primary key cannot hold nulls, so a single nullable key column changes the comment for all
  // key columns to the unique constraint.
  const char* keyComment = anyKeyNullable ? "   /* Belongs to table's unique constraint/index */"
                                          : "   /* Belongs to table's PK */";
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& column = columns[i];
    // The name is padded to the longest plus one, the type by a separate run of blanks: types of 3
    // and 11 characters get 8 and 0. The last column has a blank in place of the comma, which
    // keeps the comments in line.
    Piece(file, "    %-*s   %-s%*s%s%c%s\r\n", static_cast<int>(nameWidth + 1), column.name.c_str(),
          column.type.c_str(), static_cast<int>(typeWidth - column.type.size()), "",
          NullabilityText(column, anyIdentity), i + 1 < columns.size() ? ',' : ' ',
          column.keyFlag == '&' ? keyComment : "");
  }
}

// One "[name:type]" record of a column list, split.
struct TypedColumn {
  // `record` keeps its brackets, for exact comparison and for display; `name` and `type` are its
  // two halves without them.
  std::string record, name, type;
};

std::vector<TypedColumn> TypedColumns(const std::string& text) {
  std::vector<TypedColumn> columns;
  for (const std::string& record : Records(text.c_str())) {
    TypedColumn column{record, "", ""};
    // "[id:int]" loses its brackets and splits into id and int. A record without a colon becomes a
    // name with an empty type.
    std::string inner = record.size() >= 2 ? record.substr(1, record.size() - 2) : record;
    size_t colon = inner.find(':');
    column.name = inner.substr(0, colon);
    column.type = colon == std::string::npos ? "" : inner.substr(colon + 1);
    columns.push_back(column);
  }
  return columns;
}

// `to` is exclusive: 0 to 2 of [a:int], [b:int] and [c:int] gives "[a:int];[b:int]", with one more
// ';' at the end if lastSeparator is set.
std::string Joined(const std::vector<TypedColumn>& columns, size_t from, size_t to, bool lastSeparator) {
  std::string text;
  for (size_t i = from; i < to; ++i) {
    text += columns[i].record;
    if (i + 1 < to || lastSeparator) text += ';';
  }
  return text;
}

// The records of `from` that `in` lacks (exact comparison), ';'-ended.
std::string Missing(const std::vector<TypedColumn>& from, const std::vector<TypedColumn>& in) {
  std::string text;
  for (const TypedColumn& column : from) {
    bool found =
        std::any_of(in.begin(), in.end(), [&](const TypedColumn& c) { return c.record == column.record; });
    if (!found) text += column.record + ";";
  }
  return text;
}

// True when each record of `all` also stands in `in`. The arguments are in the opposite order to
// those of Missing.
bool Contains(const std::vector<TypedColumn>& in, const std::vector<TypedColumn>& all) {
  return Missing(all, in).empty();
}

// Only the text is lowered, so the needle must be given in lower case.
bool ContainsNoCase(const std::string& text, const char* needle) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  return lower.find(needle) != std::string::npos;
}

// The reload map and its explanation; names in the explanation stand as
// they must inside the notice's literal.
struct Reload {
  // These values remain when no case of the analysis fits, so "NONE" is a normal result and not a
  // failure. The quote is doubled already because the explanation is put into the literal without
  // further quoting.
  std::string map = "NONE";
  std::string explanation = "don''t know how to proceed";
};

// The map holds the old count, the new count, and for each new column in order its 1-based old
// position. A position above the old count means that no old column fills it: one column put in
// front of two old ones gives "2,3,3,1,2".
std::string Numbers(size_t nOld, size_t nNew, const std::vector<size_t>& positions) {
  std::string map = std::to_string(nOld) + "," + std::to_string(nNew);
  for (size_t p : positions) map += "," + std::to_string(p);
  return map;
}

// Both ends are included, and `from` above `to` gives an empty list.
std::vector<size_t> Range(size_t from, size_t to) {
  std::vector<size_t> positions;
  for (size_t p = from; p <= to; ++p) positions.push_back(p);
  return positions;
}

// Analyses the existing table's columns against the new table's; false
// when a record cannot be placed.
bool Analyse(void* sortMap, const std::string& eText, std::string rText, Reload* reload) {
  // rText is taken by value because it is changed here. The replacement does not contain
  // "sysname", so searching on from the same position comes to an end.
  for (size_t at = rText.find("sysname"); at != std::string::npos; at = rText.find("sysname", at))
    rText.replace(at, 7, "varchar");
  // The ']' or '(' after the type keeps longer type names that merely begin with "text" from
  // matching. The map stays "NONE", since such a table cannot be reloaded through BCP.
  if (ContainsNoCase(eText, ":text]") || ContainsNoCase(eText, ":text(")) {
    reload->explanation = "table had a column of an unhandled datatype for BCP-out (''text'')";
    return true;
  }
  if (ContainsNoCase(eText, ":image]") || ContainsNoCase(eText, ":image(")) {
    reload->explanation = "table had a column of an unhandled datatype for BCP-out (''image'')";
    return true;
  }
  const std::vector<TypedColumn> e = TypedColumns(eText), r = TypedColumns(rText);
  const size_t nOld = e.size(), nNew = r.size();
  auto same = [sortMap](const std::string& a, const std::string& b) {
    return _hmapstricmp(sortMap, a.c_str(), b.c_str()) == 0;
  };
  auto endsWith = [&](const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && same(text.substr(text.size() - tail.size()), tail);
  };
  // Either the lists are equal under the sort map, or one is the exact beginning of the other. Old
  // columns a, b and new a, b, c give "2,3,1,2,3"; old a, b, c and new a, b give "3,2,1,2".
  if ((nOld == nNew && same(eText, rText)) || (nOld < nNew && rText.compare(0, eText.size(), eText) == 0) ||
      (nNew < nOld && eText.compare(0, rText.size(), rText) == 0)) {
    reload->map = Numbers(nOld, nNew, Range(1, nNew));
    if (eText == rText)
      reload->explanation = "table structure is exactly the same";
    else if (nOld == nNew)
      reload->explanation = "table structure is the same, but case/accent of some letters has changed";
    else if (nOld < nNew)
      reload->explanation = "the following columns were added at end of table: " +
                            DoubleQuotes(rText.substr(eText.size()).c_str());
    else
      reload->explanation = "the following columns were removed from end of table: " +
                            DoubleQuotes(eText.substr(rText.size()).c_str());
    return true;
  }
  if (nOld < nNew && endsWith(rText, eText)) {
    // The added columns come first in the new table and take the numbers past nOld; the old
    // columns follow with 1 to nOld.
    std::vector<size_t> positions = Range(nOld + 1, nNew), front = Range(1, nOld);
    positions.insert(positions.end(), front.begin(), front.end());
    reload->map = Numbers(nOld, nNew, positions);
    reload->explanation = "the following columns were added in front of table: " +
                          DoubleQuotes(Joined(r, 0, nNew - nOld, false).c_str());
    return true;
  }
  if (nNew < nOld && endsWith(eText, rText)) {
    // The new columns are the last nNew of the old ones: with three old and two new columns the
    // map is "3,2,2,3".
    reload->map = Numbers(nOld, nNew, Range(nOld - nNew + 1, nOld));
    reload->explanation = "the following columns were removed in front of table: " +
                          DoubleQuotes(Joined(e, 0, nOld - nNew, false).c_str());
    return true;
  }
  // Each list contains the other and the counts agree, so only the order can differ.
  if (nOld == nNew && Contains(e, r) && Contains(r, e)) {
    std::vector<size_t> positions;
    for (const TypedColumn& column : r) {
      size_t at = eText.find(column.record);
      if (at == std::string::npos) return false;
      // Each record opens with '[', so counting them before the match gives the old position. For
      // old [a:int];[b:int] and new [b:int];[a:int], b has one '[' before it and becomes 2, which
      // makes the map "2,2,2,1".
      positions.push_back(1 + std::count(eText.begin(), eText.begin() + static_cast<long>(at), '['));
    }
    reload->map = Numbers(nOld, nNew, positions);
    reload->explanation =
        "some columns have been moved from one place to another, but no column where added or removed";
    return true;
  }
  if (nOld == nNew) {
    // With equal counts the columns are paired by position. Old a, b and new a, c of unchanged
    // types keep the map "2,2,1,2" and are explained as b renamed to c.
    reload->map = Numbers(nOld, nNew, Range(1, nNew));
    int changes = 0;
    for (size_t i = 0; i < nNew; ++i) {
      const bool nameDiffers = !same(e[i].name, r[i].name), typeDiffers = !same(e[i].type, r[i].type);
      if (nameDiffers == typeDiffers) continue;
      // A second counted change replaces both the map and the explanation that the first one left.
      if (++changes == 2) {
        reload->map = "NONE";
        reload->explanation = "more than 1 column have been renamed and/or have changed of datatype";
        break;
      }
      reload->explanation = nameDiffers
                                ? "column ''" + DoubleQuotes(e[i].name.c_str()) +
                                      "'' has been renamed to ''" + DoubleQuotes(r[i].name.c_str()) + "''"
                                : "datatype of column ''" + DoubleQuotes(e[i].name.c_str()) +
                                      "'' has been changed from ''" + DoubleQuotes(e[i].type.c_str()) +
                                      "'' to ''" + DoubleQuotes(r[i].type.c_str()) + "''";
    }
    return true;
  }
  auto equal = [&](const TypedColumn& a, const TypedColumn& b) {
    return same(a.name, b.name) && same(a.type, b.type);
  };
  // Columns were removed from within. One pass over the old list matches the new columns in order:
  // old a, b, c, d and new a, c give "4,2,1,3". If the order changed as well, j stops short of
  // nNew and the defaults remain.
  if (nNew < nOld && Contains(e, r)) {
    std::vector<size_t> positions;
    size_t j = 0;
    for (size_t p = 0; p < nOld && j < nNew; ++p)
      if (equal(e[p], r[j])) {
        positions.push_back(p + 1);
        ++j;
      }
    if (j == nNew) {
      reload->map = Numbers(nOld, nNew, positions);
      reload->explanation =
          "the following columns were removed here and there: " + DoubleQuotes(Missing(e, r).c_str());
    }
    return true;
  }
  // Columns were inserted within. Matches take the next old position and the others count up from
  // nOld + 1: old a, c and new a, b, c give "2,3,1,3,2". An old column left unmatched keeps the
  // defaults.
  if (nOld < nNew && Contains(r, e)) {
    std::vector<size_t> positions;
    size_t p = 0, q = nOld + 1;
    for (size_t j = 0; j < nNew; ++j) {
      if (p < nOld && equal(e[p], r[j])) {
        positions.push_back(++p);
      } else {
        positions.push_back(q++);
      }
    }
    if (p == nOld) {
      reload->map = Numbers(nOld, nNew, positions);
      reload->explanation =
          "the following columns were inserted here and there: " + DoubleQuotes(Missing(r, e).c_str());
    }
  }
  return true;
}

// The explanation with its records shown in braces, within its limit.
std::string Braced(std::string text) {
  // The separators must be replaced before the single brackets, which would otherwise be gone from
  // the pattern: [a:int];[b:int] becomes {a:int}, {b:int}. Each separator grows by one character,
  // so the limit is applied last.
  for (size_t at = text.find("];["); at != std::string::npos; at = text.find("];[", at))
    text.replace(at, 3, "}, {");
  for (char& c : text) {
    if (c == '[') c = '{';
    if (c == ']') c = '}';
  }
  if (text.size() > kExplanationLimit) text.resize(kExplanationLimit);
  return text;
}

// Writes the reload notice when the table exists on the server: 1, or the
// failure value with its message.
int32_t WriteReloadNotice(ScriptParams* params, int* message) {
  const char* existing = nullptr;
  int32_t oldCount = Queries().sstColsWithSystemTypeEx(
      params->Connection, params->SortMap, params->TSqlVersion, params->Database, params->Table, &existing);
  *message = kMsgInternal;
  if (oldCount < 0) return oldCount;
  // The table does not exist on the server, so there is nothing to reload and no notice.
  if (oldCount == 0) return 1;
  if (!existing || !*existing) return -2;
  // Copied before the second query runs, so the analysis does not depend on how long `existing`
  // stays valid.
  const std::string eText = existing;
  char* repository = nullptr;
  int32_t newCount =
      Queries().colsWithSystemTypeEx(params->Connection, params->StatusLevel, params->TableId, &repository);
  if (newCount < 0) return newCount;
  // The CREATE TABLE was just written from repository columns, so finding none here is a
  // contradiction and not an empty case.
  if (newCount == 0 || !repository || !*repository) return -2;
  Reload reload;
  if (!Analyse(params->SortMap, eText, repository, &reload)) return -2;
  // The names are doubled here, but the explanation is not, because its quotes were doubled when
  // it was put together.
  Piece(params->ScriptFile, "    PRINT '  BCP-IN TABLE %s..%s %s (%s)'\r\n",
        DoubleQuotes(DatabasePrefix(params)).c_str(), DoubleQuotes(params->Table).c_str(), reload.map.c_str(),
        Braced(reload.explanation).c_str());
  return 1;
}

// Everything written here is decided when the script runs: it does nothing on a server without the
// VUDI database, or when the current database has no row in Dbe.
void WriteTableImport(const ScriptParams* params, bool primaryKey) {
  const int32_t file = params->ScriptFile;
  const std::string table = DoubleQuotes(params->Table);
  const char* name = table.c_str();
  Line(file, "  /* See if the Tavrel Repository exists */");
  Line(file, "  IF (@@trancount<2) AND EXISTS ( SELECT 1 FROM master..sysdatabases WHERE (name='VUDI') )");
  Line(file, "  BEGIN");
  Line(file, "    DECLARE @IdDbe int");
  Line(file, "    SELECT @IdDbe=IdDbe FROM VUDI..Dbe WHERE (DbeNam=db_name())");
  Line(file, "    IF ( @IdDbe IS NOT NULL )");
  Line(file, "    BEGIN");
  Line(
      file,
      "      /* Import table and UDTs into Tavrel Repository now they have been created, and remove obsolete "
      "information */");
  Line(file, "      DECLARE @TabImpCode int");
  Line(file,
       "      EXECUTE @TabImpCode = sp_a_Tab_Import /*@TabNam=*/ '%s', /*@KeepLock=*/ 1 /* keep the lock */",
       name);
  Line(file, "      IF (@TabImpCode!=0)");
  Line(file, "      BEGIN");
  // Raising @@trancount to 2 marks the run as failed: the later blocks that test for a count below
  // 2 are then skipped.
  Line(file, "        WHILE ( @@trancount < 2 ) BEGIN TRAN");
  Line(file,
       "        PRINT '  ==>ERROR: Cannot import table ''%s'' into Tavrel Repository: whole batch cancelled, "
       "sorry.'",
       name);
  Line(file, "      END");
  Line(file, "      ELSE");
  Line(file, "      BEGIN");
  Line(file, "        DECLARE @IdTab int");
  Line(file,
       "        EXECUTE VUDI..Tab_FindIdByName /*@IdDbe=*/ @IdDbe, /*@IdTab=*/ @IdTab OUTPUT, /*@TabNam=*/ "
       "'%s', "
       "/*@TabSpeDat=*/ NULL, /*@TabDevDat=*/ NULL, /*@ErrFatal=*/ 0",
       name);
  Line(file, "        IF ( @IdTab IS NOT NULL )");
  Line(file, "        BEGIN");
  Line(file, "          /* Declare table as being 'developed' now */");
  Line(file, "          DECLARE @StatusCode int");
  Line(file,
       "          EXECUTE @StatusCode = VUDI..Keys_SetStatus /*@IdKey=*/ @IdTab, /*@OpeTyp=*/ 1 /* 'DEV' */, "
       "/*@Cancelled=*/ 0");
  Line(file, "          IF (@StatusCode!=0)");
  Line(file, "          BEGIN");
  Line(file, "            WHILE ( @@trancount < 2 ) BEGIN TRAN");
  Line(
      file,
      "            PRINT '  ==>ERROR: Cannot set status ''developed'' for table ''%s'' in Tavrel Repository: "
      "whole batch cancelled, sorry.'",
      name);
  Line(file, "          END");
  // This ELSE answers the @StatusCode test above, so nothing may be written between that block's
  // END and this line.
  if (params->PrintConfirmations) {
    Line(file, "          ELSE");
    Line(file, "          BEGIN");
    Line(file, "            PRINT '  Table ''%s'' has now status ''developed'' in Tavrel Repository.'", name);
    if (primaryKey)
      Line(file, "            PRINT '  Primary key updated in Tavrel Repository for table ''%s..%s''.'",
           DoubleQuotes(DatabasePrefix(params)).c_str(), name);
    Line(file, "          END");
  }
  // The four ENDs close, in this order, the @IdTab block, the ELSE of the import test, the @IdDbe
  // block and the outer block.
  Line(file, "        END");
  Line(file, "      END");
  Line(file, "    END");
  Line(file, "  END");
}

// Expects at least one key column, which the caller checks. The doubled names serve the messages,
// while the statement itself takes the names as they are.
void WritePrimaryKey(ScriptParams* params, const std::vector<std::string>& keyColumns) {
  const int32_t file = params->ScriptFile;
  std::string joined;
  for (const std::string& column : keyColumns) joined += (joined.empty() ? "" : ",") + column;
  const std::string prefix = DoubleQuotes(DatabasePrefix(params)), table = DoubleQuotes(params->Table),
                    shown = DoubleQuotes(joined.c_str());
  // A longer key leaves no statement, only a comment and, if wanted, two messages; the create step
  // goes on as usual.
  if (keyColumns.size() <= kPrimaryKeyProcedureColumns) {
    Line(file, "  /* Declare table's PK */");
    // The table is named without its database because sp_primarykey works on the current database.
    Piece(file, "  EXECUTE sp_primarykey %s", params->Table);
    for (const std::string& column : keyColumns) Piece(file, ", %s", column.c_str());
    APPEND(file, "\r\n");
    CreateDB_AddTSQLForErrors(params, 2);
    if (params->PrintConfirmations) {
      APPEND(file, "  ELSE ");
      PrintLine(file, "  Primary key declared on table ''%s..%s'' - defined as column(s): ''%s''.",
                prefix.c_str(), table.c_str(), shown.c_str());
    }
    APPEND(file, "\r\n");
    return;
  }
  APPEND(file, "  /* Cannot declare table's PK because it contains more than 8 columns: ");
  for (const std::string& column : keyColumns) Piece(file, ", %s", column.c_str());
  APPEND(file, " */\r\n\r\n");
  if (params->PrintConfirmations) {
    APPEND(file, "  ");
    PrintLine(file, "  Primary key not declared on table ''%s..%s'' - defined as column(s): ''%s''.",
              prefix.c_str(), table.c_str(), shown.c_str());
    APPEND(file, "  ");
    PrintLine(file, "  because PK involves more than 8 columns.");
  }
}

}  // namespace

// Returns 1 when the batches are written, 0 for a table without columns, where only a "go" with a
// remark goes out, and a negative value on failure. Text appended before a failure stays in the
// script.
int32_t SybTbls_MakeTSQL_CreateTableAndPK(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_CreateTableAndPK()");
  if (!params || !params->Table || !*params->Table) SCHEMAGEN_FAIL(kMsgBadArgument, -1);
  const int32_t file = params->ScriptFile;
  const char* prefix = DatabasePrefix(params);
  const char* table = params->Table;

  char* text = nullptr;
  int32_t count = Queries().columnsInfo(params->Connection, params->StatusLevel, params->TableId, &text);
  if (count < 0) SCHEMAGEN_FAIL(kMsgInternal, count);
  if (count == 0) {
    Piece(file, "go /* No columns for 'CREATE TABLE %s..%s' */\r\n\r\n", prefix, table);
    FAULTLOG_RETURN(0);
  }
  if (!text || !*text) SCHEMAGEN_FAIL(kMsgInternal, -2);
  std::vector<Column> columns;
  if (!ReadColumns(text, &columns)) SCHEMAGEN_FAIL(kMsgFieldCount, -2);

  std::vector<std::string> keyColumns;
  bool keyNullable = false;
  char* keys = nullptr;
  // Having no key columns is allowed and merely leaves out the declaration; only a negative count
  // is a failure.
  int32_t keyCount = Queries().pkColumns(params->Connection, params->StatusLevel, params->TableId, &keys);
  if (keyCount < 0) SCHEMAGEN_FAIL(kMsgInternal, keyCount);
  if (keyCount > 0) {
    if (!keys || !*keys) SCHEMAGEN_FAIL(kMsgInternal, -2);
    for (const std::string& record : Records(keys)) {
      if (record.empty()) SCHEMAGEN_FAIL(kMsgFieldCount, -2);
      keyColumns.push_back(record);
    }
    char* keyRecords = nullptr;
    int32_t ucCount =
        Queries().pkOrUcColumns(params->Connection, params->StatusLevel, params->TableId, &keyRecords);
    if (ucCount < 0) SCHEMAGEN_FAIL(kMsgInternal, ucCount);
    // Key columns were found just before, so an empty answer from this second query contradicts
    // the first and fails.
    if (ucCount == 0 || !keyRecords || !*keyRecords) SCHEMAGEN_FAIL(kMsgInternal, -2);
    // One record that begins with "N=" is enough to mark the whole key as nullable.
    for (const std::string& record : Records(keyRecords)) keyNullable |= record.compare(0, 2, "N=") == 0;
  }

  Line(file, "IF (@@trancount<2)");
  Line(file, "BEGIN");
  Piece(file, "  CREATE TABLE %s..%s\r\n    (\r\n", prefix, table);
  WriteColumnLines(file, columns);
  APPEND(file, "    ) ON 'default'\r\n");
  Line(file, "%s", "");
  CreateDB_AddTSQLForErrors(params, 2);
  if (!params->DatabaseAbsent && (params->PrintConfirmations || params->KeepData)) {
    Line(file, "  ELSE");
    Line(file, "  BEGIN");
    // The notice stands in the ELSE of the error test, so it is printed only when the CREATE TABLE
    // succeeded. Its content is worked out now, while the script is being generated.
    if (params->KeepData) {
      int message = kMsgInternal;
      int32_t reload = WriteReloadNotice(params, &message);
      if (reload < 0) SCHEMAGEN_FAIL(message, reload);
    }
    if (params->PrintConfirmations)
      Line(file, "    PRINT '  Table ''%s..%s'' has been created.'", DoubleQuotes(prefix).c_str(),
           DoubleQuotes(table).c_str());
    Line(file, "  END");
  }
  Line(file, "END");
  Line(file, "go\r\n\r\n");

  // With neither key columns nor an import to write, the table's script ends after the first
  // batch.
  if (keyColumns.empty() && !params->UpdateRepository) FAULTLOG_RETURN(1);
  Line(file, "IF (@@trancount<2)");
  Line(file, "BEGIN");
  // A key with a nullable column is not declared as primary key, in line with the
  // unique-constraint comment on its column lines.
  const bool primaryKey = !keyColumns.empty() && !keyNullable;
  if (primaryKey) WritePrimaryKey(params, keyColumns);
  // The import follows the declaration, so it runs with the primary key already in place.
  if (params->UpdateRepository) WriteTableImport(params, primaryKey);
  Line(file, "END");
  Line(file, "go\r\n\r\n");
  FAULTLOG_RETURN(1);
}

}  // namespace schemagen
