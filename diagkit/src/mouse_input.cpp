// Points, modifier keys, the scroll area and focus rectangles of the mouse
// handlers.
#include "mouse_input.h"

#include <gdikit/mapping.h>
#include <win/user.h>

#include <algorithm>

#include "view_dc.h"

namespace diagkit {

namespace {

// Converts between the device pixels of mouse messages and the diagram's logical units through the
// context's zoom and origin, and supplies the key tests, scroll area and focus frames that the
// button and move handlers build on.
constexpr int kLimit = 30000;

}  // namespace

POINT ToLogicalPoint(CGraphContext* context, POINT device) {
  ViewDC view(context);
  POINT p = device;
  DPtoLPEx(&view.dc, &p, 1, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  // Clamped after the conversion: a logical x of 31200 becomes 30000.
  p.x = std::clamp<int>(p.x, -kLimit, kLimit);
  p.y = std::clamp<int>(p.y, -kLimit, kLimit);
  return p;
}

bool CtrlOrShift(unsigned keys) { return (keys & (MK_CONTROL | MK_SHIFT)) != 0; }

// The high bit marks a key held down, which makes the returned short negative.
bool AltDown() { return GetKeyState(VK_MENU) < 0; }

RECT ScrollArea(CGraphContext* context) {
  RECT area{};
  GetClientRect(context->m_hWnd, &area);
  area.left += 3;
  return area;
}

bool IsOutside(const RECT& area, POINT device) { return !PtInRect(&area, device); }

RECT NormalRect(POINT from, POINT to) {
  return RECT{std::min(from.x, to.x), std::min(from.y, to.y), std::max(from.x, to.x), std::max(from.y, to.y)};
}

void DrawFocusFrame(CGraphContext* context, POINT from, POINT to) {
  POINT p[2] = {from, to};
  {
    ViewDC view(context);
    LPtoDPEx(&view.dc, p, 2, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  }
  const RECT frame = NormalRect(p[0], p[1]);
  HDC dc = GetDC(context->m_hWnd);
  // DrawFocusRect inverts pixels, so a second call with the same points and origin erases the
  // frame.
  DrawFocusRect(dc, &frame);
  ReleaseDC(context->m_hWnd, dc);
}

}  // namespace diagkit
