// The script writer, the batch runner with the host's idle function, and
// the marker and SQL trace printers.
#include "pr_schemagen.h"

#include <bigtext/bigtext.h>
#include <diskio/diskio.h>
#include <sqlport/sqlport.h>
#include <sqlshim/sqlshim.h>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialects.h"
#include "schemagen_module.h"

// Passes script text to the disk writer and keeps track of what has been written. APPEND first
// lets CorrectScriptErrors look at the piece with its comments removed, then writes it and updates
// the distance from the last "go". That tracking lives in one static WriterState, as comments,
// strings and BEGIN blocks may span several pieces, so pieces must arrive in script order and
// ResetWriterState has to come before an unrelated script. The lock list, constraint name test,
// datatype descriptions, batch runner and trace printers stand beside this path and share the
// module state.
SCHEMAGEN_SOURCE_FILE();

namespace schemagen {

namespace {

constexpr uint32_t kGapWarningLimit = 65520;
constexpr size_t kTraceLineSize = 1024;
constexpr const char* kEndOfRun = "<<EOF>>";

// `gap` counts the bytes since the last "go", and `blockEnd` says that the last piece ended with
// BEGIN.
struct WriterState {
  uint32_t gap = 0;
  bool blockEnd = false;
  bool writeFailed = false;
  // Comment state of Common_RemoveComments.
  enum Open { kNormal = 0, kBlockComment = 1, kLineComment = 2, kString = 3 } open = kNormal;
  char quote = 0;
  // Common_RemoveComments returns a pointer into this string, so its result lasts only until the
  // next call.
  std::string uncommented;
};

WriterState& Writer() {
  static WriterState writer;
  return writer;
}

// One buffer for the whole module: APPEND_CRLF and Common_ApndSetOfStr overwrite it, so text left
// here does not survive the next line written.
char scriptLine[kScriptLineSize];

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// "GO" (any case) at `text`, followed by the end, a blank, tab, CR or LF.
bool StartsWithGo(const char* text) {
  // The tests run left to right and stop at the terminating null, so a text of one character is
  // not read past its end. "goto" fails on its third character.
  return (text[0] == 'g' || text[0] == 'G') && (text[1] == 'o' || text[1] == 'O') &&
         (text[2] == 0 || IsBlank(text[2]));
}

// Sets the gap after `text` was written: a piece that starts with a "go"
// line, or holds one after a line end, restarts the count after it.
void CountGap(const char* text) {
  WriterState& writer = Writer();
  size_t length = strlen(text);
  if (StartsWithGo(text)) {
    // The two letters are not counted but what follows them is: "go\r\n\r\n" sets the gap to 4.
    writer.gap = static_cast<uint32_t>(length - 2);
    return;
  }
  // Searches from the end, so the last separator counts. In "SELECT 1\r\ngo\r\n", 14 bytes long,
  // the line feed at index 9 matches and the gap becomes 14 - 12 = 2.
  for (size_t i = length; i-- > 0;) {
    if (text[i] != '\n' || i + 3 >= length) continue;
    const char* go = text + i + 1;
    if ((go[0] == 'g' || go[0] == 'G') && (go[1] == 'o' || go[1] == 'O') &&
        (go[2] == ' ' || go[2] == '\t' || go[2] == '\n' || go[2] == '\r')) {
      writer.gap = static_cast<uint32_t>(length - (i + 3));
      return;
    }
  }
  writer.gap += static_cast<uint32_t>(length);
}

bool WriteRaw(int32_t file, const char* text) {
  if (DiskIO_Write(file, text)) return true;
  // The flag stays set until TakeWriteFailure, so callers may ignore the result of a single write
  // without the loss going unnoticed.
  Writer().writeFailed = true;
  return false;
}

// The character after the word has to be a blank or the end, so a word such as "ENDING" does not
// match.
bool MatchesEnd(const char* text) {
  return strncasecmp(text, "END", 3) == 0 && (text[3] == 0 || IsBlank(text[3]));
}

}  // namespace

char* ScriptLine() { return scriptLine; }

bool TakeWriteFailure() {
  bool failed = Writer().writeFailed;
  Writer().writeFailed = false;
  return failed;
}

// Null and empty text return 0 and leave the tracking unchanged. After a write error the piece
// still counts towards the gap and the BEGIN state.
int32_t APPEND(int32_t file, const char* text) {
  FAULTLOG_MARK_FUNCTION("APPEND()");
  if (!text || !*text) FAULTLOG_RETURN(0);
  // Has to run before the write, since it may put a line of its own into the file ahead of this
  // text.
  CorrectScriptErrors(file, text);
  int32_t result = 1;
  if (!WriteRaw(file, text)) {
    SCHEMAGEN_RECORD(kMsgIoError);
    result = -1;
  }
  CountGap(text);
  FAULTLOG_RETURN(result);
}

// Unlike APPEND, it accepts an empty text and writes a bare line end. Text too long for the buffer
// is cut so that the line end still fits.
int32_t APPEND_CRLF(int32_t file, const char* text) {
  FAULTLOG_MARK_FUNCTION("APPEND_CRLF()");
  if (!text) FAULTLOG_RETURN(0);
  size_t length = strlen(text);
  if (length > kScriptLineSize - 3) length = kScriptLineSize - 3;  // room for CR LF and the end
  // Callers may fill the shared buffer and pass it in, which needs no copy; memmove also allows
  // for text that starts somewhere inside it.
  if (text != scriptLine) memmove(scriptLine, text, length);
  memcpy(scriptLine + length, "\r\n", 3);
  FAULTLOG_RETURN(APPEND(file, scriptLine));
}

// Ids must follow one another without a gap up to the "<<EOF>>" entry. An empty entry loads with
// length 0 and looks like a missing one. On such a failure the lines before it are already in the
// script.
int32_t Common_ApndSetOfStr(int32_t file, int32_t firstId) {
  FAULTLOG_MARK_FUNCTION("Common_ApndSetOfStr()");
  for (int32_t id = firstId;; ++id) {
    if (LoadLine(Module(), id, scriptLine, static_cast<int>(kScriptLineSize)) == 0) {
      SCHEMAGEN_RECORD(kMsgMissingString);
      FAULTLOG_RETURN(0);
    }
    if (strcmp(scriptLine, kEndOfRun) == 0) FAULTLOG_RETURN(1);
    APPEND_CRLF(file, scriptLine);
  }
}

// Not a plain getter: from the limit on, each call warns through the host's output function or,
// without one, in a message box that waits for the user.
uint32_t Common_GetGapFromLastGO() {
  FAULTLOG_MARK_FUNCTION("Common_GetGapFromLastGO()");
  uint32_t gap = Writer().gap;
  if (gap >= kGapWarningLimit) {
    if (State().output) {
      State().output("\r\nWARNING: Length of a command may have overpassed the allowed limit !!\r\n\r\n", 2);
    } else {
      MessageBox(nullptr, "Length of a command may have overpassed the allowed limit !!",
                 "Vazide-DA: WARNING", MB_OK | MB_ICONWARNING);
    }
  }
  FAULTLOG_RETURN(gap);
}

void Common_SetGapFromLastGO(uint32_t gap) { Writer().gap = gap; }

void Common_AddGapFromLastGO(uint32_t bytes) { Writer().gap += bytes; }

// T-SQL rejects a BEGIN directly followed by END. When the previous piece ended with BEGIN and
// this one starts with END, a dummy DECLARE is written between them to give the block a statement.
void CorrectScriptErrors(int32_t file, const char* text) {
  FAULTLOG_MARK_FUNCTION("CorrectScriptErrors()");
  WriterState& writer = Writer();
  std::string s = Common_RemoveComments(text);
  if (writer.blockEnd && s.size() > 2) {
    size_t k = 0;
    while (k < s.size() && IsBlank(s[k])) ++k;
    // The limit keeps the line within `dummy`: 25 fixed characters, 220 blanks, 10 digits of a
    // 32-bit gap and the null make exactly 256.
    if (k <= 220 && MatchesEnd(s.c_str() + k)) {
      char dummy[256];
      // The gap serves as a suffix because it grows within a batch, where a variable can be
      // declared only once.
      snprintf(dummy, sizeof dummy, "\r\n%*s  DECLARE @Dummy_%lu int\r\n", static_cast<int>(k), "",
               static_cast<unsigned long>(Common_GetGapFromLastGO()));
      // Goes around APPEND, which would call this function again and lose the BEGIN state.
      // CountGap is skipped as well, hence the addition by hand.
      if (!WriteRaw(file, dummy)) SCHEMAGEN_RECORD(kMsgIoError);
      writer.gap += static_cast<uint32_t>(strlen(dummy));
    }
  }
  // The flag holds when the piece ends, but for white space, with a BEGIN.
  bool endsWithBegin = false;
  for (size_t at = s.size(); at >= 5; --at) {
    if (strncasecmp(s.c_str() + at - 5, "BEGIN", 5) == 0) {
      endsWithBegin = true;
      for (size_t i = at; i < s.size(); ++i)
        if (!IsBlank(s[i])) endsWithBegin = false;
      break;
    }
  }
  writer.blockEnd = endsWithBegin;
}

// Strings are copied whole, so comment marks inside them survive. What is still open at the end of
// the text is kept in `open` and `quote` for the next piece. Null or empty input comes back as it
// is.
const char* Common_RemoveComments(const char* text) {
  FAULTLOG_MARK_FUNCTION("Common_RemoveComments()");
  if (!text || !*text) FAULTLOG_RETURN(text);
  WriterState& writer = Writer();
  const std::string_view in(text);
  std::string& out = writer.uncommented;
  out.clear();
  size_t i = 0;
  if (writer.open != WriterState::kNormal) {
    // A "go" line ends whatever is open, with a warning, and is then read as normal text.
    // Otherwise one unclosed quote would hide the rest of the script from the BEGIN check.
    if (StartsWithGo(text)) {
      // Indexed by the Open values, so the order must follow that enum; entry 0 is not reached,
      // since `open` is not kNormal here.
      static const char* const kWarnings[] = {
          nullptr, " [Warning: Missing end '/*' comment mark '*/' before 'GO' - script may be corrupted !] ",
          " [Warning: Missing end '--' comment mark 'LF' before 'GO' - script may be corrupted !] ",
          " [Warning: Unclosed quoted string encountered before 'GO' - script may be corrupted !] "};
      Output(kWarnings[writer.open], 2);
      writer.open = WriterState::kNormal;
    } else if (writer.open == WriterState::kLineComment) {
      size_t lf = in.find('\n');
      if (lf == std::string_view::npos) FAULTLOG_RETURN(out.c_str());
      out += "\r\n\n";
      i = lf + 1;
      writer.open = WriterState::kNormal;
    } else if (writer.open == WriterState::kBlockComment) {
      size_t close = in.find("*/");
      if (close == std::string_view::npos) FAULTLOG_RETURN(out.c_str());
      i = close + 2;
      writer.open = WriterState::kNormal;
    } else {
      size_t close = in.find(writer.quote);
      if (close == std::string_view::npos) {
        out.append(in);
        FAULTLOG_RETURN(out.c_str());
      }
      out.append(in.substr(0, close + 1));
      i = close + 1;
      writer.open = WriterState::kNormal;
    }
  }
  while (i < in.size()) {
    char c = in[i];
    char next = i + 1 < in.size() ? in[i + 1] : 0;
    if (c == '\'' || c == '"') {
      // Doubled quotes need no special case: 'it''s' is read as the string 'it' followed at once
      // by the string 's'.
      size_t close = in.find(c, i + 1);
      if (close == std::string_view::npos) {
        out.append(in.substr(i));
        writer.open = WriterState::kString;
        writer.quote = c;
        break;
      }
      out.append(in.substr(i, close - i + 1));
      i = close + 1;
    } else if (c == '-' && next == '-') {
      out += "\r\n";
      size_t lf = in.find('\n', i + 2);
      if (lf == std::string_view::npos) {
        writer.open = WriterState::kLineComment;
        break;
      }
      out += '\n';
      i = lf + 1;
    } else if (c == '/' && next == '*') {
      size_t start = i;
      int depth = 1;
      size_t j = i + 2;
      while (j < in.size() && depth > 0) {
        if (in[j] == '/' && j + 1 < in.size() && in[j + 1] == '*') {
          ++depth;
          j += 2;
        } else if (in[j] == '*' && j + 1 < in.size() && in[j + 1] == '/') {
          --depth;
          j += 2;
        } else {
          ++j;
        }
      }
      if (depth > 0) {
        writer.open = WriterState::kBlockComment;
        break;
      }
      if (start != 0) out += ' ';
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  FAULTLOG_RETURN(out.c_str());
}

void ResetWriterState() {
  WriterState& writer = Writer();
  writer.open = WriterState::kNormal;
  writer.quote = 0;
  writer.blockEnd = false;
  writer.gap = 0;
  writer.writeFailed = false;
}

namespace {

bool AllOf(const char* text, const char* digits) {
  // With no characters left after the prefix, the name does not count as generated.
  if (!*text) return false;
  for (; *text; ++text)
    if (!strchr(digits, *text)) return false;
  return true;
}

// Matches the beginning of `full` over the shorter of the two lengths.
bool SameBeginning(std::string_view segment, const char* full) {
  size_t n = std::min(segment.size(), strlen(full));
  return strncmp(segment.data(), full, n) == 0;
}

}  // namespace

// Tells whether `name` has the form the server gives to unnamed constraints: 1 for yes, 0 for no,
// -1 for bad arguments or a dialect without constraints. The column "*" stands for a table-level
// constraint.
int32_t Common_IsTSQLConstraintGeneratedName(int32_t version, const char* name, const char* table,
                                             const char* column) {
  FAULTLOG_MARK_FUNCTION("Common_IsTSQLConstraintGeneratedName()");
  if (!name || !table || !column) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  if (!HasConstraints(version)) {
    SCHEMAGEN_RECORD(kMsgBadVersion);
    FAULTLOG_RETURN(-1);
  }
  const bool tableLevel = strcmp(column, "*") == 0;
  if (IsSybaseSystemDialect(version)) {
    // Table "customer_orders" and column "region_id" give "customer_o_region_", after which only
    // digits may follow; at table level the prefix is just "customer_o_".
    std::string prefix = std::string(table).substr(0, 10) + "_";
    if (!tableLevel) prefix += std::string(column).substr(0, 6) + "_";
    if (strncmp(name, prefix.c_str(), prefix.size()) != 0) FAULTLOG_RETURN(0);
    FAULTLOG_RETURN(AllOf(name + prefix.size(), "0123456789") ? 1 : 0);
  }
  const std::string_view all(name);
  size_t first = all.find("__");
  if (first == std::string_view::npos) FAULTLOG_RETURN(0);
  const std::string_view kind = all.substr(0, first);
  if (kind != "UQ" && kind != "PK" && kind != "FK" && kind != "CK" && kind != "DF") FAULTLOG_RETURN(0);
  size_t from = first + 2;
  size_t end = all.find("__", from);
  if (end == std::string_view::npos) FAULTLOG_RETURN(0);
  const std::string_view tablePart = all.substr(from, end - from);
  if (tablePart.size() > (tableLevel ? 16u : 13u) || !SameBeginning(tablePart, table)) FAULTLOG_RETURN(0);
  from = end + 2;
  if (!tableLevel) {
    end = all.find("__", from);
    if (end == std::string_view::npos) FAULTLOG_RETURN(0);
    const std::string_view columnPart = all.substr(from, end - from);
    size_t tableLength = std::min<size_t>(strlen(table), 13);
    // Table and column share 13 characters. Table "orders" takes 6 and leaves 7, so column
    // "quantity" appears as "quantit" in "DF__orders__quantit__1A2B3C4D". A table name of 13 or
    // more leaves an empty column part, which SameBeginning accepts.
    if (columnPart.size() > 13 - tableLength || !SameBeginning(columnPart, column)) FAULTLOG_RETURN(0);
    from = end + 2;
  }
  FAULTLOG_RETURN(AllOf(name + from, "0123456789ABCDEFabcdef") ? 1 : 0);
}

// Builds text such as 'varchar(30)', 'not null' with its quotes. The result lies in a static
// buffer and lasts until the next call.
const char* Common_MakeUDTDescription(const char* type, int32_t length, int32_t precision, int32_t scale,
                                      int32_t nullable, int32_t identity) {
  FAULTLOG_MARK_FUNCTION("Common_MakeUDTDescription()");
  static char description[128];
  if (!type || !*type) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(nullptr);
  }
  // The bars on both sides make this a whole-name match, so "char" is not found inside "varchar".
  auto inList = [type](const char* list) {
    std::string key = std::string("|") + type + "|";
    return strstr(list, key.c_str()) != nullptr;
  };
  std::string text = std::string("'") + type;
  char size[40] = "";
  if (inList("|char|nchar|varchar|nvarchar|binary|varbinary|sysname|")) {
    snprintf(size, sizeof size, "(%d)", length);
  } else if (inList("|float|floatn|")) {
    if (precision && scale)
      snprintf(size, sizeof size, "(%d,%d)", precision, scale);
    else if (precision)
      snprintf(size, sizeof size, "(%d)", precision);
    else if (scale)
      snprintf(size, sizeof size, "(0,%d)", scale);
  } else if (inList("|numeric|numericn|decimal|decimaln|")) {
    snprintf(size, sizeof size, "(%d,%d)", precision, scale);
  }
  text += size;
  // Also closes the quote opened before the type. Identity takes precedence over `nullable`.
  text += identity ? "', 'identity'" : nullable ? "', 'null'" : "', 'not null'";
  snprintf(description, sizeof description, "%s", text.c_str());
  FAULTLOG_RETURN(description);
}

namespace {

// Never destroyed: the last detach, which runs after the static objects'
// destructors, discards its storage.
CGrwStr& LockList() {
  static auto* list = new CGrwStr(2048);
  return *list;
}

}  // namespace

// Entries are switched but not removed one by one. Adding a lock gives 1, adding it again gives 0,
// and dropping it then turns the '+' of its entry into '-' in place and gives 1. 'R' empties the
// list and ignores the other arguments.
int32_t Common_AddOrDropLockInList(char op, char kind, const char* name) {
  FAULTLOG_MARK_FUNCTION("Common_AddOrDropLockInList()");
  CGrwStr& list = LockList();
  if (op == 'R') {
    list.emptynonnull();
    FAULTLOG_RETURN(1);
  }
  if ((op != '+' && op != '-') || !name || !*name || strlen(name) >= 31) {
    SCHEMAGEN_RECORD(kMsgBadArgument);
    FAULTLOG_RETURN(-1);
  }
  char entry[48];
  // The marks around the name keep "a" from matching an entry for "ab". With names of at most 30
  // characters an entry takes 38, well inside the buffer.
  snprintf(entry, sizeof entry, "(%c|%c=\xAB%s\xBB)", op, kind, name);
  const char* text = static_cast<char*>(list);
  if (text && strstr(text, entry)) FAULTLOG_RETURN(0);
  // Looks for the same lock with the other sign; index 1 is where the sign stands.
  entry[1] = op == '+' ? '-' : '+';
  if (text) {
    if (char* opposite = strstr(const_cast<char*>(text), entry)) {
      opposite[1] = op;
      FAULTLOG_RETURN(1);
    }
  }
  entry[1] = op;
  if (!list.strcat(entry)) {
    SCHEMAGEN_RECORD(kMsgOverflow);
    FAULTLOG_RETURN(-2);
  }
  FAULTLOG_RETURN(1);
}

const char* LockListText() {
  const char* text = static_cast<char*>(LockList());
  return text ? text : "";
}

void DiscardLockList() { LockList().discard(); }

}  // namespace schemagen

using namespace schemagen;

extern "C" int32_t DBSQLEXEC(void* connection) {
  FAULTLOG_MARK_FUNCTION("DBSQLEXEC()");
  auto* dbproc = static_cast<DBPROCESS*>(connection);
  // Set anew before each batch, because the idle function changes from one host call to the next
  // and the connection remembers the old setting.
  dbsetidlecallback(dbproc, State().idle ? &dbidlecallback : nullptr, 0, 0);
  FAULTLOG_RETURN(dbsqlexec(connection));
}

extern "C" int dbidlecallback(DBPROCESS*, int, DBINT) {
  if (State().idle) State().idle();
  return 1;
}

// A null marker resets the depth. The depth grows after an entry is printed and the exit uses
// depth - 1, so both lines of a call get the same indent: entered at depth 2, it leaves at 3 - 1 =
// 2.
extern "C" void Common_StackTrace(CMarkerDescription* marker, int entering) {
  ModuleState& state = State();
  if (!marker) {
    state.traceIndent = 0;
    return;
  }
  if (!state.output) return;
  static char line[kTraceLineSize];
  const char* text = marker->GetText() ? marker->GetText() : "<unknown>";
  const char* file =
      marker->GetHostFile() ? _hstrlowerized(const_cast<char*>(marker->GetHostFile())) : "<unknown>";
  if (entering) {
    snprintf(line, sizeof line, "==>%*s%s %s @%d\r\n", static_cast<int>(state.traceIndent), "", text, file,
             marker->GetLineNo());
    ++state.traceIndent;
  } else {
    // The depth is reset inside a running CreateDB_MakeSqlScript, so with a trace installed
    // beforehand its exit can arrive at depth 0. Raising it to 1 keeps the unsigned arithmetic and
    // the width from going wrong.
    if (state.traceIndent == 0) state.traceIndent = 1;
    int width = static_cast<int>(state.traceIndent - 1);
    if (marker->GetRetLineNo() == marker->GetLineNo())
      snprintf(line, sizeof line, "<==%*s%s %s @end-of-body\r\n", width, "", text, file);
    else
      snprintf(line, sizeof line, "<==%*s%s %s @%d\r\n", width, "", text, file, marker->GetRetLineNo());
    --state.traceIndent;
  }
  state.output(line, 0);
}

namespace schemagen {

void Common_SqlTraceCallback(uint32_t kind, void*, const char* text) {
  if (!State().output) return;
  const char* prefix = nullptr;
  const char* suffix = nullptr;
  // A kind without a case prints its text with no label around it.
  switch (kind) {
    case 0x1:
      prefix = "DB-USE [";
      suffix = "]\r\n";
      break;
    case 0x2:
      prefix = "SQL <<";
      suffix = ">>\r\n";
      break;
    case 0x4:
      prefix = "REQ <<";
      suffix = ">>\r\n";
      break;
    case 0x8:
      prefix = "EXEC -> ";
      suffix = "\r\n";
      break;
    case 0x10:
      prefix = "     <- ";
      suffix = "\r\n";
      break;
    default:
      break;
  }
  if (prefix) State().output(prefix, 0);
  State().output(text ? text : "(NULL)", 0);
  if (suffix) State().output(suffix, 0);
}

}  // namespace schemagen
