// The template expander, the single-value readers, the error flusher, the
// access of the repository queries, the script's error block and the
// module's load and unload duties.
#include "creat_db.h"

#include <bigtext/bigtext.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "pr_schemagen.h"
#include "schemagen_module.h"

SCHEMAGEN_SOURCE_FILE();

namespace schemagen {

namespace {

constexpr int kTemplateLineSize = 2048;        // line buffer of the expander
constexpr uint32_t kTemplateLineLimit = 2047;  // longest expanded line
constexpr int kMaxPasses = 4096;               // guards against pairs that cycle
constexpr size_t kCommandBufferSize = 65536;
constexpr size_t kFlushLineSize = 1024;
constexpr const char* kEndOfTemplate = "<<EOF>>";

char templateLine[kTemplateLineSize];

// One pass of the replacement: every pair whose pattern occurs replaces all
// its occurrences. Returns the number of pairs that changed the line, or -1
// when a replacement would pass the line's limit.
int ReplacementPass(const sCMDparam* pairs) {
  int changed = 0;
  for (const sCMDparam* pair = pairs; pair->pattern && pair->replacement; ++pair) {
    if (!*pair->pattern || !_hstrstr(templateLine, pair->pattern)) continue;
    if (strcmp(pair->pattern, pair->replacement) == 0) continue;  // changes nothing
    if (!_hstrNreplace(templateLine, pair->pattern, pair->replacement, kTemplateLineLimit)) return -1;
    ++changed;
  }
  return changed;
}

bool HasBlank(const char* name) { return strpbrk(name, " \t\r\n") != nullptr; }

}  // namespace

ModuleState& State() {
  static ModuleState state;
  return state;
}

HINSTANCE Module() {
  static HINSTANCE module = win::ModuleFromAddress(reinterpret_cast<const void*>(&CreateDB_DynamicSQL));
  return module;
}

void Output(const char* text, int32_t kind) {
  if (State().output) State().output(text, kind);
}

int LoadLine(HINSTANCE module, int32_t id, char* buffer, int size) {
  if (id < 0) return 0;
  return LoadString(module, static_cast<UINT>(id), buffer, size);
}

int32_t ReadSingleValue(ReaderKind kind, void* out, size_t outSize, void* connection, const char* format,
                        va_list arguments) {
  static const char* const kMarkerTexts[] = {"CreateDB_ReadSingleDBINT()", "CreateDB_ReadSingleSTRING()",
                                             "CreateDB_ReadSingleDBDATETIM4()"};
  FAULTLOG_MARK_FUNCTION(kMarkerTexts[static_cast<int>(kind)]);
  auto* dbproc = static_cast<DBPROCESS*>(connection);
  if (!dbproc || dbisdead(dbproc)) {
    SCHEMAGEN_RECORD(kMsgBadConnection);
    FAULTLOG_RETURN(-1);
  }
  if (!out || !format || !*format || (kind == ReaderKind::Text && outSize == 0)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  char* buffer = dbgetbuf(connection);
  if (!buffer) {  // the buffer is held by another connection
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    FAULTLOG_RETURN(-2);
  }
  int length = vsnprintf(buffer, kCommandBufferSize, format, arguments);
  if (length < 0 || static_cast<size_t>(length) >= kCommandBufferSize) {
    buffer[0] = 0;
    DBP_CLEANUP(connection);
    SCHEMAGEN_RECORD(kMsgOverflow);
    FAULTLOG_RETURN(-2);
  }
  dbsynceos(connection);
  int32_t result;
  if (!dbsqlexec(connection)) {
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    result = -2;
  } else {
    int rows = 0;
    char scan[16] = "%d";
    if (kind == ReaderKind::Text) snprintf(scan, sizeof scan, "%%s%zu", outSize);
    if (kind == ReaderKind::DateTime4) snprintf(scan, sizeof scan, "%%sdt");
    while (dbscanf(dbproc, nullptr, scan, out)) ++rows;
    if (rows > 1) {
      SCHEMAGEN_RECORD(kMsgExtraRow);
      result = -2;
    } else if (rows == 0) {
      if (kind == ReaderKind::Int) *static_cast<int32_t*>(out) = 0;
      if (kind == ReaderKind::Text) static_cast<char*>(out)[0] = 0;
      if (kind == ReaderKind::DateTime4) memset(out, 0, sizeof(DBDATETIM4));
      result = 0;
    } else {
      result = 1;
    }
  }
  DBP_CLEANUP(connection);
  FAULTLOG_RETURN(result);
}

ScriptParamsCheck CheckScriptParams(const ScriptParams* params) {
  if (!params || params->ScriptFile == 0 || params->ScriptFile == -1 || !params->Database ||
      !*params->Database || params->StatusLevel < 1 || params->StatusLevel > 3 ||
      (params->DatabaseAbsent && params->DropExisting))
    return {-1, kMsgBadArgument};
  if (HasBlank(params->Database)) return {-1, kMsgBlankInName};
  return {0, -1};
}

int32_t ReadSingleString(char* out, size_t outSize, void* connection, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t result = ReadSingleValue(ReaderKind::Text, out, outSize, connection, format, arguments);
  va_end(arguments);
  return result;
}

}  // namespace schemagen

using namespace schemagen;

extern "C" int32_t CreateDB_DynamicSQL(void* connection, HINSTANCE module, int32_t firstId,
                                       const sCMDparam* pairs) {
  FAULTLOG_MARK_FUNCTION("CreateDB_DynamicSQL()");
  auto* dbproc = static_cast<DBPROCESS*>(connection);
  if (!dbproc || dbisdead(dbproc)) {
    SCHEMAGEN_RECORD(kMsgBadConnection);
    FAULTLOG_RETURN(0);
  }
  DBP_CLEANUP(connection);
  for (int32_t id = firstId;; ++id) {
    int length = LoadLine(module, id, templateLine, kTemplateLineSize);
    int message = -1;
    if (length == 0) {
      message = kMsgMissingString;
    } else if (length >= kTemplateLineSize - 1) {
      message = kMsgStringTooLong;
    } else {
      _hstrrtrim(templateLine);
      if (_hstristail(templateLine, const_cast<char*>(kEndOfTemplate), 1)) break;
      if (pairs) {
        int passes = 0, changed;
        while ((changed = ReplacementPass(pairs)) > 0 && ++passes < kMaxPasses) {
        }
        if (changed != 0) message = kMsgInternal;  // over the limit, or pairs that never settle
      }
      if (message < 0 && (!dbcmd(connection, templateLine) || !dbcmd(connection, const_cast<char*>("\r\n"))))
        message = kMsgSendFailed;
    }
    if (message >= 0) {
      SCHEMAGEN_RECORD(message);
      DBP_CLEANUP(connection);
      FAULTLOG_RETURN(0);
    }
  }
  FAULTLOG_RETURN(1);
}

extern "C" int32_t CreateDB_ReadSingleDBINT(int32_t* out, void* connection, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t result = ReadSingleValue(ReaderKind::Int, out, sizeof(int32_t), connection, format, arguments);
  va_end(arguments);
  return result;
}

extern "C" int32_t CreateDB_ReadSingleSTRING(char* out, void* connection, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t result =
      ReadSingleValue(ReaderKind::Text, out, kExportedStringReadSize, connection, format, arguments);
  va_end(arguments);
  return result;
}

extern "C" int32_t CreateDB_ReadSingleDBDATETIM4(DBDATETIM4* out, void* connection, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int32_t result =
      ReadSingleValue(ReaderKind::DateTime4, out, sizeof(DBDATETIM4), connection, format, arguments);
  va_end(arguments);
  return result;
}

extern "C" int32_t CreateDB_SendErrorMessages(void) {
  FAULTLOG_MARK_FUNCTION("CreateDB_SendErrorMessages()");
  ModuleState& state = State();
  if (state.flusherBusy) FAULTLOG_RETURN(-1);
  if (FaultLogDLL_GetErrorsCount(nullptr, 15) <= 0) FAULTLOG_RETURN(0);
  state.flusherBusy = true;
  static char line[kFlushLineSize];
  while (CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15)) {
    if (state.firstTick < 0) state.firstTick = record->GetTicksCount();
    if (!state.output) continue;
    const char* message = record->GetErrorMsg() ? record->GetErrorMsg() : "<none>";
    const char* file = record->GetHostFile() ? record->GetHostFile() : "<none>";
    auto since = static_cast<unsigned long>(
        static_cast<uint32_t>(record->GetTicksCount() - static_cast<uint32_t>(state.firstTick)));
    auto stamp = static_cast<unsigned long>(record->GetTimeStamp());
    auto process = static_cast<unsigned long>(record->GetProcess());
    if (record->GetFunction()) {
      snprintf(line, sizeof line, "ERROR %s: '%s' [ File %s (line %d), Stamp=(%lu,@%lu), Pss#=0x%lx ]\r\n",
               record->GetFunction(), message, file, record->GetLineNo(), stamp, since, process);
    } else {
      snprintf(line, sizeof line, "ERROR '%s' [ File %s (line %d), Stamp=(%lu,@%lu), Pss#=0x%lx ]\r\n",
               message, file, record->GetLineNo(), stamp, since, process);
    }
    state.output(line, 2);
  }
  state.flusherBusy = false;
  if (FaultLogDLL_GetErrorsCount(nullptr, 15) > 0 && state.output) {
    state.output("Warning: Errors handler still contain error(s).\r\n", 2);
    FAULTLOG_RETURN(-2);
  }
  FAULTLOG_RETURN(1);
}

extern "C" int32_t CreateDB_OpenAccess(ScriptParams* params, OutputCallback output) {
  FAULTLOG_MARK_FUNCTION("CreateDB_OpenAccess()");
  ModuleState& state = State();
  if (!state.accessFree) {
    SCHEMAGEN_RECORD(kMsgBusy);
    FAULTLOG_RETURN(-2);
  }
  state.accessFree = 0;
  state.output = output;
  if (params) {
    int message = -1;
    if (!params->Database || !*params->Database || params->StatusLevel < 1 || params->StatusLevel > 3)
      message = kMsgBadArgument;
    else if (HasBlank(params->Database))
      message = kMsgBlankInName;
    if (message >= 0) {
      SCHEMAGEN_RECORD(message);
      state.accessFree = 1;
      CreateDB_SendErrorMessages();
      FAULTLOG_RETURN(-1);
    }
    state.idle = params->IdleCallback;
    state.traceMarkers = params->TraceFlags & TRACE_MARKERS;
    state.queryEcho = params->TraceFlags & TRACE_SQL;  // 0x2 echoes queries during an access
    state.sqlTrace = params->TraceFlags & TRACE_QUERY_ECHO;
    state.resultEcho = params->TraceFlags & TRACE_RESULT_ECHO;
  } else {
    state.idle = nullptr;
    state.traceMarkers = state.queryEcho = state.sqlTrace = state.resultEcho = false;
  }
  FAULTLOG_RETURN(1);
}

extern "C" int32_t CreateDB_CloseAccess(void) {
  FAULTLOG_MARK_FUNCTION("CreateDB_CloseAccess()");
  ModuleState& state = State();
  state.accessFree = 1;
  state.traceMarkers = state.queryEcho = state.sqlTrace = state.resultEcho = false;
  state.idle = nullptr;
  CreateDB_SendErrorMessages();
  FAULTLOG_RETURN(1);
}

extern "C" HINSTANCE CreateDB_GetDLLinstance(void) {
  FAULTLOG_MARK_FUNCTION("CreateDB_GetDLLinstance()");
  FAULTLOG_RETURN(Module());
}

extern "C" int32_t CreateDB_AddTSQLForErrors(ScriptParams* params, int32_t indent) {
  FAULTLOG_MARK_FUNCTION("CreateDB_AddTSQLForErrors()");
  static int32_t markerNumber = 0;
  if (!params) {
    markerNumber = 0;
    FAULTLOG_RETURN(1);
  }
  int32_t result = 1;
  if (indent < 0 || indent > 255) {
    SCHEMAGEN_RECORD(kMsgBadIndent);
    indent = 0;
    result = -1;
  }
  char blanks[256];
  memset(blanks, ' ', static_cast<size_t>(indent));
  blanks[indent] = 0;
  char printLine[128];
  snprintf(printLine, sizeof printLine, "  PRINT '  ==>ERROR: Whole batch cancelled, sorry. [Marker #%ld]'",
           static_cast<long>(++markerNumber));
  const char* lines[] = {"IF (@@error!=0) OR (@@trancount=2)",        "BEGIN",
                         "  WHILE ( @@trancount > 0 ) ROLLBACK TRAN", printLine,
                         "  WHILE ( @@trancount < 2 ) BEGIN TRAN",    "END"};
  bool written = true;
  for (const char* line : lines) {
    written &= APPEND(params->ScriptFile, blanks) >= 0;
    written &= APPEND_CRLF(params->ScriptFile, line) >= 0;
  }
  if (!written) result = -2;
  FAULTLOG_RETURN(result);
}

void schemagen::RunFirstAttachDuties() { Common_AddOrDropLockInList('R', 0, nullptr); }

void schemagen::RunLastDetachDuties() { DiscardLockList(); }

// The module's process attach and detach.
namespace {

__attribute__((constructor)) void AttachSchemagen() {
  if (++State().attachCount == 1) RunFirstAttachDuties();
}

__attribute__((destructor)) void DetachSchemagen() {
  if (--State().attachCount == 0) RunLastDetachDuties();
}

}  // namespace
