// The connection's current database.
#include <cctype>

#include "connection.h"

namespace sqlport {
namespace {

// The name goes unquoted into a "use" batch, so blanks, quotes, brackets and semicolons are
// refused. Bytes from 0x80 up pass as letters of a code page. The length must be 1 to DBMAXNAME.
bool IsPlainName(const char* name) {
  size_t length = 0;
  for (const char* p = name; *p; ++p, ++length) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (!std::isalnum(c) && c != '_' && c != '$' && c != '#' && c != '@' && c < 0x80) return false;
  }
  return length > 0 && length <= DBMAXNAME;
}

// Runs an internal batch; the first column of its first row goes to `text`
// when given.
bool RunInternal(DBPROCESS* dbproc, const std::string& batch, std::string* text) {
  // Results that the caller has not read yet are lost here, since the connection carries one
  // command at a time.
  DiscardPending(dbproc);
  if (dbproc->dead) return false;
  if (ct_command(dbproc->command, CS_LANG_CMD, const_cast<char*>(batch.data()),
                 static_cast<CS_INT>(batch.size()), CS_UNUSED) != CS_SUCCEED)
    return false;
  bool ok = SendAndAdvance(dbproc, dbprocess::Pending::Request);
  // A batch without rows leaves `text` as it was and still succeeds; a row set that ends without a
  // row counts as a failure.
  if (ok && text && dbproc->stage == dbprocess::Stage::Rows && dbproc->rows.size() > 0) {
    CS_INT rows = 0;
    CS_RETCODE fetched = ct_fetch(dbproc->command, CS_UNUSED, CS_UNUSED, CS_UNUSED, &rows);
    if (fetched == CS_SUCCEED || fetched == CS_ROW_FAIL) {
      char buffer[DBTEXT_SIZE];
      ToText(dbproc->rows[0], buffer, sizeof buffer);
      *text = buffer;
    } else {
      ok = false;
    }
  }
  // Only one row was read, so the rest is cancelled to leave the connection idle. After a batch
  // without rows nothing is pending and this returns at once.
  if (!DiscardPending(dbproc)) ok = false;
  return ok;
}

}  // namespace
}  // namespace sqlport

extern "C" {

int dbusedb(DBPROCESS* dbproc, const char* name, int) {
  using namespace sqlport;
  if (RefuseDead(dbproc)) return 0;
  if (!name || !IsPlainName(name)) {
    std::string message = std::string("Bad argument: '") + (name ? name : "") + "' is not a database name.";
    ReportError(dbproc, EXPROGRAM, SYBEARG, message.c_str());
    return 0;
  }
  if (!RunInternal(dbproc, std::string("use ") + name, nullptr)) {
    ReportError(dbproc, EXSERVER, SYBESMSG, "General SQL Server error: Check messages from the SQL Server.");
    // It is uncertain which database is current after a failed switch, so the next dbnamedb asks
    // the server again.
    dbproc->databaseKnown = false;
    return 0;
  }
  dbproc->database = name;
  dbproc->databaseKnown = true;
  return 1;
}

// The pointer refers to the record's own string: it holds until the stored name changes or the
// connection is closed.
const char* dbnamedb(DBPROCESS* dbproc) {
  using namespace sqlport;
  if (!dbproc) return "";
  // The server is asked only when nothing is pending, because the query would discard the caller's
  // unread rows. Otherwise the last known name is returned, which may be out of date or empty.
  if (!dbproc->databaseKnown && !CheckDead(dbproc) && dbproc->pending == dbprocess::Pending::None) {
    std::string name;
    if (RunInternal(dbproc, "select db_name()", &name)) {
      dbproc->database = name;
      dbproc->databaseKnown = true;
    }
  }
  return dbproc->database.c_str();
}

}  // extern "C"
