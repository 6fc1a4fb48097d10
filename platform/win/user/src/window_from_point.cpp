// Finding windows at a point, as mouse input finds them: the deepest
// visible window under the point.
#include <win/user.h>

#include <vector>

#include "user_state.h"

namespace winuser {
namespace {

std::vector<HWND> ChildrenOf(HWND parent) {
  Guard guard(Lock());
  auto w = Find(parent);
  return w ? w->children : std::vector<HWND>{};
}

bool Under(HWND window, POINT screen) {
  RECT r;
  return IsWindowVisible(window) && GetWindowRect(window, &r) && PtInRect(&r, screen);
}

// The deepest visible descendant of `start` under the screen point, else `start`.
HWND DeepestVisible(HWND start, POINT screen) {
  HWND current = start;
  for (;;) {
    HWND next = nullptr;
    for (HWND child : ChildrenOf(current)) {
      if (Under(child, screen)) {
        next = child;
        break;
      }
    }
    if (!next) return current;
    current = next;
  }
}

}  // namespace
}  // namespace winuser

using namespace winuser;

extern "C" HWND ChildWindowFromPoint(HWND parent, POINT point) {
  RECT client;
  if (!GetClientRect(parent, &client) || !PtInRect(&client, point)) return nullptr;
  POINT screen = point;
  ClientToScreen(parent, &screen);
  return DeepestVisible(parent, screen);
}

extern "C" HWND WindowFromPoint(POINT point) {
  std::vector<HWND> tops;
  {
    Guard guard(Lock());
    tops = TopLevels();
  }
  for (HWND top : tops)
    if (Under(top, point)) return DeepestVisible(top, point);
  return nullptr;
}
