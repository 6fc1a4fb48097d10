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

// RAISERROR with a number below `limit` is an error of the code.
bool ReservedRaiserrorAt(const char* occurrence, int32_t limit, unsigned id, int32_t line, int32_t column) {
  if (!ReservedRaiserror(occurrence, limit)) return true;
  if (!AddMessageAt(id, line, column)) return false;
  CountError();
  return true;
}

// A check kind: either a message at the occurrence, or a check of its own.
struct TextCheck {
  int32_t kind;
  unsigned message;
  bool (*check)(const char* occurrence, int32_t line, int32_t column);
};

const TextCheck kTextChecks[] = {
    {1, kMsgW54, nullptr},
    {3, kMsgW61, nullptr},
    {4, kMsgW57, nullptr},
    {5, kMsgW52, nullptr},
    {6, kMsgW62, nullptr},
    {7, 0,
     [](const char* occurrence, int32_t line, int32_t column) {
       return !DiskWord(occurrence, 11, "REINIT") || AddMessageAt(kMsgW49, line, column);
     }},
    {8, kMsgW40, nullptr},
    {10, 0,
     [](const char* occurrence, int32_t line, int32_t column) {
       return !DiskWord(occurrence, 13, "UNMIRROR") || AddMessageAt(kMsgW50, line, column);
     }},
    {11, 0,
     [](const char* occurrence, int32_t line, int32_t column) {
       return std::strlen(occurrence) < 18 || _hstrnicmp(occurrence + 17, "OVERRIDE", 8) != 0 ||
              AddMessageAt(kMsgW91, line, column);
     }},
    {13, 0,
     [](const char* occurrence, int32_t line, int32_t column) {
       return ReservedRaiserrorAt(occurrence, 20000, kMsgE84Sybase, line, column);
     }},
    {36, 0,
     [](const char* occurrence, int32_t line, int32_t column) {
       return ReservedRaiserrorAt(occurrence, 50000, kMsgE84Microsoft, line, column);
     }},
};

// Runs the check of the kind; a kind without a check passes.
bool CheckText(int32_t kind, const char* occurrence, int32_t line, int32_t column) {
  for (const TextCheck& entry : kTextChecks) {
    if (entry.kind != kind) continue;
    return entry.check != nullptr ? entry.check(occurrence, line, column)
                                  : AddMessageAt(entry.message, line, column);
  }
  return true;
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
