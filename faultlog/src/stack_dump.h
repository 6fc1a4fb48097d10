// Rendering of the marker stack as text.
#pragma once

#include <faultlog/fault_log.h>

namespace faultlog {

// Writes "stack dump:" and one line per run of equal frames into `buffer`
// (`size` bytes, at least 32), keeping the whole text within the bound; a
// null stack renders as empty.
void RenderStackDump(const CMarkersStack* stack, char* buffer, int size);

}  // namespace faultlog
