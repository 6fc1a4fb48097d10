// Script generation: the driver that checks the record, installs the traces,
// opens and closes the repository blocks and dispatches parts and table
// steps, and the script-wide parts (header, blocks, batch status, end).
#include "creat_db.h"

#include <bigtext/bigtext.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "dialects.h"
#include "pr_schemagen.h"
#include "schemagen_module.h"
#include "sql_text.h"
#include "syb_tbls.h"
#include "syb_tbls_steps.h"

// Turns one host call into one piece of the SQL script. In CreateDB_MakeSqlScript, mode '?' leads
// through CreateDB_EnrichSqlScript to a script-wide part and mode 'A' through
// CreateDB_MakeSqlScriptTable to a step for one table; when several bits are set, the lowest one
// picks the part or step. A static DriverState links the calls: the last mode and bits are
// compared with the new ones to tell when a repository block opens or closes, so the order of the
// host's calls shapes the script. Negative results mean failure, and write errors that the text
// writers only flag are collected before the call returns.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {

namespace {

// Part bits of the script-wide parts.
enum : uint32_t {
  // Bit 24 marks a part and bit 25 a table step. The low 24 bits hold the choice, so LowestBit can
  // search them alone and put the family bit back.
  kPartHeader = 0x1000001,
  kPartLockBegin = 0x1000002,
  kPartLockEnd = 0x1000004,
  kPartDdlInTran = 0x1000008,
  kPartConstraintsBack = 0x1000010,
  kPartRefImportBegin = 0x1000020,
  kPartRefImportEnd = 0x1000040,
  kPartBatchStatus = 0x1000080,
  kPartUnlockBegin = 0x1000100,
  kPartUnlockEnd = 0x1000200,
  kPartEnd = 0x1000400,
};

// Step bits of the table steps.
enum : uint32_t {
  // The block test in CreateDB_MakeSqlScript compares the whole value, so a block opens only when
  // the caller passes the family bit 0x2000000 along with the step bit.
  kStepLock = 0x2000001,
  kStepDrop = 0x2000002,
  kStepCreate = 0x2000004,
  kStepIndexes = 0x2000008,
  kStepAlter = 0x2000010,
  kStepKeys = 0x2000020,
  kStepRebind = 0x2000040,
  kStepRefImport = 0x2000080,
  kStepUnlock = 0x2000100,
};

// Carries over from one host call to the next, until ResetScriptDriver puts the initial values
// back.
struct DriverState {
  bool busy = false;
  // '*' is not a mode the driver accepts, so before the first call no block counts as open.
  char previousMode = '*';
  uint32_t previousBits = 0;
  // Changes with table steps only. A script-wide part between two create steps leaves it alone,
  // and the datatypes are not declared again.
  uint32_t previousStep = 0;
};

DriverState& Driver() {
  static DriverState driver;
  return driver;
}

// The lowest set bit among bits 0 to 23 combined with `family`, or 0.
uint32_t LowestBit(uint32_t bits, uint32_t family) {
  // Bits from 24 up are not looked at: 0x200000C with the step family gives 0x2000004, while
  // 0x2000000 alone gives 0, which the callers turn into -2.
  for (uint32_t bit = 1; bit < (1u << 24); bit <<= 1)
    if (bits & bit) return bit | family;
  return 0;
}

bool ConnectionUsable(const ScriptParams* params) {
  auto* dbproc = static_cast<DBPROCESS*>(params->Connection);
  return dbproc && !dbisdead(dbproc);
}

// CreateDB_EnrichSqlScript refuses unknown dialects beforehand, but CreateDB_AddTSQLScriptPart can
// be called directly, and then the default text is what ends up in the header.
const char* VersionText(int32_t version) {
  switch (version) {
    case TSQL_SYBASE_49:
      return "4.2 - 4.9.x";
    case TSQL_SYSTEM_10:
      return "System-10";
    case TSQL_MSSQL_60:
      return "6.0";
    case TSQL_SYSTEM_11:
      return "System-11";
    case TSQL_MSSQL_65:
      return "6.5";
    default:
      return "???";
  }
}

// Empties the lock list and the table, datatype and constraint lists.
bool EmptyScriptLists() {
  // The chain stops at the first negative result, so after a failure the lists further down may
  // still hold their entries.
  return Common_AddOrDropLockInList('R', 0, nullptr) >= 0 &&
         SybTbls_AddOrDropTableInList('R', nullptr, {}) >= 0 &&
         SybTbls_AddOrDropUdtInList('R', nullptr, {}) >= 0 &&
         SybTbls_AddOrDropConstraintInList('R', nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           {}) >= 0;
}

void Lines(int32_t file, std::initializer_list<const char*> lines) {
  for (const char* line : lines) APPEND_CRLF(file, line);
}

// The rules under the header's warning comments.
const std::string kVudiDashes = "/* " + std::string(117, '-') + " */";
const std::string kDifferDashes = "/* " + std::string(111, '-') + " */";

// Returns 1, -2 when a list can't be emptied, or -1 for an unsafe name or an UpdateRepository
// other than 0 or 1. The names are checked ahead of this function's first APPEND, so a refused
// name leaves no half-written header.
int32_t WriteHeader(ScriptParams* params) {
  FAULTLOG_MARK_FUNCTION("CreateDB_AddTSQLScriptPart/Header()");
  const int32_t file = params->ScriptFile;
  CreateDB_AddTSQLForErrors(nullptr, 0);
  if (!EmptyScriptLists()) {
    SCHEMAGEN_RECORD(kMsgInternal);
    FAULTLOG_RETURN(-2);
  }
  // The names the header pastes into the script.
  if ((params->Database && IsUnsafeName(params->Database)) ||
      (params->BatchFileName && IsUnsafeName(params->BatchFileName))) {
    SCHEMAGEN_RECORD(kMsgUnsafeName);
    FAULTLOG_RETURN(-1);
  }
  // The marker line goes first, ahead of the optional file name box. A value other than 0 or 1
  // ends the header here without recording a message.
  if (params->UpdateRepository == 1)
    APPEND_CRLF(file, "/*VUDI UPDATE*/\r\n");
  else if (params->UpdateRepository == 0)
    APPEND_CRLF(file, "/*NO VUDI UPDATE*/\r\n");
  else
    FAULTLOG_RETURN(-1);
  if (params->BatchFileName && *params->BatchFileName) {
    // The 23 covers the 21 characters of the label and the blank on either side of the text, so
    // the rules match the middle line. For "a.sql" the width is 5 + 23 = 28, and all three lines
    // are 32 characters long with their comment marks.
    const int width = static_cast<int>(strlen(params->BatchFileName)) + 23;
    std::string minus = _hstrcreplicate('-', width);
    APPEND(file, "\r\n/*");
    APPEND(file, minus.c_str());
    APPEND(file, "*/\r\n/* ");
    APPEND(file, "@(#)Batch file name: ");
    APPEND(file, params->BatchFileName);
    APPEND(file, " */");
    APPEND(file, "\r\n/*");
    APPEND(file, minus.c_str());
    APPEND(file, "*/\r\n\r\n");
  }
  APPEND(file, "/* Batch T-SQL version: ");
  APPEND(file, VersionText(params->TSqlVersion));
  APPEND_CRLF(file, " */\r\n\r\n");
  if (params->UpdateRepository == 0) {
    Lines(
        file,
        {"/* Warn the user because VUDI is not updated during batch execution - wait a bit to let user "
         "cancel the "
         "batch if needed. */",
         "/* We must do this in 2 instructions in order the warning message is reported before time interval "
         "gets "
         "decreased.       */",
         kVudiDashes.c_str(), "BEGIN",
         "  PRINT  '==>WARNING: \"VUDI\" will not be updated by this batch on its own ! You have 10 seconds'",
         "  PRINT  '            to interrupt execution of this script if this warning is abnormal.'",
         "  SELECT '==>WARNING: \"VUDI\" will not be updated by this batch on its own ! You have 10 seconds'",
         "  SELECT '            to interrupt execution of this script if this warning is abnormal.'", "END",
         "go\r\n", "BEGIN", "  WAITFOR DELAY '00:00:10'", "END", "go\r\n\r\n"});
  }
  // Must come before the name comparison below, which looks at the database the session is in at
  // that moment. Without the USE, the comparison tests whatever database the script was started
  // in.
  if (params->UseDatabase != 0) {
    std::string use = std::string("USE ") + params->Database;
    Lines(file, {"/* Go into the target database */", use.c_str(), "go\r\n\r\n"});
  }
  // Here the name stands inside a quoted SQL literal, not bare as in the USE line, so it passes
  // through DoubleQuotes. The same condition guards both batches below, since an IF does not reach
  // past a "go".
  const std::string differ =
      "IF ltrim(rtrim('" + DoubleQuotes(params->Database) + "')) <> ltrim(rtrim(db_name()))";
  Lines(file, {"/* Warn the user if the source/target database names differ - wait a bit to let user cancel "
               "the batch if "
               "needed.   */",
               "/* We must do this in 2 instructions in order the warning message is reported before time "
               "interval gets "
               "decreased. */",
               kDifferDashes.c_str(), differ.c_str(), "BEGIN",
               "  PRINT  '==>WARNING: \"Source\" and \"Target\" database names differ ! You have 10 seconds'",
               "  PRINT  '            to interrupt execution of this script if this warning is abnormal.'",
               "  SELECT '==>WARNING: \"Source\" and \"Target\" database names differ ! You have 10 seconds'",
               "  SELECT '            to interrupt execution of this script if this warning is abnormal.'",
               "END", "go\r\n", differ.c_str(), "BEGIN", "  WAITFOR DELAY '00:00:10'", "END", "go\r\n\r\n"});
  Lines(file, {"/* Ensure no transaction is active */", "WHILE ( @@trancount > 0 )", "  ROLLBACK TRAN",
               "go\r\n\r\n"});
  FAULTLOG_RETURN(1);
}

// Writes a string run and optionally a closing line: 1, or -2 when the run
// is missing from the string table.
int32_t WriteRun(int32_t file, int32_t firstId, const char* closing) {
  // The results of the single writes are not looked at here. A failed write stays flagged in the
  // writer until CreateDB_MakeSqlScript takes it.
  if (!Common_ApndSetOfStr(file, firstId)) return -2;
  if (closing) APPEND_CRLF(file, closing);
  return 1;
}

// The repository blocks around runs of table steps.
struct Block {
  // While calls in mode 'A' keep asking for `step`, the block stays open; `begin` is written at
  // the first of them and `end` at the first call that no longer does.
  uint32_t step, begin, end;
};
// The array order is the writing order. Going straight from the lock step to the unlock step
// writes 0x1000004 first and 0x1000100 after it, so the old block is closed before the new one
// opens.
constexpr Block kBlocks[] = {
    {kStepLock, kPartLockBegin, kPartLockEnd},
    {kStepRefImport, kPartRefImportBegin, kPartRefImportEnd},
    {kStepUnlock, kPartUnlockBegin, kPartUnlockEnd},
};

// The parts written from a string run, with the line that closes them.
struct RunPart {
  uint32_t part;
  int32_t firstId;
  const char* closing;
  // When set and UpdateRepository is not 1, the part is skipped and still returns 1, so the driver
  // goes on with the table step.
  bool onlyWhenUpdating;
};
constexpr RunPart kRunParts[] = {
    {kPartLockBegin, 500, nullptr, true},         {kPartLockEnd, 520, "go\r\n\r\n", true},
    {kPartDdlInTran, 540, "go\r\n\r\n", false},   {kPartRefImportBegin, 620, nullptr, true},
    {kPartRefImportEnd, 640, "go\r\n\r\n", true}, {kPartBatchStatus, 600, "go\r\n", false},
    {kPartUnlockBegin, 560, nullptr, true},       {kPartUnlockEnd, 580, "go\r\n\r\n", true},
};

const RunPart* FindRunPart(uint32_t part) {
  for (const RunPart& run : kRunParts)
    if (run.part == part) return &run;
  return nullptr;
}

// Has to list the same parts as the dispatch in CreateDB_AddTSQLScriptPart. A new part missing
// here is refused with -1 before it gets there.
bool KnownPart(uint32_t part) {
  return FindRunPart(part) || part == kPartHeader || part == kPartConstraintsBack || part == kPartEnd;
}

}  // namespace

void ResetScriptDriver() { Driver() = DriverState(); }

}  // namespace schemagen

using namespace schemagen;

// Writes one part without checking dialect or connection; CreateDB_EnrichSqlScript does that for
// calls that come through the driver. `part` must be a single exact value, because it is compared
// and not masked.
extern "C" int32_t CreateDB_AddTSQLScriptPart(ScriptParams* params, uint32_t part) {
  FAULTLOG_MARK_FUNCTION("CreateDB_AddTSQLScriptPart()");
  const int32_t file = params->ScriptFile;
  const bool updating = params->UpdateRepository == 1;
  int32_t result = 1;
  if (const RunPart* run = FindRunPart(part)) {
    if (updating || !run->onlyWhenUpdating) result = WriteRun(file, run->firstId, run->closing);
  } else if (part == kPartHeader) {
    result = WriteHeader(params);
  } else if (part == kPartConstraintsBack) {
    result = SybTbls_MakeTSQL_PutConstrsBackInPlace(params);
  } else if (part == kPartEnd) {
    CreateDB_AddTSQLForErrors(nullptr, 0);
    if (!EmptyScriptLists()) {
      SCHEMAGEN_RECORD(kMsgInternal);
      result = -2;
    }
  } else {
    SCHEMAGEN_RECORD(kMsgInternal);
    result = -2;
  }
  FAULTLOG_RETURN(result);
}

extern "C" int32_t CreateDB_EnrichSqlScript(ScriptParams* params, uint32_t bits) {
  FAULTLOG_MARK_FUNCTION("CreateDB_EnrichSqlScript()");
  const uint32_t part = LowestBit(bits, 0x1000000);
  if (!part) FAULTLOG_RETURN(-2);
  if (!IsKnownDialect(params->TSqlVersion)) {
    SCHEMAGEN_RECORD(kMsgBadVersion);
    FAULTLOG_RETURN(-1);
  }
  if (!ConnectionUsable(params)) {
    SCHEMAGEN_RECORD(kMsgBadConnection);
    FAULTLOG_RETURN(-1);
  }
  if (!KnownPart(part)) {
    SCHEMAGEN_RECORD(kMsgBadScriptPart);
    FAULTLOG_RETURN(-1);
  }
  // Dialect 4.2 to 4.9.x has no declared constraints to put back, so this counts as nothing to do
  // and not as an error.
  if (params->TSqlVersion == TSQL_SYBASE_49 && part == kPartConstraintsBack) FAULTLOG_RETURN(0);
  FAULTLOG_RETURN(CreateDB_AddTSQLScriptPart(params, part));
}

extern "C" int32_t CreateDB_MakeSqlScriptTable(ScriptParams* params, uint32_t bits) {
  FAULTLOG_MARK_FUNCTION("CreateDB_MakeSqlScriptTable()");
  DriverState& driver = Driver();
  const uint32_t step = LowestBit(bits, 0x2000000);
  if (!step) FAULTLOG_RETURN(-2);
  // Datatypes have to exist before a table uses them, so they are declared once ahead of a run of
  // create steps. Since previousStep is set further down, a failed declaration is tried again at
  // the next create step.
  if (step == kStepCreate && driver.previousStep != kStepCreate) {
    int32_t declared = SybTbls_MakeTSQL_DeclareUDTs(params);
    if (declared < 0) FAULTLOG_RETURN(declared);
  }
  driver.previousStep = step;
  if (params->Table && IsUnsafeName(params->Table)) {
    SCHEMAGEN_RECORD(kMsgUnsafeName);
    FAULTLOG_RETURN(-1);
  }
  if (!IsKnownDialect(params->TSqlVersion)) {
    SCHEMAGEN_RECORD(kMsgBadVersion);
    FAULTLOG_RETURN(-1);
  }
  if (!ConnectionUsable(params)) {
    SCHEMAGEN_RECORD(kMsgBadConnection);
    FAULTLOG_RETURN(-1);
  }
  int32_t result;
  switch (step) {
    case kStepLock:
      result = SybTbls_MakeTSQL_LockTable(params);
      break;
    case kStepDrop:
      result = SybTbls_MakeTSQL_DropTable(params);
      break;
    case kStepCreate:
      result = SybTbls_MakeTSQL_CreateTableAndPK(params);
      break;
    case kStepIndexes:
      result = SybTbls_MakeTSQL_CreateIndexPkUc(params);
      break;
    case kStepAlter:
      result = params->TSqlVersion == TSQL_SYBASE_49 ? 0 : SybTbls_MakeTSQL_AlterTable(params);
      break;
    case kStepKeys:
      // The three calls build on each other's success: the first negative result stops the chain
      // and is returned, otherwise the result of the last call is.
      result = SybTbls_MakeTSQL_DeclareFKsFromFKCs(params);
      if (result >= 0) result = SybTbls_MakeTSQL_DeclareFKsVewsFromSST(params);
      if (result >= 0) result = SybTbls_MakeTSQL_DeclareCKsFromSST(params);
      break;
    case kStepRebind:
      result = SybTbls_MakeTSQL_RebindRulesDefaults(params);
      break;
    case kStepRefImport:
      result = SybTbls_MakeTSQL_RefImport(params);
      break;
    case kStepUnlock:
      result = SybTbls_MakeTSQL_UnlockTable(params);
      break;
    default:
      SCHEMAGEN_RECORD(kMsgBadScriptPart);
      result = -1;
  }
  FAULTLOG_RETURN(result);
}

// Entry point for the host. Calls can't nest: one made from the idle or output function while
// another runs gets -2, and it is turned away before it can replace the running call's output
// function.
extern "C" int32_t CreateDB_MakeSqlScript(ScriptParams* params, uint32_t bits, char mode,
                                          OutputCallback output) {
  FAULTLOG_MARK_FUNCTION("CreateDB_MakeSqlScript()");
  DriverState& driver = Driver();
  ModuleState& state = State();
  if (driver.busy) {
    SCHEMAGEN_RECORD(kMsgBusy);
    FAULTLOG_RETURN(-2);
  }
  driver.busy = true;
  // Set ahead of the check, so Output() already leads to this caller when the record is refused.
  state.output = output;
  ScriptParamsCheck check = CheckScriptParams(params);
  if (check.result < 0) {
    SCHEMAGEN_RECORD(check.message);
    // This path leaves previousMode and previousBits alone, so a refused record neither opens nor
    // closes a block.
    driver.busy = false;
    CreateDB_SendErrorMessages();
    FAULTLOG_RETURN(-1);
  }
  // Called for its side effect: it clears a failure left from before, which would otherwise be
  // charged to this call.
  TakeWriteFailure();
  state.idle = params->IdleCallback;
  state.traceMarkers = params->TraceFlags & TRACE_MARKERS;
  state.sqlTrace = params->TraceFlags & TRACE_SQL;
  state.queryEcho = params->TraceFlags & TRACE_QUERY_ECHO;
  state.resultEcho = params->TraceFlags & TRACE_RESULT_ECHO;
  bool installedMarkerTrace = false, installedSqlTrace = false;
  if (state.traceMarkers) {
    // A trace function that the host installed itself is kept, and the flag remembers whether
    // there is one of ours to remove at the end.
    if (!FaultLogDLL_GetTraceFunction()) {
      FaultLogDLL_TurnTraceOn(&Common_StackTrace);
      installedMarkerTrace = true;
    }
    Common_StackTrace(nullptr, 0);
  }
  if (state.sqlTrace && !SqlShim_GetTraceFunction()) {
    // The low five bits, 0x1f, are the kinds 0x1 to 0x10 that Common_SqlTraceCallback puts labels
    // around.
    SqlShim_TurnTraceOn(0x4000001f, &Common_SqlTraceCallback);
    installedSqlTrace = true;
  }

  int32_t result = 0;
  for (const Block& block : kBlocks) {
    const bool before = driver.previousMode == 'A' && (driver.previousBits & block.step) == block.step;
    // In mode '?' this is false for every block, so an open block is closed before the script-wide
    // part is written. Two lock calls in a row give before == now, and nothing is written between
    // their tables.
    const bool now = mode == 'A' && (bits & block.step) == block.step;
    if (result < 0 || before == now) continue;
    result = CreateDB_EnrichSqlScript(params, now ? block.begin : block.end);
  }
  // Stored whatever the result, so the next call compares itself with this one even after a
  // failure.
  driver.previousBits = bits;
  driver.previousMode = mode;

  if (mode == '?') {
    if (result >= 0) result = CreateDB_EnrichSqlScript(params, bits);
  } else if (mode == 'A') {
    if (!params->Table || !*params->Table) {
      SCHEMAGEN_RECORD(kMsgBadArgument);
      result = -1;
    } else if (strpbrk(params->Table, " \t\r\n")) {
      SCHEMAGEN_RECORD(kMsgBlankInName);
      result = -1;
    } else if (IsUnsafeName(params->Table)) {
      SCHEMAGEN_RECORD(kMsgUnsafeName);
      result = -1;
    } else if (params->TableId <= 0) {
      SCHEMAGEN_RECORD(kMsgBadArgument);
      result = -1;
    } else if (result >= 0) {
      result = CreateDB_MakeSqlScriptTable(params, bits);
    }
  } else {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    result = -1;
  }
  // Output lost on the way to the file makes the call fail.
  if (TakeWriteFailure() && result >= 0) result = -2;

  driver.busy = false;
  // Removed only if still in place; a function that someone else installed during the call stays.
  if (installedMarkerTrace && FaultLogDLL_GetTraceFunction() == &Common_StackTrace)
    FaultLogDLL_TurnTraceOff();
  if (installedSqlTrace && SqlShim_GetTraceFunction() == &Common_SqlTraceCallback) SqlShim_TurnTraceOff();
  state.traceMarkers = state.sqlTrace = state.queryEcho = state.resultEcho = false;
  // The host's function is valid for this call only. The connection may still have dbidlecallback
  // set, which then finds null and does nothing.
  state.idle = nullptr;
  CreateDB_SendErrorMessages();
  FAULTLOG_RETURN(result);
}
