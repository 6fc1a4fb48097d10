// The test hook that sets what GetDeviceCaps answers for a device context.
#include "dc.h"

bool win::SetDeviceCapsForTesting(HDC handle, int index, int value) {
  wingdi::DeviceContext* dc = wingdi::FindDC(handle);
  if (!dc) return false;
  dc->caps.overrides[index] = value;
  return true;
}
