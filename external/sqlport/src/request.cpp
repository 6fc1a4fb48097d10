// Batches: sending one, reading its rows by format, discarding the rest.
#include <cstring>
#include <string>

#include "connection.h"

namespace sqlport {
namespace {

// Stays silent on a dead connection, where the general message about server messages would not
// fit.
void ReportFailedCommand(DBPROCESS* dbproc) {
  if (dbproc->dead) return;
  ReportError(dbproc, EXSERVER, SYBESMSG, "General SQL Server error: Check messages from the SQL Server.");
}

// A row fails to fetch whole when a text is longer than its buffer: each
// text that filled its buffer was cut, which the error handler learns.
void ReportCutTexts(DBPROCESS* dbproc) {
  for (size_t i = 0; i < dbproc->rows.size(); ++i) {
    const BoundColumn& column = dbproc->rows[i];
    // A null value or a text shorter than its buffer came through whole. Column numbers in the
    // message count from 1.
    if (column.kind != ValueClass::Text || column.IsNull() || column.length < 0 ||
        static_cast<size_t>(column.length) < column.text.size())
      continue;
    std::string message = "Text of column " + std::to_string(i + 1) + " cut to " +
                          std::to_string(column.text.size()) + " characters.";
    ReportError(dbproc, EXCONVERSION, SYBETEXTCUT, message.c_str());
  }
}

// Stores one column into the destination of one scan field.
void StoreField(const ScanField& field, const BoundColumn& column, va_list& destinations) {
  // The list is taken by reference so that each va_arg moves it on for the next field. A null
  // pointer is still read, which skips its column without shifting the later destinations.
  switch (field.kind) {
    case ScanKind::Int32: {
      DBINT* out = va_arg(destinations, DBINT*);
      if (out) *out = static_cast<DBINT>(ToInteger(column));
      break;
    }
    case ScanKind::Int16: {
      DBSMALLINT* out = va_arg(destinations, DBSMALLINT*);
      if (out) *out = static_cast<DBSMALLINT>(ToInteger(column));
      break;
    }
    case ScanKind::Byte: {
      unsigned char* out = va_arg(destinations, unsigned char*);
      if (out) *out = ToByte(column);
      break;
    }
    case ScanKind::Text: {
      char* out = va_arg(destinations, char*);
      // The bound is the size of the caller's buffer with the terminator, so at most bound-1
      // characters are written.
      if (out) ToText(column, out, field.bound);
      break;
    }
    case ScanKind::SmallDateTime: {
      DBDATETIM4* out = va_arg(destinations, DBDATETIM4*);
      if (out) *out = ToSmallDateTime(column);
      break;
    }
    // A skipped column uses up a field but takes no pointer from the caller.
    case ScanKind::Skip:
      break;
  }
}

// Loops call dbscanf with the same format for each row, so it is parsed again only when its text
// differs. The reference holds until another format is used on this connection.
const std::vector<ScanField>& FieldsOf(DBPROCESS* dbproc, const char* format) {
  if (dbproc->scanFormatText != format) {
    dbproc->scanFormatText = format;
    dbproc->scanFields = ParseScanFormat(format);
  }
  return dbproc->scanFields;
}

}  // namespace
}  // namespace sqlport

extern "C" {

int dbcallrequest(DBPROCESS* dbproc, const char* textOrId) {
  using namespace sqlport;
  if (RefuseDead(dbproc)) return 0;
  std::string text;
  if (!ResolveText(dbproc, textOrId, text)) return 0;
  // The text is resolved before this, so a bad string number does not cost the caller the results
  // still pending.
  DiscardPending(dbproc);
  if (dbproc->dead) return 0;
  dbproc->databaseKnown = false;  // the batch may change it
  if (ct_command(dbproc->command, CS_LANG_CMD, text.data(), static_cast<CS_INT>(text.size()), CS_UNUSED) !=
      CS_SUCCEED)
    return 0;
  if (SendAndAdvance(dbproc, dbprocess::Pending::Request)) return 1;
  ReportFailedCommand(dbproc);
  return 0;
}

// Returns 1 when nothing is pending. A pending procedure call is discarded as well, together with
// its OUTPUT values.
int dbendrequest(DBPROCESS* dbproc) {
  if (!dbproc) return 0;
  return sqlport::DiscardPending(dbproc) ? 1 : 0;
}

// Returns 1 for a row and 0 at the end of a set. For sets of two rows and one row the calls give
// 1, 1, 0 with moreResults 1, then 1, 0 with moreResults 0.
int dbscanf(DBPROCESS* dbproc, int* moreResults, const char* format, ...) {
  using namespace sqlport;
  using Stage = dbprocess::Stage;
  if (moreResults) *moreResults = 0;
  if (!dbproc || dbproc->dead || !format) return 0;
  // The call before reported the end of a set and the next one is already bound, so this call
  // starts reading it.
  if (dbproc->stage == Stage::Between) dbproc->stage = Stage::Rows;
  if (dbproc->stage != Stage::Rows) return 0;
  CS_INT rows = 0;
  CS_RETCODE fetched = ct_fetch(dbproc->command, CS_UNUSED, CS_UNUSED, CS_UNUSED, &rows);
  // The wait is counted anew from each fetch, so the time spent on earlier rows does not add up.
  dbproc->waitStarted = std::chrono::steady_clock::now();
  if (fetched == CS_SUCCEED || fetched == CS_ROW_FAIL) {
    // A row with cut texts is still delivered; the error handler hears of the cuts before the
    // values are stored.
    if (fetched == CS_ROW_FAIL) ReportCutTexts(dbproc);
    const std::vector<ScanField>& fields = FieldsOf(dbproc, format);
    va_list destinations;
    va_start(destinations, format);
    size_t columns = dbproc->rows.size();
    // The shorter of the two lists decides: surplus columns are ignored, and surplus destinations
    // stay untouched.
    for (size_t i = 0; i < fields.size() && i < columns; ++i)
      StoreField(fields[i], dbproc->rows[i], destinations);
    va_end(destinations);
    return 1;
  }
  if (fetched == CS_END_DATA) {
    AdvanceToRows(dbproc);
    if (dbproc->stage == Stage::Rows) {
      // AdvanceToRows left the stage at Rows. Between makes the caller see this 0 as the end of
      // one set before the next begins.
      dbproc->stage = Stage::Between;
      if (moreResults) *moreResults = 1;
    }
    return 0;
  }
  // After any other fetch result the rest cannot be read, so it is discarded. CheckDead has
  // already cleared the state of a dead connection.
  if (!CheckDead(dbproc)) DiscardPending(dbproc);
  return 0;
}

}  // extern "C"
