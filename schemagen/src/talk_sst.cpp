// Queries of the target server's catalogue: each expands a template of the
// string table, runs it in the target database (switching into it and back
// when the connection stands elsewhere) and turns every row into a record
// of one flat text.
#include "talk_sst.h"

#include <bigtext/bigtext.h>
#include <bigtext/mapped_strings.h>
#include <schemagen/schemagen.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>

#include "dialects.h"
#include "query_frame.h"
#include "schemagen_module.h"
#include "sql_text.h"

// Runs catalogue queries on a database server and packs the rows into flat texts of records that
// end in semicolons. Each list query checks its arguments, then RunCatalogueQuery switches into
// the target database, picks and runs a template, reads the rows into the query's own buffer and
// switches back. The list queries return the count, -1 for refused arguments or -2 for a failed
// run; a call with null arguments releases the buffer instead and returns 1.
// TaksSST_GetObjectOwner stands apart: it reads one name with a direct statement and no switch.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {

namespace {

// The dbscanf formats spell this size and the next one out as %s31 and %s100, so a change here
// must also be made in each format that fills such a buffer.
constexpr size_t kNameSize = 31;       // names of at most 30 characters
constexpr size_t kDatatypeSize = 100;  // datatype texts of at most 99
constexpr size_t kVersionSize = 256;
// The formats, argument lists and trace texts write out eight columns one by one, so changing this
// number alone is not enough.
constexpr size_t kKeyColumns = 8;
constexpr const char* kModuleName = "talk_sst";

// Templates.
constexpr int32_t kColumns42 = 5200, kColumns4x = 5400, kColumnsSystem10 = 5600, kColumnsMicrosoft = 5800;
// These numbers reach ExpandAndRun as the first id of a template. None may be 0, because a choose
// function returns 0 to say that it refused.
constexpr int32_t kFkToDropSybase = 1600, kFkToDropMicrosoft = 1800;
constexpr int32_t kRulesAndDefaults = 3000;
constexpr int32_t kConstraintSybase = 3200, kConstraintMicrosoft = 3400;
constexpr int32_t kExternForeignKeys = 4000, kCommonKeysA2X = 4200, kCommonKeysX2B = 4400;
constexpr int32_t kForeignKeysFK2PK = 4600, kForeignKeysPK2FK = 4800;

bool Given(const char* text) { return text && *text; }

// The null test comes first so that dbisdead is not called without a connection.
bool Dead(void* connection) { return !connection || dbisdead(static_cast<DBPROCESS*>(connection)); }

// A query's result text. Never destroyed: the release calls of the last
// detach run after the static objects' destructors.
QueryResult& ResultBuffer() { return *new QueryResult; }

// A list of quoted sysobjects type codes: 'U' or 'U','V' (blanks allowed
// around the commas).
bool IsTypeList(const char* list) {
  // Walks the list once: 'U','V' passes as quote, code, quote, comma and again quote, code, quote.
  const char* c = list;
  for (;;) {
    while (*c == ' ') ++c;
    if (*c++ != '\'') return false;
    // Blanks inside the quotes count as characters of the code, so a code padded to two places
    // such as 'U ' is accepted.
    int letters = 0;
    while (isalpha(static_cast<unsigned char>(*c)) || *c == ' ') ++c, ++letters;
    if (letters < 1 || letters > 2 || *c++ != '\'') return false;
    while (*c == ' ') ++c;
    // The list may end only here, after a closed quote. A trailing comma leads back to the loop
    // start, where the missing quote makes it fail.
    if (!*c) return true;
    if (*c++ != ',') return false;
  }
}

// One argument of a list query's checks.
struct Argument {
  // The kind decides the test: Dead for a connection, Given for a text.
  enum Kind { kConnection, kText } kind;
  const void* value;
};
Argument ConnectionArgument(void* connection) { return {Argument::kConnection, connection}; }
Argument TextArgument(const char* text) { return {Argument::kText, text}; }

// The checks of a list query: the output pointer, then `arguments` in the
// member's order (a dead connection records message 11, a NULL or empty
// text message 1). The output text is NULL from here on. False after
// recording the first failure.
bool ArgumentsAccepted(const char** out, std::initializer_list<Argument> arguments) {
  // Without an output pointer there is nowhere to put a result, so this is tested before the
  // arguments.
  if (!out) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    return false;
  }
  *out = nullptr;
  // The order of the list decides which message is recorded when several arguments are bad, and
  // only the first failure is recorded.
  for (const Argument& argument : arguments) {
    if (argument.kind == Argument::kConnection && Dead(const_cast<void*>(argument.value))) {
      SCHEMAGEN_RECORD(kMsgBadConnection);
      return false;
    }
    if (argument.kind == Argument::kText && !Given(static_cast<const char*>(argument.value))) {
      SCHEMAGEN_RECORD(kMsgBadArgument);
      return false;
    }
  }
  return true;
}

// One call of a catalogue query: the switch into the target database and
// back, the expansion and run of its template, the echoes.
class CatalogueCall {
 public:
  // Keeps the pointers without copying what they point to, so the database name must stay valid
  // until Finish. No destructor switches back: whoever calls SwitchIn must also call Finish.
  CatalogueCall(void* connection, hmap_handle sortMap, const char* database)
      : connection_(connection), sortMap_(sortMap), database_(database) {}

  DBPROCESS* Connection() const { return static_cast<DBPROCESS*>(connection_); }

  // Keeps the current database and goes into the target one when it
  // differs under the sort map; false (message 19) when that fails.
  bool SwitchIn() {
    const char* current = dbnamedb(Connection());
    // Copied, because the name is needed again after the switch. A null name is kept as an empty
    // text, and Finish then makes no switch back.
    saved_.assign(current ? current : "", 0, kNameSize - 1);
    // With equal names switchedIn_ stays false, so Finish leaves the current database alone.
    if (_hmapstrcmp(sortMap_, saved_.c_str(), database_) == 0) return true;
    if (!dbchgcurrent(connection_, database_, 1)) {
      SCHEMAGEN_RECORD(kMsgCannotUseDatabase);
      return false;
    }
    // Set only after the change succeeded, so that Finish does not undo a switch that never took
    // place.
    switchedIn_ = true;
    return true;
  }

  // The qualified name is needed: without it the lookup would find this member instead of the free
  // function.
  void EchoQuery() const { schemagen::EchoQuery(connection_); }

  // Expands and runs the template; false (message 13) on failure.
  bool Run(int32_t firstId, const sCMDparam* pairs) {
    // The pairs must end with a null pair, as the arrays built by the callers do.
    if (ExpandAndRun(connection_, firstId, pairs, RunKind::kWithIdleCallback)) return true;
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    return false;
  }

  // The row trace line of trace point `point`, with kind 2.
  template <typename... Fields>
  void Trace(const char* format, int point, Fields... fields) const {
    // The module name and the point feed the "%s @%4d" at the start of each format; the fields
    // must match the rest of the format in number and order.
    TraceRow(2, format, kModuleName, point, fields...);
  }

  // Switches back, discards pending results and gives the call's result:
  // the count with the output text set, or -2.
  int32_t Finish(bool ok, QueryResult& buffer, int32_t count, const char** out) {
    // Only a switch that was really made, and whose starting database is known, is undone.
    if (switchedIn_ && !saved_.empty()) {
      // Pending results go first, since a DB-Library connection takes no new command while rows of
      // the last one are unread.
      DBP_CLEANUP(connection_);
      if (!dbchgcurrent(connection_, saved_.c_str(), 1)) {
        SCHEMAGEN_RECORD(kMsgCannotGoBack);
        // A query that read all its rows still fails when the way back fails, because the
        // connection is then left in another database than the caller had chosen.
        ok = false;
      }
    }
    // Runs on every path, so it also clears the connection when no switch was made or when the
    // query failed.
    DBP_CLEANUP(connection_);
    // The output text stays NULL here, as ArgumentsAccepted left it, so a failed call hands out no
    // partial records.
    if (!ok) return -2;
    *out = buffer.Text();
    if (State().resultEcho && State().output) {
      // This is the text given to FAULTLOG_MARK_FUNCTION, so the echo names the marked function on
      // top.
      const char* function = FaultLogDLL_GetTopMarkerText();
      Output("\r\n", 0);
      Output(function ? function : "<unknown>()", 0);
      Output(": Result is <<", 0);
      Output(*out, 0);
      Output(Formatted(">> for %d elements.\r\n", count).c_str(), 0);
    }
    return count;
  }

 private:
  void* connection_;
  hmap_handle sortMap_;
  const char* database_;
  std::string saved_;
  // Set by SwitchIn and read by Finish; it stays false when the connection already stood in the
  // target database.
  bool switchedIn_ = false;
};

// The frame of every list query after its argument checks: switch, pairs
// (filled by the caller), query echo, the template `choose` gives (0 when
// it refused, having recorded why), the rows read by `readRows` (false when
// a row broke the rules) and the switch back.
template <typename Choose, typename ReadRows>
int32_t RunCatalogueQuery(void* connection, hmap_handle sortMap, const char* database, const sCMDparam* pairs,
                          QueryResult& buffer, const char** out, Choose choose, ReadRows readRows) {
  CatalogueCall call(connection, sortMap, database);
  int32_t count = 0;
  // Whatever fails from here on, control still reaches Finish, which is the one place that
  // switches back.
  bool ok = call.SwitchIn();
  if (ok) {
    call.EchoQuery();
    // Chosen after the switch and the echo, because for a 4.x server the choice itself runs a
    // query on this connection.
    int32_t firstId = choose(call);
    ok = firstId != 0 && call.Run(firstId, pairs);
  }
  if (ok) {
    // Emptied only once the query has run, so records of the previous call are never mixed with
    // new ones.
    buffer.Empty();
    ok = readRows(call, buffer, count);
    // Drops the rows left unread when readRows stopped early at a bad row.
    DBP_CLEANUP(connection);
  }
  return call.Finish(ok, buffer, count, out);
}

// Appends a record; false (message 3) when the buffer cannot grow.
bool AppendRecord(QueryResult& buffer, const std::string& record) {
  // The record goes in with a single Append call, its closing semicolon included.
  if (buffer.Append(record.c_str())) return true;
  SCHEMAGEN_RECORD(kMsgNoMemory);
  return false;
}

// The row readers call this on each field right after the row is read, before the checks, the
// trace and the record use it.
void Trim(char* field) { _hstrbtrim(field); }

// Names read from the catalogue go into scripts: one that could leave its
// place there fails the query (message 35).
bool SafeNames(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    // The first unsafe name ends the check, so one row records the message once.
    if (IsUnsafeName(name)) {
      SCHEMAGEN_RECORD(kMsgUnsafeName);
      return false;
    }
  }
  return true;
}
// The form for a block of key columns. It covers all of them, including the "*" fillers behind the
// last real column.
bool SafeNames(const char (*names)[kNameSize], size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (!SafeNames({names[i]})) return false;
  return true;
}

// Looks at the first character only, so any field that begins with a star counts as a filler.
bool Starred(const char* field) { return field[0] == '*'; }

// Key couples: both sides "*" end the couples, one side "*" breaks the
// rules (message 0). Returns the number of couples, or -1.
int KeyCouples(char (*sideA)[kNameSize], char (*sideB)[kNameSize]) {
  // The first couple is taken as present without a test, so the result lies between 1 and 8 when
  // the row is good. With sides a1, a2, * and b1, b2, * it is 2.
  int couples = 1;
  for (size_t k = 1; k < kKeyColumns; ++k) {
    if (Starred(sideA[k]) && Starred(sideB[k])) break;
    // One side has run out before the other, so the columns can no longer be matched up and the
    // whole query fails.
    if (Starred(sideA[k]) || Starred(sideB[k])) {
      SCHEMAGEN_RECORD(kMsgInternal);
      return -1;
    }
    ++couples;
  }
  return couples;
}

// Takes 20 values: module name, point, side, object name and the sixteen columns, A before B in
// each couple.
constexpr const char* kCommonKeysTrace =
    "\r\n%s @%4d: SQL | (Table/View) %s=[%s] | ColA#1=[%s] | ColB#1=[%s] | ColA#2=[%s] | ColB#2=[%s] | "
    "ColA#3=[%s] | "
    "ColB#3=[%s] | ColA#4=[%s] | ColB#4=[%s] | ColA#5=[%s] | ColB#5=[%s] | ColA#6=[%s] | ColB#6=[%s] | "
    "ColA#7=[%s] | "
    "ColB#7=[%s] | ColA#8=[%s] | ColB#8=[%s] |";

// The common-key queries read the other object's name and eight couples.
bool ReadCommonKeys(CatalogueCall& call, QueryResult& buffer, int32_t& count, const char* side, int point) {
  char name[kNameSize], a[kKeyColumns][kNameSize], b[kKeyColumns][kNameSize];
  // The loop ends when dbscanf gives 0. The 17 fields must stay in the order of the template's
  // select list.
  while (dbscanf(call.Connection(), nullptr,
                 "%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31", name, a[0], b[0],
                 a[1], b[1], a[2], b[2], a[3], b[3], a[4], b[4], a[5], b[5], a[6], b[6], a[7], b[7])) {
    Trim(name);
    for (size_t k = 0; k < kKeyColumns; ++k) Trim(a[k]), Trim(b[k]);
    // Tested before the trace and the record; one unsafe name fails the whole query, not just its
    // row.
    if (!SafeNames({name}) || !SafeNames(a, kKeyColumns) || !SafeNames(b, kKeyColumns)) return false;
    call.Trace(kCommonKeysTrace, point, side, name, a[0], b[0], a[1], b[1], a[2], b[2], a[3], b[3], a[4],
               b[4], a[5], b[5], a[6], b[6], a[7], b[7]);
    // Comes after the trace, so a row whose couples do not match can still be found there.
    int couples = KeyCouples(a, b);
    if (couples < 0) return false;
    // For the object orders with couples (cust, id) and (region, area) the record is
    // "Corders:cust,id,region,area;".
    std::string record = Formatted("C%s:%s,%s", name, a[0], b[0]);
    for (int k = 1; k < couples; ++k) record += Formatted(",%s,%s", a[k], b[k]);
    if (!AppendRecord(buffer, record + ";")) return false;
    ++count;
  }
  return true;
}

// The logical foreign-key queries read the other object's name and type
// and eight couples (foreign-key column, referenced column).
bool ReadForeignKeys(CatalogueCall& call, QueryResult& buffer, int32_t& count, const char* traceFormat,
                     int point) {
  // Same size for all 18 fields; the type is read as a name too and goes through the same check.
  char name[kNameSize], type[kNameSize], fk[kKeyColumns][kNameSize], pk[kKeyColumns][kNameSize];
  while (dbscanf(call.Connection(), nullptr,
                 "%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31%s31", name, type,
                 fk[0], pk[0], fk[1], pk[1], fk[2], pk[2], fk[3], pk[3], fk[4], pk[4], fk[5], pk[5], fk[6],
                 pk[6], fk[7], pk[7])) {
    Trim(name);
    Trim(type);
    for (size_t k = 0; k < kKeyColumns; ++k) Trim(fk[k]), Trim(pk[k]);
    if (!SafeNames({name, type}) || !SafeNames(fk, kKeyColumns) || !SafeNames(pk, kKeyColumns)) return false;
    // The type goes before the name here, unlike in the row, because the trace formats print it
    // first.
    call.Trace(traceFormat, point, type, name, fk[0], pk[0], fk[1], pk[1], fk[2], pk[2], fk[3], pk[3], fk[4],
               pk[4], fk[5], pk[5], fk[6], pk[6], fk[7], pk[7]);
    int couples = KeyCouples(fk, pk);
    if (couples < 0) return false;
    // The columns are regrouped by side: type "U", name "orders" and couples (a, x) and (b, y)
    // give "FUorders:a,b/x,y;".
    std::string record = Formatted("F%s%s:%s", type, name, fk[0]);
    for (int k = 1; k < couples; ++k) record += Formatted(",%s", fk[k]);
    record += Formatted("/%s", pk[0]);
    // Stops at the first star, which is the same place as above, since KeyCouples has made sure
    // that both sides end together.
    for (size_t k = 1; k < kKeyColumns && !Starred(pk[k]); ++k) record += Formatted(",%s", pk[k]);
    if (!AppendRecord(buffer, record + ";")) return false;
    ++count;
  }
  return true;
}

// The template of the column query for a 4.x server, by its version text.
int32_t ColumnsTemplateFor4x(void* connection) {
  static char version[kVersionSize];
  // Anything but exactly one value read refuses the query; the 0 returned then keeps
  // RunCatalogueQuery from running a template.
  if (ReadSingleString(version, sizeof version, connection,
                       "SELECT ltrim(substring(''+@@version+'',1,64))") != 1) {
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    return 0;
  }
  _hstrbtrim(version);
  // Skips the product name in front of the number.
  const char* digit = version;
  while (*digit && !isdigit(static_cast<unsigned char>(*digit))) ++digit;
  // A version text without a digit cannot be sorted into either template.
  if (!*digit) {
    SCHEMAGEN_RECORD(kMsgInternal);
    return 0;
  }
  // Only the first three characters count: a text that goes on with "4.21" gives kColumns42, one
  // with "4.9.2" gives kColumns4x.
  return strncmp(digit, "4.2", 3) == 0 ? kColumns42 : kColumns4x;
}

// The frame of the five key queries: checks, one pair, the rows.
template <typename ReadRows>
int32_t KeyQuery(void* connection, hmap_handle sortMap, const char* database, const char* table,
                 const char** out, QueryResult& buffer, const char* placeholder, int32_t firstId,
                 ReadRows readRows) {
  // The release request. It is tested before the argument checks, which would refuse it, and does
  // not look at the database.
  if (!connection && !table && !out) {
    buffer.Release();
    return 1;
  }
  if (!ArgumentsAccepted(out, {ConnectionArgument(connection), TextArgument(database), TextArgument(table)}))
    return -1;
  // Quotes are doubled because the name goes into query text: o'x becomes o''x. The pair below
  // holds a pointer into this string, so it must live until the query has run.
  const std::string tableValue = DoubleQuotes(table);
  const sCMDparam pairs[] = {{placeholder, tableValue.c_str()}, {nullptr, nullptr}};
  // No version plays a part in these queries, so the chooser just hands back the fixed id.
  return RunCatalogueQuery(
      connection, sortMap, database, pairs, buffer, out, [&](CatalogueCall&) { return firstId; }, readRows);
}

}  // namespace

// Lists the columns of a table with their types, for example "[id:int];[name:varchar(30)];".
int32_t TalkSST_Get_T_ColsWithSystemTypeEx(void* connection, hmap_handle sortMap, int32_t version,
                                           const char* database, const char* table, const char** out) {
  FAULTLOG_MARK_FUNCTION("TalkSST_Get_T_ColsWithSystemTypeEx()");
  // The buffer lasts between calls and the next run empties it, so a caller should use the output
  // text before asking this query again.
  static QueryResult& buffer = ResultBuffer();
  // Unlike in the other queries, the version must be 0 and the database null as well.
  if (!connection && !version && !database && !table && !out) {
    buffer.Release();
    FAULTLOG_RETURN(1);
  }
  if (!ArgumentsAccepted(out, {ConnectionArgument(connection), TextArgument(database), TextArgument(table)}))
    FAULTLOG_RETURN(-1);
  const std::string tableValue = DoubleQuotes(table);
  const sCMDparam pairs[] = {{"[@TableName]", tableValue.c_str()}, {nullptr, nullptr}};
  auto choose = [&](CatalogueCall&) -> int32_t {
    switch (version) {
      case TSQL_SYBASE_49:
        // The constant does not settle the template here: the server's own version text decides
        // between the two for 4.x.
        return ColumnsTemplateFor4x(connection);
      case TSQL_SYSTEM_10:
      case TSQL_SYSTEM_11:
        return kColumnsSystem10;
      case TSQL_MSSQL_60:
      case TSQL_MSSQL_65:
        return kColumnsMicrosoft;
      default:
        // Recorded here, because RunCatalogueQuery adds no message of its own when it gets 0.
        SCHEMAGEN_RECORD(kMsgBadVersion);
        return 0;
    }
  };
  auto readRows = [](CatalogueCall& call, QueryResult& result, int32_t& count) {
    char column[kNameSize], type[kDatatypeSize];
    while (dbscanf(call.Connection(), nullptr, "%s31%s100", column, type)) {
      Trim(column);
      Trim(type);
      // The type text is held to the same rule as a name, since both go into the record.
      if (!SafeNames({column, type})) return false;
      call.Trace("\r\n%s @%4d: SQL | %-30.30s | %-50.50s |", 1, column, type);
      if (!AppendRecord(result, Formatted("[%s:%s];", column, type))) return false;
      ++count;
    }
    return true;
  };
  FAULTLOG_RETURN(RunCatalogueQuery(connection, sortMap, database, pairs, buffer, out, choose, readRows));
}

// Lists the foreign-key constraints that refer to a table, each with the table that carries it:
// "Rfk1=sales.dbo.orders;".
int32_t TalkSST_Get_T_FkConstrsToDrop(void* connection, hmap_handle sortMap, int32_t version,
                                      const char* database, const char* table, const char** out) {
  FAULTLOG_MARK_FUNCTION("TalkSST_Get_T_FkConstrsToDrop()");
  static QueryResult& buffer = ResultBuffer();
  if (!connection && !table && !out) {
    buffer.Release();
    FAULTLOG_RETURN(1);
  }
  // The database comes before the connection here, so with both bad the message is the one for a
  // bad argument.
  if (!ArgumentsAccepted(out, {TextArgument(database), ConnectionArgument(connection), TextArgument(table)}))
    FAULTLOG_RETURN(-1);
  // This template takes the database as a value too, so both texts are prepared for use inside
  // quotes.
  const std::string tableValue = DoubleQuotes(table), databaseValue = DoubleQuotes(database);
  const sCMDparam pairs[] = {
      {"[@RefcedTable]", tableValue.c_str()}, {"[@TargetDB]", databaseValue.c_str()}, {nullptr, nullptr}};
  auto choose = [&](CatalogueCall&) -> int32_t {
    // The two families have separate templates; a version in neither is refused with 0.
    if (IsSybaseSystemDialect(version)) return kFkToDropSybase;
    if (IsMicrosoftDialect(version)) return kFkToDropMicrosoft;
    SCHEMAGEN_RECORD(kMsgBadVersion);
    return 0;
  };
  auto readRows = [](CatalogueCall& call, QueryResult& result, int32_t& count) {
    char base[kNameSize], owner[kNameSize], refing[kNameSize], constraint[kNameSize];
    while (dbscanf(call.Connection(), nullptr, "%s31%s31%s31%s31", base, owner, refing, constraint)) {
      Trim(base), Trim(owner), Trim(refing), Trim(constraint);
      if (!SafeNames({base, owner, refing, constraint})) return false;
      call.Trace(
          "\r\n%s @%4d: SQL | RefingBase=[%s] | RefingTableOwner=[%s] | RefingTableName=[%s] | "
          "ConstraintName=[%s] |",
          2, base, owner, refing, constraint);
      if (!AppendRecord(result, Formatted("R%s=%s.%s.%s;", constraint, base, owner, refing))) return false;
      ++count;
    }
    return true;
  };
  FAULTLOG_RETURN(RunCatalogueQuery(connection, sortMap, database, pairs, buffer, out, choose, readRows));
}

// Compares the rule and default of each column with those of its type and lists only the
// differences, as binds (BR, BD) and unbinds (UR, UD).
int32_t TalkSST_Get_T_RulesAndDefaults(void* connection, hmap_handle sortMap, const char* database,
                                       const char* table, const char** out) {
  FAULTLOG_MARK_FUNCTION("TalkSST_Get_T_RulesAndDefaults()");
  static QueryResult& buffer = ResultBuffer();
  if (!connection && !table && !out) {
    buffer.Release();
    FAULTLOG_RETURN(1);
  }
  if (!ArgumentsAccepted(out, {TextArgument(database), ConnectionArgument(connection), TextArgument(table)}))
    FAULTLOG_RETURN(-1);
  const std::string tableValue = DoubleQuotes(table);
  const sCMDparam pairs[] = {{"[@TableName]", tableValue.c_str()}, {nullptr, nullptr}};
  // The sort map is captured because names are compared the way the server's order compares them,
  // not byte by byte.
  auto readRows = [sortMap](CatalogueCall& call, QueryResult& result, int32_t& count) {
    char tableName[kNameSize], column[kNameSize], columnDefault[kNameSize], columnRule[kNameSize],
        typeDefault[kNameSize], typeRule[kNameSize];
    while (dbscanf(call.Connection(), nullptr, "%s31%s31%s31%s31%s31%s31", tableName, column, columnDefault,
                   columnRule, typeDefault, typeRule)) {
      Trim(tableName), Trim(column), Trim(columnDefault), Trim(columnRule), Trim(typeDefault), Trim(typeRule);
      if (!SafeNames({tableName, column, columnDefault, columnRule, typeDefault, typeRule})) return false;
      call.Trace(
          "\r\n%s @%4d: SQL | TableName=[%s] | ColName=[%s] | DefaultName=[%s] | RuleName=[%s] | "
          "TypeDefault=[%s] | TypeRule=[%s] |",
          3, tableName, column, columnDefault, columnRule, typeDefault, typeRule);
      std::string records;
      // Equal names, or none on both sides, give nothing. A column rule r1 over a type rule r0
      // gives "BRr1=t.c;"; no column rule over r0 gives "URt.c;".
      if (_hmapstrcmp(sortMap, columnRule, typeRule) != 0) {
        if (*columnRule)
          records += Formatted("BR%s=%s.%s;", columnRule, tableName, column);
        else if (*typeRule)
          records += Formatted("UR%s.%s;", tableName, column);
      }
      // The same comparison for defaults, made apart from the rules, so one row can give two
      // records.
      if (_hmapstrcmp(sortMap, columnDefault, typeDefault) != 0) {
        if (*columnDefault)
          records += Formatted("BD%s=%s.%s;", columnDefault, tableName, column);
        else if (*typeDefault)
          records += Formatted("UD%s.%s;", tableName, column);
      }
      if (!records.empty() && !AppendRecord(result, records)) return false;
      // Counts rows read, not records: a column that agrees with its type is counted too, so the
      // count can be above 0 while the text is empty.
      ++count;
    }
    return true;
  };
  FAULTLOG_RETURN(RunCatalogueQuery(
      connection, sortMap, database, pairs, buffer, out, [](CatalogueCall&) { return kRulesAndDefaults; },
      readRows));
}

// Gives the column couples of one foreign-key constraint, each with the table it refers to.
int32_t TalkSST_Get_T_OneConstraintInfo(void* connection, hmap_handle sortMap, int32_t version,
                                        const char* database, const char* table, const char* constraint,
                                        const char** out) {
  FAULTLOG_MARK_FUNCTION("TalkSST_Get_T_OneConstraintInfo()");
  static QueryResult& buffer = ResultBuffer();
  // The constraint must be null as well for a release.
  if (!connection && !table && !constraint && !out) {
    buffer.Release();
    FAULTLOG_RETURN(1);
  }
  if (!ArgumentsAccepted(out, {ConnectionArgument(connection), TextArgument(database), TextArgument(table),
                               TextArgument(constraint)}))
    FAULTLOG_RETURN(-1);
  const std::string tableValue = DoubleQuotes(table), constraintValue = DoubleQuotes(constraint);
  const sCMDparam pairs[] = {
      {"[@TableName]", tableValue.c_str()}, {"[@ConstrName]", constraintValue.c_str()}, {nullptr, nullptr}};
  auto choose = [&](CatalogueCall&) -> int32_t {
    if (IsSybaseSystemDialect(version)) return kConstraintSybase;
    if (IsMicrosoftDialect(version)) return kConstraintMicrosoft;
    SCHEMAGEN_RECORD(kMsgBadVersion);
    return 0;
  };
  auto readRows = [](CatalogueCall& call, QueryResult& result, int32_t& count) {
    char refing[kNameSize], refced[kNameSize], base[kNameSize] = "", referenced[kNameSize] = "";
    bool first = true;
    while (dbscanf(call.Connection(), nullptr, "%s31%s31", refing, refced)) {
      Trim(refing), Trim(refced);
      if (!SafeNames({refing, refced})) return false;
      // The first row is a heading with other contents than the rest, so it depends on the
      // template returning it first. It gives no record and is not counted.
      if (first) {  // the referenced database and table
        call.Trace("\r\n%s @%4d: SQL | RefcedBase=[%s] | RefcedTable=[%s] |", 4, refing, refced);
        // Copied because the next dbscanf overwrites both fields; source and target have the same
        // size, so the names fit.
        strcpy(base, refing);
        strcpy(referenced, refced);
        first = false;
        continue;
      }
      call.Trace("\r\n%s @%4d: SQL | RefingCol=[%s] | RefcedCol=[%s] |", 4, refing, refced);
      // With sales and customers from the first row, the row (cust, id) gives
      // "cust:sales..customers(id);".
      if (!AppendRecord(result, Formatted("%s:%s..%s(%s);", refing, base, referenced, refced))) return false;
      ++count;
    }
    return true;
  };
  FAULTLOG_RETURN(RunCatalogueQuery(connection, sortMap, database, pairs, buffer, out, choose, readRows));
}

// The given table is side A of the common keys, so the "B" below labels the object found on the
// other side in the trace.
int32_t TalkSST_Get_T_CommonKeysA2X(void* connection, hmap_handle sortMap, const char* database,
                                    const char* table, const char** out) {
  FAULTLOG_MARK_FUNCTION("TalkSST_Get_T_CommonKeysA2X()");
  static QueryResult& buffer = ResultBuffer();
  FAULTLOG_RETURN(KeyQuery(connection, sortMap, database, table, out, buffer, "[@Table_a_Name]",
                           kCommonKeysA2X, [](CatalogueCall& call, QueryResult& result, int32_t& count) {
                             return ReadCommonKeys(call, result, count, "B", 5);
                           }));
}

// The mirror of the query above: the given table fills the B placeholder and the trace labels the
// other object "A".
int32_t TalkSST_Get_T_CommonKeysX2B(void* connection, hmap_handle sortMap, const char* database,
                                    const char* table, const char** out) {
  FAULTLOG_MARK_FUNCTION("TalkSST_Get_T_CommonKeysX2B()");
  static QueryResult& buffer = ResultBuffer();
  FAULTLOG_RETURN(KeyQuery(connection, sortMap, database, table, out, buffer, "[@Table_b_Name]",
                           kCommonKeysX2B, [](CatalogueCall& call, QueryResult& result, int32_t& count) {
                             return ReadCommonKeys(call, result, count, "A", 6);
                           }));
}

// Lists the foreign keys of other tables that refer to the given one, with the columns on the
// foreign side only: "Forders:cust,region;".
int32_t TalkSST_Get_T_ExternForeignKeys(void* connection, hmap_handle sortMap, const char* database,
                                        const char* table, const char** out) {
  FAULTLOG_MARK_FUNCTION("TalkSST_Get_T_ExternForeignKeys()");
  static QueryResult& buffer = ResultBuffer();
  auto readRows = [](CatalogueCall& call, QueryResult& result, int32_t& count) {
    char name[kNameSize], key[kKeyColumns][kNameSize];
    while (dbscanf(call.Connection(), nullptr, "%s31%s31%s31%s31%s31%s31%s31%s31%s31", name, key[0], key[1],
                   key[2], key[3], key[4], key[5], key[6], key[7])) {
      Trim(name);
      for (auto& column : key) Trim(column);
      // The star fillers are still among the columns checked here; they are left out only when the
      // record is built.
      if (!SafeNames({name}) || !SafeNames(key, kKeyColumns)) return false;
      call.Trace("\r\n%s @%4d: SQL | FkTableName=[%s] | Columns=[%s] [%s] [%s] [%s] [%s] [%s] [%s] [%s] |", 7,
                 name, key[0], key[1], key[2], key[3], key[4], key[5], key[6], key[7]);
      std::string record = Formatted("F%s:%s", name, key[0]);
      // There is one list and no couples, so the first star simply ends it and KeyCouples is not
      // needed.
      for (size_t k = 1; k < kKeyColumns && !Starred(key[k]); ++k) record += Formatted(",%s", key[k]);
      if (!AppendRecord(result, record + ";")) return false;
      ++count;
    }
    return true;
  };
  FAULTLOG_RETURN(KeyQuery(connection, sortMap, database, table, out, buffer, "[@PKtable]",
                           kExternForeignKeys, readRows));
}

// Starts from the table that holds the foreign key; the rows name the objects on the primary-key
// side.
int32_t TalkSST_Get_T_ForeignKeysFK2PK(void* connection, hmap_handle sortMap, const char* database,
                                       const char* table, const char** out) {
  FAULTLOG_MARK_FUNCTION("TalkSST_Get_T_ForeignKeysFK2PK()");
  static QueryResult& buffer = ResultBuffer();
  FAULTLOG_RETURN(KeyQuery(
      connection, sortMap, database, table, out, buffer, "[@Table_FK_Name]", kForeignKeysFK2PK,
      [](CatalogueCall& call, QueryResult& result, int32_t& count) {
        return ReadForeignKeys(call, result, count,
                               "\r\n%s @%4d: SQL | (Table/View):'%s' PK=[%s] | ColFK#1=[%s] | ColPK#1=[%s] | "
                               "ColFK#2=[%s] | ColPK#2=[%s] | ColFK#3=[%s] | ColPK#3=[%s] | ColFK#4=[%s] | "
                               "ColPK#4=[%s] | ColFK#5=[%s] | ColPK#5=[%s] | ColFK#6=[%s] | ColPK#6=[%s] | "
                               "ColFK#7=[%s] | ColPK#7=[%s] | ColFK#8=[%s] | ColPK#8=[%s] |",
                               8);
      }));
}

// Starts from the primary-key side and finds the objects with foreign keys to it. It shares the
// row reader with the query above; placeholder, template, trace text and point differ.
int32_t TalkSST_Get_T_ForeignKeysPK2FK(void* connection, hmap_handle sortMap, const char* database,
                                       const char* table, const char** out) {
  FAULTLOG_MARK_FUNCTION("TalkSST_Get_T_ForeignKeysPK2FK()");
  static QueryResult& buffer = ResultBuffer();
  FAULTLOG_RETURN(KeyQuery(
      connection, sortMap, database, table, out, buffer, "[@Table_PK_Name]", kForeignKeysPK2FK,
      [](CatalogueCall& call, QueryResult& result, int32_t& count) {
        return ReadForeignKeys(call, result, count,
                               "\r\n%s @%4d: SQL | (Table/View):'%s' FK=[%s] | ColPK#1=[%s] | ColFK#1=[%s] | "
                               "ColPK#2=[%s] | ColFK#2=[%s] | ColPK#3=[%s] | ColFK#3=[%s] | ColPK#4=[%s] | "
                               "ColFK#4=[%s] | ColPK#5=[%s] | ColFK#5=[%s] | ColPK#6=[%s] | ColFK#6=[%s] | "
                               "ColPK#7=[%s] | ColFK#7=[%s] | ColPK#8=[%s] | ColFK#8=[%s] |",
                               9);
      }));
}

// Returns the owner's name, an empty text when no object matches, or null after recording a
// message. The text lies in a static buffer that the next call overwrites, so copy it to keep it.
const char* TaksSST_GetObjectOwner(void* connection, const char* database, const char* name,
                                   const char* typeList) {
  FAULTLOG_MARK_FUNCTION("TaksSST_GetObjectOwner()");
  static char owner[kNameSize];
  if (Dead(connection)) {
    SCHEMAGEN_RECORD(kMsgBadConnection);
    FAULTLOG_RETURN(nullptr);
  }
  // The database qualifies catalogue tables and the type list stands as
  // it is in the query text: both must be what they claim to be.
  if (!database || !Given(name) || !Given(typeList) || !IsValidIdentifier(database) ||
      !IsTypeList(typeList)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(nullptr);
  }
  // The database name in front of the tables makes a switch needless. The object name has its
  // quotes doubled, while the type list brings its own quotes and goes in unchanged.
  int32_t read = ReadSingleString(owner, sizeof owner, connection,
                                  "SELECT convert(varchar(30), U.name) FROM %s..sysobjects O, %s..sysusers U "
                                  "WHERE (O.type IN (%s)) AND (O.name='%s') AND (U.uid=O.uid)",
                                  database, database, typeList, DoubleQuotes(name).c_str());
  // A negative result is a failed read and is kept apart from 0, which means that no owner was
  // found.
  if (read < 0) {
    SCHEMAGEN_RECORD(kMsgInternal);
    FAULTLOG_RETURN(nullptr);
  }
  // Without this the static buffer could still hold the owner found by an earlier call.
  if (read == 0) owner[0] = 0;
  _hstrbtrim(owner);
  if (IsUnsafeName(owner)) {
    // Cleared so that the refused name does not stay behind in the static buffer.
    owner[0] = 0;
    SCHEMAGEN_RECORD(kMsgUnsafeName);
    FAULTLOG_RETURN(nullptr);
  }
  FAULTLOG_RETURN(owner);
}

// Sends each list query its release request, one call for each buffer. The buffers are
// independent, so the order is free, but a new query with its own buffer needs a line here.
void ReleaseCatalogueQueries() {
  TalkSST_Get_T_OneConstraintInfo(nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
  TalkSST_Get_T_FkConstrsToDrop(nullptr, nullptr, 0, nullptr, nullptr, nullptr);
  TalkSST_Get_T_ColsWithSystemTypeEx(nullptr, nullptr, 0, nullptr, nullptr, nullptr);
  TalkSST_Get_T_RulesAndDefaults(nullptr, nullptr, nullptr, nullptr, nullptr);
  TalkSST_Get_T_ExternForeignKeys(nullptr, nullptr, nullptr, nullptr, nullptr);
  TalkSST_Get_T_CommonKeysA2X(nullptr, nullptr, nullptr, nullptr, nullptr);
  TalkSST_Get_T_CommonKeysX2B(nullptr, nullptr, nullptr, nullptr, nullptr);
  TalkSST_Get_T_ForeignKeysFK2PK(nullptr, nullptr, nullptr, nullptr, nullptr);
  TalkSST_Get_T_ForeignKeysPK2FK(nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace schemagen
