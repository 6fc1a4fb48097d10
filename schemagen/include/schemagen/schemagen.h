// schemagen: the script generator and the reader of the repository database
// and of the target server's catalogue. Every function runs synchronously
// on the caller's thread; failures are recorded in faultlog's error store
// and written to the host's output function by CreateDB_SendErrorMessages.
#pragma once

#include <schemagen/schemagen_export.h>
#include <schemagen/script_params.h>
#include <schemagen/talk_mm.h>
#include <sqlport/sqlport.h>
#include <win/types.h>

#include <cstdint>

class CMarkerDescription;

// One substitution of the template expander: pattern, replacement. An
// array of pairs ends at the first pair with a null member.
struct sCMDparam {
  const char* pattern;
  const char* replacement;
};

extern "C" {

// Expands template `firstId` of `module`'s string table into sqlshim's
// command buffer for `connection`: 1 when the whole template was queued,
// 0 on failure (the buffer is then reset).
SCHEMAGEN_EXPORT int32_t CreateDB_DynamicSQL(void* connection, HINSTANCE module, int32_t firstId,
                                             const sCMDparam* pairs);

// Runs the printf-formed query and reads its one int: 1 one row, 0 no row
// (out set to 0), -1 bad argument or connection, -2 failed request or more
// than one row.
SCHEMAGEN_EXPORT int32_t CreateDB_ReadSingleDBINT(int32_t* out, void* connection, const char* format, ...);
// The same for one text. `out` receives at most 256 bytes, terminator
// included (longer column values are cut); no row gives the empty text.
SCHEMAGEN_EXPORT int32_t CreateDB_ReadSingleSTRING(char* out, void* connection, const char* format, ...);
// The same for one small date-time; no row sets all four bytes to 0.
SCHEMAGEN_EXPORT int32_t CreateDB_ReadSingleDBDATETIM4(DBDATETIM4* out, void* connection, const char* format,
                                                       ...);
// Sends the batch queued on `connection`, keeping the host's idle function
// alive meanwhile; sqlshim's dbsqlexec result.
SCHEMAGEN_EXPORT int32_t DBSQLEXEC(void* connection);
// The idle function installed in sqlport: calls the host's idle function.
SCHEMAGEN_EXPORT int dbidlecallback(DBPROCESS* connection, int calls, DBINT waited);

// Writes every pending error record to the output function: 1 written,
// 0 none pending, -1 already running, -2 records left afterwards.
SCHEMAGEN_EXPORT int32_t CreateDB_SendErrorMessages(void);
// Opens the access in which the host calls the repository queries:
// 1 open, -1 bad parameters, -2 an access is already open.
SCHEMAGEN_EXPORT int32_t CreateDB_OpenAccess(ScriptParams* params, OutputCallback output);
// Closes the access and flushes the pending errors; 1.
SCHEMAGEN_EXPORT int32_t CreateDB_CloseAccess(void);
// schemagen's module handle, for loading its templates.
SCHEMAGEN_EXPORT HINSTANCE CreateDB_GetDLLinstance(void);
// faultlog's trace function form: prints entry and exit lines of markers.
SCHEMAGEN_EXPORT void Common_StackTrace(CMarkerDescription* marker, int entering);

// Writes the standard error block of the script's error protocol,
// indented by `indent` (0-255) blanks: 1, or -1 for a bad indent (written
// without indent). A NULL record writes nothing and resets the marker
// number.
SCHEMAGEN_EXPORT int32_t CreateDB_AddTSQLForErrors(ScriptParams* params, int32_t indent);

// Script generation, called once per script part (mode '?', part bits
// 0x1000000 | part) and once per table step (mode 'A', step bits
// 0x2000000 | step): 0 or more success, -1 refused argument, part or step,
// -2 busy or failed.
SCHEMAGEN_EXPORT int32_t CreateDB_MakeSqlScript(ScriptParams* params, uint32_t bits, char mode,
                                                OutputCallback output);
// Runs one table step of a record that CreateDB_MakeSqlScript accepted.
SCHEMAGEN_EXPORT int32_t CreateDB_MakeSqlScriptTable(ScriptParams* params, uint32_t stepBits);
// Runs one script part (the lowest part bit), checking dialect and connection.
SCHEMAGEN_EXPORT int32_t CreateDB_EnrichSqlScript(ScriptParams* params, uint32_t partBits);
// Writes one script part into the script file.
SCHEMAGEN_EXPORT int32_t CreateDB_AddTSQLScriptPart(ScriptParams* params, uint32_t part);

}  // extern "C"
