// The end of a zoom rectangle: the zoom that shows the dragged rectangle in
// the window, scrolled to its top-left corner, and the view told the zoom.
#include <diagkit/gr_view.h>
#include <diagkit/graph_list.h>
#include <gdikit/mapping.h>
#include <mfc/wnd.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>

#include "mouse_input.h"

namespace diagkit {

namespace {

// The zoom rectangle needs more than the largest zoom: this one is taken.
constexpr unsigned kZoomBeyondLargest = 1500;

// The device origin of a logical coordinate at a zoom, on the 8-pixel
// scroll unit.
int ScrollOrigin(int logical, int pixelsPerInch, unsigned zoom) {
  const int unitsPerInch = static_cast<int>(254000 / zoom);
  int origin = -((logical * pixelsPerInch + unitsPerInch / 2) / unitsPerInch);
  return origin - origin % 8;
}

}  // namespace

void ZoomToRectangle(CGraphList* list, CGraphContext* context, RECT rect) {
  HWND window = context->m_hWnd;
  rect.right += 10;
  rect.bottom += 10;
  RECT client{};
  GetClientRect(window, &client);
  const int clientWidth = client.right - client.left + 1;
  const int clientHeight = client.bottom - client.top + 1;
  HDC dc = GetDC(window);
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX);
  const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  const int zx = 254000 / ((rect.right - rect.left) * dpiX / clientWidth + 1);
  const int zy = 254000 / ((rect.bottom - rect.top) * dpiY / clientHeight + 1);
  unsigned zoom = static_cast<unsigned>(std::min(zx, zy));
  if (zoom > kMaxZoom)
    zoom = kZoomBeyondLargest;
  else if (zoom < kMinZoom)
    zoom = kMinZoom;
  context->m_nZoom = zoom;
  ComputeScrollingRanges(window, zoom, 1);
  SetScrollPos(window, SB_HORZ, -ScrollOrigin(rect.left, dpiX, zoom) / 8, TRUE);
  SetScrollPos(window, SB_VERT, -ScrollOrigin(rect.top, dpiY, zoom) / 8, TRUE);
  context->m_nXOrigin = -8 * GetScrollPos(window, SB_HORZ);
  context->m_nYOrigin = -8 * GetScrollPos(window, SB_VERT);
  list->SetWorkingMode(context, kModeSelect);
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  if (auto* view = dynamic_cast<CGrBaseView*>(CWnd::FromHandle(window))) view->UpdateZoomInToolBar();
}

}  // namespace diagkit
