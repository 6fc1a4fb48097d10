// PatternFoundInTree: the checks of the texts that text searches find, by
// the current check kind.
#include <bigtext/case_compare_copy.h>
#include <codeaudit/statement_checks.h>
#include <linesift/sort_order_compare.h>
#include <treewalk/treewalk.h>

#include <cstdlib>
#include <cstring>

#include "check_messages.h"
#include "message_ids.h"
#include "run_state.h"
#include "statement_state.h"
#include "tree_calls.h"

namespace codeaudit {
namespace {

constexpr size_t kRaiserrorNumberOffset = 10;  // after "RAISERROR "

// The text after DISK and a blank holds `word` (through the sort map).
bool DiskWord(const char* occurrence, size_t minimum, const char* word) {
  return std::strlen(occurrence) >= minimum &&
         SpecialStrnicmp(Run().sortMap, Run().ignoreCase, occurrence + 5, word, std::strlen(word)) == 0;
}

// RAISERROR with a number reserved to the server (below `limit`).
bool ReservedRaiserror(const char* occurrence, int32_t limit) {
  if (std::strlen(occurrence) <= kRaiserrorNumberOffset) return false;
  const char* digits = occurrence + kRaiserrorNumberOffset;
  long number = std::strtol(digits, nullptr, 10);
  if (number == 0) return *digits == '0';
  return number < limit;
}

bool CheckText(int32_t kind, const char* occurrence, int32_t line, int32_t column) {
  switch (kind) {
    case 1:
      return AddMessageAt(kMsgW54, line, column);
    case 3:
      return AddMessageAt(kMsgW61, line, column);
    case 4:
      return AddMessageAt(kMsgW57, line, column);
    case 5:
      return AddMessageAt(kMsgW52, line, column);
    case 6:
      return AddMessageAt(kMsgW62, line, column);
    case 7:
      return !DiskWord(occurrence, 11, "REINIT") || AddMessageAt(kMsgW49, line, column);
    case 10:
      return !DiskWord(occurrence, 13, "UNMIRROR") || AddMessageAt(kMsgW50, line, column);
    case 11:
      return std::strlen(occurrence) < 18 || _hstrnicmp(occurrence + 17, "OVERRIDE", 8) != 0 ||
             AddMessageAt(kMsgW91, line, column);
    case 8:
      return AddMessageAt(kMsgW40, line, column);
    case 13:
    case 36: {
      if (!ReservedRaiserror(occurrence, kind == 13 ? 20000 : 50000)) return true;
      if (!AddMessageAt(kind == 13 ? kMsgE84Sybase : kMsgE84Microsoft, line, column)) return false;
      CountError();
      return true;
    }
    default:
      return true;
  }
}

}  // namespace
}  // namespace codeaudit

using namespace codeaudit;

extern "C" int32_t PatternFoundInTree(char* occurrence, char* packedStart) {
  if (occurrence == nullptr) return 1;
  int32_t kind = Run().checkKind;
  // The "@@" of a DECLARE is reported at the variable, past its separator.
  if (kind == 8 && (*occurrence == ',' || *occurrence == ' ')) ++occurrence;
  int32_t line = -1;
  int32_t column = -1;
  if (PositionInPackedText(Statements().current, packedStart, occurrence, &line, &column) &&
      CheckText(kind, occurrence, line, column))
    return 1;
  Statements().textSearchFailed = true;
  DrainHandlerErrors();
  return -1;
}
