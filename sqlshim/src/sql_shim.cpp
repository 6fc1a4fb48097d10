// sqlshim's command buffer, requests, procedure calls and command trace.
#include <faultlog/call_markers.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>
#include <win/kernel.h>

#include <cstdarg>
#include <cstring>
#include <string>

#include "procedure_trace.h"
#include "secret_arguments.h"
#include "trace_text.h"

FAULTLOG_SOURCE_FILE();

namespace {

// One place is kept for the terminator: 65,536 - 1 = 65,535 characters.
constexpr int kLongestBatch = SQLSHIM_COMMAND_BUFFER_SIZE - 1;
constexpr int kStatusTypeInt = 56;
constexpr size_t kTraceLineStep = 1024;
// Connection states: a procedure call pending, a request pending.
constexpr int kFirstProcedureStatus = 3;
constexpr int kLastProcedureStatus = 5;
constexpr int kFirstRequestStatus = 6;
constexpr int kLastRequestStatus = 8;

// The process's one command buffer and the connection that holds it.
struct CommandBuffer {
  char text[SQLSHIM_COMMAND_BUFFER_SIZE] = "";
  // Points at the batch's terminator, where dbcmd appends. A direct write into the text leaves it
  // stale until dbsynceos measures the text again.
  char* end = text;
  // Null means that the buffer is free, whatever text it still contains.
  void* owner = nullptr;

  void Reset() {
    text[0] = '\0';
    end = text;
    owner = nullptr;
  }
  bool HeldByOther(void* conn) const { return owner != nullptr && owner != conn; }
  size_t Length() const { return static_cast<size_t>(end - text); }
};

CommandBuffer commands;
uint32_t traceKinds = 0;
SqlShimTraceFunction traceFunction = nullptr;
// Static storage, so the text given to the trace function stays in place until the next traced
// request overwrites it.
char requestCopy[sqlshim::kCopySize];
// Carries the parameter names and OUTPUT marks from dbprocexec to the matching dbprocend.
sqlshim::ProcedureTrace lastProcedure;

// Kinds may be set without a function, so both are checked before each trace.
bool Traces(uint32_t kind) { return traceFunction != nullptr && (traceKinds & kind) != 0; }

void Warn(const char* text, const char* caption) { MessageBox(nullptr, text, caption, MB_ICONWARNING); }

DBPROCESS* Connection(void* conn) { return static_cast<DBPROCESS*>(conn); }

}  // namespace

extern "C" {

int dbcmd(void* conn, const char* text) {
  FAULTLOG_MARK_FUNCTION("dbcmd()");
  if (commands.HeldByOther(conn)) {
    Warn("connection clash", "dbcmd()");
    FAULTLOG_RETURN(0);
  }
  if (text == nullptr) {
    Warn("NULL command", "dbcmd()");
    FAULTLOG_RETURN(0);
  }
  // A free buffer may still contain the batch sent last, because dbsqlexec clears only the owner.
  // Resetting here keeps the new batch from being appended to it.
  if (commands.owner == nullptr) {
    commands.Reset();
    commands.owner = conn;
  }
  size_t length = std::strlen(text);
  // The 1 is the terminator: a total of 65,535 characters just fits and one more is refused. On
  // refusal the batch collected so far stays and the connection keeps the buffer.
  if (commands.Length() + length + 1 > SQLSHIM_COMMAND_BUFFER_SIZE) {
    Warn("internal buffer overflow", "dbcmd()");
    FAULTLOG_RETURN(0);
  }
  // The terminator is copied too, but `end` advances only by the text's length, so the next piece
  // overwrites it and the batch stays one string.
  std::memcpy(commands.end, text, length + 1);
  commands.end += length;
  FAULTLOG_RETURN(1);
}

int dbsqlexec(void* conn) {
  FAULTLOG_MARK_FUNCTION("dbsqlexec()");
  // Tracing comes before the checks, so a send that is then refused is traced as well; an empty
  // batch is traced as null.
  if (Traces(SQLSHIM_TRACE_SQLEXEC)) {
    bool pending = commands.owner != nullptr && commands.text[0] != '\0';
    // The trace sees the batch with the passwords of login procedures masked.
    std::string masked;
    // May later point into `masked`, which therefore has to live until the trace function returns.
    // The buffer itself keeps the real text for sending.
    const char* traced = pending ? commands.text : nullptr;
    if (pending && sqlshim::MaskSecretArguments(commands.text, masked)) traced = masked.c_str();
    traceFunction(SQLSHIM_TRACE_SQLEXEC, conn, traced);
  }
  if (commands.HeldByOther(conn)) {
    Warn("connection clash", "dbsqlexec()");
    FAULTLOG_RETURN(0);
  }
  if (commands.owner != nullptr && commands.owner == conn && commands.text[0] != '\0') {
    // The buffer is freed before the request runs and whatever its result. Its text isn't touched,
    // since dbcallrequest still reads it.
    commands.owner = nullptr;
    FAULTLOG_RETURN(dbcallrequest(Connection(conn), commands.text));
  }
  Warn("no commands", "dbsqlexec()");
  FAULTLOG_RETURN(0);
}

char* dbgetbuf(void* conn) {
  FAULTLOG_MARK_FUNCTION("dbgetbuf()");
  if (commands.HeldByOther(conn)) {
    // Another connection's pending batch is never handed out.
    Warn("connection clash", "dbgetbuf()");
    FAULTLOG_RETURN(nullptr);
  }
  // Emptying a free buffer hides the batch sent before. A holder gets its pending text back
  // unchanged and can extend it.
  if (commands.owner == nullptr) commands.text[0] = '\0';
  FAULTLOG_RETURN(commands.text);
}

void dbsynceos(void* conn) {
  FAULTLOG_MARK_FUNCTION("dbsynceos()");
  if (commands.HeldByOther(conn)) {
    Warn("connection clash", "dbsynceos()");
    FAULTLOG_RETURN();
  }
  commands.owner = conn;
  // A terminator forced into the last place keeps strlen inside the buffer even when the direct
  // write filled it completely.
  commands.text[kLongestBatch] = '\0';
  commands.end = commands.text + std::strlen(commands.text);
}

void dbfreebuf(void* conn) {
  FAULTLOG_MARK_FUNCTION("dbfreebuf()");
  if (commands.HeldByOther(conn)) {
    Warn("connection clash", "dbfreebuf()");
    FAULTLOG_RETURN();
  }
  commands.Reset();
}

void DBP_CLEANUP(void* conn) {
  FAULTLOG_MARK_FUNCTION("DBP_CLEANUP()");
  // Runs before the connection is looked at, so the buffer is freed for a null or dead connection
  // too.
  commands.Reset();
  if (conn == nullptr || dbisdead(Connection(conn)) != 0) FAULTLOG_RETURN();
  int status = dbgetconnectionstatus(Connection(conn));
  // States 3 to 5 end the procedure call, with a null status pointer because nobody wants the
  // value; 6 to 8 end the request. In any other state nothing is pending and nothing is called.
  if (status >= kFirstProcedureStatus && status <= kLastProcedureStatus) {
    dbendproc(Connection(conn), nullptr, kStatusTypeInt);
  } else if (status >= kFirstRequestStatus && status <= kLastRequestStatus) {
    dbendrequest(Connection(conn));
  }
}

int dbchgcurrent(void* conn, const char* db, int flag) {
  FAULTLOG_MARK_FUNCTION("dbuse/dbusedb-->dbchgcurrent()");
  if (Traces(SQLSHIM_TRACE_CHGCURRENT)) traceFunction(SQLSHIM_TRACE_CHGCURRENT, conn, db);
  FAULTLOG_RETURN(dbusedb(Connection(conn), db, flag));
}

int dbrequestexec(void* conn, const char* textOrId) {
  FAULTLOG_MARK_FUNCTION("dbcallrequest-->dbrequestexec()");
  if (Traces(SQLSHIM_TRACE_REQUEST)) {
    const char* text = nullptr;
    if (textOrId != nullptr) {
      // The copy serves the trace only; dbcallrequest below gets the caller's pointer, so a string
      // number arrives there unchanged.
      sqlshim::CopyForTrace(requestCopy, textOrId);
      text = requestCopy;
    }
    traceFunction(SQLSHIM_TRACE_REQUEST, conn, text);
  }
  FAULTLOG_RETURN(dbcallrequest(Connection(conn), textOrId));
}

int dbprocexec(void* conn, const char* textOrId, ...) {
  FAULTLOG_MARK_FUNCTION("dbcallproc-->dbprocexec()");
  va_list pairs;
  va_start(pairs, textOrId);
  if (Traces(SQLSHIM_TRACE_PROCEXEC)) {
    // Must outlive the trace call, since the traced text may be this line's own content.
    CGrwStr line(kTraceLineStep);
    const char* text = sqlshim::BuildCallLine(lastProcedure, line, conn, textOrId, pairs,
                                              (traceKinds & SQLSHIM_TRACE_VALUES) != 0);
    traceFunction(SQLSHIM_TRACE_PROCEXEC, conn, text);
  }
  // The list still stands at its first pair here, because the trace read its own copy.
  int result = vdbcallproc(Connection(conn), textOrId, pairs);
  va_end(pairs);
  FAULTLOG_RETURN(result);
}

int dbprocend(void* conn, void* status, int statusType, ...) {
  FAULTLOG_MARK_FUNCTION("dbendproc-->dbprocend()");
  va_list pairs;
  va_start(pairs, statusType);
  va_list traced;
  // The copy is made before vdbendproc uses up the list. The trace has to wait until after that
  // call, because the return status and OUTPUT values are filled in by it.
  va_copy(traced, pairs);
  int result = vdbendproc(Connection(conn), status, statusType, pairs);
  va_end(pairs);
  if (Traces(SQLSHIM_TRACE_PROCEND)) {
    CGrwStr line(kTraceLineStep);
    const char* text = sqlshim::BuildEndLine(lastProcedure, line, conn, status, statusType, traced);
    // After a placeholder there is no end line, so nothing is traced.
    if (text != nullptr) traceFunction(SQLSHIM_TRACE_PROCEND, conn, text);
  }
  va_end(traced);
  FAULTLOG_RETURN(result);
}

void SqlShim_TurnTraceOn(uint32_t kinds, SqlShimTraceFunction trace) {
  FAULTLOG_MARK_FUNCTION("SqlShim_TurnTraceOn()");
  // Replaces the earlier settings instead of adding to them: kinds 0x2 and then 0x4 leave only 0x4
  // traced.
  traceKinds = kinds;
  traceFunction = trace;
}

SqlShimTraceFunction SqlShim_GetTraceFunction(void) {
  FAULTLOG_MARK_FUNCTION("SqlShim_GetTraceFunction()");
  FAULTLOG_RETURN(traceFunction);
}

void SqlShim_TurnTraceOff(void) {
  FAULTLOG_MARK_FUNCTION("SqlShim_TurnTraceOff()");
  traceKinds = 0;
  traceFunction = nullptr;
}

}  // extern "C"
