// The qualification of the table names of a DROP TABLE statement:
// [[database.]owner.]table, with ".." for an omitted owner.
#include <codeaudit/parameters.h>
#include <codeaudit/verification.h>
#include <treewalk/treewalk.h>
#include <win/kernel.h>

#include <vector>

#include "check_messages.h"
#include "message_ids.h"
#include "run_state.h"
#include "tree_calls.h"

namespace codeaudit {
namespace {

// Reports on the qualification of each table name in a DROP TABLE by counting the dots in it.
// TreatDropTable builds an array with one entry per name, the first from the statement itself and
// the others from the commas. The separator positions must be in place before the dots are
// searched, because a dot is given to a name by comparing positions. Only then are the counts
// turned into findings, and a failure at any step gives -1.
constexpr size_t kStatementTextBytes = 65520;
constexpr size_t kFirstNameOffset = 11;  // after "DROP TABLE "

int32_t Key(int32_t line, int32_t column) { return line * 1000 + column; }

// Calls `found` with each occurrence of `sought` in the element's packed
// text and the text's start, until it answers false. False when it did.
template <typename Found>
bool ForEachOccurrence(TSQL_ELT* element, const char* sought, Found found) {
  char* packed = nullptr;
  char* at = FindTextInTree(element, sought, TREEWALK_FIND_FIRST, "PatternFoundInTree", &packed);
  bool ok = true;
  // Finding nothing leaves the result true, so a statement without commas or dots is not a
  // failure.
  while (at != nullptr && ok) {
    ok = found(at, packed);
    if (ok) at = FindTextInTree(element, sought, TREEWALK_FIND_NEXT, "PatternFoundInTree", &packed);
  }
  return ok;
}

bool PositionOf(TSQL_ELT* element, const char* start, const char* at, int32_t& line, int32_t& column) {
  return PositionInPackedText(element, start, at, &line, &column);
}

// The entry of the name that holds a position: the last one whose
// separator lies before it.
COMMA& EntryOf(COMMA* commas, int32_t entries, int32_t line, int32_t column) {
  // Needs separators in ascending order. With later separators at keys 1015 and 1022, a dot at
  // 1018 stops at entry 1, and one at 1012 stays in entry 0, whose own separator is not compared.
  int32_t e = 0;
  while (e + 1 < entries &&
         Key(commas[e + 1].separatorLine, commas[e + 1].separatorColumn) < Key(line, column))
    ++e;
  return commas[e];
}

}  // namespace
}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

int32_t SearchCommaInTree(TSQL_ELT* element) {
  int32_t count = 0;
  ForEachOccurrence(element, ",", [&](char*, char*) {
    ++count;
    return true;
  });
  return count;
}

int32_t FillCommaInTree(TSQL_ELT* element, COMMA* commas) {
  if (commas == nullptr) return -1;
  // Entry 0 belongs to the name before the first comma and is filled by the caller, so the array
  // must hold one entry more than there are commas.
  int32_t next = 1;
  bool ok = ForEachOccurrence(element, ",", [&](char* at, char* start) {
    COMMA& entry = commas[next++];
    entry.dots = 0;
    entry.omittedOwner = 0;
    return PositionOf(element, start, at, entry.separatorLine, entry.separatorColumn) &&
           PositionOf(element, start, at + 1, entry.nameLine, entry.nameColumn);
  });
  return ok ? 1 : -1;
}

int32_t FindAllPoints(TSQL_ELT* element, COMMA* commas, int32_t entries) {
  if (commas == nullptr || entries < 1) return -1;
  bool ok = ForEachOccurrence(element, ".", [&](char* at, char* start) {
    int32_t line, column;
    if (!PositionOf(element, start, at, line, column)) return false;
    COMMA& entry = EntryOf(commas, entries, line, column);
    // Only the first dot of a name leaves its position, which is where the dot findings point.
    if (entry.dots++ == 0) {
      entry.dotLine = line;
      entry.dotColumn = column;
    }
    return true;
  });
  // A second pass marks the names with two adjacent dots. It leaves the dot count alone, since the
  // pass above has already counted single dots.
  ok = ok && ForEachOccurrence(element, "..", [&](char* at, char* start) {
         int32_t line, column;
         if (!PositionOf(element, start, at, line, column)) return false;
         EntryOf(commas, entries, line, column).omittedOwner = 1;
         return true;
       });
  return ok ? 1 : -1;
}

// The dot count picks the finding: "t" gives W59, "o.t" gives W58 and W59, "db.o.t" gives W58,
// "db..t" gives none, and three or more dots give E60. The first message that cannot be added ends
// the loop with -1, leaving later names unreported.
int32_t VerifyPoints(COMMA* commas, int32_t entries) {
  if (commas == nullptr) return -1;
  for (int32_t e = 0; e < entries; ++e) {
    const COMMA& entry = commas[e];
    bool ok = true;
    if (entry.dots == 0) {
      ok = AddMessageAt(kMsgW59, entry.nameLine, entry.nameColumn);
    } else if (entry.dots == 1) {
      ok = AddMessageAt(kMsgW58, entry.dotLine, entry.dotColumn) &&
           AddMessageAt(kMsgW59, entry.nameLine, entry.nameColumn);
    } else if (entry.dots == 2) {
      ok = entry.omittedOwner != 0 || AddMessageAt(kMsgW58, entry.dotLine, entry.dotColumn);
    } else {
      ok = AddMessageAt(kMsgE60, entry.dotLine, entry.dotColumn);
      // The error is counted only once its record has been added.
      if (ok) CountError();
    }
    if (!ok) return -1;
  }
  return 1;
}

int32_t TreatDropTable(TSQL_ELT* dropTable) {
  std::vector<char> text(kStatementTextBytes, '\0');
  int32_t nameLine, nameColumn, firstLine, firstColumn;
  // The packed text starts with "DROP TABLE ", 11 characters, so offset 11 is the first character
  // of the first name.
  if (!WriteTreeText(dropTable, text.data(), text.size()) ||
      !PositionOf(dropTable, text.data(), text.data() + kFirstNameOffset, nameLine, nameColumn) ||
      !FirstLeafPosition(dropTable, &firstLine, &firstColumn))
    return -1;
  int32_t commaCount = SearchCommaInTree(dropTable);
  // Commas separate names, so "a, b, c" has two commas and three entries.
  int32_t entries = commaCount + 1;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(COMMA) * entries);
  if (block == nullptr) return -1;
  auto* commas = static_cast<COMMA*>(GlobalLock(block));
  int32_t result = -1;
  if (commas != nullptr) {
    // No comma precedes the first name, so the start of the statement stands in as its separator.
    commas[0].separatorLine = firstLine;
    commas[0].separatorColumn = firstColumn;
    commas[0].nameLine = nameLine;
    commas[0].nameColumn = nameColumn;
    if ((commaCount == 0 || FillCommaInTree(dropTable, commas) == 1) &&
        FindAllPoints(dropTable, commas, entries) == 1)
      result = VerifyPoints(commas, entries);
    GlobalUnlock(block);
  }
  GlobalFree(block);
  return result;
}

}  // extern "C"
