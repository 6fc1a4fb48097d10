// The case-sensitivity map of a debugged object: how it is built from the
// server's case rule and the host's map text, the report written when they
// disagree, and its application to T-SQL text.
#include "dbg_main.h"

#include <bigtext/bigtext.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "dbg_misc.h"
#include "procstep_module.h"

// Decides which character map a debugged object uses and applies it to T-SQL text. The host's map
// text is turned into a 256-entry table and checked against the server's case rule; a
// contradiction or an unreadable text is reported to the host and the map dropped. A
// case-insensitive server then falls back to a plain letter map. The outcome is kept in the
// record's CaseMap, which may be null, an error mark or a table, so IsUsableMap has to come before
// any use of it as a table.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kMapTextLimit = 65535;
constexpr size_t kPieceSize = 64;

const char* const kAdvice[] = {
    "       => This won't prevent the debugger from working accurately.\r\n",
    "       => In order that the debugger can handle more efficiently case-insensitivity,\r\n",
    "          please report the following messages to Tavrel Software:\r\n",
};

// The map text with tabs and line ends written as "\t", "\r" and "\n",
// cut at the work copy's size.
std::string Escaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\t')
      escaped += "\\t";
    else if (c == '\r')
      escaped += "\\r";
    else if (c == '\n')
      escaped += "\\n";
    else
      escaped += c;
    if (escaped.size() >= kMapTextLimit) break;
  }
  // An escape adds two characters at once, so a copy of 65,534 can grow to 65,536 before the loop
  // stops; this brings it back to 65,535.
  if (escaped.size() > kMapTextLimit) escaped.resize(kMapTextLimit);
  return escaped;
}

void SendAdviceAndVersion(const char* versionText) {
  for (const char* line : kAdvice) Output(line, kPlainText);
  Output(FormatLine("          SQL Server version = '%s'.\r\n", versionText ? versionText : "<NULL>"),
         kPlainText);
}

// "M#n=" and the escaped copy in pieces of 64 characters.
void SendMapText(const char* title, const std::string& escaped) {
  Output(title, kPlainText);
  // A text of 150 characters goes out as pieces of 64, 64 and 22. The brackets make blanks at the
  // edges of a piece visible.
  for (size_t at = 0; at < escaped.size(); at += kPieceSize) {
    std::string piece = "[" + escaped.substr(at, kPieceSize) + "]\r\n    ";
    Output(piece.c_str(), kPlainText);
  }
  Output("\r\n", kPlainText);
}

void SendUnreadableReport(int32_t caseInsensitive, const char* versionText, const std::string& copy) {
  const std::string escaped = Escaped(copy);
  Output("Debugger: Couldn't establish case-sensitivity map.\r\n", kErrorLine);
  Output(caseInsensitive ? "          SQL Server is case-insensitive.\r\n"
                         : "          SQL Server is case-sensitive.\r\n",
         kErrorLine);
  SendAdviceAndVersion(versionText);
  QVdbg_SendErrorMessages();
  SendMapText("M#1=", escaped);
}

void SendMismatchReport(int32_t caseInsensitive, bool mapBuilt, const char* versionText,
                        const std::string& copy) {
  const std::string escaped = Escaped(copy);
  // The case rule alone selects the headline, because the caller comes here only when the two
  // disagree: a case-insensitive server without a map, or a case-sensitive one with a map.
  Output(caseInsensitive ? "Debugger: No case-sensitivity map could be established.\r\n"
                         : "Debugger: Could establish case-sensitivity map.\r\n",
         kErrorLine);
  SendAdviceAndVersion(versionText);
  Output(FormatLine("          SQL Server is case-%ssensitive.\r\n", caseInsensitive ? "in" : ""),
         kPlainText);
  Output(FormatLine("          Map is %s.\r\n", mapBuilt ? "non-empty" : "unexisting"), kPlainText);
  SendMapText("M#2=", escaped);
}

void DumpMap(hmap_handle map) {
  const auto* table = static_cast<const unsigned char*>(map);
  Output("Transcription map:\r\n", kPlainText);
  for (int i = 0; i < 256; ++i) {
    // An entry that maps to itself is shown with " = ", a changed one with "-->", as in
    // map['A']-->'a'. Codes below 32 are written as numbers on either side.
    const bool same = table[i] == i;
    if (i < 32)
      Output(FormatLine(same ? "map[%3d] = " : "map[%3d]-->", i), kPlainText);
    else
      Output(FormatLine(same ? "map['%c'] = " : "map['%c']-->", i), kPlainText);
    const unsigned value = table[i];
    if (value >= 32)
      Output(FormatLine("'%c'\r\n", static_cast<int>(value)), kPlainText);
    else
      Output(FormatLine("%d\r\n", static_cast<int>(static_cast<signed char>(value))), kPlainText);
  }
  Output("\r\n", kPlainText);
}

}  // namespace

hmap_handle InvalidMap() { return reinterpret_cast<hmap_handle>(static_cast<intptr_t>(BIG_TEXT_ERR)); }

// A negative error code can reach a 64-bit pointer either sign-extended or as its plain 32 bits,
// so both forms are ruled out besides null.
bool IsUsableMap(hmap_handle map) {
  return map != nullptr && map != InvalidMap() &&
         reinterpret_cast<uintptr_t>(map) != static_cast<uint32_t>(BIG_TEXT_ERR);
}

// Returns 1 for any record that is not null, even when no map could be built; the outcome has to
// be read from the record. Without a map text nothing is compared or reported, and the case rule
// alone decides.
int32_t QVdbg_InitCaseSensitivity(sQVDBG* record, const char* versionText, int32_t caseInsensitive,
                                  const char* mapText) {
  FAULTLOG_MARK_FUNCTION("QVdbg_InitCaseSensitivity()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  const bool output = CurrentOutput() != nullptr;
  const bool traced = Library().TraceFlag != 0;
  bool reportNeeded = false;
  if (mapText && *mapText) {
    const std::string copy(mapText, strnlen(mapText, kMapTextLimit));
    record->CaseMap = _hmapdefine(copy.c_str());
    // _hmapdefine has three outcomes here: an error, null for a text that yields no map, and a
    // table. Only the error is handled in this branch; the next one weighs the other two against
    // the case rule.
    if (!IsUsableMap(record->CaseMap) && record->CaseMap != nullptr) {
      record->CaseMap = InvalidMap();
      reportNeeded = true;
      if (output) SendUnreadableReport(caseInsensitive, versionText, copy);
    } else if ((caseInsensitive != 0) == (record->CaseMap == nullptr)) {
      // Reached when a case-insensitive server has no map or a case-sensitive one has a map. In
      // both cases CaseMap ends as the error mark, which sends a case-insensitive server on to the
      // fallback below.
      reportNeeded = true;
      if (output) SendMismatchReport(caseInsensitive, record->CaseMap != nullptr, versionText, copy);
      if (record->CaseMap) _hmapfree(record->CaseMap);
      record->CaseMap = InvalidMap();
    }
  } else {
    record->CaseMap = nullptr;
  }
  if (IsUsableMap(record->CaseMap)) {
    // Turns the targets to lower case, whichever case the host's map folds to: an entry 'a' to 'A'
    // (97 to 65) becomes 97 again, and 'A' to 'A' becomes 'a'. Only targets from A to Z are
    // changed; other values stay as the host gave them.
    auto* table = static_cast<unsigned char*>(record->CaseMap);
    for (int i = 0; i < 256; ++i)
      if (table[i] >= 'A' && table[i] <= 'Z') table[i] = static_cast<unsigned char>(table[i] - 'A' + 'a');
    if (reportNeeded || traced) {
      Output("Debugger: Could successfully establish case-sensitivity overriden map.\r\n", kErrorLine);
      Output("       => SQL Server has been detected to be case/accent-insensitive.\r\n", kErrorLine);
      Output(
          "          Upper-case letters in successfully established map will be mapped to lower-case "
          "letters.\r\n",
          kPlainText);
    }
  } else if (caseInsensitive) {
    // The fallback for a case-insensitive server whose map text was absent, unreadable or yielded
    // no map. It names only the 26 unaccented letters, so accents are not folded.
    record->CaseMap = _hmapdefine("a-z=A-Z");
    if (!IsUsableMap(record->CaseMap)) record->CaseMap = InvalidMap();
    if (reportNeeded || traced) {
      Output("Debugger: SQL Server is case/accent-insensitive (no case-sensitivity map built).\r\n",
             kErrorLine);
      if (IsUsableMap(record->CaseMap)) {
        Output("       => Upper-case letters will be mapped to lower-case letters.\r\n", kPlainText);
      } else {
        Output(
            "       => However, upper-case letters won't be mapped to lower-case letters (due to an "
            "error).\r\n",
            kPlainText);
        record->CaseMap = nullptr;
      }
    }
  }
  record->HasCaseMap = record->CaseMap != nullptr ? 1 : 0;
  if (IsUsableMap(record->CaseMap) && traced) DumpMap(record->CaseMap);
  FAULTLOG_RETURN(1);
}

// Changes the text in place, one character for one, and leaves strings and comments as they are,
// so that only code is folded. With a lower-case map, "SELECT 'Abc'" becomes "select 'Abc'". A map
// that is not usable leaves the text untouched.
void QVdbg_ApplyMapToTSqlText(char* text, int32_t tsqlVersion, hmap_handle map) {
  FAULTLOG_MARK_FUNCTION("QVdbg_ApplyMapToTSqlText()");
  if (!text || !*text || !IsUsableMap(map)) FAULTLOG_RETURN();
  size_t i = 0;
  while (text[i]) {
    const char c = text[i];
    const char next = text[i + 1];
    if (c == '\'' || c == '"') {
      // A doubled quote needs no special care: 'it''s' is passed over as two strings that touch.
      // If the closing quote is missing, the rest of the text stays unmapped.
      size_t close = i + 1;
      while (text[close] && text[close] != c) ++close;
      if (!text[close]) break;
      i = close + 1;
    } else if (c == '-' && next == '-' && tsqlVersion > 1) {
      // Dialect 1 does not get here: there the dashes are stepped over one by one and the text
      // after them is mapped like code.
      size_t end = i + 2;
      while (text[end] && text[end] != '\n') ++end;
      if (!text[end]) break;
      i = end + 1;
    } else if (c == '/' && next == '*') {
      int level = 1;
      size_t j = i + 2;
      while (text[j] && level > 0) {
        if (text[j] == '/' && text[j + 1] == '*') {
          ++level;
          j += 2;
        } else if (text[j] == '*' && text[j + 1] == '/') {
          --level;
          j += 2;
        } else {
          ++j;
        }
      }
      i = j;
    } else if (c == '-' || c == '/') {
      // A single dash or slash is an operator and is kept without consulting the map.
      ++i;
    } else {
      text[i] = _hmapchrapply(map, c);
      ++i;
    }
  }
  FAULTLOG_RETURN();
}

}  // namespace procstep
