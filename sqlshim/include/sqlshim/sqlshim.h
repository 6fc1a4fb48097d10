// sqlshim: SQL batches built in one command buffer of the process, single
// requests and stored-procedure calls sent through sqlport, and a command
// trace that sees each of them as a readable text.
//
// The command buffer (65,535 characters) belongs to one connection at a
// time: dbcmd or dbsynceos take it, dbsqlexec, dbfreebuf and DBP_CLEANUP
// free it. A call for another connection while it is held is refused with a
// "connection clash" warning box. Connections are sqlport's DBPROCESS
// handles, passed through unchanged.
#pragma once

#include <sqlshim/sqlshim_export.h>

#include <cstdint>

// Kinds of the command trace.
constexpr uint32_t SQLSHIM_TRACE_CHGCURRENT = 0x1;  // dbchgcurrent: the database name
constexpr uint32_t SQLSHIM_TRACE_SQLEXEC = 0x2;     // dbsqlexec: the batch, or null
constexpr uint32_t SQLSHIM_TRACE_REQUEST = 0x4;     // dbrequestexec: the request, or null
constexpr uint32_t SQLSHIM_TRACE_PROCEXEC = 0x8;    // dbprocexec: the call line, or null
constexpr uint32_t SQLSHIM_TRACE_PROCEND = 0x10;    // dbprocend: the end line
// Modifier: parameter values in the call line, the connection check in the end line.
constexpr uint32_t SQLSHIM_TRACE_VALUES = 0x40000000;

// Size of the command buffer, its terminator included.
constexpr int SQLSHIM_COMMAND_BUFFER_SIZE = 65536;

// The command-trace function: (kind, connection, text or null).
typedef void (*SqlShimTraceFunction)(uint32_t kind, void* conn, const char* text);

extern "C" {

// ---- command buffer -------------------------------------------------------
// Appends `text` to the connection's batch: 1, or 0 with a warning box when
// another connection holds the buffer, the text is null or it would not fit.
SQLSHIM_EXPORT int dbcmd(void* conn, const char* text);
// Sends the connection's batch as one request and frees the buffer; the
// request's result, or 0 with a warning box on a clash or an empty batch.
SQLSHIM_EXPORT int dbsqlexec(void* conn);
// The command buffer, for writing a batch directly (at most 65,535
// characters, then dbsynceos); null with a warning box when another
// connection holds it. A free buffer is emptied and stays free.
SQLSHIM_EXPORT char* dbgetbuf(void* conn);
// After a direct write: the connection takes the buffer and the batch ends
// at the text's terminator.
SQLSHIM_EXPORT void dbsynceos(void* conn);
// Empties and frees the buffer (warning box on a clash).
SQLSHIM_EXPORT void dbfreebuf(void* conn);
// Empties and frees the buffer whoever holds it, then ends the procedure
// call or the request still pending on a live connection.
SQLSHIM_EXPORT void DBP_CLEANUP(void* conn);
// Makes `db` the connection's current database: sqlport's dbusedb result.
SQLSHIM_EXPORT int dbchgcurrent(void* conn, const char* db, int flag);

// ---- requests and procedure calls ----------------------------------------
// Sends one request (a text, or a string number up to 0xFFFF of the main
// program's string table) directly: sqlport's dbcallrequest result.
SQLSHIM_EXPORT int dbrequestexec(void* conn, const char* textOrId);
// Calls a stored procedure given as "name,@p1,@p2" (or a string number),
// followed by one (void* value, int type) pair per parameter, a negative
// type marking an OUTPUT parameter: sqlport's vdbcallproc result.
SQLSHIM_EXPORT int dbprocexec(void* conn, const char* textOrId, ...);
// Ends the procedure call: the return status goes to *status as
// `statusType`, the OUTPUT values into the (void* value, int type) pairs
// that follow: sqlport's vdbendproc result.
SQLSHIM_EXPORT int dbprocend(void* conn, void* status, int statusType, ...);

// ---- command trace ---------------------------------------------------------
// Sets the kinds traced and the trace function (either may be 0).
SQLSHIM_EXPORT void SqlShim_TurnTraceOn(uint32_t kinds, SqlShimTraceFunction trace);
// The trace function, or null.
SQLSHIM_EXPORT SqlShimTraceFunction SqlShim_GetTraceFunction(void);
// No kinds, no function.
SQLSHIM_EXPORT void SqlShim_TurnTraceOff(void);

}  // extern "C"
