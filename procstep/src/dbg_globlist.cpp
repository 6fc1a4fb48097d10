// The list of @@-globals: GLOB_VAR.LST is looked for in the working
// directory, then in the directory the library was loaded from, then in
// ../share/corvant/ beside the library, read once, and searched by whole
// tokens.
#include "dbg_globlist.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dbg_misc.h"
#include "procstep_module.h"

// Finds the datatype of a @@-global by looking its name up in a text file of slash-separated
// tokens, in which the datatype follows the name. The file is read when a lookup first needs it,
// into one static list that also holds the query and the result, so a datatype found overwrites
// the one returned before. A listed datatype is then fitted to the dialect and maximum precision
// of the record, and a name that is not listed gives "?". A failed search for the file is
// remembered until the list is forgotten.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr size_t kListRead = 2047;
constexpr size_t kNameCompared = 30;
constexpr size_t kDatatypeKept = 127;
constexpr size_t kPathSize = 260;
constexpr size_t kDirectoryKept = 248;

// kMissing keeps later requests from searching and reporting again. A successful load leaves the
// state at kNotTried; there the filled buffer shows that the list is present.
enum class FileState { kNotTried, kMissing };

struct GlobVarList {
  char buffer[kListRead + 1] = {};
  FileState state = FileState::kNotTried;
  char query[kNameCompared + 1] = {};
  char result[kDatatypeKept + 1] = {};
};

GlobVarList& List() {
  static GlobVarList list;
  return list;
}

char* Unknown() {
  static char unknown[] = "?";
  return unknown;
}

// The places the file is looked for, in order.
std::string PlaceInLoadDirectory() {
  // The last part of the path is dropped, be it a file or a directory without a closing slash:
  // "/opt/app/lib" gives "/opt/app/GLOB_VAR.LST". A text without a slash gives no place.
  std::string directory(Library().LoadDirectory, strnlen(Library().LoadDirectory, kDirectoryKept));
  const size_t slash = directory.rfind('/');
  if (slash == std::string::npos) return {};
  return directory.substr(0, slash + 1) + kGlobVarListName;
}

std::string PlaceBesideLibrary() {
  char path[kPathSize] = {};
  const DWORD length = GetModuleFileName(Module(), path, sizeof path);
  // GetModuleFileName returns 0 on failure and the buffer size for a path it had to cut, so
  // neither result is used to build a place.
  if (length == 0 || length >= sizeof path) return {};
  std::string library(path, length);
  const size_t slash = library.rfind('/');
  if (slash == std::string::npos) return {};
  return library.substr(0, slash + 1) + "../share/corvant/" + kGlobVarListName;
}

FILE* OpenList() {
  if (FILE* file = fopen(kGlobVarListName, "rb")) return file;
  for (const std::string& place : {PlaceInLoadDirectory(), PlaceBesideLibrary()}) {
    if (place.empty()) continue;
    if (FILE* file = fopen(place.c_str(), "rb")) return file;
  }
  return nullptr;
}

void LoadList(GlobVarList& list) {
  FILE* file = OpenList();
  if (!file) {
    if (CurrentOutput()) {
      Output(FormatLine("Debugger (error): Cannot open/find the file '%s' (working directory) about global "
                        "variables list !\r\n",
                        kGlobVarListName),
             kErrorLine);
      Output(
          FormatLine(
              "                  Their datatypes will be unknown and replaced by a '%c' character.\r\n", '?'),
          kPlainText);
    }
    list.state = FileState::kMissing;
    return;
  }
  const size_t read = fread(list.buffer, 1, kListRead, file);
  // A file of exactly 2047 bytes still fits; only one more byte makes it too long, hence the extra
  // read.
  const bool longer = read == kListRead && fgetc(file) != EOF;
  fclose(file);
  list.buffer[read] = 0;
  if (longer && CurrentOutput()) {
    Output(FormatLine("Debugger (warning): File '%s' about list of global variables is too long to fit in "
                      "buffer (Only %d characters will be loaded).\r\n",
                      kGlobVarListName, static_cast<int>(kListRead)),
           kErrorLine);
    Output(FormatLine("                    Some global variables may be unhandled: their datatypes will be "
                      "unknown and replaced by a '%c' character.\r\n",
                      '?'),
           kPlainText);
  }
  // Line breaks go wherever they stand; each "/" ends a token.
  size_t kept = 0;
  // Compacts in place, which works because `kept` never passes `i`. "@@error/int/\r\n@@spid/int/"
  // becomes the tokens @@error, int, @@spid, int, and a name broken over two lines is joined
  // again.
  for (size_t i = 0; i < read; ++i) {
    const char c = list.buffer[i];
    if (c == '\r' || c == '\n') continue;
    list.buffer[kept++] = c == '/' ? 0 : c;
  }
  // Clears what the shift left behind, so that remains of the old text are not taken for tokens.
  memset(list.buffer + kept, 0, sizeof list.buffer - kept);
}

// The token after the whole token equal to the query, or null.
const char* DatatypeAfter(const GlobVarList& list, const char* query) {
  // The terminator is compared too, so "@@error" does not match the beginning of a longer token,
  // and the look at the character before rules out a match inside one. The loop bound keeps the
  // comparison within the buffer. Case counts here: the query arrives in lower case, so an entry
  // is found only if the file writes its name in lower case.
  const size_t length = strlen(query);
  const char* end = list.buffer + sizeof list.buffer;
  for (const char* at = list.buffer; at + length < end; ++at) {
    if ((at == list.buffer || at[-1] == 0) && memcmp(at, query, length + 1) == 0) {
      const char* next = at + length + 1;
      return next < end ? next : "";
    }
  }
  return nullptr;
}

bool BeginsWithoutCase(const char* text, const char* prefix) {
  return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

// Cuts the precision of a numeric or decimal datatype to the server's
// maximum; false when the precision does not read as a number.
bool CutPrecision(char* datatype, int32_t maxPrecision) {
  // With a maximum of 28, "numeric(38,4)" has the run "38" and becomes "numeric(28,4)"; the scale
  // stays as it is. A datatype without a parenthesis, or with no precision after it, passes
  // unchanged.
  char* open = strchr(datatype, '(');
  if (!open) return true;
  char* start = open + 1;
  const size_t run = strcspn(start, ",)");
  if (run == 0) return true;
  const std::string digits(start, run);
  char* stop = nullptr;
  const long precision = strtol(digits.c_str(), &stop, 10);
  if (*stop != 0 || !isdigit(static_cast<unsigned char>(digits[0]))) return false;
  if (precision <= maxPrecision) return true;
  // The tail is copied first because the new number is written over the same characters.
  const std::string rest(start + run);
  snprintf(start, kDatatypeKept + 1 - static_cast<size_t>(start - datatype), "%ld%s",
           static_cast<long>(maxPrecision), rest.c_str());
  return true;
}

}  // namespace

const char* QVdbg_GetGlobVarDatatype(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetGlobVarDatatype()");
  if (!name) PROCSTEP_RETURN_ERROR(kMsgBadArgument, Unknown());
  if (strncmp(name, "@@", 2) != 0) PROCSTEP_RETURN_ERROR(kMsgNotGlobalName, Unknown());
  // A bare "@@" or a third "@" is not an error, just a name without a datatype.
  if (name[2] == 0 || name[2] == '@') FAULTLOG_RETURN(Unknown());
  GlobVarList& list = List();
  if (list.buffer[0] == 0 && list.state == FileState::kNotTried) LoadList(list);
  // Only the first 30 characters are looked up, so a longer name finds an entry equal to that
  // beginning.
  const size_t length = strnlen(name, kNameCompared);
  for (size_t i = 0; i < length; ++i)
    list.query[i] = static_cast<char>(tolower(static_cast<unsigned char>(name[i])));
  list.query[length] = 0;
  const char* datatype = DatatypeAfter(list, list.query);
  if (!datatype) FAULTLOG_RETURN(Unknown());
  snprintf(list.result, sizeof list.result, "%.*s", static_cast<int>(kDatatypeKept), datatype);
  if (!record) FAULTLOG_RETURN(list.result);
  // The listed datatype of @@options gives way to the dialect's own: int for 1 and 5, varbinary(6)
  // for 2 and 4, and none for 3.
  const bool options = strcmp(list.query, "@@options") == 0;
  switch (record->TSqlVersion) {
    case 3:
    case 5:
      if (BeginsWithoutCase(list.result, "numeric") || BeginsWithoutCase(list.result, "decimal")) {
        // A negative MaxPrecision switches the cut off. A precision that cannot be read is
        // recorded as an error, yet the datatype is still returned as listed.
        if (record->MaxPrecision >= 0 && !CutPrecision(list.result, record->MaxPrecision))
          PROCSTEP_RECORD(kMsgCalleeFailed);
      } else if (options) {
        if (record->TSqlVersion == 3) FAULTLOG_RETURN(Unknown());
        snprintf(list.result, sizeof list.result, "int");
      }
      break;
    case 1:
    case 2:
    case 4:
      if (options)
        snprintf(list.result, sizeof list.result, "%s", record->TSqlVersion == 1 ? "int" : "varbinary(6)");
      break;
    default:
      PROCSTEP_RETURN_ERROR(kMsgBadTSqlCase, Unknown());
  }
  FAULTLOG_RETURN(list.result);
}

// Asks without a record, so the dialect plays no part: a listed @@options counts even though
// dialect 3 gets no datatype for it. A name with a single "@" gives 0 quietly, while null or a
// name without "@" records an error.
int32_t QVdbg_HasGlobVarName(const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_HasGlobVarName()");
  if (!name || name[0] != '@') PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  if (name[1] != '@' || name[2] == 0) FAULTLOG_RETURN(0);
  FAULTLOG_RETURN(QVdbg_GetGlobVarDatatype(nullptr, name)[0] != '?' ? 1 : 0);
}

// This empties the result buffer as well, so a datatype text returned earlier must not be used
// afterwards.
void ForgetGlobVarList() { List() = GlobVarList{}; }

}  // namespace procstep
