// The connection record behind a DBPROCESS handle and the state machine of
// the request or procedure call pending on it.
#pragma once

#include <ctpublic.h>
#include <sqlport/sqlport.h>

#include <chrono>
#include <string>
#include <vector>

#include "column_binding.h"
#include "scan_format.h"

struct dbprocess {
  CS_CONNECTION* connection = nullptr;
  CS_COMMAND* command = nullptr;
  // Socket of the connection, -1 when unknown (no idle calls then).
  int socket = -1;
  bool dead = false;

  // What is pending and where its results stand.
  enum class Pending { None, Request, Procedure };
  enum class Stage { Sent, Rows, Between, Ended };
  Pending pending = Pending::None;
  Stage stage = Stage::Ended;
  // The columns of the current (Rows) or next (Between) result set.
  sqlport::ResultBinding rows;

  // Procedure call: OUTPUT parameter count, values and return status.
  int outputCount = 0;
  std::vector<sqlport::BoundColumn> outputs;
  bool hasReturnStatus = false;
  DBINT returnStatus = 0;

  // Current database, and whether the server may have changed it since.
  std::string database;
  bool databaseKnown = false;

  DBIDLECALLBACK idle = nullptr;
  // Idle calls and the tick count at which the pending request was sent.
  int idleCalls = 0;
  DWORD sentAt = 0;
  // When the login or the wait for the server's next answer began.
  std::chrono::steady_clock::time_point waitStarted;

  // Parsed scan format of the last dbscanf call.
  std::string scanFormatText;
  std::vector<sqlport::ScanField> scanFields;
};

namespace sqlport {

// The process's CT-Library context, started on first use; null on failure.
CS_CONTEXT* Context();

// Server errors (severity above 10) seen while a login runs.
extern int g_loginServerErrors;
// Whether the last login ran out of time.
extern bool g_loginTimedOut;
// Closes the socket of the login that runs, so that its wait ends.
void CutLogin();
// Time limits of logins and of waits for an answer, in seconds (0: none).
extern int g_loginSeconds;
extern int g_requestSeconds;

// Handler calls; both accept a null connection.
void ReportError(DBPROCESS* dbproc, int severity, int number, const char* text);
void ReportServerMessage(DBPROCESS* dbproc, DBINT number, int state, int severity, const char* text,
                         int line);

// Calls the connection's idle function, when set, once more.
void CallIdle(DBPROCESS* dbproc);

// True (after reporting SYBEDDNE) when the connection cannot be used.
bool RefuseDead(DBPROCESS* dbproc);
// Marks the connection dead when CT-Library says so; returns dbproc->dead.
bool CheckDead(DBPROCESS* dbproc);

// Text of a text-or-number argument: the caller's text, or the main
// program's string; false (after reporting) when there is none.
bool ResolveText(DBPROCESS* dbproc, const char* textOrId, std::string& text);

// Cancels everything on the connection and starts a fresh command.
bool CancelAll(DBPROCESS* dbproc);
// Discards whatever is pending (cancelling at the server when needed).
bool DiscardPending(DBPROCESS* dbproc);
// Sends the command set up on dbproc->command, waits for the first answer
// (calling the idle function) and advances to the first rows. Returns
// false when sending failed or a command failed before the first rows.
bool SendAndAdvance(DBPROCESS* dbproc, dbprocess::Pending kind);
// Moves to the next result set with rows, collecting OUTPUT values and the
// return status on the way; false when a command failed.
bool AdvanceToRows(DBPROCESS* dbproc);

}  // namespace sqlport
