// The valid rectangles of WM_NCCALCSIZE for diagram windows: the part of
// the old picture away from the scroll bars survives a resize.
#pragma once

#include <win/user.h>

namespace diagkit {

// Shrinks the source rectangle and a copy of the new client rectangle (the
// destination) by the scroll-arrow sizes + 1; the answer is WVR_VALIDRECTS.
inline LRESULT KeepPictureAwayFromScrollBars(NCCALCSIZE_PARAMS* params) {
  const int arrowX = ::GetSystemMetrics(SM_CXHSCROLL) + 1, arrowY = ::GetSystemMetrics(SM_CYVSCROLL) + 1;
  params->rgrc[2].right -= arrowX;
  params->rgrc[2].bottom -= arrowY;
  params->rgrc[1] = params->rgrc[0];
  params->rgrc[1].right -= arrowX;
  params->rgrc[1].bottom -= arrowY;
  return WVR_VALIDRECTS;
}

}  // namespace diagkit
