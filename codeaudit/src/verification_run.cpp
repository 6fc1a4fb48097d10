// The verification run: its start, the fixed-width records, messages at a
// leaf's position and the end of the run with its summary.
#include <codeaudit/verification.h>
#include <parsecore/tree_element.h>
#include <win/kernel.h>

#include <cstdarg>
#include <cstring>

#include "message_format.h"
#include "message_ids.h"
#include "run_state.h"

namespace codeaudit {
namespace {

RunState g_run;

// Room for the message text before the record's closing CR LF.
constexpr size_t kTextRoom = kRecordLength - 2;

size_t LoadBufferSize(unsigned id) { return id >= 1000 && id <= 1003 ? 255 : 128; }

bool HasPosition(char kind) { return kind == 'C' || kind == 'I' || kind == 'K' || kind == 'X'; }

size_t UsedLength() {
  if (g_run.firstRecord || g_run.writePosition == nullptr) return 0;
  return static_cast<size_t>(g_run.writePosition - g_run.buffer);
}

}  // namespace

RunState& Run() { return g_run; }

bool LoadMessage(unsigned id, char* output, size_t size) {
  size_t limit = LoadBufferSize(id);
  return LoadString(Module(), id, output, static_cast<int>(size < limit ? size : limit)) > 0;
}

int AddFormattedMessage(unsigned id, ...) {
  char format[256];
  if (!LoadMessage(id, format, sizeof format)) return 0;
  char text[kFormattedLimit];
  va_list args;
  va_start(args, id);
  FormatMessageV(text, sizeof text, format, args);
  va_end(args);
  return AddErrorMessage(text);
}

}  // namespace codeaudit

using codeaudit::g_run;

extern "C" {

void InitVerification(void* sortMap, int ignoreCase, char* buffer, int selectStarOption,
                      int selectIntoOption) {
  g_run.sortMap = sortMap;
  g_run.ignoreCase = ignoreCase;
  g_run.buffer = buffer;
  g_run.selectStarOption = selectStarOption;
  g_run.selectIntoOption = selectIntoOption;
  g_run.firstRecord = true;
  g_run.messageCount = 0;
  g_run.errorCount = 0;
}

int AddErrorMessage(char* text) {
  using namespace codeaudit;
  if (text == nullptr || g_run.buffer == nullptr) return 0;
  size_t length = std::strlen(text);
  // The record must end with its CR LF at characters 219 and 220, so a
  // text may fill at most the first 218.
  if (length > kTextRoom) {
    MessageBox(nullptr, text, ">220!!", MB_OK);
    return 0;
  }
  if (UsedLength() + kRecordLength > kBufferLimit) return 0;
  if (g_run.firstRecord) {
    g_run.writePosition = g_run.buffer;
    g_run.firstRecord = false;
  }
  char* record = g_run.writePosition;
  std::memcpy(record, text, length);
  // The text's own line end becomes blanks, as does the rest of the room.
  size_t kept = length >= 2 ? length - 2 : 0;
  std::memset(record + kept, ' ', kTextRoom - kept);
  record[kTextRoom] = '\r';
  record[kTextRoom + 1] = '\n';
  record[kRecordLength] = '\0';
  g_run.writePosition = record + kRecordLength;
  ++g_run.messageCount;
  return 1;
}

int ReturnLeafColAndRow(void* leaf, int32_t* line, int32_t* column) {
  if (leaf == nullptr) return -1;
  const auto* element = static_cast<const TSQL_ELT*>(leaf);
  if (!codeaudit::HasPosition(element->kind)) {
    if (line != nullptr) *line = -1;
    if (column != nullptr) *column = -1;
    return -1;
  }
  if (line != nullptr) *line = element->u.leaf.line;
  if (column != nullptr) *column = element->u.leaf.column;
  return 1;
}

void SetMessage(unsigned id, void* leaf) {
  using namespace codeaudit;
  FormatArg position[2];
  position[0].number = -1;
  position[1].number = -1;
  ReturnLeafColAndRow(leaf, &position[0].number, &position[1].number);
  char format[256];
  if (!LoadMessage(id, format, sizeof format)) return;
  // Only the line and column are given: any further conversion of the
  // message prints empty or 0 instead of reading what was never passed.
  char text[kFormattedLimit];
  FormatMessageArgs(text, sizeof text, format, position, 2);
  AddErrorMessage(text);
}

void ReturnErrBuffer(char*, char* objectName) {
  using namespace codeaudit;
  if (g_run.buffer == nullptr) return;
  tri();
  if (g_run.messageCount != 0) {
    int32_t errors = g_run.errorCount;
    int32_t warnings = g_run.messageCount - errors;
    AddFormattedMessage(kMsgSummary, objectName != nullptr ? objectName : "", errors, warnings);
  }
  for (size_t end = std::strlen(g_run.buffer); end > 0; --end) {
    char& last = g_run.buffer[end - 1];
    if (last != '\r' && last != '\n') break;
    last = ' ';
  }
}

}  // extern "C"
