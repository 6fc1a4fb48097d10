// The process's CT-Library context, its message callbacks and the two
// handlers they feed.
#include <sys/socket.h>
#include <win/kernel.h>

#include <chrono>
#include <cstring>
#include <string>

#include "connection.h"

namespace sqlport {
namespace {

// The number FreeTDS gives its client message when a read's timer runs out.
constexpr CS_MSGNUM kReadTimedOut = 20003;

DBERRHANDLER g_errorHandler = nullptr;
DBMSGHANDLER g_messageHandler = nullptr;
CS_CONTEXT* g_context = nullptr;
bool g_startFailed = false;

DBPROCESS* ProcessOf(CS_CONNECTION* connection) {
  DBPROCESS* dbproc = nullptr;
  if (connection &&
      ct_con_props(connection, CS_GET, CS_USERDATA, &dbproc, sizeof dbproc, nullptr) != CS_SUCCEED)
    dbproc = nullptr;
  return dbproc;
}

std::string TextOf(const char* text, CS_INT length) {
  if (length == CS_NULLTERM || length < 0) return text;
  return std::string(text, strnlen(text, static_cast<size_t>(length)));
}

CS_RETCODE ServerMessage(CS_CONTEXT*, CS_CONNECTION* connection, CS_SERVERMSG* message) {
  std::string text = TextOf(message->text, message->textlen);
  DBPROCESS* dbproc = ProcessOf(connection);
  if (dbproc && !dbproc->command) {  // logging in: the handle is not the caller's yet
    if (message->severity > 10) ++g_loginServerErrors;
    dbproc = nullptr;
  }
  ReportServerMessage(dbproc, message->msgnumber, message->state, message->severity, text.c_str(),
                      message->line);
  return CS_SUCCEED;
}

// True when the wait that began at `started` has lasted `seconds` (> 0).
bool RanOut(std::chrono::steady_clock::time_point started, int seconds) {
  return seconds > 0 && std::chrono::steady_clock::now() - started >= std::chrono::seconds(seconds);
}

// Client-library messages: a lost connection becomes a read error, a
// message during a login is left to dbconnect, the rest passes through.
// The read timer runs out every second: a wait goes on (calling the idle
// function) until its time limit.
CS_RETCODE ClientMessage(CS_CONTEXT*, CS_CONNECTION* connection, CS_CLIENTMSG* message) {
  DBPROCESS* dbproc = ProcessOf(connection);
  if (dbproc && !dbproc->command) {  // still logging in
    if (message->msgnumber == kReadTimedOut && !g_loginTimedOut &&
        RanOut(dbproc->waitStarted, g_loginSeconds)) {
      // The read then ends at once and the login fails.
      g_loginTimedOut = true;
      CutLogin();
    }
    return CS_SUCCEED;
  }
  if (message->msgnumber == kReadTimedOut) {
    if (dbproc && !dbproc->dead && RanOut(dbproc->waitStarted, g_requestSeconds)) {
      // The connection is closed under the read, which then fails.
      ReportError(dbproc, EXTIME, SYBETIME, "SQL Server connection timed out.");
      dbproc->dead = true;
      if (dbproc->socket >= 0) shutdown(dbproc->socket, SHUT_RDWR);
      return CS_SUCCEED;
    }
    if (dbproc) CallIdle(dbproc);
    return CS_SUCCEED;
  }
  std::string text = TextOf(message->msgstring, message->msgstringlen);
  CS_INT status = 0;
  ct_con_props(connection, CS_GET, CS_CON_STATUS, &status, CS_UNUSED, nullptr);
  if ((status & CS_CONSTAT_DEAD) || message->severity == CS_SV_COMM_FAIL ||
      message->severity == CS_SV_FATAL) {
    if (dbproc && !dbproc->dead) {
      dbproc->dead = true;
      ReportError(dbproc, EXCOMM, SYBEREAD, "Read from SQL Server failed.");
    }
    return CS_SUCCEED;
  }
  ReportError(dbproc, EXPROGRAM, SYBECLIENT, text.c_str());
  return CS_SUCCEED;
}

CS_RETCODE LibraryMessage(CS_CONTEXT*, CS_CLIENTMSG* message) {
  std::string text = TextOf(message->msgstring, message->msgstringlen);
  ReportError(nullptr, EXCONVERSION, SYBECLIENT, text.c_str());
  return CS_SUCCEED;
}

bool Start() {
  CS_CONTEXT* context = nullptr;
  if (cs_ctx_alloc(CS_VERSION_100, &context) != CS_SUCCEED) return false;
  if (ct_init(context, CS_VERSION_100) != CS_SUCCEED) {
    cs_ctx_drop(context);
    return false;
  }
  ct_callback(context, nullptr, CS_SET, CS_SERVERMSG_CB, reinterpret_cast<CS_VOID*>(&ServerMessage));
  ct_callback(context, nullptr, CS_SET, CS_CLIENTMSG_CB, reinterpret_cast<CS_VOID*>(&ClientMessage));
  // Reads wake up every second so that the idle function also runs while a
  // request waits between its results.
  CS_INT timeout = 1;
  ct_config(context, CS_SET, CS_TIMEOUT, &timeout, CS_UNUSED, nullptr);
  cs_config(context, CS_SET, CS_MESSAGE_CB, reinterpret_cast<CS_VOID*>(&LibraryMessage), CS_UNUSED, nullptr);
  g_context = context;
  return true;
}

}  // namespace

int g_loginServerErrors = 0;
bool g_loginTimedOut = false;
int g_loginSeconds = 60;
int g_requestSeconds = 0;

CS_CONTEXT* Context() {
  if (!g_context && !g_startFailed) g_startFailed = !Start();
  return g_context;
}

void ReportError(DBPROCESS* dbproc, int severity, int number, const char* text) {
  if (g_errorHandler) g_errorHandler(dbproc, severity, number, text);
}

void ReportServerMessage(DBPROCESS* dbproc, DBINT number, int state, int severity, const char* text,
                         int line) {
  if (g_messageHandler) g_messageHandler(dbproc, number, state, severity, text, line);
}

}  // namespace sqlport

extern "C" {

int dbinitopenclient(int, int) { return sqlport::Context() != nullptr; }

int dbgetopenclienttype(char* text, HMODULE* module, int textSize, int) {
  if (module) *module = nullptr;
  CS_CONTEXT* context = sqlport::Context();
  if (!context) return 0;
  char version[DBTEXT_SIZE] = {};
  CS_INT length = 0;
  if (ct_config(context, CS_GET, CS_VER_STRING, version, sizeof version - 1, &length) != CS_SUCCEED) return 0;
  version[sizeof version - 1] = 0;
  if (text) {
    size_t size = textSize > 0 ? static_cast<size_t>(textSize) : static_cast<size_t>(DBTEXT_SIZE);
    size_t n = strnlen(version, sizeof version);
    if (n > size - 1) n = size - 1;
    std::memcpy(text, version, n);
    text[n] = 0;
  }
  if (module) *module = win::ModuleFromAddress(reinterpret_cast<const void*>(&ct_init));
  return 1;
}

int dbsetcallbackhandlers(DBERRHANDLER errorHandler, DBMSGHANDLER messageHandler, int, int) {
  sqlport::g_errorHandler = errorHandler;
  sqlport::g_messageHandler = messageHandler;
  return 1;
}

}  // extern "C"
