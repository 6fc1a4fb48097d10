// The template expander, the error flusher, the access of the repository
// queries, the script's error block, the object texts and the user-datatype
// test.
#include "creat_db.h"

#include <bigtext/bigtext.h>
#include <schemagen/object_texts.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dialects.h"
#include "pr_schemagen.h"
#include "query_frame.h"
#include "schemagen_module.h"
#include "sql_text.h"

// Builds SQL from numbered template lines, reads the source text of procedures, triggers and views
// with it, and carries recorded errors to the host. The expander only fills the connection's
// command buffer, so its caller must then execute the batch. Opening an access stores the sink,
// idle function and trace flags in the shared module state, and closing it clears all but the
// sink, through which the last errors are flushed. The template line, the flusher's line and the
// object text are static buffers, so a later call overwrites what an earlier one left there.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {

namespace {

constexpr int kTemplateLineSize = 2048;        // line buffer of the expander
// One less than the buffer, leaving room for the terminating null.
constexpr uint32_t kTemplateLineLimit = 2047;  // longest expanded line
// With the pairs a to b and b to a, each pass changes the line twice and restores it. The expander
// gives up after 4096 such passes instead of looping for good.
constexpr int kMaxPasses = 4096;               // guards against pairs that cycle
constexpr size_t kFlushLineSize = 1024;
constexpr const char* kEndOfTemplate = "<<EOF>>";

char templateLine[kTemplateLineSize];

// One pass of the replacement: every pair whose pattern occurs replaces all
// its occurrences. Returns the number of pairs that changed the line, or -1
// when a replacement would pass the line's limit.
int ReplacementPass(const sCMDparam* pairs) {
  // Pairs apply in list order to the same line, so a later pair also sees what an earlier one
  // inserted in this pass. The list ends at the first pair with a null pattern or a null
  // replacement; an empty replacement is valid and deletes the pattern.
  int changed = 0;
  for (const sCMDparam* pair = pairs; pair->pattern && pair->replacement; ++pair) {
    if (!*pair->pattern || !_hstrstr(templateLine, pair->pattern)) continue;
    // Counting such a pair as a change would keep the caller's loop running until its pass limit.
    if (strcmp(pair->pattern, pair->replacement) == 0) continue;  // changes nothing
    if (!_hstrNreplace(templateLine, pair->pattern, pair->replacement, kTemplateLineLimit)) return -1;
    ++changed;
  }
  return changed;
}

bool HasBlank(const char* name) { return strpbrk(name, " \t\r\n") != nullptr; }

}  // namespace

// Only reports the verdict: the caller records the message. The null test must stay first because
// the other tests read the record. An accepted record carries message -1, which is no message.
ScriptParamsCheck CheckScriptParams(const ScriptParams* params) {
  if (!params || params->ScriptFile == 0 || params->ScriptFile == -1 || !params->Database ||
      !*params->Database || params->StatusLevel < 1 || params->StatusLevel > 3 ||
      (params->DatabaseAbsent && params->DropExisting))
    return {-1, kMsgBadArgument};
  if (HasBlank(params->Database)) return {-1, kMsgBlankInName};
  if (IsUnsafeName(params->Database)) return {-1, kMsgUnsafeName};
  return {0, -1};
}

}  // namespace schemagen

using namespace schemagen;

// Queues the lines from firstId upwards until the end marker and returns 1, or returns 0 with a
// recorded message at the first line that fails. Ids must be consecutive, since a gap counts as a
// missing string. Nothing is executed here.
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
    // A zero length is an error, not an end: the template has to close with its marker. A length
    // of 2047 or more is refused because the line may have filled the buffer.
    if (length == 0) {
      message = kMsgMissingString;
    } else if (length >= kTemplateLineSize - 1) {
      message = kMsgStringTooLong;
    } else {
      _hstrrtrim(templateLine);
      // The marker is tested before the pairs are applied, so a replacement value cannot end the
      // template early, and the marker's line is not sent.
      if (_hstristail(templateLine, const_cast<char*>(kEndOfTemplate), 1)) break;
      if (pairs) {
        int passes = 0, changed;
        // Passes repeat until one changes nothing, so placeholders inside replacement values are
        // expanded too. The loop leaves changed at 0 when the line has settled, at -1 when it
        // would grow too long, and above 0 when the pass limit was reached.
        while ((changed = ReplacementPass(pairs)) > 0 && ++passes < kMaxPasses) {
        }
        if (changed != 0) message = kMsgInternal;  // over the limit, or pairs that never settle
      }
      // dbcmd joins its pieces without a separator, so each line needs its own line end to keep
      // words of neighbouring lines apart.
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

// Returns 0 when nothing was waiting, 1 when the store was drained, -1 when a flush is already
// under way, and -2 when errors remain after the loop and a sink is set.
extern "C" int32_t CreateDB_SendErrorMessages(void) {
  FAULTLOG_MARK_FUNCTION("CreateDB_SendErrorMessages()");
  ModuleState& state = State();
  // The sink is host code and may call back into the module; this flag stops a nested flush from
  // overwriting the static line in use.
  if (state.flusherBusy) FAULTLOG_RETURN(-1);
  if (FaultLogDLL_GetErrorsCount(nullptr, 15) <= 0) FAULTLOG_RETURN(0);
  state.flusherBusy = true;
  static char line[kFlushLineSize];
  while (CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15)) {
    // The first record seen becomes the origin of the printed times: with a first tick of 5000, a
    // record at 5250 shows @250. The origin is set even when there is no sink.
    if (state.firstTick < 0) state.firstTick = record->GetTicksCount();
    // Without a sink the records are still taken from the store, and so dropped.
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

// Returns 1 when opened, -1 for a refused record and -2 when an access is already open. A null
// record is accepted and means no idle function and no traces. Each successful open needs a
// CreateDB_CloseAccess, or later opens are refused as busy.
extern "C" int32_t CreateDB_OpenAccess(ScriptParams* params, OutputCallback output) {
  FAULTLOG_MARK_FUNCTION("CreateDB_OpenAccess()");
  ModuleState& state = State();
  // This refusal comes before any state is touched, so the sink and flags of the open access stay
  // as they are.
  if (!state.accessFree) {
    SCHEMAGEN_RECORD(kMsgBusy);
    FAULTLOG_RETURN(-2);
  }
  state.accessFree = 0;
  // Stored before the record is checked, so that a refusal can be reported through the new sink.
  state.output = output;
  if (params) {
    int message = -1;
    if (!params->Database || !*params->Database || params->StatusLevel < 1 || params->StatusLevel > 3)
      message = kMsgBadArgument;
    else if (HasBlank(params->Database))
      message = kMsgBlankInName;
    else if (IsUnsafeName(params->Database))
      message = kMsgUnsafeName;
    if (message >= 0) {
      SCHEMAGEN_RECORD(message);
      // A refused record gives the access back at once, so the caller must not close it.
      state.accessFree = 1;
      CreateDB_SendErrorMessages();
      FAULTLOG_RETURN(-1);
    }
    state.idle = params->IdleCallback;
    state.traceMarkers = params->TraceFlags & TRACE_MARKERS;
    state.queryEcho = params->TraceFlags & TRACE_SQL;  // 0x2 echoes queries during an access
    // The bits cross over here: TRACE_QUERY_ECHO sets sqlTrace, while TRACE_SQL sets queryEcho.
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
  // The sink is kept by the close, so errors recorded during the access still reach the host here.
  CreateDB_SendErrorMessages();
  FAULTLOG_RETURN(1);
}

extern "C" HINSTANCE CreateDB_GetDLLinstance(void) {
  FAULTLOG_MARK_FUNCTION("CreateDB_GetDLLinstance()");
  FAULTLOG_RETURN(Module());
}

// Appends a block that cancels the batch after a failed statement. Because @@error reflects only
// the latest statement, the block must directly follow the one it checks. A null record writes
// nothing and restarts the marker numbers, so the next block is #1.
extern "C" int32_t CreateDB_AddTSQLForErrors(ScriptParams* params, int32_t indent) {
  FAULTLOG_MARK_FUNCTION("CreateDB_AddTSQLForErrors()");
  static int32_t markerNumber = 0;
  if (!params) {
    markerNumber = 0;
    FAULTLOG_RETURN(1);
  }
  int32_t result = 1;
  // A bad indent does not suppress the block: it is written without indent and the call returns
  // -1, or -2 if writing fails as well. The largest indent, 255, puts the terminator in the last
  // byte of blanks.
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
  // After the rollback the block opens transactions until @@trancount is 2. That value also
  // satisfies the test of the next block, so one failure carries on through the blocks that follow
  // as long as the count stays at 2.
  const char* lines[] = {"IF (@@error!=0) OR (@@trancount=2)",        "BEGIN",
                         "  WHILE ( @@trancount > 0 ) ROLLBACK TRAN", printLine,
                         "  WHILE ( @@trancount < 2 ) BEGIN TRAN",    "END"};
  bool written = true;
  for (const char* line : lines) {
    // The results are only gathered, so the remaining lines are still attempted after one write
    // fails.
    written &= APPEND(params->ScriptFile, blanks) >= 0;
    written &= APPEND_CRLF(params->ScriptFile, line) >= 0;
  }
  if (!written) result = -2;
  FAULTLOG_RETURN(result);
}

// ---- Object texts and the user-datatype test ---------------------------------
// The source text of a procedure, trigger or view is reassembled from its
// syscomments rows: each row is read with an appended '*' and its stored
// length, so that trailing blanks survive the client's reading.

namespace schemagen {

namespace {

constexpr uint32_t kObjectTextStep = 32768;
constexpr size_t kObjectNameLimit = 125;  // the quoted name's field holds 128 bytes
constexpr size_t kOwnerLimit = 30;        // the quoted owner's field holds 33 bytes
constexpr size_t kTextRowLimit = 255;     // characters kept of one comment row
constexpr size_t kUserNameSize = 31;

// One row for each kind of object. The name goes into countQuery with its quotes doubled, because
// the query already supplies the outer quotes.
struct ObjectKind {
  char kind;
  const char* parameter;  // the name's placeholder in the templates
  int32_t firstIds[3];    // version 1; versions 2 and 4; versions 3 and 5
  const char* countQuery;
};

const ObjectKind kObjectKinds[] = {
    {'P',
     "@proc_name",
     {20000, 20010, 20020},
     "SELECT COUNT(O.uid) FROM sysobjects O WHERE (O.type='P' ) AND (O.name='%s')"},
    {'T',
     "@trig_name",
     {20100, 20110, 20120},
     "SELECT COUNT(O.uid) FROM sysobjects O WHERE (O.type='TR') AND (O.name='%s')"},
    {'V',
     "@view_name",
     {20200, 20210, 20220},
     "SELECT COUNT(O.uid) FROM sysobjects O WHERE (O.type='V' ) AND (O.name='%s')"},
};

// Placeholders of the templates: a name holding one of them would be
// changed by the expander's later passes.
const char* const kObjectTextPatterns[] = {"@proc_name", "@trig_name", "@view_name", "@user_name",
                                           "<INFO>",     "/*#",        "#1*/",       "#2*/"};

// Keeps the repeated read from counting rows again and from starting a further repeat.
bool objectTextNested = false;  // set while the text pass is repeated

// The one buffer behind every returned object text: a new read empties it, so callers must copy a
// text they want to keep.
CGrwStr& ObjectText() {
  static CGrwStr& text = *new CGrwStr(kObjectTextStep);  // outlives the static objects for the last detach
  return text;
}

const char* ObjectTextOrEmpty() {
  const char* text = ObjectText();
  return text ? text : "";
}

// Gives a missing object an empty, non-null text, which callers can tell from the null of a
// failure.
const char* EmptyObjectText() {
  ObjectText().empty();
  return ObjectTextOrEmpty();
}

const ObjectKind* FindObjectKind(char kind) {
  for (const ObjectKind& object : kObjectKinds)
    if (object.kind == kind) return &object;
  return nullptr;
}

// Picks the index into firstIds, or -1 for an unknown dialect. For example, a trigger on version 4
// takes column 1 and so starts at template 20110.
int TemplateColumn(int32_t version) {
  if (version == TSQL_SYBASE_49) return 0;
  if (IsSybaseSystemDialect(version)) return 1;
  if (IsMicrosoftDialect(version)) return 2;
  return -1;
}

bool HoldsTemplatePattern(const std::string& text) {
  for (const char* pattern : kObjectTextPatterns)
    if (text.find(pattern) != std::string::npos) return true;
  return false;
}

// Every line end (CR LF LF, CR LF, lone CR, lone LF) becomes CR LF.
std::string WithCrLfLineEnds(const char* text) {
  std::string lines;
  for (const char* c = text; *c; ++c) {
    if (*c == '\r' && c[1] == '\n') {
      ++c;
      while (c[1] == '\n') ++c;  // CR LF LF ... collapses to one CR LF
      lines += "\r\n";
    } else if (*c == '\r' || *c == '\n' || *c == '\x01') {
      // The byte 0x01 also becomes a line end. Lone line feeds are not merged: two in a row give
      // two line ends, whereas CR LF LF gives one.
      lines += "\r\n";
    } else {
      lines += *c;
    }
  }
  return lines;
}

}  // namespace

// Both passes resolve the owner and run the same template, which differs only in what it selects.
// With checkRows, a text pass first calls itself as a count pass and later compares that count
// with the rows it received.
int32_t CreateDB_LoadOneObjTextEx(int32_t pass, void* connection, int32_t version, char kind,
                                  const char* name, int32_t checkRows, const char** text) {
  FAULTLOG_MARK_FUNCTION("CreateDB_LoadOneObjTextEx()");
  const bool textPass = pass != 0;
  if (text) *text = nullptr;
  auto* dbproc = static_cast<DBPROCESS*>(connection);
  if (!dbproc || dbisdead(dbproc)) {
    SCHEMAGEN_RECORD(kMsgBadConnection);
    FAULTLOG_RETURN(-1);
  }
  if (name)
    while (*name == '.') ++name;
  const ObjectKind* object = FindObjectKind(kind);
  if (!name || !*name || !object || (textPass && !text)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }

  // Stays -1 when no count is made, so the later comparison cannot trigger a repeat.
  int32_t counted = -1;
  if (textPass && checkRows && !objectTextNested) {
    counted = CreateDB_LoadOneObjTextEx(0, connection, version, kind, name, checkRows, nullptr);
    if (counted < 0) FAULTLOG_RETURN(-1);
    if (counted == 0) {
      *text = EmptyObjectText();
      FAULTLOG_RETURN(1);
    }
  }

  // The owner: given before the first dot, else the current user's when
  // several objects bear the name.
  std::string qualified;
  const char* dot = strchr(name, '.');
  if (!dot) {
    // Checked before the name goes into the count query; the split parts are checked again below,
    // since a name given with an owner skips this branch.
    if (strlen(name) > kObjectNameLimit || HoldsTemplatePattern(name)) {
      SCHEMAGEN_RECORD(kMsgBadArgument);
      FAULTLOG_RETURN(-1);
    }
    int32_t objects = 0;
    if (CreateDB_ReadSingleDBINT(&objects, connection, object->countQuery, DoubleQuotes(name).c_str()) < 0)
      FAULTLOG_RETURN(-1);
    if (objects == 0) {
      if (textPass) *text = EmptyObjectText();
      FAULTLOG_RETURN(textPass ? 1 : 0);
    }
    // With two objects named calc and the user dbo, the name becomes "dbo.calc", which limits the
    // read to one owner. A single match is left without an owner.
    if (objects > 1) {
      char user[kUserNameSize];
      if (ReadSingleString(user, sizeof user, connection, "SELECT user_name()") != 1 || !*user)
        FAULTLOG_RETURN(-1);
      qualified = std::string(user) + "." + name;
      // The name now points into qualified, which is therefore declared outside this block.
      name = qualified.c_str();
      dot = strchr(name, '.');
    }
  }
  const std::string owner = dot ? std::string(name, dot) : std::string();
  const std::string objectName = dot ? std::string(dot + 1) : std::string(name);
  if (objectName.size() > kObjectNameLimit || owner.size() > kOwnerLimit ||
      HoldsTemplatePattern(objectName) || HoldsTemplatePattern(owner)) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }

  const int column = TemplateColumn(version);
  if (column < 0) {
    SCHEMAGEN_RECORD(kMsgBadVersion);
    DBP_CLEANUP(connection);
    FAULTLOG_RETURN(-1);
  }

  // The pairs keep pointers into these two strings, so both must live until the expander returns.
  // Doubling turns o'brien into 'o''brien'.
  const std::string quotedName = "'" + DoubleQuotes(objectName.c_str()) + "'";
  const std::string quotedOwner = "'" + DoubleQuotes(owner.c_str()) + "'";
  std::vector<sCMDparam> pairs = {{object->parameter, quotedName.c_str()}};
  if (!owner.empty()) {
    pairs.push_back({"@user_name", quotedOwner.c_str()});
    // Deleting these marks turns the commented-out owner condition into live SQL. Without an owner
    // they stay, and the server reads the part between them as a comment. The #2 marks do the same
    // for the part that only the text pass needs.
    pairs.push_back({"/*#1", ""});
    pairs.push_back({"#1*/", ""});
  }
  pairs.push_back({"<INFO>", textPass ? "T.text + '*', datalength(T.text)" : "COUNT(T.text)"});
  if (textPass) {
    pairs.push_back({"/*#2", ""});
    pairs.push_back({"#2*/", ""});
  }
  // ReplacementPass has no count and stops at this null pair.
  pairs.push_back({nullptr, nullptr});
  if (!CreateDB_DynamicSQL(connection, Module(), object->firstIds[column], pairs.data())) FAULTLOG_RETURN(-1);
  if (dbsqlexec(connection) != 1) {
    SCHEMAGEN_RECORD(kMsgRequestRefused);
    DBP_CLEANUP(connection);
    FAULTLOG_RETURN(-1);
  }

  if (!textPass) {
    int32_t rows = -1, extra = 0;
    const int read = dbscanf(dbproc, nullptr, "%d", &rows);
    // A second row is asked for on purpose: the count must arrive as exactly one row, and a
    // missing, extra or negative one fails the pass.
    const int more = read ? dbscanf(dbproc, nullptr, "%d", &extra) : 0;
    DBP_CLEANUP(connection);
    int message = !read ? kMsgNoRow : more ? kMsgExtraRow : rows < 0 ? kMsgInternal : -1;
    if (message >= 0) {
      SCHEMAGEN_RECORD(message);
      FAULTLOG_RETURN(-1);
    }
    FAULTLOG_RETURN(rows);
  }

  // Each row back to its stored length: the '*' cut off, blanks restored.
  CGrwStr& result = ObjectText();
  result.empty();
  char row[kTextRowLimit + 1];
  int32_t stored = 0;
  int32_t rowsRead = 0;
  bool appended = true;
  // Reading goes on after a failed append, so that the remaining rows are still taken from the
  // connection.
  while (dbscanf(dbproc, nullptr, "%s256%d", row, &stored)) {
    ++rowsRead;
    const size_t length = stored < 0 ? 0 : std::min(static_cast<size_t>(stored), kTextRowLimit);
    std::string piece(row);
    // A stored text "ab  " of length 4 arrives as "ab  *" and is cut back to 4 characters. If it
    // arrives shorter than its stored length, the next step pads it with blanks.
    if (piece.size() > length) piece.resize(length);
    piece.append(length - piece.size(), ' ');
    if (appended && !piece.empty() && !result.strcat(piece.c_str())) appended = false;
  }
  DBP_CLEANUP(connection);
  if (!appended) {
    SCHEMAGEN_RECORD(kMsgNoMemory);
    FAULTLOG_RETURN(-1);
  }

  // Fewer rows than counted means that a row limit is in force and that rowsRead equals it. With
  // 12 counted and 5 read, the limit is lifted, the text read again, and "SET rowcount 5" sent
  // afterwards.
  if (checkRows && !objectTextNested && rowsRead < counted) {
    // A row limit cut the text: read it again without the limit, then
    // put the limit back.
    if (dbisdead(dbproc)) {
      SCHEMAGEN_RECORD(kMsgBadConnection);
      FAULTLOG_RETURN(-1);
    }
    const bool lifted = dbrequestexec(connection, "SET rowcount 0") != 0;
    DBP_CLEANUP(connection);
    if (!lifted) {
      SCHEMAGEN_RECORD(kMsgRowcountZero);
      FAULTLOG_RETURN(-1);
    }
    // Carries the owner already found, so the repeated read addresses the same object without
    // asking for the user again.
    const std::string resolved = owner.empty() ? objectName : owner + "." + objectName;
    const char* again = nullptr;
    objectTextNested = true;
    const int32_t repeated =
        CreateDB_LoadOneObjTextEx(1, connection, version, kind, resolved.c_str(), checkRows, &again);
    objectTextNested = false;
    DBP_CLEANUP(connection);
    if (dbisdead(dbproc)) {
      SCHEMAGEN_RECORD(kMsgBadConnection);
      FAULTLOG_RETURN(-1);
    }
    const bool restored = dbrequestexec(connection, Formatted("SET rowcount %d", rowsRead).c_str()) != 0;
    DBP_CLEANUP(connection);
    if (!restored) {
      SCHEMAGEN_RECORD(kMsgRowcountBack);
      FAULTLOG_RETURN(-1);
    }
    // Tested only after the limit is back, so a failed second read does not leave the connection
    // without it. On success the text already has its line ends converted by the nested call.
    if (repeated < 0) FAULTLOG_RETURN(-1);
    *text = again;
    FAULTLOG_RETURN(1);
  }

  // Converted as a whole, not row by row, because a CR LF pair may be split between two rows. The
  // copy is needed because the source is the same buffer that is emptied next.
  const std::string lines = WithCrLfLineEnds(ObjectTextOrEmpty());
  result.empty();
  if (!lines.empty() && !result.strcat(lines.c_str())) {
    SCHEMAGEN_RECORD(kMsgNoMemory);
    FAULTLOG_RETURN(-1);
  }
  *text = ObjectTextOrEmpty();
  FAULTLOG_RETURN(1);
}

}  // namespace schemagen

// Returns the text, an empty string when the object does not exist, or null on failure. The call
// with null, 0, '*', null and 0 releases the shared buffer, which invalidates any text returned
// before.
extern "C" const char* CreateDB_LoadOneObjText(void* connection, int32_t version, char kind, const char* name,
                                               int32_t checkRows) {
  FAULTLOG_MARK_FUNCTION("CreateDB_LoadOneObjText()");
  if (!connection && version == 0 && kind == '*' && !name && !checkRows) {
    ObjectText().discard();
    FAULTLOG_RETURN("");
  }
  const char* text = nullptr;
  CreateDB_LoadOneObjTextEx(1, connection, version, kind, name, checkRows, &text);
  if (connection) DBP_CLEANUP(connection);
  FAULTLOG_RETURN(text);
}

// Returns 1 for a name outside the built-in list, which does not prove that such a type exists in
// a database. "VarChar" gives 0 and "phone_t" gives 1, while "char(10)" is refused with -1 because
// a bare type name is expected.
extern "C" int32_t CreateDB_IsDtpeAnUDT(const char* name) {
  FAULTLOG_MARK_FUNCTION("CreateDB_IsDtpeAnUDT()");
  if (!name || !*name || strpbrk(name, "()")) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  static const char* const kNotUserTypes[] = {
      // ANSI synonyms
      "dec", "integer", "character", "char varying", "national char", "nchar varying", "binary varying",
      "double precision", "character varying", "national character", "national char varying",
      "national character varying",
      // system types
      "binary", "bit", "char", "datetime", "datetimn", "decimal", "decimaln", "float", "floatn", "image",
      "int", "intn", "money", "moneyn", "nchar", "numeric", "numericn", "nvarchar", "real", "smalldatetime",
      "smallint", "smallmoney", "sysname", "text", "timestamp", "tinyint", "varbinary", "varchar"};
  // Cutting at 127 characters cannot create a false match, since every name in the list is far
  // shorter.
  std::string lowered(name, strnlen(name, 127));
  for (char& c : lowered)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const char* type : kNotUserTypes)
    if (lowered == type) FAULTLOG_RETURN(0);
  FAULTLOG_RETURN(1);
}
