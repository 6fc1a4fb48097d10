// The repository queries: table and model lists, single facts, texts of
// objects and cross-references, each answered as one flat result text.
#include <bigtext/bigtext.h>
#include <schemagen/talk_mm.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "dialects.h"
#include "query_frame.h"
#include "schemagen_module.h"
#include "sql_text.h"
#include "talk_mm_texts.h"

// Runs queries against the repository tables over a DB-Library connection and flattens the rows
// into one text of separated records, or into a single id, message or set of attributes. A list
// call passes through OpenListCall, which handles release and bad arguments, then usually through
// RunFilteredQuery or RunListQuery, which expand a numbered query and let a row reader append
// records to a QueryResult. The caller receives a pointer to a text held in static storage, which
// the next call of the same function may overwrite. Row buffers at file scope are shared by the
// functions, so two calls must not overlap. Negative results mean failure, with the list text left
// null.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {

namespace {

// What reading one row gave: a row turned into a record, the end of the
// rows, or a message number of a failure.
constexpr int32_t kRowDone = -1;
// Row readers return these two values and message numbers through the same int32_t, so no message
// number may be -1 or -2.
constexpr int32_t kNoMoreRows = -2;

// Opens the trace lines of the row readers. The number after "@" in those lines is passed by the
// query function, so a traced row can be matched to the query that gave it.
constexpr const char* kModule = "talk_mm";

DBPROCESS* Process(void* connection) { return static_cast<DBPROCESS*>(connection); }

// The null test stands first, so dbisdead is not called without a connection.
bool IsDead(void* connection) { return !connection || dbisdead(Process(connection)); }

// Turns the outcome of an append into a step of RunListQuery: kRowDone lets its loop go on, while
// the out-of-memory message ends the loop and becomes the recorded failure.
int32_t Appended(bool appended) { return appended ? kRowDone : static_cast<int32_t>(kMsgNoMemory); }

// The release call, the output pointer, the connection and the ids of a
// list query, in the frame's order: the result that ends the call, or
// nothing when the query goes on (the output text is then null). The
// release call gives back the storage of every result text given.
std::optional<int32_t> OpenListCall(QueryResult* results, size_t resultCount, bool releaseCall,
                                    void* connection, char** out, std::initializer_list<int32_t> ids) {
  // Release has to be handled before the argument tests, because a release call comes with a null
  // output pointer and a null connection, which the tests below would refuse. Its result of 1
  // looks like a list of one record, so only the caller's own arguments tell the two apart.
  if (releaseCall) {
    for (size_t i = 0; i < resultCount; ++i) results[i].Release();
    return 1;
  }
  // Tested before the pointer is written through. From the next step on the output text is null,
  // so a call that fails later does not leave the caller with the text of an earlier call.
  if (!out) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    return -1;
  }
  *out = nullptr;
  if (IsDead(connection)) {
    SCHEMAGEN_RECORD(kMsgBadConnection);
    return -1;
  }
  // Only negative ids are refused. An id of 0 goes on to the query, provided that the call was not
  // taken for a release call.
  for (int32_t id : ids) {
    if (id < 0) {
      SCHEMAGEN_RECORD(kMsgBadArgument);
      return -1;
    }
  }
  return std::nullopt;
}

// The query itself: echo, expansion and run, the rows that `readRow` turns
// into records one call at a time, and the delivery of the text.
template <typename ReadRow>
int32_t RunListQuery(void* connection, QueryResult& result, char** out, int32_t firstId, RunKind run,
                     const sCMDparam* pairs, ReadRow readRow) {
  // A row reader stops the loop by returning anything but kRowDone. Three good rows give the steps
  // -1, -1, -1 and -2, so the count is 3; a message number in place of the -2 makes the whole call
  // fail.
  EchoQuery(connection);
  if (!ExpandAndRun(connection, firstId, pairs, run)) {
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    DBP_CLEANUP(connection);
    return -2;
  }
  // Emptied only after the query was accepted. Since the text is reused between calls, skipping
  // this would put the new records behind those of the previous call.
  result.Empty();
  int32_t count = 0;
  int32_t step;
  while ((step = readRow()) == kRowDone) ++count;
  // Done before the step is examined, so success and failure both leave the connection cleaned up.
  // After a failure in a row reader there may still be unread rows on it.
  DBP_CLEANUP(connection);
  // Records appended before the failure stay in the result text, but the output pointer is still
  // null, so the caller does not get a partial list.
  if (step != kNoMoreRows) {
    SCHEMAGEN_RECORD(step);
    return -2;
  }
  *out = result.Text();
  EchoResult(*out);
  return count;
}

// A list query whose only placeholders are its id and the status-level
// filter; a level other than 1 to 3 is refused with message 1.
template <typename ReadRow>
int32_t RunFilteredQuery(void* connection, QueryResult& result, char** out, int32_t firstId, RunKind run,
                         int32_t statusLevel, FilterOn on, const char* idPattern, int32_t id,
                         ReadRow readRow) {
  // Settled before anything is sent, so a refused level needs no cleanup of the connection.
  const StatusFilter* filter = StatusFilterOf(statusLevel, on);
  if (!filter) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    return -1;
  }
  // The pairs below hold pointers into this object and into the filter, not copies, so both must
  // live until RunListQuery has expanded the query.
  DecimalText idText(id);
  // The pair of nulls ends the list; no count is passed along with it, so a new pair has to go
  // before it.
  const sCMDparam pairs[] = {{idPattern, idText.text},
                             {"[<FROM_Dynamic>]", filter->from},
                             {"[<WHERE_Dynamic>]", filter->where},
                             {nullptr, nullptr}};
  return RunListQuery(connection, result, out, firstId, run, pairs, readRow);
}

// Opens a list query with the function's result text: it lives until the
// module's last detach releases it, since static objects are destroyed
// before the detach runs.
#define TALKMM_OPEN_LIST_CALL(result, releaseCall, connection, out, ...) \
  static QueryResult& result = *new QueryResult;                         \
  TALKMM_OPEN_LIST_CALL_WITH(result, releaseCall, connection, out, __VA_ARGS__)
// The same with a result text of the caller's.
#define TALKMM_OPEN_LIST_CALL_WITH(result, releaseCall, connection, out, ...)               \
  if (auto ended = OpenListCall(&result, 1, releaseCall, connection, out, {__VA_ARGS__})) { \
    FAULTLOG_RETURN(*ended);                                                                \
  }

// Row buffers of the table and model queries.
char nameField[kColumnTextSize];
char labelField[kColumnTextSize];
char typeField[kDatatypeTextSize];
// These buffers are overwritten by the next row and by the next query function that uses them. A
// row reader must therefore turn them into a record before it returns, and must not call another
// query function in between.
char fields[5][kColumnTextSize];

// The three list queries of a table's columns with their system types or
// of an index's columns: name and type, with or without sizes.
enum class SystemTypeForm { kPlain, kWithSize };

// Reads one row for three of the exported queries. A column Qty of type int gives "Qty:int;" in
// the plain form; the form with sizes puts the record in brackets and lets AppendSizeSuffix extend
// the type. The form must fit the query, because it decides how many result columns are scanned.
int32_t ReadSystemTypeRow(void* connection, QueryResult& result, const char* function, int32_t point,
                          SystemTypeForm form) {
  uint8_t length = 0, scale = 0, precision = 0;
  int read = form == SystemTypeForm::kPlain
                 ? dbscanf(Process(connection), nullptr, "%s%s", nameField, typeField)
                 : dbscanf(Process(connection), nullptr, "%s%s%c%c%c", nameField, typeField, &length, &scale,
                           &precision);
  if (!read) return kNoMoreRows;
  // Trimmed before the check and the append, so that blanks around the server's text do not end up
  // in the record.
  _hstrbtrim(nameField);
  _hstrbtrim(typeField);
  // One refused name ends the whole list with a failure; the column is not silently left out,
  // which would give the caller an incomplete table.
  if (!CheckIdentifier(function, nameField)) return static_cast<int32_t>(kMsgUnsafeName);
  if (form == SystemTypeForm::kPlain) {
    TraceRow(1, "\r\n%s @%4d: SQL | %-30.30s | %-30.30s |", kModule, point, nameField, typeField);
    // The trace shows the type as the server sent it, before folding. The return value of the
    // folding is not needed in this record, which carries no nullable flag, unlike the record of
    // TalkMM_Get_T_ColumnsInfo.
    FoldNullableType(typeField);
    return Appended(result.AppendFormat("%s:%s;", nameField, typeField));
  }
  TraceRow(1, "\r\n%s @%4d: SQL | %-30.30s | %-30.30s | %-6d | %-6d | %-6d |", kModule, point, nameField,
           typeField, length, scale, precision);
  // Folding comes before the suffix, so that it sees the bare type name and AppendSizeSuffix sees
  // the folded one.
  FoldNullableType(typeField);
  // Mind the order: the row delivers length, scale, precision, while this call takes length,
  // precision, scale. All three are bytes, so the compiler would not notice a swap.
  AppendSizeSuffix(typeField, sizeof typeField, length, precision, scale);
  return Appended(result.AppendFormat("[%s:%s];", nameField, typeField));
}

// Reads one column name of an index or of the primary key: "name;".
int32_t ReadNameRow(void* connection, QueryResult& result, const char* function, int32_t point) {
  if (!dbscanf(Process(connection), nullptr, "%s", nameField)) return kNoMoreRows;
  _hstrbtrim(nameField);
  if (!CheckIdentifier(function, nameField)) return static_cast<int32_t>(kMsgUnsafeName);
  TraceRow(1, "\r\n%s @%4d: SQL | %-30.30s |", kModule, point, nameField);
  return Appended(result.AppendFormat("%s;", nameField));
}

// The foreign-key queries: one record per column couple.
int32_t RunForeignKeyQuery(void* connection, QueryResult& result, char** out, int32_t firstId,
                           int32_t tsqlVersion, int32_t statusLevel, int32_t tableId, const char* function,
                           int32_t point) {
  // Conditions that are constantly true or false, put in place of two tests of the query to switch
  // its parts on and off. Level 1 gives false and true, level 2 true and false, level 3 false for
  // both.
  static const char* const kTests[3][2] = {{"1=0", "1=1"}, {"1=1", "1=0"}, {"1=0", "1=0"}};
  // Must precede the use of the level as an index: level 1 reads row 0 of the table above and
  // level 3 reads row 2.
  if (statusLevel < 1 || statusLevel > 3) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    return -1;
  }
  // For the Microsoft dialect the query also joins the table's own row and keeps only keys whose
  // other side is in the same database, since SQL Server does not allow foreign keys across
  // databases. For other dialects both texts are empty and such keys stay in the list.
  bool sameDatabase = IsMicrosoftDialect(tsqlVersion);
  DecimalText id(tableId);
  // The WHERE text brings a further [@IdTab] into the query, so this relies on ExpandAndRun
  // replacing placeholders inside inserted text too, although the pair of the id stands first.
  const sCMDparam pairs[] = {
      {"[@IdTab]", id.text},
      {"[@Test1]", kTests[statusLevel - 1][0]},
      {"[@Test2]", kTests[statusLevel - 1][1]},
      {"[<FROM_Dynamic>]", sameDatabase ? ", VUDI..Tab TAB2" : ""},
      {"[<WHERE_Dynamic>]", sameDatabase ? "AND (TAB2.IdTab=[@IdTab]) AND (TAB2.IdDbe=DBE.IdDbe)" : ""},
      {nullptr, nullptr}};
  return RunListQuery(connection, result, out, firstId, RunKind::kWithIdleCallback, pairs, [&] {
    if (!dbscanf(Process(connection), nullptr, "%s%s%s%s%s", fields[0], fields[1], fields[2], fields[3],
                 fields[4]))
      return kNoMoreRows;
    // Each of the five names is trimmed and checked before any of them is written, so a refused
    // name leaves no half-written record behind.
    for (char* field : fields) {
      _hstrbtrim(field);
      if (!CheckIdentifier(function, field)) return static_cast<int32_t>(kMsgUnsafeName);
    }
    TraceRow(1, "\r\n%s @%4d: SQL | %-30.30s | %-30.30s | %-30.30s | %-30.30s | %-30.30s |", kModule, point,
             fields[0], fields[1], fields[2], fields[3], fields[4]);
    // An empty fifth field becomes "@", so that the brackets are never empty. The fields A, B, C,
    // D and an empty one give "RA=B:C..D(@);". ReadConstraintEntry turns "@" back into an empty
    // part.
    return Appended(result.AppendFormat("R%s=%s:%s..%s(%s);", fields[0], fields[1], fields[2], fields[3],
                                        *fields[4] ? fields[4] : "@"));
  });
}

// A column list with labels (of a table or of a view).
int32_t RunColumnsWithLabels(void* connection, QueryResult& result, char** out, int32_t firstId,
                             int32_t statusLevel, const char* idPattern, int32_t objectId) {
  // Label lists end the label with 0x01 and the record with 0x02, because a label is free text in
  // which ':' and ';' are ordinary characters. Splitting these records at ';' would cut labels
  // apart.
  return RunFilteredQuery(
      connection, result, out, firstId, RunKind::kPlain, statusLevel, FilterOn::kColumn, idPattern, objectId,
      [&] {
        int32_t columnId = 0;
        uint8_t nullable = 0, length = 0, scale = 0, precision = 0, identity = 0, key = 0;
        if (!dbscanf(Process(connection), nullptr, "%d%s%s%s%c%c%c%c%c%c", &columnId, nameField, labelField,
                     typeField, &nullable, &length, &scale, &precision, &identity, &key))
          return kNoMoreRows;
        _hstrbtrim(nameField);
        _hstrbtrim(labelField);
        _hstrbtrim(typeField);
        // Done before the record is put together, so that a separator byte inside the label cannot
        // be read as the end of the field or of the record.
        CleanFreeText(labelField, FreeTextBytes::kFieldAndRecordEnds, EmptyText::kBlank);
        AppendSizeSuffix(typeField, sizeof typeField, length, precision, scale);
        // A key column with id 12 that is not nullable and is an identity, named CustNo with label
        // Number and type int, gives "&MI12/CustNo:Number", 0x01, "int", 0x02. The three flags
        // always take one character each, so the id starts at the fourth.
        return Appended(result.AppendFormat("%c%c%c%d/%s:%s\x01%s\x02", key ? '&' : '!', nullable ? 'N' : 'M',
                                            identity ? 'I' : ' ', columnId, nameField, labelField,
                                            typeField));
      });
}

// The two leg queries: "other\x01leg\x01label", both cardinalities, 0x02.
int32_t RunLegsQuery(void* connection, QueryResult& result, char** out, int32_t firstId,
                     const char* idPattern, int32_t modelId, int32_t objectId) {
  DecimalText model(modelId), id(objectId);
  const sCMDparam pairs[] = {{idPattern, id.text}, {"[@IdMod]", model.text}, {nullptr, nullptr}};
  // The same reader serves both directions: the caller's query and id pattern decide whether the
  // rows describe the relationships of an entity or the entities of a relationship.
  return RunListQuery(connection, result, out, firstId, RunKind::kPlain, pairs, [&] {
    int32_t minimum = 0, maximum = 0;
    if (!dbscanf(Process(connection), nullptr, "%s%s%s%d%d", fields[0], fields[1], labelField, &minimum,
                 &maximum))
      return kNoMoreRows;
    _hstrbtrim(fields[0]);
    _hstrbtrim(fields[1]);
    _hstrbtrim(labelField);
    CleanFreeText(labelField, FreeTextBytes::kFieldEnds, EmptyText::kBlank);
    std::string record = std::string(fields[0]) + "\x01" + fields[1] + "\x01" + labelField;
    for (int32_t cardinality : {minimum, maximum}) {
      // -1 stands for "many" and is written as "n"; anything below it is refused and fails the
      // whole list. A minimum of 0 and a maximum of -1 give the fields "0" and "n".
      if (cardinality < -1) return static_cast<int32_t>(kMsgBadCardinality);
      // The separator and the digits are joined at run time for a reason: written in one literal,
      // a digit after the hexadecimal escape would be taken as part of the escape.
      record += cardinality == -1 ? std::string("\x01n") : "\x01" + std::to_string(cardinality);
    }
    record += '\x02';
    // Appended as plain text and not as a format, because the label may contain a percent sign.
    return Appended(result.Append(record.c_str()));
  });
}

// The sub-type and super-type queries: "entity\x01set\x01code" and 0x02.
int32_t RunTypeHierarchyQuery(void* connection, QueryResult& result, char** out, int32_t firstId,
                              const char* idPattern, int32_t modelId, int32_t entityId) {
  DecimalText model(modelId), id(entityId);
  const sCMDparam pairs[] = {{idPattern, id.text}, {"[@IdMod]", model.text}, {nullptr, nullptr}};
  return RunListQuery(connection, result, out, firstId, RunKind::kPlain, pairs, [&] {
    uint8_t kind = 0;
    if (!dbscanf(Process(connection), nullptr, "%s%s%c", fields[0], fields[1], &kind)) return kNoMoreRows;
    // Both names are cleaned of separator bytes, since 0x01 and 0x02 split this record as well.
    for (int i : {0, 1}) {
      _hstrbtrim(fields[i]);
      CleanFreeText(fields[i], FreeTextBytes::kFieldEnds, EmptyText::kKept);
    }
    // A kind without a code fails the whole list, so the caller never has to deal with a record
    // whose third field is missing.
    const char* code = SubTypeSetCode(kind);
    if (!code) return static_cast<int32_t>(kMsgBadSubType);
    return Appended(result.AppendFormat("%s\x01%s\x01%s\x02", fields[0], fields[1], code));
  });
}

}  // namespace

}  // namespace schemagen

using namespace schemagen;

// ---- table queries ----------------------------------------------------------

extern "C" int32_t TalkMM_Get_T_ColumnsInfo(void* connection, int32_t statusLevel, int32_t tableId,
                                            char** out) {
  // A marked function leaves through FAULTLOG_RETURN on each of its paths, including the one
  // inside the opening macro. The row lambdas and the helpers carry no mark and use a plain
  // return.
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_ColumnsInfo()");
  // The call counts as a release when connection, table id and output pointer are all zero; the
  // status level plays no part in it. The macro also declares the static result text, which is why
  // the lambda below can use it without a capture.
  TALKMM_OPEN_LIST_CALL(result, !connection && !tableId && !out, connection, out, tableId);
  FAULTLOG_RETURN(RunFilteredQuery(
      connection, result, out, 1000, RunKind::kWithIdleCallback, statusLevel, FilterOn::kColumn, "[@IdTab]",
      tableId, [&] {
        uint8_t nullable = 0, length = 0, scale = 0, precision = 0, identity = 0, key = 0;
        if (!dbscanf(Process(connection), nullptr, "%s%s%c%c%c%c%c%c", nameField, typeField, &nullable,
                     &length, &scale, &precision, &identity, &key))
          return kNoMoreRows;
        _hstrbtrim(nameField);
        _hstrbtrim(typeField);
        if (!CheckIdentifier("TalkMM_Get_T_ColumnsInfo", nameField))
          return static_cast<int32_t>(kMsgUnsafeName);
        TraceRow(1, "\r\n%s @%4d: SQL | %-30.30s | %-30.30s | %-6d | %-6d | %-6d | %-6d | %-6d | %-6d |",
                 kModule, 1, nameField, typeField, nullable, length, scale, precision, identity, key);
        // A type that had to be folded counts as nullable even if the row's own byte is 0. Without
        // this the fact would be lost, as the folded name no longer shows it.
        if (FoldNullableType(typeField)) nullable = 1;
        AppendSizeSuffix(typeField, sizeof typeField, length, precision, scale);
        // The name always starts at the fourth character, because a column without identity gets a
        // blank there. A key column CustNo of type int that is neither nullable nor an identity
        // gives "&M CustNo:int;".
        return Appended(result.AppendFormat("%c%c%c%s:%s;", key ? '&' : '!', nullable ? 'N' : 'M',
                                            identity ? 'I' : ' ', nameField, typeField));
      }));
}

// Leaves out keys, nullability and sizes; a caller that needs the size of the system type has to
// use the Ex form, whose records are in brackets and need other parsing.
extern "C" int32_t TalkMM_Get_T_ColsWithSystemType(void* connection, int32_t statusLevel, int32_t tableId,
                                                   char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_ColsWithSystemType()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !tableId && !out, connection, out, tableId);
  FAULTLOG_RETURN(RunFilteredQuery(connection, result, out, 5000, RunKind::kWithIdleCallback, statusLevel,
                                   FilterOn::kColumn, "[@IdTab]", tableId, [&] {
                                     return ReadSystemTypeRow(connection, result,
                                                              "TalkMM_Get_T_ColsWithSystemType", 2,
                                                              SystemTypeForm::kPlain);
                                   }));
}

extern "C" int32_t TalkMM_Get_T_ColsWithSystemTypeEx(void* connection, int32_t statusLevel, int32_t tableId,
                                                     char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_ColsWithSystemTypeEx()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !tableId && !out, connection, out, tableId);
  FAULTLOG_RETURN(RunFilteredQuery(connection, result, out, 6000, RunKind::kWithIdleCallback, statusLevel,
                                   FilterOn::kColumn, "[@IdTab]", tableId, [&] {
                                     return ReadSystemTypeRow(connection, result,
                                                              "TalkMM_Get_T_ColsWithSystemTypeEx", 3,
                                                              SystemTypeForm::kWithSize);
                                   }));
}

// Differs from the coming keys only in the query and the trace point. Both go through
// RunForeignKeyQuery, so a change to the record form there affects both lists.
extern "C" int32_t TalkMM_Get_T_GoingFkConstraints(void* connection, int32_t tsqlVersion, int32_t statusLevel,
                                                   int32_t tableId, char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_GoingFkConstraints()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !tableId && !out, connection, out, tableId);
  FAULTLOG_RETURN(RunForeignKeyQuery(connection, result, out, 1200, tsqlVersion, statusLevel, tableId,
                                     "TalkMM_Get_T_GoingFkConstraints", 4));
}

extern "C" int32_t TalkMM_Get_T_ComingFkConstraints(void* connection, int32_t tsqlVersion,
                                                    int32_t statusLevel, int32_t tableId, char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_ComingFkConstraints()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !tableId && !out, connection, out, tableId);
  FAULTLOG_RETURN(RunForeignKeyQuery(connection, result, out, 1400, tsqlVersion, statusLevel, tableId,
                                     "TalkMM_Get_T_ComingFkConstraints", 5));
}

extern "C" int32_t TalkMM_Get_T_IndexesList(void* connection, int32_t statusLevel, int32_t tableId,
                                            char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_IndexesList()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !tableId && !out, connection, out, tableId);
  FAULTLOG_RETURN(RunFilteredQuery(
      connection, result, out, 2000, RunKind::kWithIdleCallback, statusLevel, FilterOn::kIndex, "[@IdTab]",
      tableId, [&] {
        // The nature is a set of bits, tested below one by one.
        int32_t indexId = 0, nature = 0;
        if (!dbscanf(Process(connection), nullptr, "%d%s%d", &indexId, nameField, &nature))
          return kNoMoreRows;
        _hstrbtrim(nameField);
        if (!CheckIdentifier("TalkMM_Get_T_IndexesList", nameField))
          return static_cast<int32_t>(kMsgUnsafeName);
        TraceRow(1, "\r\n%s @%4d: SQL | %-12d | %-30.30s | %-5d |", kModule, 6, indexId, nameField, nature);
        // Bit 1 gives 'U' and bit 2 gives 'C', with '!' for a bit that is not set. Index 7 named
        // XCust gives "UC:7,XCust;" for nature 3, "!C:7,XCust;" for nature 2 and "!!:7,XCust;" for
        // nature 0.
        return Appended(result.AppendFormat("%c%c:%d,%s;", nature & 1 ? 'U' : '!', nature & 2 ? 'C' : '!',
                                            indexId, nameField));
      }));
}

// The status level is applied to the columns and not to the index itself, as FilterOn::kColumn is
// passed here where the index list passes FilterOn::kIndex.
extern "C" int32_t TalkMM_Get_T_IndexColumns(void* connection, int32_t statusLevel, int32_t indexId,
                                             char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_IndexColumns()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !indexId && !out, connection, out, indexId);
  FAULTLOG_RETURN(RunFilteredQuery(
      connection, result, out, 2400, RunKind::kWithIdleCallback, statusLevel, FilterOn::kColumn, "[@IdIdx]",
      indexId, [&] { return ReadNameRow(connection, result, "TalkMM_Get_T_IndexColumns", 7); }));
}

extern "C" int32_t TalkMM_Get_T_IndexColumnsWithSystemType(void* connection, int32_t statusLevel,
                                                           int32_t indexId, char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_IndexColumnsWithSystemType()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !indexId && !out, connection, out, indexId);
  FAULTLOG_RETURN(RunFilteredQuery(connection, result, out, 2600, RunKind::kWithIdleCallback, statusLevel,
                                   FilterOn::kColumn, "[@IdIdx]", indexId, [&] {
                                     return ReadSystemTypeRow(connection, result,
                                                              "TalkMM_Get_T_IndexColumnsWithSystemType", 8,
                                                              SystemTypeForm::kPlain);
                                   }));
}

// Gives the same "name;" records as the index columns, through the same row reader, but starts
// from the table id.
extern "C" int32_t TalkMM_Get_T_PKColumns(void* connection, int32_t statusLevel, int32_t tableId,
                                          char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_PKColumns()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !tableId && !out, connection, out, tableId);
  FAULTLOG_RETURN(RunFilteredQuery(
      connection, result, out, 2800, RunKind::kWithIdleCallback, statusLevel, FilterOn::kColumn, "[@IdTab]",
      tableId, [&] { return ReadNameRow(connection, result, "TalkMM_Get_T_PKColumns", 9); }));
}

extern "C" int32_t TalkMM_Get_T_PKorUC_Columns(void* connection, int32_t statusLevel, int32_t tableId,
                                               char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_PKorUC_Columns()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !tableId && !out, connection, out, tableId);
  FAULTLOG_RETURN(RunFilteredQuery(
      connection, result, out, 3600, RunKind::kWithIdleCallback, statusLevel, FilterOn::kColumn, "[@IdTab]",
      tableId, [&] {
        uint8_t nullable = 0;
        if (!dbscanf(Process(connection), nullptr, "%s%c", nameField, &nullable)) return kNoMoreRows;
        _hstrbtrim(nameField);
        if (!CheckIdentifier("TalkMM_Get_T_PKorUC_Columns", nameField))
          return static_cast<int32_t>(kMsgUnsafeName);
        TraceRow(1, "\r\n%s @%4d: SQL | %-30.30s | %-6d |", kModule, 10, nameField, nullable);
        // The prefix keeps nullability next to the name: CustNo gives "M=CustNo;" when it is not
        // nullable and "N=CustNo;" when it is. JoinColumns removes the prefix where only the names
        // are wanted.
        return Appended(result.AppendFormat("%s%s;", nullable ? "N=" : "M=", nameField));
      }));
}

// Looks up one datatype by name and writes its attributes straight into the caller's variables.
// Returns 1 when found, 0 when there is no such datatype, -1 for a bad argument and -2 for a
// failed query, a refused type name or more than one row. The outputs may be used only after a
// result of 1.
extern "C" int32_t TalkMM_Get_UDT_Attributes(void* connection, const char* datatypeName, const char* database,
                                             char* baseType, uint8_t* length, uint8_t* precision,
                                             uint8_t* scale, int32_t* nullable, int32_t* identity) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_UDT_Attributes()");
  // All outputs are required. A dead connection is reported here as a bad argument, not with the
  // connection message that the list queries record.
  if (IsDead(connection) || !database || !*database || !datatypeName || !*datatypeName || !baseType ||
      !length || !precision || !scale || !nullable || !identity) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  // The names end up inside the query text, so their quotes are doubled first. The strings must
  // outlive the pairs, which only point to them.
  std::string name = DoubleQuotes(datatypeName), target = DoubleQuotes(database);
  const sCMDparam pairs[] = {
      {"[@DtpNam]", name.c_str()}, {"[@TargetDB]", target.c_str()}, {nullptr, nullptr}};
  EchoQuery(connection);
  if (!ExpandAndRun(connection, 3800, pairs, RunKind::kWithIdleCallback)) {
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    DBP_CLEANUP(connection);
    FAULTLOG_RETURN(-2);
  }
  char format[32];
  // The number after "%s" limits how much is written to the caller's buffer, which therefore needs
  // room for kUdtBaseTypeSize characters. With a size of 31 the format becomes "%s31%c%c%c%c%c".
  snprintf(format, sizeof format, "%%s%zu%%c%%c%%c%%c%%c", kUdtBaseTypeSize);
  int32_t rows = 0;
  uint8_t nullByte = 0, identityByte = 0;
  while (dbscanf(Process(connection), nullptr, format, baseType, length, precision, scale, &nullByte,
                 &identityByte)) {
    _hstrbtrim(baseType);
    if (!CheckIdentifier("TalkMM_Get_UDT_Attributes", baseType)) {
      // The row was scanned directly into the caller's buffer, so the refused name is wiped there
      // before the failure is returned.
      baseType[0] = 0;
      SCHEMAGEN_RECORD(kMsgUnsafeName);
      DBP_CLEANUP(connection);
      FAULTLOG_RETURN(-2);
    }
    TraceRow(1, "\r\n%s @%4d: SQL | %-30.30s | %-6d | %-6d | %-6d | %-6d | %-6d |", kModule, 11, baseType,
             *length, *precision, *scale, nullByte, identityByte);
    if (FoldNullableType(baseType)) nullByte = 1;
    *nullable = nullByte ? 1 : 0;
    *identity = identityByte ? 1 : 0;
    // A second row means that the name did not identify one datatype. The outputs already hold the
    // values of that second row by then, so only the result tells the caller not to use them.
    if (++rows > 1) {
      SCHEMAGEN_RECORD(kMsgExtraRow);
      DBP_CLEANUP(connection);
      FAULTLOG_RETURN(-2);
    }
  }
  DBP_CLEANUP(connection);
  // Either 0 or 1 here. With 0 the loop body never ran, so nullable and identity were not set.
  FAULTLOG_RETURN(rows);
}

extern "C" int32_t TalkMM_Get_T_VUDIId(void* connection, const char* database, const char* table) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_VUDIId()");
  if (IsDead(connection) || !database || !*database || !table || !*table) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  std::string databaseText = DoubleQuotes(database), tableText = DoubleQuotes(table);
  const sCMDparam pairs[] = {
      {"[@DbeNam]", databaseText.c_str()}, {"[@TabNam]", tableText.c_str()}, {nullptr, nullptr}};
  EchoQuery(connection);
  if (!ExpandAndRun(connection, 2200, pairs, RunKind::kWithIdleCallback)) {
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    DBP_CLEANUP(connection);
    FAULTLOG_RETURN(-2);
  }
  // Stays 0 when the query gives no row, and 0 is what the caller then gets for an unknown table.
  int32_t id = 0;
  int32_t rows = 0;
  while (dbscanf(Process(connection), nullptr, "%d", &id)) {
    if (++rows > 1) {
      SCHEMAGEN_RECORD(kMsgExtraRow);
      DBP_CLEANUP(connection);
      FAULTLOG_RETURN(-2);
    }
  }
  TraceRow(1, "\r\n%s @%4d: SQL | %-12d |", kModule, 12, id);
  DBP_CLEANUP(connection);
  // A negative stored id is mapped to -3, since returned as it is it could be mistaken for the -1
  // or -2 of the failures above.
  FAULTLOG_RETURN(id < 0 ? -3 : id);
}

// ---- model queries ----------------------------------------------------------

extern "C" int32_t TalkMM_Get_T_ColumnsInfoWithLib(int32_t statusLevel, void* connection, int32_t tableId,
                                                   char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_T_ColumnsInfoWithLib()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !tableId && !out, connection, out, tableId);
  FAULTLOG_RETURN(RunColumnsWithLabels(connection, result, out, 10000, statusLevel, "[@IdTab]", tableId));
}

extern "C" int32_t TalkMM_Get_V_ColumnsInfoWithLib(int32_t statusLevel, void* connection, int32_t viewId,
                                                   char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_V_ColumnsInfoWithLib()");
  static QueryResult result;  // not released at the last detach: freed at unload
  // This variant of the macro takes the static object declared above; the other one would declare
  // a result of its own. A release call still frees the storage of the text.
  TALKMM_OPEN_LIST_CALL_WITH(result, !connection && !viewId && !out, connection, out, viewId);
  FAULTLOG_RETURN(RunColumnsWithLabels(connection, result, out, 11400, statusLevel, "[@IdVew]", viewId));
}

extern "C" int32_t TalkMM_Get_EorR_AttrbsInfoWithLib(uint8_t kind, void* connection, int32_t objectId,
                                                     char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_EorR_AttrbsInfoWithLib()");
  // The kind must be 0 as well for a release call, so a call with a kind set and the rest empty is
  // treated as a misuse and not as a release.
  TALKMM_OPEN_LIST_CALL(result, !kind && !connection && !objectId && !out, connection, out, objectId);
  if (kind != 'Y' && kind != 'X') {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  // One query serves entities ('Y') and relationships ('X').
  bool entity = kind == 'Y';
  DecimalText id(objectId);
  // For a relationship the key expression becomes the constant 0, so its attributes are listed
  // with '!' and never as keys. The "Obj" mark is filled with "Ent" or "Rel" to complete names in
  // the query.
  const sCMDparam pairs[] = {{"[@IdObj]", id.text},
                             {"[@InfKey|0]", entity ? "XI.InfKey" : "0"},
                             {"<Obj>", entity ? "Ent" : "Rel"},
                             {nullptr, nullptr}};
  FAULTLOG_RETURN(RunListQuery(connection, result, out, 10200, RunKind::kPlain, pairs, [&] {
    int32_t attributeId = 0, domain = 0;
    uint8_t nullable = 0, length = 0, scale = 0, precision = 0, key = 0;
    if (!dbscanf(Process(connection), nullptr, "%d%s%s%s%c%c%c%c%c%d", &attributeId, nameField, labelField,
                 typeField, &nullable, &length, &scale, &precision, &key, &domain))
      return kNoMoreRows;
    _hstrbtrim(nameField);
    _hstrbtrim(labelField);
    _hstrbtrim(typeField);
    CleanFreeText(labelField, FreeTextBytes::kFieldEnds, EmptyText::kBlank);
    AppendSizeSuffix(typeField, sizeof typeField, length, precision, scale);
    // Only two flags stand before the id, as there is no identity flag here. A parser written for
    // the table columns, which have three, would lose the first digit of the id.
    return Appended(result.AppendFormat("%c%c%d/%s:%s\x01%s\x02", key ? '&' : '!', nullable ? 'N' : 'M',
                                        attributeId, nameField, labelField, typeField));
  }));
}

// Both ids belong to the release test and both are checked for negative values. Each record
// describes one leg from the given entity to a relationship.
extern "C" int32_t TalkMM_Get_E_Legs2RelsWithLabel(void* connection, int32_t modelId, int32_t entityId,
                                                   char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_E_Legs2RelsWithLabel()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !modelId && !entityId && !out, connection, out, modelId,
                        entityId);
  FAULTLOG_RETURN(RunLegsQuery(connection, result, out, 10400, "[@IdEnt]", modelId, entityId));
}

extern "C" int32_t TalkMM_Get_R_Legs2EntsWithLabel(void* connection, int32_t modelId, int32_t relationshipId,
                                                   char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_R_Legs2EntsWithLabel()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !modelId && !relationshipId && !out, connection, out, modelId,
                        relationshipId);
  FAULTLOG_RETURN(RunLegsQuery(connection, result, out, 10600, "[@IdRel]", modelId, relationshipId));
}

// The given entity is the parent, so the rows name its children. TalkMM_Get_E_SuperTypes asks the
// reverse question with the child id and gives records of the same form.
extern "C" int32_t TalkMM_Get_E_SubTypes(void* connection, int32_t modelId, int32_t parentId, char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_E_SubTypes()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !modelId && !parentId && !out, connection, out, modelId,
                        parentId);
  FAULTLOG_RETURN(RunTypeHierarchyQuery(connection, result, out, 10800, "[@IdParentEnt]", modelId, parentId));
}

extern "C" int32_t TalkMM_Get_E_SuperTypes(void* connection, int32_t modelId, int32_t childId, char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_E_SuperTypes()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !modelId && !childId && !out, connection, out, modelId,
                        childId);
  FAULTLOG_RETURN(RunTypeHierarchyQuery(connection, result, out, 11000, "[@IdChildEnt]", modelId, childId));
}

extern "C" int32_t TalkMM_Get_EorR_Dependencies(void* connection, int32_t modelId, int32_t objectId,
                                                char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_EorR_Dependencies()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !modelId && !objectId && !out, connection, out, modelId,
                        objectId);
  DecimalText model(modelId), id(objectId);
  const sCMDparam pairs[] = {{"[@IdEntOrRel]", id.text}, {"[@IdMod]", model.text}, {nullptr, nullptr}};
  FAULTLOG_RETURN(RunListQuery(connection, result, out, 11200, RunKind::kPlain, pairs, [&] {
    // Room for one character and its terminator, which is also what the "%s2" in the format below
    // allows.
    char letter[2] = {0};
    uint8_t kind = 0;
    if (!dbscanf(Process(connection), nullptr, "%s2%s%s%c", letter, fields[0], fields[1], &kind))
      return kNoMoreRows;
    _hstrbtrim(fields[0]);
    _hstrbtrim(fields[1]);
    CleanFreeText(fields[0], FreeTextBytes::kFieldEnds, EmptyText::kKept);
    CleanFreeText(fields[1], FreeTextBytes::kFieldEnds, EmptyText::kKept);
    const char* code = DependencyCode(kind);
    if (!code) return static_cast<int32_t>(kMsgBadDependency);
    // An empty letter is written as a blank, because a zero byte put in by "%c" would end the text
    // at that point and hide the rest of the record.
    return Appended(result.AppendFormat("%c:%s\x01%s\x01%s\x02", letter[0] ? letter[0] : ' ', fields[0],
                                        fields[1], code));
  }));
}

// ---- texts of objects -------------------------------------------------------

namespace schemagen {

namespace {

// Upper bound for the length that a row may claim; a larger value from the server is reduced to
// it.
constexpr size_t kStoredTextLength = 255;

// Sends `sql` with dbcmd and dbsqlexec and joins the text rows it gives
// (the stored text followed by "*", and its stored length) into `result`,
// each cut at its stored length. 0 when done, else the message of the
// failure (the connection is then cleaned).
int32_t ReadStoredTexts(void* connection, QueryResult& result, const char* sql) {
  if (dbcmd(connection, sql) != 1 || dbsqlexec(connection) != 1) {
    DBP_CLEANUP(connection);
    return kMsgRequestRefused;
  }
  result.Empty();
  // Static storage, so the texts of two calls cannot be read at the same time.
  static char row[kColumnTextSize];
  int32_t length = 0;
  int32_t failure = 0;
  while (!failure && dbscanf(Process(connection), nullptr, "%s%d", row, &length)) {
    // The query adds "*" behind the stored text, so trailing blanks are no longer at the end, and
    // the stored length shows where to cut the "*" off again. The text "ab " with length 3 arrives
    // as "ab *" and is cut back to "ab ". A negative length gives an empty piece.
    size_t cut = length < 0 ? 0 : std::min(static_cast<size_t>(length), kStoredTextLength);
    // A row that is shorter than its cut stays as it came; the terminator is only written inside
    // the text that was received.
    if (strlen(row) > cut) row[cut] = 0;
    if (!result.Append(row)) failure = kMsgNoMemory;
  }
  DBP_CLEANUP(connection);
  return failure;
}

struct Nature {
  const char* text;  // as sent: three characters
  bool codeTable;    // Cod rather than Dsc
};
// Natures of two letters carry a blank as their third character, since that is how they are
// compared in the query. The position in this table also selects the result text in
// TalkMM_ReadDescription.
const Nature kNatures[] = {{"COM", false}, {"HDR", false}, {"BF ", false}, {"FP ", false},
                           {"PC ", true},  {"RS ", true},  {"COD", true},  {"REI", true}};
constexpr size_t kNatureCount = sizeof kNatures / sizeof kNatures[0];

// The index of a nature given with two or three characters, or -1.
int NatureIndex(const char* nature) {
  // The caller must have ruled out null. "BF" is padded to "BF " and gives index 2; one character
  // or four give -1. The comparison is case-sensitive.
  size_t length = strlen(nature);
  if (length < 2 || length > 3) return -1;
  char text[4] = {nature[0], nature[1], length == 3 ? nature[2] : ' ', 0};
  for (size_t i = 0; i < kNatureCount; ++i)
    if (strcmp(kNatures[i].text, text) == 0) return static_cast<int>(i);
  return -1;
}

// Returned when the message exists but has no text, so that a null result is left for failed calls
// and messages that were not found.
char noMessage[] = "No message.";

}  // namespace

}  // namespace schemagen

extern "C" const char* TalkMM_sp_getmessage(void* connection, int32_t databaseId, int32_t messageNo) {
  FAULTLOG_MARK_FUNCTION("TalkMM_sp_getmessage()");
  // The caller gets a pointer to this buffer, so the next call overwrites the text; it must be
  // copied if it is needed longer.
  static char message[kColumnTextSize];
  if (databaseId <= 0) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(nullptr);
  }
  if (IsDead(connection)) {
    SCHEMAGEN_RECORD(kMsgBadConnection);
    FAULTLOG_RETURN(nullptr);
  }
  // A marker that cannot be mistaken for a message: if it is still there after a successful read,
  // no text was stored into the buffer.
  message[0] = '\x01';
  // The two numbers are passed in the order of the query, message first, which is the reverse of
  // this function's parameters.
  if (ReadSingleString(message, sizeof message, connection,
                       "SELECT MsgLib FROM VUDI..Msg WHERE (MsgNo=%d) AND (IdDbe=%d)", messageNo,
                       databaseId) != 1)
    FAULTLOG_RETURN(nullptr);
  // The client layer reads a NULL text as the empty text, and the server
  // may keep an empty text as one blank.
  if (message[0] == '\x01' || !*_hstrrtrim(message)) FAULTLOG_RETURN(noMessage);
  FAULTLOG_RETURN(message);
}

extern "C" int32_t TalkMM_ReadDescription(int32_t operationType, void* connection, int32_t objectId,
                                          const char* nature, int32_t blockNo, char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_ReadDescription()");
  // One result text for each nature, so a caller can hold a header and a comment at once. Only
  // another call for the same nature replaces its text.
  static QueryResult* const results = new QueryResult[kNatureCount];  // released at the last detach
  // The id list is empty because the object id is checked below, together with the other
  // arguments.
  if (auto ended = OpenListCall(results, kNatureCount, !connection && !objectId && !out, connection, out, {}))
    FAULTLOG_RETURN(*ended);
  if ((operationType != 1 && operationType != 2) || objectId < 0 || blockNo < 0 || !nature || !*nature) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  int index = NatureIndex(nature);
  if (index < 0) {
    SCHEMAGEN_RECORD(kMsgBadNature);
    FAULTLOG_RETURN(-1);
  }
  // Both queries take object, nature, block and operation type in the same order, so one snprintf
  // call fits either. Sorting by the order number matters, because the rows are pieces of one text
  // that are joined as they arrive.
  static const char* const kQueries[] = {
      "SELECT DscLib + '*', datalength(DscLib)  FROM VUDI..Dsc WHERE (IdObj    = %d)   AND (DscNat   = '%s') "
      "  "
      "AND (DscBlkNo = %d)   AND (OpeTyp   = %d)ORDER BY DscOrdNum",
      "SELECT CodLib + '*', datalength(CodLib)  FROM VUDI..Cod WHERE (IdObj    = %d)   AND (CodNat   = '%s') "
      "  "
      "AND (CodBlkNo = %d)   AND (OpeTyp   = %d)ORDER BY CodOrdNum"};
  char sql[512];
  // The nature is taken from the table and not from the caller, so the query always gets the
  // padded form with three characters.
  snprintf(sql, sizeof sql, kQueries[kNatures[index].codeTable ? 1 : 0], objectId, kNatures[index].text,
           blockNo, operationType);
  QueryResult& result = results[index];
  if (int32_t failure = ReadStoredTexts(connection, result, sql)) {
    SCHEMAGEN_RECORD(failure);
    FAULTLOG_RETURN(-2);
  }
  *out = result.Text();
  EchoResult(*out);
  // Gives 1 even when no row was found; the text is then empty. TalkMM_ReadVersion differs here
  // and returns 0 in that case.
  FAULTLOG_RETURN(1);
}

extern "C" int32_t TalkMM_ReadVersion(void* connection, int32_t objectId, int32_t version, char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_ReadVersion()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !objectId && !out, connection, out, objectId);
  if (version <= 0) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  char sql[1024];
  // All pieces but the last are padded with blanks and given the length 255, so a piece that was
  // stored shorter still fills its place; the last one keeps its own length. With three pieces,
  // the last of 40 characters, the cuts are 255, 255 and 40, at most 550 characters in all.
  // CodOrdNum is selected only to sort the union; ReadStoredTexts scans the first two columns.
  snprintf(
      sql, sizeof sql,
      "DECLARE @LineCount int,        @IdObj     int,        @VerNum    smallint   "
      "SELECT @IdObj  = %d, @VerNum = %d   "
      "SELECT @LineCount = max ( CodOrdNum ) FROM VUDI..Cod WHERE (IdObj = @IdObj) AND (CodNat = 'VER') "
      "AND (CodBlkNo = @VerNum)   "
      "(SELECT CodLib + replicate(' ',255), 255, CodOrdNum FROM VUDI..Cod WHERE (IdObj = @IdObj) "
      "AND (CodNat = 'VER') AND (CodBlkNo = @VerNum) AND (CodOrdNum > 0) AND (CodOrdNum < @LineCount))   "
      "UNION   "
      "(SELECT CodLib + '*', datalength(CodLib), CodOrdNum FROM VUDI..Cod WHERE (IdObj = @IdObj) "
      "AND (CodNat = 'VER') AND (CodBlkNo = @VerNum) AND (CodOrdNum = @LineCount))   "
      "ORDER BY CodOrdNum",
      objectId, version);
  if (int32_t failure = ReadStoredTexts(connection, result, sql)) {
    SCHEMAGEN_RECORD(failure);
    FAULTLOG_RETURN(-2);
  }
  *out = result.Text();
  EchoResult(*out);
  // Without any row for the version the text is empty, and 0 tells the caller that there is
  // nothing to show.
  FAULTLOG_RETURN(**out ? 1 : 0);
}

extern "C" int32_t TalkMM_Get_ParametersList(int32_t statusLevel, void* connection, int32_t procedureId,
                                             char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_ParametersList()");
  TALKMM_OPEN_LIST_CALL(result, !connection && !procedureId && !out, connection, out, procedureId);
  if (statusLevel < 1 || statusLevel > 3) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  constexpr uint32_t kWorkAreaLength = 2048;
  static char sql[kWorkAreaLength + 1];
  // The marks around the Keys table and its two conditions become comment signs at level 3, which
  // takes the date filter out of the query, and blanks at the other levels. Level 1 then tests
  // KeyDevDat and level 2 KeySpeDat.
  snprintf(
      sql, sizeof sql,
      "SELECT COL.IdCol,           COL.ColNam,          COL.ColLib,          DTP.DtpNam,          "
      "COL.SprOutCol,       COL.ColLen,          COL.ColScl,          COL.ColPrc        FROM VUDI..Col  COL  "
      "     , VUDI..Dtp  DTP   </*>, VUDI..Keys KEYS <*/>   WHERE (COL.IdObj = %d)     AND (COL.IdDtp = "
      "DTP.IdDtp) </*>AND (COL.IdCol = KEYS.IdKey)<*/> </*>AND (KEYS.Key%sDat!='01/01/1900')<*/>   ORDER BY "
      "COL.ColNum",
      procedureId, statusLevel == 1 ? "Dev" : "Spe");
  bool comments = statusLevel == 3;
  // Both replacements are shorter than the marks they replace, so the query can only shrink and
  // stays within the work area.
  _hstrNreplace(sql, "</*>", comments ? "/*" : " ", kWorkAreaLength);
  _hstrNreplace(sql, "<*/>", comments ? "*/" : " ", kWorkAreaLength);
  if (dbcmd(connection, sql) != 1 || dbsqlexec(connection) != 1) {
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    DBP_CLEANUP(connection);
    FAULTLOG_RETURN(-2);
  }
  result.Empty();
  int32_t count = 0;
  int32_t parameterId = 0;
  uint8_t output = 0, length = 0, scale = 0, precision = 0;
  while (dbscanf(Process(connection), nullptr, "%d%s%s%s%c%c%c%c", &parameterId, nameField, labelField,
                 typeField, &output, &length, &scale, &precision)) {
    _hstrbtrim(nameField);
    _hstrbtrim(labelField);
    _hstrbtrim(typeField);
    AppendSizeSuffix(typeField, sizeof typeField, length, precision, scale);
    CleanFreeText(labelField, FreeTextBytes::kFieldEnds, EmptyText::kBlank);
    // Here the record ends with ';' although the label ends with 0x01, unlike the column lists
    // that end with 0x02. An output parameter @Qty with id 4, label Quantity and type int gives
    // "O4/@Qty:Quantity", 0x01, "int;".
    if (!result.AppendFormat("%c%d/%s:%s\x01%s;", output ? 'O' : 'I', parameterId, nameField, labelField,
                             typeField)) {
      SCHEMAGEN_RECORD(kMsgNoMemory);
      DBP_CLEANUP(connection);
      FAULTLOG_RETURN(-2);
    }
    ++count;
  }
  DBP_CLEANUP(connection);
  *out = result.Text();
  EchoResult(*out);
  FAULTLOG_RETURN(count);
}

// ---- cross-references -------------------------------------------------------

namespace schemagen {

namespace {

constexpr uint32_t kXrefWorkAreaLength = 4096;
constexpr size_t kKindPrefixLength = 20;

// A kind without a table is refused up front, so FillCrossReferencePart can rely on both table
// names being there.
bool ValidKind(uint8_t kind) { return KindTable(kind) != nullptr; }

// Fills the part template `part` into `work` for the root and the other
// kind; false when a replacement would pass the work area.
bool FillCrossReferencePart(char* work, int32_t part, bool callees, int32_t statusLevel, uint8_t rootKind,
                            uint8_t otherKind, const char* rootDatabaseId, const char* rootId) {
  // The work area must hold one byte more than kXrefWorkAreaLength, for the terminator.
  snprintf(work, kXrefWorkAreaLength + 1, "%s", CrossReferenceTemplate(part));
  // The root is the caller when its callees are wanted, and the callee when its callers are
  // wanted; the other kind takes the remaining role.
  const char* callerTable = KindTable(callees ? rootKind : otherKind);
  const char* calleeTable = KindTable(callees ? otherKind : rootKind);
  // The order counts. O1 and O2 are replaced by the CLR and CLE marks, which the later pairs turn
  // into table names; moved behind those pairs, they would leave raw marks in the query. With
  // callees wanted, O1 becomes CLR and then the table of the root kind.
  const char* const replacements[][2] = {
      {"<O1>", callees ? "<CLR>" : "<CLE>"},
      {"<O2>", callees ? "<CLE>" : "<CLR>"},
      {"<d1>", callees ? "Clr" : "Cle"},
      {"<d2>", callees ? "Cle" : "Clr"},
      {"<CLR>", callerTable},
      {"<CLE>", calleeTable},
      {callees ? "[@DbeClr]" : "[@DbeCle]", rootDatabaseId},
      {callees ? "[@IdClr]" : "[@IdCle]", rootId},
      {"<OpeTyp>", statusLevel == 1 ? "Dev" : "Spe"},
      {"</*>", statusLevel == 3 ? "/*" : " "},
      {"<*/>", statusLevel == 3 ? "*/" : " "},
  };
  for (const auto& replacement : replacements)
    if (!_hstrNreplace(work, replacement[0], replacement[1], kXrefWorkAreaLength)) return false;
  return true;
}

}  // namespace

}  // namespace schemagen

extern "C" int32_t TalkMM_Get_X_References(int32_t statusLevel, void* connection, int32_t direction,
                                           int32_t rootDatabaseId, const char* rootDatabase, int32_t rootId,
                                           const char* rootName, uint8_t rootKind, uint8_t otherKind,
                                           char** out) {
  FAULTLOG_MARK_FUNCTION("TalkMM_Get_X_References()");
  // Only the connection and the output pointer decide on a release call here, whatever the other
  // arguments hold.
  TALKMM_OPEN_LIST_CALL(result, !connection && !out, connection, out);
  // The name "-" stands for a root without a database. It must come with an id of 0 or less, and
  // any other name with an id above 0; a mix of the two is refused below.
  const bool noDatabase = rootDatabase && strcmp(rootDatabase, "-") == 0;
  if (statusLevel < 1 || statusLevel > 3 || !rootDatabase || !*rootDatabase ||
      (rootDatabaseId <= 0 && !noDatabase) || (rootDatabaseId > 0 && noDatabase) || !rootName || !*rootName ||
      rootId <= 0 || !ValidKind(rootKind) || !ValidKind(otherKind)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  DecimalText databaseIdText(rootDatabaseId), idText(rootId);
  static CGrwStr query(kResultGrowthStep);
  // The string is static and keeps its content between calls, so the previous query has to be
  // removed first.
  query.empty();
  const bool callees = direction != 0;
  // Part 0 means that these two kinds have no query. The query then stays empty, nothing is sent,
  // and the caller gets an empty text with a count of 0.
  if (int32_t part = CrossReferencePart(callees, rootKind, otherKind)) {
    static char work[kXrefWorkAreaLength + 1];
    if (!FillCrossReferencePart(work, part, callees, statusLevel, rootKind, otherKind, databaseIdText.text,
                                idText.text)) {
      SCHEMAGEN_RECORD(kMsgOverflow);
      DBP_CLEANUP(connection);
      FAULTLOG_RETURN(-2);
    }
    if (!query.strcat(work)) {
      SCHEMAGEN_RECORD(kMsgNoMemory);
      DBP_CLEANUP(connection);
      FAULTLOG_RETURN(-2);
    }
  }
  result.Empty();
  int32_t count = 0;
  if (query.strlen() > 0) {
    if (dbcmd(connection, query) != 1 || dbsqlexec(connection) != 1) {
      SCHEMAGEN_RECORD(kMsgRequestRefused);
      DBP_CLEANUP(connection);
      FAULTLOG_RETURN(-2);
    }
    char kindPrefix[kKindPrefixLength + 1] = {0};
    uint8_t access = 0;
    // A value of -1 means no failure so far; message numbers are stored over it and end the loop.
    int32_t failure = -1;
    while (failure < 0 &&
           dbscanf(Process(connection), nullptr, "%s%s%s%c", fields[0], fields[1], fields[2], &access)) {
      for (int i : {0, 1, 2}) _hstrbtrim(fields[i]);
      const char* slash = strchr(fields[0], '/');
      if (!slash) {
        failure = kMsgNoSeparator;
        break;
      }
      // The slash is included, so that a kind is compared as a whole: "P/" and "PX/" differ, while
      // "P" alone would match the start of both.
      size_t prefixLength = static_cast<size_t>(slash - fields[0]) + 1;
      // The first row sets the prefix that the later rows must repeat, as one root can have only
      // one kind. The count serves as the first-row test, because it rises with each row that
      // succeeds and a failed row ends the loop.
      if (count == 0) {
        snprintf(kindPrefix, sizeof kindPrefix, "%.*s",
                 static_cast<int>(std::min(prefixLength, kKindPrefixLength)), fields[0]);
      } else if (strncmp(fields[0], kindPrefix, prefixLength) != 0) {
        failure = kMsgRootKindChanged;
        break;
      }
      // The root's own database is shortened to "#". With the root in Sales, a row with Sales,
      // GetOrder and access 1 gives "#", 0x01, "GetOrder", 0x01, "1;". For a root without a
      // database the name is always written out.
      const char* database = !noDatabase && strcmp(fields[1], rootDatabase) == 0 ? "#" : fields[1];
      // The access byte is widened so that it is printed as a number and not as a character.
      if (!result.AppendFormat("%s\x01%s\x01%u;", database, fields[2], static_cast<unsigned>(access)))
        failure = kMsgNoMemory;
      else
        ++count;
    }
    if (failure >= 0) {
      SCHEMAGEN_RECORD(failure);
      DBP_CLEANUP(connection);
      FAULTLOG_RETURN(-2);
    }
  }
  // Also reached when no query was sent, so the connection is left in the same state on both
  // paths.
  DBP_CLEANUP(connection);
  *out = result.Text();
  EchoResult(*out);
  FAULTLOG_RETURN(count);
}
