// sqlport: the suite's SQL client layer. Connections to the servers of the
// client configuration (freetds.conf), batches and stored-procedure calls,
// rows read into variables by a scan format, server messages and client
// errors delivered to two process-wide handlers.
//
// A connection is an opaque DBPROCESS handle. Wherever a text argument may
// be given as a number, a value up to 0xFFFF stands for the string of that
// number in the main program's string table.
#pragma once

#include <sqlport/sqlport_export.h>
#include <win/types.h>

#include <cstdarg>
#include <cstdint>

extern "C" {

// ---- types -----------------------------------------------------------------
typedef struct dbprocess DBPROCESS;

typedef int32_t DBINT;
typedef int16_t DBSMALLINT;
typedef uint8_t DBTINYINT;
typedef uint8_t DBBIT;
typedef float DBREAL;
typedef double DBFLT8;

// Small date-time: days since 1 January 1900 and minutes since midnight.
typedef struct _db_datetim4 {
  uint16_t numdays;
  uint16_t nummins;
} DBDATETIM4;

// Date-time: days since 1 January 1900 and 1/300 seconds since midnight.
typedef struct _db_datetime {
  int32_t dtdays;
  uint32_t dttime;
} DBDATETIME;

// Money in 1/10000 units: the high and low 32 bits of a 64-bit value.
typedef struct _db_money {
  int32_t mnyhigh;
  uint32_t mnylow;
} DBMONEY;
// Small money in 1/10000 units.
typedef int32_t DBMONEY4;

// ---- type codes (a negative code marks an OUTPUT parameter) ----------------
constexpr int SYBIMAGE = 34;
constexpr int SYBTEXT = 35;
constexpr int SYBVARBINARY = 37;
constexpr int SYBINTN = 38;
constexpr int SYBVARCHAR = 39;
constexpr int SYBBINARY = 45;
constexpr int SYBCHAR = 47;
constexpr int SYBINT1 = 48;
constexpr int SYBBIT = 50;
constexpr int SYBINT2 = 52;
constexpr int SYBINT4 = 56;
constexpr int SYBDATETIME4 = 58;
constexpr int SYBREAL = 59;
constexpr int SYBMONEY = 60;
constexpr int SYBDATETIME = 61;
constexpr int SYBFLT8 = 62;
constexpr int SYBDECIMAL = 106;
constexpr int SYBNUMERIC = 108;
constexpr int SYBFLTN = 109;
constexpr int SYBMONEYN = 110;
constexpr int SYBDATETIMN = 111;
constexpr int SYBMONEY4 = 122;

// ---- sizes -----------------------------------------------------------------
// Bytes written for a "%s" without a bound and for a text OUTPUT value
// (255 characters and the terminator, the longest char or varchar).
constexpr int DBTEXT_SIZE = 256;
// Server entry of dbgetfirstserver/dbgetnextserver: the name in the first
// DBSERVER_NAME_SIZE bytes, the configuration text from there on.
constexpr int DBSERVER_NAME_SIZE = 64;
constexpr int DBSERVER_ENTRY_SIZE = DBSERVER_NAME_SIZE + DBTEXT_SIZE;
// Longest database name that dbusedb accepts.
constexpr int DBMAXNAME = 30;

// ---- connection states (dbgetconnectionstatus) ----------------------------
constexpr int DBSTATUS_IDLE = 0;         // nothing pending
constexpr int DBSTATUS_DEAD = 1;         // unusable (or no connection)
constexpr int DBSTATUS_PROC_SENT = 3;    // procedure call sent, no result seen yet
constexpr int DBSTATUS_PROC_ROWS = 4;    // procedure call with rows to read
constexpr int DBSTATUS_PROC_ENDED = 5;   // procedure results read, dbendproc pending
constexpr int DBSTATUS_REQ_SENT = 6;     // request sent, no result seen yet
constexpr int DBSTATUS_REQ_ROWS = 7;     // request with rows to read
constexpr int DBSTATUS_REQ_BETWEEN = 8;  // request between result sets

// ---- sources of the server list (dbgetfirstserver) -------------------------
constexpr int DBSERVERS_FROM_FILE = 1;
constexpr int DBSERVERS_FROM_REGISTRY = 2;

// ---- client error numbers and severities (error handler) ------------------
constexpr int SYBETIME = 20003;     // "SQL Server connection timed out."
constexpr int SYBEREAD = 20004;     // "Read from SQL Server failed."
constexpr int SYBEWRIT = 20006;     // "Write to SQL Server failed."
constexpr int SYBECONN = 20009;     // "Unable to connect: SQL Server is unavailable or does not exist."
constexpr int SYBEPWD = 20014;      // "Login incorrect."
constexpr int SYBESMSG = 20018;     // "General SQL Server error: Check messages from the SQL Server."
constexpr int SYBERPND = 20019;     // "Attempt to initiate a new SQL Server operation with results pending."
constexpr int SYBEDDNE = 20047;     // "DBPROCESS is dead or not enabled."
constexpr int SYBENOSTR = 20200;    // "No text for string number %d."
constexpr int SYBEARG = 20201;      // "Bad argument: ..."
constexpr int SYBENOTPROC = 20202;  // "No procedure call is pending."
constexpr int SYBECLIENT = 20203;   // any other client-library message
constexpr int SYBETEXTCUT = 20204;  // "Text of column %d cut to 65,536 characters."

constexpr int EXINFO = 1;
constexpr int EXUSER = 2;
constexpr int EXNONFATAL = 3;
constexpr int EXCONVERSION = 4;
constexpr int EXSERVER = 5;
constexpr int EXTIME = 6;
constexpr int EXPROGRAM = 7;
constexpr int EXRESOURCE = 8;
constexpr int EXCOMM = 9;
constexpr int EXFATAL = 10;

// ---- handlers --------------------------------------------------------------
// Client errors: (connection or null, severity, error number, text); returns 2.
typedef int (*DBERRHANDLER)(DBPROCESS* dbproc, int severity, int errnum, const char* text);
// Server messages: (connection or null, message number, state, severity,
// text, line number); returns 0.
typedef int (*DBMSGHANDLER)(DBPROCESS* dbproc, DBINT msgno, int state, int severity, const char* text,
                            int line);
// Idle function, called repeatedly while a request waits for the server
// (every 25 ms until its first answer, then every second while it waits
// between results): (connection, calls so far for this request,
// milliseconds since it was sent). Its result is not looked at.
typedef int (*DBIDLECALLBACK)(DBPROCESS* dbproc, int calls, DBINT waited);

// ---- the client library ----------------------------------------------------
// Starts the client library (both arguments are reserved: 0 and 2); non-zero
// when ready. Further calls return the same answer.
SQLPORT_EXPORT int dbinitopenclient(int options, int version);
// Writes the client library's version text into `text` (at most textSize-1
// characters, DBTEXT_SIZE when textSize is 0) and its module into *module
// (when not null); 0 when it cannot tell.
SQLPORT_EXPORT int dbgetopenclienttype(char* text, HMODULE* module, int textSize, int reserved);
// Fills `entry` (DBSERVER_ENTRY_SIZE bytes) with the first configured
// server: the name, then from byte DBSERVER_NAME_SIZE "netlib,address"
// ("tcp,host,port"). *source receives DBSERVERS_FROM_FILE and `path`
// (MAX_PATH bytes) the configuration file. 0 when there is no server.
SQLPORT_EXPORT int dbgetfirstserver(char* entry, int* source, int reserved, char* path);
// The next server of the list begun by dbgetfirstserver; 0 at the end.
SQLPORT_EXPORT int dbgetnextserver(char* entry);
// Installs the process's error and message handlers (either may be null);
// the two last arguments are reserved (0). Returns 1.
SQLPORT_EXPORT int dbsetcallbackhandlers(DBERRHANDLER errorHandler, DBMSGHANDLER messageHandler,
                                         int reserved1, int reserved2);

// ---- time limits -------------------------------------------------------------
// Seconds that dbconnect waits for a server to answer its login (60 until
// set; 0 waits without limit). Returns 1.
SQLPORT_EXPORT int dbsetlogintime(int seconds);
// Seconds that a request or procedure call waits for the server's next
// answer before it fails with SYBETIME and the connection, left in an
// unknown state, is closed (0, without limit, until set). Returns 1.
SQLPORT_EXPORT int dbsettime(int seconds);

// ---- connections -----------------------------------------------------------
// Opens a connection to a configured server; the three last arguments are
// reserved (0). Null on failure, after the handlers were told why (SYBETIME
// when the server did not answer the login in time, see dbsetlogintime).
// Once the login is done the connection's copy of the password is cleared.
// Beyond sqlport's reach remain the caller's own text and, in the client
// library's (FreeTDS) send buffer, the login packet, which holds the
// password twice (as password and as remote password) until later packets
// overwrite it.
SQLPORT_EXPORT DBPROCESS* dbconnect(const char* server, const char* user, const char* password,
                                    const char* host, const char* application, int reserved1, int reserved2,
                                    int reserved3);
// Closes the connection and frees the handle (null is ignored).
SQLPORT_EXPORT void dbdisconnect(DBPROCESS* dbproc);
// Non-zero when the connection is null, lost or otherwise unusable.
SQLPORT_EXPORT int dbisdead(DBPROCESS* dbproc);
// One of the DBSTATUS_ values.
SQLPORT_EXPORT int dbgetconnectionstatus(DBPROCESS* dbproc);

// ---- requests --------------------------------------------------------------
// Sends one batch (a text or a string number) and waits for its first
// results, calling the idle function meanwhile. 1 on success, results then
// pending; 0 when it could not be sent, the connection died or a command
// of the batch failed before its first rows.
SQLPORT_EXPORT int dbcallrequest(DBPROCESS* dbproc, const char* textOrId);
// Discards whatever is left of the pending request or procedure call
// (cancelling it at the server when needed); 1 on success.
SQLPORT_EXPORT int dbendrequest(DBPROCESS* dbproc);

// Reads the next row of the pending results into the variables that follow
// the format, one conversion per column in column order:
//   "%d", "%l", "%ld"  DBINT            "%h"  DBSMALLINT
//   "%c"   one byte: the first character of a text, or a number's low byte
//   "%s"   text of at most DBTEXT_SIZE-1 characters, terminated
//   "%sN"  text that fits, terminated, in N bytes (at most N-1 characters)
//   "%sdt" DBDATETIM4
//   "%"    the column is read and nothing is stored
// A NULL column gives the empty text, 0 or a zero date. Result sets without
// rows are skipped. Non-zero while a row was read; 0 at the end of a result
// set, when *moreResults (if not null) receives 1 when another result set of
// the same request follows (the next call reads it) and 0 when not.
SQLPORT_EXPORT int dbscanf(DBPROCESS* dbproc, int* moreResults, const char* format, ...);

// ---- stored procedures -----------------------------------------------------
// Calls a procedure given as "name,@p1,@p2" (blanks and line ends ignored),
// with one (value pointer, type code) pair per parameter; a negative code
// marks an OUTPUT parameter; a null value pointer sends NULL. 1 when the
// call was sent and did not fail before its first rows.
SQLPORT_EXPORT int dbcallproc(DBPROCESS* dbproc, const char* procOrId, ...);
SQLPORT_EXPORT int vdbcallproc(DBPROCESS* dbproc, const char* procOrId, va_list pairs);
// Ends the pending procedure call, discarding unread rows: stores the return
// status in *status as `statusType` (SYBINT4, SYBINT2 or SYBINT1) and the
// OUTPUT values, in order, into the (value pointer, type code) pairs that
// follow, one per OUTPUT parameter of the call. Texts are written with at
// most DBTEXT_SIZE-1 characters. A null status ends the call unread and
// reads no pairs. 1 on success.
SQLPORT_EXPORT int dbendproc(DBPROCESS* dbproc, void* status, int statusType, ...);
SQLPORT_EXPORT int vdbendproc(DBPROCESS* dbproc, void* status, int statusType, va_list pairs);

// ---- databases -------------------------------------------------------------
// Makes `name` the connection's current database; 1 on success. Only plain
// names (letters, digits, '_', '$', '#', '@', at most DBMAXNAME characters)
// are accepted. The flag is accepted for compatibility and changes nothing.
SQLPORT_EXPORT int dbusedb(DBPROCESS* dbproc, const char* name, int flag);
// Name of the connection's current database ("" when unknown); valid until
// the next call on the connection.
SQLPORT_EXPORT const char* dbnamedb(DBPROCESS* dbproc);

// ---- idle function ---------------------------------------------------------
// Installs `callback` for the following requests of the connection; a null
// callback removes it. The two last arguments are reserved. Returns 1.
SQLPORT_EXPORT int dbsetidlecallback(DBPROCESS* dbproc, DBIDLECALLBACK callback, int reserved1,
                                     int reserved2);

}  // extern "C"
