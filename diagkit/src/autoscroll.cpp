// Automatic scrolling while a drag holds the cursor outside the window.
#include <diagkit/graph_list.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>

#include "mouse_input.h"

namespace diagkit {

namespace {

// Least time between two steps, and the most steps one step may catch up.
constexpr DWORD kStepMilliseconds = 50;
constexpr DWORD kMostSteps = 4;

}  // namespace

void AutoScroll(CGraphList* list, CGraphContext* context, unsigned keys, POINT device, const RECT& area) {
  const DWORD now = GetTickCount();
  const DWORD last = list->m_nLastScrollTick;
  if (last != 0 && now - last < kStepMilliseconds) return;
  const unsigned zoom = context->m_nZoom ? context->m_nZoom : 1000;
  // A shown grid of wide steps scrolls twice as fast.
  const bool wideGrid = context->m_bShowGrid && std::abs(list->m_nGridStep) >= static_cast<int>(20000 / zoom);
  const int step = context->m_nMaxScrollStep * 8 * (wideGrid ? 2 : 1);
  int dx = 0, dy = 0;
  if (device.x < area.left)
    dx = step;
  else if (device.x >= area.right)
    dx = -step;
  if (device.y < area.top)
    dy = step;
  else if (device.y >= area.bottom)
    dy = -step;
  if (last != 0) {
    // Messages that came late catch up by up to four steps.
    const int steps = static_cast<int>(std::min((now - last) / kStepMilliseconds, kMostSteps));
    if (steps > 1) {
      dx *= steps;
      dy *= steps;
    }
  }
  const int operation = list->m_nCurrentOperation;
  const bool dragging = operation == operation::kMoving || operation == operation::kResizing;
  if (dragging) list->m_nDragState = list->IsTrueDrawingAllowed(context) ? 2 : 1;
  list->ScrollView(context, dx, dy);
  if (dragging) list->m_nDragState = 0;
  list->m_nLastScrollTick = now;
  MSG waiting;
  if (!PeekMessage(&waiting, nullptr, 0, 0, PM_NOREMOVE))
    PostMessage(context->m_hWnd, WM_MOUSEMOVE, keys,
                MAKELPARAM(static_cast<WORD>(device.x), static_cast<WORD>(device.y)));
}

}  // namespace diagkit
