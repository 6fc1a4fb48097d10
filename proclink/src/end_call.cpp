// The end of a call: the target frees the request block.
#include <proclink/proclink.h>

#include "shared_heap.h"

using namespace proclink;

extern "C" LONG proclink_endcallprocedure(WPARAM, LPVOID block) {
  sComArea* area = Section();
  if (!area || !block) return 0;
  // Only the pending call's own end clears it: a late end of a dropped call
  // leaves a newer call pending.
  uint32_t expected = com_ptr2offset(block);
  if (IsInHeap(block) && Shared(area->pendingBlock).compare_exchange_strong(expected, 0))
    Shared(area->callPending).store(0);
  com_sharedfree(block);
  return 0;
}
