// The table generators of the script: the lists that one script keeps
// across its table steps, the PRINT writer and the single-declaration
// writers.
#include "syb_tbls.h"

#include <bigtext/bigtext.h>
#include <bigtext/grwstr.h>
#include <bigtext/mapped_strings.h>

#include <cstring>
#include <string>

#include "pr_schemagen.h"
#include "query_frame.h"
#include "schemagen_module.h"
#include "sql_text.h"

// Keeps three process-wide text lists, of tables, datatypes and constraints, that outlast the
// single table steps, and writes the key declarations those steps ask for. List entries carry a
// '+' or '-' sign that the add-or-drop functions set or turn, while other steps search the raw
// text. Entries stay until operation 'R' empties a list, so a new script must begin with it. A
// declaration goes out as a guarded block: the @@trancount test with optional existence tests, the
// statement, the error handling, and an ELSE with a confirmation. Declarations that cannot be made
// are written as comments instead.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {

namespace {

constexpr uint32_t kListStep = 2048;
// The marks close a name on both sides, so a search for a short name cannot hit inside a longer
// one: T=«Ord» is not found in T=«Orders».
constexpr char kOpenName = '\xAB';   // « of the Windows ANSI code page
constexpr char kCloseName = '\xBB';  // »

// The lists are never destroyed: the last detach, which runs after the
// static objects' destructors, discards their storage.
CGrwStr& TableList() {
  // Made on first use, so the list does not depend on the order in which static objects of other
  // source files are built.
  static CGrwStr& list = *new CGrwStr(kListStep);
  return list;
}

CGrwStr& UdtList() {
  static CGrwStr& list = *new CGrwStr(kListStep);
  return list;
}

CGrwStr& ConstraintList() {
  static CGrwStr& list = *new CGrwStr(kListStep);
  return list;
}

// A list that converts to a null pointer reads as "", so the searches need no null test.
const char* TextOf(const CGrwStr& list) {
  const char* text = list;
  return text ? text : "";
}

// Refuses null but accepts an empty name; where a name is required, the callers add Given.
bool NameFits(const char* name) { return name && strlen(name) <= kListNameLimit; }

// Adds `entry` (its second character the sign) to `list`, or turns the
// sign of the entry that stands with the other sign.
int32_t AddOrTurn(CGrwStr& list, std::string entry, hmap_handle sortMap) {
  // The entry already stands with the wanted sign: the list stays as it is, and 0 tells this apart
  // from a change. The sort map decides what matches, so another spelling of the same name may
  // count and the first spelling is kept.
  if (_hmapstrstr(sortMap, TextOf(list), entry.c_str())) return 0;
  char sign = entry[1];
  entry[1] = sign == '+' ? '-' : '+';
  // The same text is now sought with the opposite sign. The hit points into the list's own buffer,
  // so writing one character turns (-|T=«A») into (+|T=«A») without moving anything or adding a
  // second entry.
  if (char* found = _hmapstrstr(sortMap, TextOf(list), entry.c_str())) {
    found[1] = sign;
    return 1;
  }
  // The sign was swapped for the search and must be restored before the entry is appended.
  entry[1] = sign;
  if (!list.strcat(entry.c_str())) return -2;
  return 1;
}

// Operation 'R' empties; '+' and '-' build the entry with `makeEntry`.
template <typename MakeEntry>
int32_t ListOperation(CGrwStr& list, char operation, bool argumentsOk, hmap_handle sortMap,
                      MakeEntry makeEntry) {
  // Emptying comes before the argument check, so 'R' may be given with null names.
  if (operation == 'R') {
    if (!list.emptynonnull()) return -2;
    return 1;
  }
  if ((operation != '+' && operation != '-') || !argumentsOk) return -1;
  // The entry is built only here, after the check, because formatting it would read names that may
  // be null.
  return AddOrTurn(list, makeEntry(), sortMap);
}

// The name entry of the table and datatype lists.
std::string NameEntry(char sign, char letter, const char* name) {
  // The sign must stay the second character, which AddOrTurn relies on. '+', 'T' and Orders give
  // (+|T=«Orders»).
  return Formatted("(%c|%c=%c%s%c)", sign, letter, kOpenName, name, kCloseName);
}

// An empty part becomes '@', so no field of a constraint entry is empty: without an owner the text
// reads FK='db.@.tab'.
const char* PartOrAt(const char* part) { return *part ? part : "@"; }

// Only adds the message; the value passes through unchanged. Here -2 means that the list could not
// take the entry or could not be emptied.
int32_t RecordListResult(int32_t result) {
  if (result == -1) SCHEMAGEN_RECORD(kMsgBadArgument);
  if (result == -2) SCHEMAGEN_RECORD(kMsgOverflow);
  return result;
}

bool Given(const char* text) { return text && *text; }

void Append(int32_t file, const std::string& text) { APPEND(file, text.c_str()); }

void AppendLine(int32_t file, const std::string& text) { APPEND_CRLF(file, text.c_str()); }

// Writes a confirmation through the PRINT writer.
void AppendPrint(int32_t file, std::string message) { SybTbls_ApndPrintMsg(file, message.data()); }

// The database qualifier of the existence tests of the sp_ writers.
std::string TestQualifier(const ScriptParams* params) {
  // An empty qualifier makes the test read "..sysobjects", which the server resolves in the
  // current database.
  return params->UseDatabase == 1 && params->Database ? params->Database : "";
}

// The text begins with AND, so it can only follow a condition already written. The uid test limits
// the match to objects that belong to the user running the script.
std::string ExistsTest(const std::string& qualifier, const char* name, const char* typeTest) {
  return Formatted(
      " AND EXISTS ( SELECT 1 FROM %s..sysobjects WHERE (name='%s') AND %s AND (uid=user_id()) )",
      qualifier.c_str(), DoubleQuotes(name).c_str(), typeTest);
}

// Any letter but 'A' reads as a view, so the caller has to admit only 'A' and 'V' beforehand.
const char* KindWord(char kind) { return kind == 'A' ? "table" : "view"; }
const char* KindTypeTest(char kind) { return kind == 'A' ? "(type='U')" : "(type='V')"; }

// A common key's object is a "table" when the script handles it, else a
// "table/view".
bool InScript(const char* object, hmap_handle sortMap) {
  // A failed lookup (-1) counts as not in the script, which leads to the wider "table/view"
  // wording and test.
  return SybTbls_IsTableInTablesSet(object, sortMap) == 1;
}
const char* CommonKeyWord(bool inScript) { return inScript ? "table" : "table/view"; }
// What the script does not handle may be either kind, so both types are accepted for it.
const char* CommonKeyTypeTest(bool inScript) { return inScript ? "(type = 'U')" : "(type in ('U','V'))"; }

}  // namespace

// Returns 1 after a change or an emptying, 0 when the entry already stood with that sign, -1 for
// bad arguments and -2 when the list failed. The datatype and constraint functions answer in the
// same way.
int32_t SybTbls_AddOrDropTableInList(char operation, const char* table, hmap_handle sortMap) {
  FAULTLOG_MARK_FUNCTION("SybTbls_AddOrDropTableInList()");
  bool ok = Given(table) && NameFits(table);
  FAULTLOG_RETURN(RecordListResult(
      ListOperation(TableList(), operation, ok, sortMap, [&] { return NameEntry(operation, 'T', table); })));
}

int32_t SybTbls_AddOrDropUdtInList(char operation, const char* datatype, hmap_handle sortMap) {
  FAULTLOG_MARK_FUNCTION("SybTbls_AddOrDropUdtInList()");
  bool ok = Given(datatype) && NameFits(datatype);
  FAULTLOG_RETURN(RecordListResult(
      ListOperation(UdtList(), operation, ok, sortMap, [&] { return NameEntry(operation, 'U', datatype); })));
}

// Matching covers the whole entry, so one constraint name between other tables or databases is a
// separate entry. '+' for FK1 from a to b in db, without owners, gives
// (+|C='FK1',FK='db.@.a',PK='db.@.b').
int32_t SybTbls_AddOrDropConstraintInList(char operation, const char* constraint, const char* fkDatabase,
                                          const char* fkOwner, const char* fkTable, const char* pkDatabase,
                                          const char* pkOwner, const char* pkTable, hmap_handle sortMap) {
  FAULTLOG_MARK_FUNCTION("SybTbls_AddOrDropConstraintInList()");
  const char* parts[] = {fkDatabase, fkOwner, fkTable, pkDatabase, pkOwner, pkTable};
  bool ok = Given(constraint) && NameFits(constraint);
  // The six parts may be empty but not null; only the constraint name must be given.
  for (const char* part : parts) ok = ok && NameFits(part);
  auto entry = [&] {
    return Formatted("(%c|C='%s',FK='%s.%s.%s',PK='%s.%s.%s')", operation, constraint, PartOrAt(fkDatabase),
                     PartOrAt(fkOwner), PartOrAt(fkTable), PartOrAt(pkDatabase), PartOrAt(pkOwner),
                     PartOrAt(pkTable));
  };
  FAULTLOG_RETURN(RecordListResult(ListOperation(ConstraintList(), operation, ok, sortMap, entry)));
}

// The pointer leads into the list's own text, so it has to be fetched again after an entry is
// added. The same goes for the other two.
const char* TableListText() { return TextOf(TableList()); }
const char* UdtListText() { return TextOf(UdtList()); }
const char* ConstraintListText() { return TextOf(ConstraintList()); }

void DiscardScriptLists() {
  TableList().discard();
  UdtList().discard();
  ConstraintList().discard();
}

// Returns 1 when the table is listed, 0 when it is not, and -1 for a null, empty, qualified or
// overlong name. Callers that test for truth must rule out -1 first.
int32_t SybTbls_IsTableInTablesSet(const char* table, hmap_handle sortMap) {
  FAULTLOG_MARK_FUNCTION("SybTbls_IsTableInTablesSet()");
  if (!Given(table)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  if (strchr(table, '.')) {
    SCHEMAGEN_RECORD(kMsgQualifiedName);
    FAULTLOG_RETURN(-1);
  }
  if (!NameFits(table)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  const char* list = TableListText();
  if (!*list) FAULTLOG_RETURN(0);
  // The key leaves out the sign, so a table listed with '-' is found just like one listed with
  // '+'.
  std::string key = Formatted("T=%c%s%c", kOpenName, table, kCloseName);
  FAULTLOG_RETURN(_hmapstrstr(sortMap, list, key.c_str()) ? 1 : 0);
}

// Changes `message` in place, so the caller must pass writable text. The text goes between the
// quotes as it is, so single quotes in it must already be doubled.
void SybTbls_ApndPrintMsg(int32_t file, char* message) {
  FAULTLOG_MARK_FUNCTION("SybTbls_ApndPrintMsg()");
  if (!message) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN();
  }
  size_t length = strlen(message);
  if (length > kPrintMessageLimit) {
    // Shorten the quoted column list first: keep its head and "...".
    char* word = strstr(message, "column(s)");
    if (!word) word = strstr(message, "columns");
    // Inside a PRINT literal a quoted list is bounded by doubled quotes, so the first two pairs
    // after the word enclose the text that may be shortened.
    char* open = word ? strstr(word, "''") : nullptr;
    char* close = open ? strstr(open + 2, "''") : nullptr;
    if (close) {
      // `head` runs through the opening quotes and `tail` from the closing quotes to the end. With
      // a head of 40 and a tail of 20 characters, the limit less 63 characters of the list are
      // kept, and the result is exactly as long as the limit.
      size_t head = static_cast<size_t>(open + 2 - message);
      size_t tail = strlen(close);
      size_t shortest = head + 3 + tail;
      if (shortest <= kPrintMessageLimit) {
        size_t kept = kPrintMessageLimit - shortest;
        // The message is over the limit, so the list is longer than kept + 3 and the tail moves
        // toward the front, within the same buffer. The ranges may overlap, hence memmove, and
        // tail + 1 brings the terminator along.
        memmove(open + 2 + kept + 3, close, tail + 1);
        memcpy(open + 2 + kept, "...", 3);
        length = kPrintMessageLimit;
      }
    }
    // Reached with an overlong message when no quoted list was found or when head and tail alone
    // exceed the limit; the end of the message is then given up.
    if (length > kPrintMessageLimit) {
      memcpy(message + kPrintMessageLimit - 3, "...", 3);
      message[kPrintMessageLimit] = 0;
    }
  }
  // No indentation is written, so the caller puts the blanks or the ELSE in front before calling.
  APPEND(file, "PRINT '");
  APPEND(file, message);
  APPEND_CRLF(file, "'");
  FAULTLOG_RETURN();
}

// Returns 1 once the block is written, or -1 for bad arguments with nothing written. The two
// databases and pkColumns may be empty but not null. The constraint name is required even with
// generatedName set, because the confirmation shows it.
int32_t SybTbls_MakeTSQL_Add_1_FK_Constr(ScriptParams* params, int32_t indent, const char* fkDatabase,
                                         const char* fkTable, int32_t generatedName, const char* constraint,
                                         const char* fkColumns, const char* pkDatabase, const char* pkTable,
                                         const char* pkColumns, int32_t testFkTable, int32_t testPkTable,
                                         int32_t putBack) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_Add_1_FK_Constr()");
  if (!params || indent < 0 || !fkDatabase || !Given(fkTable) || !Given(constraint) || !Given(fkColumns) ||
      !pkDatabase || !Given(pkTable) || !pkColumns) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  const int32_t file = params->ScriptFile;
  // The referenced database is named when it differs from the script's own or when UseDatabase is
  // 1. With Database A and UseDatabase 0, a table in A is written as "..tab" and one in B as
  // "B..tab".
  const char* pkQualifier =
      (_hmapstrcmp(params->SortMap, pkDatabase, params->Database ? params->Database : "") != 0 ||
       params->UseDatabase == 1)
          ? pkDatabase
          : "";
  const bool pkListed = *pkColumns != 0;
  const char* pkOpen = pkListed ? "(" : "";
  const char* pkList = pkListed ? pkColumns : "";
  // Without a column list the server takes the referenced table's primary key, and this comment
  // says so in the script. The same text also ends the confirmation.
  const char* pkClose = pkListed ? ")" : " /* references table PK column(s) */";
  const std::string fkQualifier = fkDatabase;

  // %*s with an empty string writes `indent` blanks. The line is left open because the existence
  // tests continue the same IF condition.
  Append(file, Formatted("%*sIF (@@trancount<2)", indent, ""));
  if (testFkTable) Append(file, ExistsTest(fkQualifier, fkTable, "(type='U')"));
  if (testPkTable) Append(file, ExistsTest(pkQualifier, pkTable, "(type='U')"));
  Append(file, Formatted("\r\n%*sBEGIN\r\n", indent, ""));
  // With generatedName the clause is just "ADD FOREIGN KEY (a)" and the server makes up a name;
  // otherwise it reads "ADD CONSTRAINT FK1 FOREIGN KEY (a)".
  Append(file, Formatted("%*sALTER TABLE %s..%s ADD%s%s FOREIGN KEY (%s) REFERENCES %s..%s%s%s%s\r\n",
                         indent + 2, "", fkDatabase, fkTable, generatedName ? "" : " CONSTRAINT ",
                         generatedName ? "" : constraint, fkColumns, pkQualifier, pkTable, pkOpen, pkList,
                         pkClose));
  // The ELSE below belongs to the error test that this call writes, so nothing may be appended
  // between the two.
  CreateDB_AddTSQLForErrors(params, indent + 2);
  if (params->PrintConfirmations) {
    Append(file, Formatted("%*sELSE ", indent + 2, ""));
    AppendPrint(file,
                Formatted("  FK constraint ''%s'' %s on table ''%s..%s'' - defined as column(s) ''%s'' "
                          "referencing ''%s..%s%s%s%s''.",
                          DoubleQuotes(constraint).c_str(), putBack ? "put back" : "added",
                          DoubleQuotes(fkDatabase).c_str(), DoubleQuotes(fkTable).c_str(),
                          DoubleQuotes(fkColumns).c_str(), DoubleQuotes(pkQualifier).c_str(),
                          DoubleQuotes(pkTable).c_str(), pkOpen, DoubleQuotes(pkList).c_str(), pkClose));
  }
  Append(file, Formatted("%*sEND\r\n", indent, ""));
  FAULTLOG_RETURN(1);
}

// Both kinds must be 'A' or 'V'; pkColumns may be null or empty. The return value 1 also covers a
// key with too many columns, for which only a comment and messages are written.
int32_t SybTbls_MakeTSQL_Dcl_1_ForeignKey(ScriptParams* params, int32_t indent, char fkKind, char pkKind,
                                          const char* fkObject, const char* pkObject, const char* fkColumns,
                                          const char* pkColumns, int32_t testFkObject, int32_t testPkObject,
                                          int32_t mayFail) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_Dcl_1_ForeignKey()");
  auto kindOk = [](char kind) { return kind == 'A' || kind == 'V'; };
  if (!params || indent < 0 || !kindOk(fkKind) || !kindOk(pkKind) || !Given(fkObject) || !Given(fkColumns) ||
      !Given(pkObject)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  const int32_t file = params->ScriptFile;
  const bool pkListed = Given(pkColumns);
  const std::string confirmation =
      Formatted(" between FK %s ''%s'' and PK %s ''%s'' - defined as column(s) ''%s''", KindWord(fkKind),
                DoubleQuotes(fkObject).c_str(), KindWord(pkKind), DoubleQuotes(pkObject).c_str(),
                DoubleQuotes(fkColumns).c_str());
  const char* perhaps = mayFail ? " perhaps" : "";

  // Eight commas mean nine columns, the first count that sp_foreignkey cannot take.
  if (_hstrccnt(fkColumns, ',') >= 8) {
    Append(
        file,
        Formatted("%*s/* Cannot declare ''sp_foreignkey %s,%s,%s'' because it involves more than 8 columns",
                  indent, "", fkObject, pkObject, fkColumns));
    if (pkListed) {
      APPEND(file, ": ");
      APPEND(file, pkColumns);
    }
    APPEND_CRLF(file, " */");
    if (params->PrintConfirmations) {
      APPEND(file, "  ");
      AppendPrint(file, Formatted("  FK declaration%s not added%s", perhaps, confirmation.c_str()));
      APPEND(file, "  ");
      AppendPrint(file, "  because referenced PK involves more than 8 columns.");
    }
    FAULTLOG_RETURN(1);
  }

  const std::string qualifier = TestQualifier(params);
  Append(file, Formatted("%*sIF (@@trancount<2)", indent, ""));
  if (testFkObject) Append(file, ExistsTest(qualifier, fkObject, KindTypeTest(fkKind)));
  if (testPkObject) Append(file, ExistsTest(qualifier, pkObject, KindTypeTest(pkKind)));
  Append(file, Formatted("\r\n%*sBEGIN\r\n", indent, ""));
  // mayFail changes only the wording, here and in the confirmation; the declaration is issued all
  // the same.
  if (mayFail)
    AppendLine(file,
               Formatted("%*s/* The following FK declaration may fail because one of involved objects hasn't "
                         "been generated in this script. */",
                         indent + 2, ""));
  // The commas inside fkColumns separate the procedure's arguments, so "a,b" arrives as two column
  // parameters.
  Append(file, Formatted("%*sEXECUTE sp_foreignkey %s,%s,%s", indent + 2, "", fkObject, pkObject, fkColumns));
  // sp_foreignkey takes only the foreign key's columns, so the primary key's columns can appear in
  // a comment but not as arguments.
  if (pkListed) {
    APPEND(file, " /* Underlying PK column(s): ");
    APPEND(file, pkColumns);
    APPEND(file, " */\r\n");
  } else {
    APPEND(file, "\r\n");
  }
  CreateDB_AddTSQLForErrors(params, indent + 2);
  if (params->PrintConfirmations) {
    Append(file, Formatted("%*sELSE ", indent + 2, ""));
    AppendPrint(file, Formatted("  FK declaration%s added%s.", perhaps, confirmation.c_str()));
  }
  Append(file, Formatted("%*sEND\r\n", indent, ""));
  FAULTLOG_RETURN(1);
}

// `columns` goes to sp_commonkey unchanged, so it must already hold the pairs in the procedure's
// order: a column of objectA, then its partner in objectB.
int32_t SybTbls_MakeTSQL_Dcl_1_CommonKey(ScriptParams* params, int32_t indent, const char* objectA,
                                         const char* objectB, const char* columns, int32_t testA,
                                         int32_t testB, int32_t mayFail) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_Dcl_1_CommonKey()");
  if (!params || indent < 0 || !Given(objectA) || !Given(objectB) || !Given(columns)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  const int32_t file = params->ScriptFile;
  // Membership in the script settles both the existence test and the word in the confirmation, so
  // it is looked up once for each object.
  const bool aInScript = InScript(objectA, params->SortMap);
  const bool bInScript = InScript(objectB, params->SortMap);
  const std::string qualifier = TestQualifier(params);

  Append(file, Formatted("%*sIF (@@trancount<2)", indent, ""));
  if (testA) Append(file, ExistsTest(qualifier, objectA, CommonKeyTypeTest(aInScript)));
  if (testB) Append(file, ExistsTest(qualifier, objectB, CommonKeyTypeTest(bInScript)));
  Append(file, Formatted("\r\n%*sBEGIN\r\n", indent, ""));
  if (mayFail)
    AppendLine(
        file, Formatted("%*s/* The following CK declaration may fail because one of tables/views hasn't been "
                        "generated in this script. */",
                        indent + 2, ""));
  AppendLine(file, Formatted("%*sEXECUTE sp_commonkey %s,%s,%s", indent + 2, "", objectA, objectB, columns));
  CreateDB_AddTSQLForErrors(params, indent + 2);
  if (params->PrintConfirmations) {
    Append(file, Formatted("%*sELSE ", indent + 2, ""));
    AppendPrint(
        file,
        Formatted("  CK declaration%s added between %s ''%s'' and %s ''%s'' - defined as column(s) "
                  "''%s''.",
                  mayFail ? " perhaps" : "", CommonKeyWord(aInScript), DoubleQuotes(objectA).c_str(),
                  CommonKeyWord(bInScript), DoubleQuotes(objectB).c_str(), DoubleQuotes(columns).c_str()));
  }
  Append(file, Formatted("%*sEND\r\n", indent, ""));
  FAULTLOG_RETURN(1);
}

// Leaves the declaration in the script as a comment, so nothing is executed for it. It opens no
// @@trancount block of its own, and pkColumns may be null or empty.
int32_t SybTbls_MakeTSQL_Dcl60_No_ForeignKey(ScriptParams* params, int32_t indent, const char* fkTable,
                                             const char* pkTable, const char* columns,
                                             const char* pkColumns) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_Dcl60_No_ForeignKey()");
  if (!params || indent < 0 || !Given(fkTable) || !Given(columns) || !Given(pkTable)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  const int32_t file = params->ScriptFile;
  AppendLine(file,
             Formatted("%*s/* The following FK declaration is omitted because one of columns have a wrong "
                       "datatype (according to MS-SQL Server restriction). */",
                       indent, ""));
  // The comment stays open until the closing mark further down, so that the primary key's columns
  // can still be added inside it.
  Append(file, Formatted("%*s/* EXECUTE sp_foreignkey %s,%s,%s", indent, "", fkTable, pkTable, columns));
  if (Given(pkColumns)) {
    APPEND(file, " - Underlying PK column(s): ");
    APPEND(file, pkColumns);
  }
  APPEND(file, " */\r\n");
  if (params->PrintConfirmations) {
    Append(file, Formatted("%*s", indent, ""));
    AppendPrint(file,
                Formatted("  FK declaration omitted (due to MS-SQL Server restriction on column datatypes) "
                          "between FK table ''%s'' and PK table ''%s'' - defined as column(s) ''%s''.",
                          DoubleQuotes(fkTable).c_str(), DoubleQuotes(pkTable).c_str(),
                          DoubleQuotes(columns).c_str()));
  }
  APPEND(file, "\r\n");
  FAULTLOG_RETURN(1);
}

// Counterpart of the foreign-key version for common keys: the declaration stands as a comment and
// only the PRINT runs.
int32_t SybTbls_MakeTSQL_Dcl60_No_CommonKey(ScriptParams* params, int32_t indent, const char* objectA,
                                            const char* objectB, const char* columns) {
  FAULTLOG_MARK_FUNCTION("SybTbls_MakeTSQL_Dcl60_No_CommonKey()");
  if (!params || indent < 0 || !Given(objectA) || !Given(objectB) || !Given(columns)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  const int32_t file = params->ScriptFile;
  AppendLine(file,
             Formatted("%*s/* The following CK declaration is omitted because one of columns have a wrong "
                       "datatype (according to MS-SQL Server restriction). */",
                       indent, ""));
  Append(file, Formatted("%*s/* EXECUTE sp_commonkey %s,%s,%s */", indent, "", objectA, objectB, columns));
  if (params->PrintConfirmations) {
    // The lookups serve only the wording of the message, so they are made only when confirmations
    // are wanted.
    const bool aInScript = InScript(objectA, params->SortMap);
    const bool bInScript = InScript(objectB, params->SortMap);
    Append(file, Formatted("%*s", indent, ""));
    AppendPrint(file,
                Formatted("  CK declaration omitted (due to MS-SQL Server restriction on column datatypes) "
                          "between %s ''%s'' and %s ''%s'' - defined as column(s) ''%s''.",
                          CommonKeyWord(aInScript), DoubleQuotes(objectA).c_str(), CommonKeyWord(bInScript),
                          DoubleQuotes(objectB).c_str(), DoubleQuotes(columns).c_str()));
  }
  // Without confirmations this ends the line of the comment above. With them the PRINT follows the
  // comment on one line and ends it, and this adds a blank line.
  APPEND(file, "\r\n");
  FAULTLOG_RETURN(1);
}

}  // namespace schemagen
