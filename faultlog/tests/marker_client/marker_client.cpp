/*
 * Plays a library that uses faultlog: an outer marked function calls an inner one, which can fail
 * and record a message from this module's own string table. The table is registered when the
 * module loads, ahead of the first lookup. The inner marker's lines outlive it in file-level
 * variables, which the tests read back.
 */
#include "marker_client.h"

#include <faultlog/call_markers.h>
#include <win/kernel.h>

FAULTLOG_SOURCE_FILE();

namespace {

const win::StringEntry kStrings[] = {{kClientMessageRefused, "MarkerClient_Inner() - Error: refused"}};

char messageBuffer[512];
int lastEntryLine = 0;
int lastReturnLine = 0;

// Keeps the marker's lines as they are when the function leaves.
struct LinesKeeper {
  const CMarkerDescription& marker;
  ~LinesKeeper() {
    lastEntryLine = marker.GetLineNo();
    lastReturnLine = marker.GetRetLineNo();
  }
};

HINSTANCE ClientModule() {
  return win::ModuleFromAddress(reinterpret_cast<const void*>(&MarkerClient_Inner));
}

__attribute__((constructor)) void LoadClient() { win::RegisterStrings(ClientModule(), kStrings); }

}  // namespace

void MarkerClient_Inner(int refuse, int errorNo, int* result) {
  FAULTLOG_MARK_FUNCTION("MarkerClient_Inner()");
  // Declared after the marker, so it is destroyed first and reads the lines while the marker still
  // exists.
  LinesKeeper keeper{faultlogCallMarker};
  if (refuse != 0) {
    *result = -1;
    const char* text =
        faultlog::LoadMessageText(ClientModule(), errorNo, messageBuffer, sizeof messageBuffer);
    FAULTLOG_RETURN_ERROR(errorNo, text);
  }
  *result = 1;
}

int MarkerClient_Outer(int refuse, int errorNo) {
  FAULTLOG_MARK_FUNCTION("MarkerClient_Outer()");
  int result = 0;
  MarkerClient_Inner(refuse, errorNo, &result);
  FAULTLOG_RETURN(result);
}

const char* MarkerClient_SourcePath() { return __FILE__; }

void MarkerClient_LastInnerLines(int* entry, int* ret) {
  *entry = lastEntryLine;
  *ret = lastReturnLine;
}
