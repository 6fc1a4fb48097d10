// Record order of the findings buffer: by line, column, then warnings
// before errors, each by its number.
#include <codeaudit/verification.h>
#include <linesift/word_search.h>

#include <cstdlib>
#include <cstring>

#include "run_state.h"

namespace codeaudit {
namespace {

// A record as a zero-ended text, so that no search runs into the next one.
struct BoundedRecord {
  explicit BoundedRecord(const void* record) {
    std::memcpy(text, record, kRecordLength);
    text[kRecordLength] = '\0';
  }
  char text[kRecordLength + 1];
};

// The number after the first "Word " of the record, 0 without the word.
unsigned NumberAfterWord(char* record, const char* word) {
  uint32_t position = FindWord(nullptr, record, word, 0);
  if (position == 0) return 0;
  char* after = record + position - 1 + std::strlen(word);
  if (*after == '\0') return 0;
  return MakeNumber(after + 1);
}

// The number directly after `marker`, 0 without it.
unsigned NumberAfterMarker(char* record, const char* marker) {
  char* found = std::strstr(record, marker);
  return found != nullptr ? MakeNumber(found + std::strlen(marker)) : 0;
}

int Order(unsigned first, unsigned second) { return (first > second) - (first < second); }

}  // namespace
}  // namespace codeaudit

extern "C" {

unsigned MakeNumber(char* text) {
  unsigned value = 0;
  if (text == nullptr) return 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + static_cast<unsigned>(*text - '0');
  return value;
}

int QsortCompare(const void* first, const void* second) {
  using namespace codeaudit;
  BoundedRecord a(first);
  BoundedRecord b(second);
  if (int byLine = Order(NumberAfterWord(a.text, "Line"), NumberAfterWord(b.text, "Line"))) return byLine;
  if (int byColumn = Order(NumberAfterWord(a.text, "Column"), NumberAfterWord(b.text, "Column")))
    return byColumn;
  bool errorA = std::strstr(a.text, "(E") != nullptr;
  bool errorB = std::strstr(b.text, "(E") != nullptr;
  if (errorA != errorB) return errorA ? 1 : -1;
  const char* marker = errorA ? "(E" : "(W";
  return Order(NumberAfterMarker(a.text, marker), NumberAfterMarker(b.text, marker));
}

void tri(void) {
  using namespace codeaudit;
  RunState& run = Run();
  if (run.buffer == nullptr || run.messageCount <= 0) return;
  std::qsort(run.buffer, static_cast<size_t>(run.messageCount), kRecordLength, QsortCompare);
}

}  // extern "C"
