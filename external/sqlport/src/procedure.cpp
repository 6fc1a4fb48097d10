// Stored-procedure calls: parameters from (value, type) pairs, OUTPUT values
// and the return status back into the caller's variables.
#include <cstring>

#include "connection.h"

namespace sqlport {
namespace {

// What CT-Library needs to know about a DB-Library type code. A length of 0 tells AddParameter to
// measure the value itself.
struct ParameterType {
  CS_INT datatype;
  CS_INT length;  // bytes of a fixed-size value; 0 for a text
};

// Takes the code without its OUTPUT sign and returns false for a code it does not know, leaving
// `type` unset.
bool TypeOf(int code, ParameterType& type) {
  switch (code) {
    case SYBINT4:
    // The nullable codes carry no width, so they are taken as the widest of their family. A
    // SYBINTN variable must therefore be a full CS_INT; the float, datetime and money cases work
    // the same way.
    case SYBINTN:
      type = {CS_INT_TYPE, sizeof(CS_INT)};
      return true;
    case SYBINT2:
      type = {CS_SMALLINT_TYPE, sizeof(CS_SMALLINT)};
      return true;
    case SYBINT1:
      type = {CS_TINYINT_TYPE, sizeof(CS_TINYINT)};
      return true;
    case SYBBIT:
      type = {CS_BIT_TYPE, sizeof(CS_BIT)};
      return true;
    case SYBCHAR:
    case SYBVARCHAR:
      type = {CS_CHAR_TYPE, 0};
      return true;
    case SYBTEXT:
      type = {CS_TEXT_TYPE, 0};
      return true;
    case SYBFLT8:
    case SYBFLTN:
      type = {CS_FLOAT_TYPE, sizeof(CS_FLOAT)};
      return true;
    case SYBREAL:
      type = {CS_REAL_TYPE, sizeof(CS_REAL)};
      return true;
    case SYBDATETIME:
    case SYBDATETIMN:
      type = {CS_DATETIME_TYPE, sizeof(CS_DATETIME)};
      return true;
    case SYBDATETIME4:
      type = {CS_DATETIME4_TYPE, sizeof(CS_DATETIME4)};
      return true;
    case SYBMONEY:
    case SYBMONEYN:
      type = {CS_MONEY_TYPE, sizeof(CS_MONEY)};
      return true;
    case SYBMONEY4:
      type = {CS_MONEY4_TYPE, sizeof(CS_MONEY4)};
      return true;
    default:
      return false;
  }
}

// "name,@a,@b" without blanks, tabs and line ends, split at the commas;
// nothing after a last comma counts.
std::vector<std::string> SplitProcedureText(const std::string& text) {
  // For example, "p, @a ,@b," is compacted to "p,@a,@b," and gives "p", "@a" and "@b".
  std::string compact;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') compact += c;
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t comma = compact.find(',', start);
    std::string part = compact.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // Empty parts are skipped except the first. The result thus has at least one element, and
    // ",@a" yields an empty name in front that vdbcallproc can refuse.
    if (!part.empty() || parts.empty()) parts.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// A negative code marks an OUTPUT parameter: -SYBINT4 is looked up as SYBINT4 and sent with
// CS_RETURN.
bool AddParameter(DBPROCESS* dbproc, const std::string& name, void* value, int code) {
  bool output = code < 0;
  ParameterType type;
  if (!TypeOf(output ? -code : code, type)) {
    std::string message = "Bad argument: parameter " + name + " has type code " + std::to_string(code) + ".";
    ReportError(dbproc, EXPROGRAM, SYBEARG, message.c_str());
    return false;
  }
  CS_DATAFMT format{};
  // The format starts out zeroed, so copying one byte less than the field holds leaves a
  // terminator even when a long name is cut.
  std::strncpy(format.name, name.c_str(), sizeof format.name - 1);
  format.namelen = CS_NULLTERM;
  format.datatype = type.datatype;
  format.status = output ? CS_RETURN : CS_INPUTVALUE;
  format.maxlength = type.length ? type.length : DBTEXT_SIZE - 1;
  CS_INT length = type.length;
  CS_SMALLINT indicator = 0;
  // A null pointer sends SQL NULL, which the indicator -1 tells the server whatever the type is.
  if (!value) {
    indicator = -1;
    length = 0;
  } else if (!type.length && output) {
    // A char or varchar holds at most 255 characters: an OUTPUT buffer that
    // is not terminated yet is never read past them.
    size_t longest = type.datatype == CS_TEXT_TYPE ? 65535 : DBTEXT_SIZE - 1;
    length = static_cast<CS_INT>(strnlen(static_cast<const char*>(value), longest));
  } else if (!type.length) {
    // An input text goes whole; a char or varchar longer than the type
    // holds is refused rather than cut.
    size_t whole = std::strlen(static_cast<const char*>(value));
    // 255 characters pass and 256 are refused. CS_TEXT_TYPE is not bound by this limit.
    if (type.datatype == CS_CHAR_TYPE && whole > DBTEXT_SIZE - 1) {
      std::string message = "Bad argument: parameter " + name + " holds " + std::to_string(whole) +
                            " characters; a char or varchar parameter holds at most 255.";
      ReportError(dbproc, EXPROGRAM, SYBEARG, message.c_str());
      return false;
    }
    // The length is passed as a signed 32-bit CS_INT, so the check has to come before the cast
    // below.
    if (whole > 0x7FFFFFFE) {
      ReportError(dbproc, EXPROGRAM, SYBEARG, "Bad argument: a text parameter is too long.");
      return false;
    }
    length = static_cast<CS_INT>(whole);
    // The declared maximum starts at 255. A text of 1000 characters raises it to 1000, so that it
    // is not smaller than the value sent.
    if (type.datatype == CS_TEXT_TYPE && length > format.maxlength) format.maxlength = length;
  }
  return ct_param(dbproc->command, &format, value, length, indicator) == CS_SUCCEED;
}

}  // namespace
}  // namespace sqlport

extern "C" {

int dbcallproc(DBPROCESS* dbproc, const char* procOrId, ...) {
  va_list pairs;
  va_start(pairs, procOrId);
  int result = vdbcallproc(dbproc, procOrId, pairs);
  va_end(pairs);
  return result;
}

// The text names the procedure and its parameters, the pairs give their values in the same order.
// On success the call stays pending, even without rows, until dbendproc ends it.
int vdbcallproc(DBPROCESS* dbproc, const char* procOrId, va_list pairs) {
  using namespace sqlport;
  if (RefuseDead(dbproc)) return 0;
  std::string text;
  if (!ResolveText(dbproc, procOrId, text)) return 0;
  std::vector<std::string> parts = SplitProcedureText(text);
  // SplitProcedureText returns at least one part, so index 0 exists even for an empty text.
  if (parts[0].empty()) {
    ReportError(dbproc, EXPROGRAM, SYBEARG, "Bad argument: no procedure name.");
    return 0;
  }
  // The discard comes after the argument checks, so a call with a bad text leaves the earlier
  // results readable.
  DiscardPending(dbproc);
  if (dbproc->dead) return 0;
  if (ct_command(dbproc->command, CS_RPC_CMD, parts[0].data(), static_cast<CS_INT>(parts[0].size()),
                 CS_NO_RECOMPILE) != CS_SUCCEED)
    return 0;
  // Reading from a copy leaves the caller's own list where it was.
  va_list copy;
  va_copy(copy, pairs);
  int outputs = 0;
  bool ok = true;
  for (size_t i = 1; i < parts.size(); ++i) {
    // One pair is read per parameter name, with nothing to check the number against: "p,@a,@b"
    // needs exactly two pairs of a pointer and an int.
    void* value = va_arg(copy, void*);
    int code = va_arg(copy, int);
    if (code < 0) ++outputs;
    if (ok) ok = AddParameter(dbproc, parts[i], value, code);
  }
  va_end(copy);
  if (!ok) {
    // The command already holds part of the call. CancelAll replaces it, so the next call does not
    // inherit these parameters.
    CancelAll(dbproc);
    return 0;
  }
  // dbendproc reads this many pairs from its own arguments, so it must count the OUTPUT parameters
  // of this very call.
  dbproc->outputCount = outputs;
  if (SendAndAdvance(dbproc, dbprocess::Pending::Procedure)) return 1;
  if (!dbproc->dead)
    ReportError(dbproc, EXSERVER, SYBESMSG, "General SQL Server error: Check messages from the SQL Server.");
  return 0;
}

int dbendproc(DBPROCESS* dbproc, void* status, int statusType, ...) {
  va_list pairs;
  va_start(pairs, statusType);
  int result = vdbendproc(dbproc, status, statusType, pairs);
  va_end(pairs);
  return result;
}

int vdbendproc(DBPROCESS* dbproc, void* status, int statusType, va_list pairs) {
  using namespace sqlport;
  using Stage = dbprocess::Stage;
  if (!dbproc) return 0;
  if (dbproc->pending != dbprocess::Pending::Procedure) {
    // Without a procedure call a null status works like dbendrequest and discards a pending batch,
    // if there is one.
    if (!status) return DiscardPending(dbproc) ? 1 : 0;
    ReportError(dbproc, EXPROGRAM, SYBENOTPROC, "No procedure call is pending.");
    return 0;
  }
  if (!status) {  // ended unread: no pairs are read
    return DiscardPending(dbproc) ? 1 : 0;
  }
  // Read past the remaining rows to the OUTPUT values and the status.
  while (!dbproc->dead && dbproc->stage != Stage::Ended) {
    // This drops only the rows of the current result set. CS_CANCEL_ALL would also throw away the
    // OUTPUT values and the status that follow the rows.
    if (ct_cancel(nullptr, dbproc->command, CS_CANCEL_CURRENT) != CS_SUCCEED) break;
    // It stops at each further result set with rows, hence the loop; a procedure with three
    // selects may need several passes before the stage is Ended.
    AdvanceToRows(dbproc);
  }
  dbproc->pending = dbprocess::Pending::None;
  dbproc->stage = Stage::Ended;
  if (CheckDead(dbproc)) return 0;
  // Wrapping the status as an integer column lets StoreAs convert it to the caller's type. It is 0
  // when the procedure sent none.
  BoundColumn returned;
  returned.kind = ValueClass::Int;
  returned.integer = dbproc->returnStatus;
  StoreAs(returned, status, statusType);
  va_list copy;
  va_copy(copy, pairs);
  // The pairs follow the OUTPUT parameters alone: with @a as input and @b and @c as OUTPUT, the
  // first pair receives @b and the second @c.
  for (int i = 0; i < dbproc->outputCount; ++i) {
    void* value = va_arg(copy, void*);
    int code = va_arg(copy, int);
    // A null pointer skips a value. When the server returned fewer values than expected, the
    // remaining variables keep their contents.
    if (value && static_cast<size_t>(i) < dbproc->outputs.size()) StoreAs(dbproc->outputs[i], value, code);
  }
  va_end(copy);
  return 1;
}

}  // extern "C"
