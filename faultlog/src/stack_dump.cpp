/*
 * Turns the marker stack into readable text in a caller's fixed buffer, one line per run of equal
 * frames. RenderStackDump walks from the top frame down, lets JoinsRun extend each run against its
 * first frame, formats the line in a local array and appends it only if it fits. The buffer holds
 * a terminated string after each append, so the walk can stop there.
 */
#include "stack_dump.h"

#include <cstdio>
#include <cstring>

namespace faultlog {
namespace {

constexpr char kEllipsis[] = "\r\n  ...";
constexpr int kLineSize = 512;

bool SameText(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

bool IsSameMarker(const CMarkerDescription* a, const CMarkerDescription* b) {
  return a->GetLineNo() == b->GetLineNo() && a->GetRetLineNo() == b->GetRetLineNo() &&
         a->GetHostFile() == b->GetHostFile() && a->GetPushed() == b->GetPushed() &&
         a->GetText() == b->GetText();
}

// A frame joins the run started at `first` when it is the same marker or a
// marker of the same function at the same entry line.
bool JoinsRun(const CMarkerDescription* first, const CMarkerDescription* frame) {
  // Also true for two null frames, which therefore collapse into one run.
  if (frame == first) return true;
  if (first == nullptr || frame == nullptr) return false;
  if (IsSameMarker(first, frame)) return true;
  return frame->GetLineNo() == first->GetLineNo() && SameText(frame->GetHostFile(), first->GetHostFile()) &&
         SameText(frame->GetText(), first->GetText());
}

}  // namespace

void RenderStackDump(const CMarkersStack* stack, char* buffer, int size) {
  // Reserves room for the ellipsis and the terminator: size 32 gives 32 - 1 - 7 = 24, so a cut can
  // still be marked while length stays at or below bound.
  const int bound = size - 1 - static_cast<int>(std::strlen(kEllipsis));
  std::snprintf(buffer, static_cast<size_t>(size), "stack dump:");
  int length = static_cast<int>(std::strlen(buffer));
  if (stack == nullptr || stack->GetCount() == 0) {
    std::snprintf(buffer + length, static_cast<size_t>(size - length), " stack is empty.");
    return;
  }
  char line[kLineSize];
  int depth = 0;
  while (depth < stack->GetCount()) {
    const CMarkerDescription* first = stack->GetMarker(depth);
    int runLength = 1;
    while (depth + runLength < stack->GetCount() && JoinsRun(first, stack->GetMarker(depth + runLength))) {
      ++runLength;
    }
    // Advanced before printing, so the number is that of the run's deepest frame, counted from 1:
    // three equal frames on top print as #3 with 3* before the text.
    depth += runLength;
    const char* text = first != nullptr && first->GetText() != nullptr ? first->GetText() : "<no-marker>";
    const char* file = first != nullptr && first->GetHostFile() != nullptr ? first->GetHostFile() : "<none>";
    int entryLine = first != nullptr ? first->GetLineNo() : 0;
    if (runLength == 1) {
      std::snprintf(line, sizeof line, "\r\n  #%-2d %s in %s @ %d", depth, text, file, entryLine);
    } else {
      std::snprintf(line, sizeof line, "\r\n  #%-2d %d*%s in %s @ %d", depth, runLength, text, file,
                    entryLine);
    }
    int lineLength = static_cast<int>(std::strlen(line));
    if (length + lineLength > bound) {
      std::memcpy(buffer + length, kEllipsis, sizeof kEllipsis);
      return;
    }
    std::memcpy(buffer + length, line, static_cast<size_t>(lineLength) + 1);
    length += lineLength;
  }
}

}  // namespace faultlog
