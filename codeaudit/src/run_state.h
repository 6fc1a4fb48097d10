// The state of the verification run, shared by every check of codeaudit:
// the host's buffer, the counts, the name-compare settings, the options
// and the current check kind. Process-global, one run at a time. The
// functions are exported for codeaudit's own tests.
#pragma once

#include <bigtext/big_text_types.h>
#include <win/types.h>

#include <cstddef>
#include <cstdint>

namespace codeaudit {

constexpr size_t kRecordLength = 220;
// A record is added only while the buffer stays within this length.
constexpr size_t kBufferLimit = 65000;

struct RunState {
  char* buffer = nullptr;         // the host's buffer
  char* writePosition = nullptr;  // where the next record goes
  bool firstRecord = false;       // no record added yet in this run
  int32_t messageCount = 0;
  int32_t errorCount = 0;
  hmap_handle sortMap = nullptr;  // server sort order for name compares
  int32_t ignoreCase = 0;         // non-zero: names compare case-blind
  int32_t selectStarOption = 0;
  int32_t selectIntoOption = 0;
  int32_t checkKind = 0;  // set by each check entry point
};

// The run state of the process.
RunState& Run();
// codeaudit's module: its string table and exported callbacks.
HINSTANCE Module();

// Counts one error (a finding whose code begins with E).
inline void CountError() { ++Run().errorCount; }

// Loads message `id` into `output`, cut to the buffer the message is loaded
// into (127 characters, 254 for ids 1000 to 1003); false when it is missing.
bool LoadMessage(unsigned id, char* output, size_t size);
// Loads message `id`, formats it by wsprintf rules (%d and %ld read an
// int32_t, %s a text) and adds it as a record. 1 added; 0 when the message
// is missing, too long or the buffer is full.
int AddFormattedMessage(unsigned id, ...);

// Takes every pending record of every source out of the error store and
// drops it; done after each tree search.
void DrainHandlerErrors();

}  // namespace codeaudit
