/*
 * Turns printf-style text into script output and takes apart the small text records that the table
 * steps exchange. Line and Piece format into the one buffer behind ScriptLine() and append it at
 * once, so each call overwrites the text of the one before. The splitting helpers cut records at
 * semicolons and column lists at commas, and return strings of their own. A constraint entry is
 * first read into fields by ReadConstraintEntry, and ReadConstraintOnServer then uses those fields
 * to ask the target catalogue.
 */
#include "syb_tbls.h"

#include <bigtext/bigtext.h>
#include <schemagen/schemagen.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "pr_schemagen.h"
#include "query_frame.h"
#include "schemagen_module.h"
#include "syb_tbls_queries.h"
#include "syb_tbls_write.h"

namespace schemagen {
namespace {

// Room for the CR LF and the end mark that APPEND_CRLF adds.
constexpr size_t kFormatRoom = kScriptLineSize - 3;

// Text longer than the buffer is cut and still gets its end mark; a formatting error gives an
// empty string, so callers never append leftovers.
void FormatInto(char* buffer, size_t size, const char* format, va_list arguments) {
  int length = vsnprintf(buffer, size, format, arguments);
  if (length < 0) buffer[0] = '\0';
}

}  // namespace

void Line(int32_t file, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatInto(ScriptLine(), kFormatRoom, format, arguments);
  va_end(arguments);
  APPEND_CRLF(file, ScriptLine());
}

// Works like Line but adds no line end, so several calls can build one script line.
void Piece(int32_t file, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  FormatInto(ScriptLine(), kFormatRoom, format, arguments);
  va_end(arguments);
  APPEND(file, ScriptLine());
}

// Uses a static buffer of its own, apart from ScriptLine(); the next call overwrites it.
void PrintLine(int32_t file, const char* format, ...) {
  // A confirmation holds a few names and stays far below this size.
  static char message[4096];
  va_list arguments;
  va_start(arguments, format);
  FormatInto(message, sizeof message, format, arguments);
  va_end(arguments);
  SybTbls_ApndPrintMsg(file, message);
}

// A sum exactly equal to the limit is not yet due.
bool ContinuationDue(uint32_t reserve) { return Common_GetGapFromLastGO() + reserve > kBatchLimit; }

// The format must hold %s and then %lu, in that order, because the arguments are fixed here.
void ContinuationLine(int32_t file, const char* format) {
  uint32_t gap = Common_GetGapFromLastGO();
  Line(file, format, gap > kOverflowGap ? "OVERFLOW:" : "", static_cast<unsigned long>(gap));
}

// Gives an empty string and never null, so the result can go straight into a %s.
const char* DatabasePrefix(const ScriptParams* params) {
  return params->UseDatabase == 1 && params->Database ? params->Database : "";
}

void Progress(const char* text) { Output(text, 0); }

// A closing semicolon adds no record, but an empty one in the middle is kept: "a;b;" gives a and
// b, while "a;;b" gives a, an empty string and b. Null gives no records.
std::vector<std::string> Records(const char* text) {
  std::vector<std::string> records;
  if (!text) return records;
  const char* start = text;
  while (*start) {
    const char* end = strchr(start, ';');
    if (!end) {
      records.emplace_back(start);
      break;
    }
    records.emplace_back(start, end);
    start = end + 1;
  }
  return records;
}

std::string JoinColumns(const char* text) {
  std::string joined;
  for (const std::string& record : Records(text)) {
    std::string column = record;
    // Drops a leading "M=" or "N=", so "M=id;N=name" becomes "id,name". The size test keeps both
    // index reads inside the text.
    if (column.size() >= 2 && (column[0] == 'M' || column[0] == 'N') && column[1] == '=') column.erase(0, 2);
    if (!joined.empty()) joined += ',';
    joined += column;
  }
  return joined;
}

std::vector<std::string> SplitColumns(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  // An empty list gives no names. Unlike Records, a closing separator does count: "a," gives a and
  // an empty name.
  while (start <= list.size() && !list.empty()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) {
      names.push_back(list.substr(start));
      break;
    }
    names.push_back(list.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

// Compares in both directions, so neither list may hold a name the other lacks. Order and repeats
// do not matter: "a,b,a" equals "b,a".
bool SameColumnSet(void* sortMap, const std::string& a, const std::string& b) {
  auto contained = [sortMap](const std::vector<std::string>& from, const std::vector<std::string>& in) {
    for (const std::string& name : from) {
      bool found = false;
      for (const std::string& other : in)
        if (_hmapstrcmp(static_cast<hmap_handle>(sortMap), name.c_str(), other.c_str()) == 0) found = true;
      if (!found) return false;
    }
    return true;
  };
  std::vector<std::string> left = SplitColumns(a), right = SplitColumns(b);
  return contained(left, right) && contained(right, left);
}

// Does nothing without an output; otherwise it tells the user what may lie behind the errors that
// follow.
void ExplainMissingConstraint(const char* table, const char* database, const char* constraint) {
  if (!State().output) return;
  Output("\r\n", 2);
  const char* pieces[] = {"Errors below are because either:\r\n",
                          " -The FK-table ",
                          table,
                          " cannot be found in database ",
                          database,
                          ",\r\n",
                          " -the constraint ",
                          constraint,
                          " cannot be found in database ",
                          database,
                          ".\r\n",
                          "Please run \"sp_helpconstraint '",
                          table,
                          "'\" to check integrity of the ",
                          database,
                          "'s system-catalog.\r\n"};
  for (const char* piece : pieces) Output(piece, 0);
}

bool ReadConstraintEntry(const char* entry, ConstraintEntry* out) {
  char parts[7][64];
  // Expects the sign and seven names, hence 8. "(-|C='fk1',FK='db1.dbo.orders',PK='db2.@.items')"
  // gives '-', fk1, db1, dbo, orders, db2, an empty owner and items. A scan set needs at least one
  // character, so an empty name has to be written as "@". On failure the strings of out are
  // untouched, though the sign may be set.
  if (sscanf(entry, "(%c|C='%63[^']',FK='%63[^.].%63[^.].%63[^']',PK='%63[^.].%63[^.].%63[^']')", &out->sign,
             parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]) != 8)
    return false;
  std::string* fields[] = {&out->constraint, &out->fkDatabase, &out->fkOwner, &out->fkTable,
                           &out->pkDatabase, &out->pkOwner,    &out->pkTable};
  for (int i = 0; i < 7; ++i) *fields[i] = strcmp(parts[i], "@") == 0 ? "" : parts[i];
  return true;
}

// Never returns 0: a constraint that is not found is explained to the user and becomes -2, so
// callers need only test for a negative value.
int32_t ReadConstraintOnServer(const ScriptParams* params, const ConstraintEntry& entry, const char** info) {
  int32_t count = Queries().sstOneConstraintInfo(params->Connection, params->SortMap, params->TSqlVersion,
                                                 entry.fkDatabase.c_str(), entry.fkTable.c_str(),
                                                 entry.constraint.c_str(), info);
  if (count > 0) return count;
  ExplainMissingConstraint(entry.fkTable.c_str(), entry.fkDatabase.c_str(), entry.constraint.c_str());
  return count < 0 ? count : -2;
}

}  // namespace schemagen
