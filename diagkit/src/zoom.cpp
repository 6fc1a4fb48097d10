// CGraphList: the zoom of a view, either a given value that keeps the
// view's centre or the zoom that fits the whole diagram, with the scroll
// positions that put a diagram point at the window's top-left corner.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/mapping.h>
#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>
#include <cstdint>

#include "view_dc.h"

namespace {

constexpr int kScrollUnit = 8;
// The fitted area's margin: left and top, right and bottom.
constexpr int kFitMarginLeading = 200;
constexpr int kFitMarginTrailing = 100;
// Logical units per inch at zoom 1 per mille.
constexpr int64_t kUnitsPerInch = 254000;

struct Resolution {
  int x;
  int y;
};

Resolution WindowResolution(HWND window) {
  HDC dc = GetDC(window);
  const Resolution r{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
  ReleaseDC(window, dc);
  return r;
}

unsigned KeptZoom(int64_t zoom) {
  return static_cast<unsigned>(std::clamp<int64_t>(zoom, kMinZoom, kMaxZoom));
}

// The zoom at which `length` logical units fill `client` pixels.
int64_t FittingZoom(int length, int resolution, int client) {
  return kUnitsPerInch / (int64_t{length} * resolution / client + 1);
}

// Scrolls so that the logical point (left, top) is at the window's top-left
// corner, as near as whole scroll positions allow; then repaints.
void PlaceTopLeft(CGraphContext* context, int left, int top, const Resolution& r) {
  HWND window = context->m_hWnd;
  const int64_t f = kUnitsPerInch / context->m_nZoom;
  const auto origin = [f](int coordinate, int resolution) {
    int64_t o = -((int64_t{coordinate} * resolution + f / 2) / f);
    o -= o % kScrollUnit;
    return static_cast<int>(o);
  };
  SetScrollPos(window, SB_HORZ, -origin(left, r.x) / kScrollUnit, TRUE);
  SetScrollPos(window, SB_VERT, -origin(top, r.y) / kScrollUnit, TRUE);
  GetViewportOffsets(window, &context->m_nXOrigin, &context->m_nYOrigin);
}

void Repaint(HWND window) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
}

}  // namespace

void CGraphList::SetZoomFactor(CGraphContext* context, unsigned zoom) {
  if (!context) return;
  DoHideCaret(context);
  ReorgResources();
  HWND window = context->m_hWnd;
  if (!window) {
    if (zoom != kZoomFit) context->m_nZoom = KeptZoom(zoom);
    DoShowCaret(context);
    return;
  }
  const Resolution r = WindowResolution(window);
  RECT client{};
  GetClientRect(window, &client);
  RECT area{};
  if (zoom == kZoomFit) {
    bool any = false;
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
      RECT rect{};
      static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos))->GetIncludingRect(&rect);
      if (any)
        UnionRect(&area, &area, &rect);
      else
        area = rect;
      any = true;
    }
    if (!any) {
      Repaint(window);
      DoShowCaret(context);
      return;
    }
    area.left -= kFitMarginLeading;
    area.top -= kFitMarginLeading;
    area.right += kFitMarginTrailing;
    area.bottom += kFitMarginTrailing;
    const int width = client.right + 1, height = client.bottom + 1;
    const int64_t zx = FittingZoom(area.right - area.left, r.x, width);
    const int64_t zy = FittingZoom(area.bottom - area.top, r.y, height);
    // The axis that does not limit the zoom is centred.
    const auto centre = [](LONG& low, LONG& high, int64_t shown) {
      const int64_t spare = shown - (high - low);
      if (spare <= 0) return;
      low -= static_cast<LONG>(spare / 2);
      high += static_cast<LONG>(spare - spare / 2);
    };
    if (zx < zy) {
      context->m_nZoom = KeptZoom(zx);
      centre(area.top, area.bottom, int64_t{height} * kUnitsPerInch / (int64_t{context->m_nZoom} * r.y));
    } else {
      context->m_nZoom = KeptZoom(zy);
      centre(area.left, area.right, int64_t{width} * kUnitsPerInch / (int64_t{context->m_nZoom} * r.x));
    }
    ComputeScrollingRanges(window, context->m_nZoom, 0);
  } else {
    POINT centre{client.right / 2, client.bottom / 2};
    {
      diagkit::ViewDC view(context);
      DPtoLPEx(&view.dc, &centre, 1, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
    }
    context->m_nZoom = KeptZoom(zoom);
    ComputeScrollingRanges(window, context->m_nZoom, 0);
    GetClientRect(window, &client);
    POINT size{client.right, client.bottom};
    {
      diagkit::ViewDC view(context);
      DPtoLPEx(&view.dc, &size, 1, context->m_nZoom, 0, 0, 0);
    }
    area.left = centre.x - size.x / 2;
    area.top = centre.y - size.y / 2;
  }
  PlaceTopLeft(context, area.left, area.top, r);
  Repaint(window);
  DoShowCaret(context);
}
