// ScrollDC: moving a device context's pixels and the region they uncover.
#include <algorithm>

#include "mapping.h"

namespace wingdi {
namespace {

// A rectangle given in logical units, in device units and ordered.
RECT DeviceRect(const DcState& s, const RECT& logical) {
  const POINT a = ToDevice(s, logical.left, logical.top);
  const POINT b = ToDevice(s, logical.right, logical.bottom);
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, 0, 0};
  return r;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Copies the pixels of `from` (device units) to `from` moved by dx, dy,
// painting only inside `inside`.
void MovePixels(DeviceContext& dc, const RECT& from, int dx, int dy, const RECT& inside) {
  if (Empty(from) || Empty(inside)) return;
  const int width = from.right - from.left, height = from.bottom - from.top;
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* grab = cairo_create(copy);
  cairo_set_source_surface(grab, dc.surface, -(from.left + dc.areaX), -(from.top + dc.areaY));
  cairo_set_operator(grab, CAIRO_OPERATOR_SOURCE);
  cairo_paint(grab);
  cairo_destroy(grab);
  cairo_t* cr = dc.BeginCairo();
  cairo_rectangle(cr, inside.left, inside.top, inside.right - inside.left, inside.bottom - inside.top);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, copy, from.left + dx, from.top + dy);
  cairo_paint(cr);
  dc.EndCairo();
  cairo_surface_destroy(copy);
  if (dc.raster()) cairo_surface_flush(dc.surface);
}

}  // namespace
}  // namespace wingdi

using namespace wingdi;

extern "C" BOOL ScrollDC(HDC handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                         RECT* updateRect) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !dc->canDraw() || dc->recording) return FALSE;
  const RECT area{0, 0, dc->areaWidth, dc->areaHeight};
  const RECT source = Intersection(scroll ? DeviceRect(dc->state, *scroll) : area, area);
  const RECT limit = Intersection(clip ? DeviceRect(dc->state, *clip) : area, area);
  const RECT moved{source.left + dx, source.top + dy, source.right + dx, source.bottom + dy};
  const RECT painted = Intersection(moved, limit);
  MovePixels(*dc, source, dx, dy, painted);
  // The uncovered part: what the scroll rectangle holds inside the clip
  // that no moved pixel reached.
  const RECT exposed = Intersection(source, limit);
  HRGN uncovered = CreateRectRgnIndirect(&exposed);
  HRGN covered = CreateRectRgnIndirect(&painted);
  CombineRgn(uncovered, uncovered, covered, RGN_DIFF);
  if (update) CombineRgn(update, uncovered, nullptr, RGN_COPY);
  if (updateRect) GetRgnBox(uncovered, updateRect);
  DeleteObject(covered);
  DeleteObject(uncovered);
  return TRUE;
}
