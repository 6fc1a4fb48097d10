// CGraphList: painting a view: page boundaries, the grid, the objects with
// their handles and highlights.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/mapping.h>
#include <win/user.h>

#include <cstdlib>

#include "paint_scale.h"

namespace diagkit {

// A zoom of 0 counts as 1000, which gives f = 254, or tenths of a millimetre. Very large zooms
// would make f zero, and both f and d are divisors, so each is held at 1 or more. Origin and
// offset are copied here, so later changes to the context or the globals do not reach an existing
// scale.
PaintScale::PaintScale(CGraphContext* context, CDC* dc, bool vertical)
    : f(254000 / static_cast<int>(context->m_nZoom ? context->m_nZoom : 1000)),
      d(dc->GetDeviceCaps(vertical ? LOGPIXELSY : LOGPIXELSX)),
      origin(vertical ? context->m_nYOrigin : context->m_nXOrigin),
      offset(vertical ? nYBmpOffset : nXBmpOffset) {
  if (f < 1) f = 1;
  if (d < 1) d = 1;
}

// Adding half the divisor rounds positive values to the nearest unit. The caller subtracts the
// origin first.
int PaintScale::ToLogical(int device) const { return (device * f + d / 2) / d; }

// At zoom 1000 and 96 pixels per inch, 2100 becomes (2100 * 96 + 127) / 254 = 794, before origin
// and offset are added.
int PaintScale::ToDevice(int logical) const { return (logical * d + f / 2) / f + origin + offset; }

// Step must not be 0, which both callers ensure. The low and high values are view pixels without
// the bitmap offset, and one pixel is added on each side against rounding.
void PaintScale::Range(int low, int high, int step, int* first, int* last) const {
  int start = ToLogical(low - origin - 1), end = ToLogical(high - origin + 1);
  // The remainder goes first, then one whole step more: with step 2100, a start of 500 becomes
  // -2100 and an end of 3000 becomes 4200. The loops below move by whole steps, so the results
  // stay multiples of step.
  start = start - start % step - step;
  end = end + step - end % step;
  while (start < -kLogicalLimit) start += step;
  while (end > kLogicalLimit) end -= step;
  *first = start;
  *last = end;
}

}  // namespace diagkit

using diagkit::PaintScale;

// Draws in device units through PaintScale, so the DC must not yet have the mapping mode of the
// objects. A missing width or height is replaced on its own by the A4 value.
void CGraphList::PaintPages(CGraphContext* context, CDC* dc, RECT* r) {
  if (!context || !dc || !r || !context->m_bShowPages) return;
  const int pageW = m_nPageWidth >= 1 ? m_nPageWidth : 2100,
            pageH = m_nPageHeight >= 1 ? m_nPageHeight : 2970;
  const PaintScale sx(context, dc, false), sy(context, dc, true);
  HGDIOBJ oldPen = dc->SelectObject(GetGDIPen(0xFF0000, 0, 0));
  int first = 0, last = 0;
  const int top = std::max(sy.ToDevice(-diagkit::kLogicalLimit), static_cast<int>(r->top));
  const int bottom = std::min(sy.ToDevice(diagkit::kLogicalLimit), static_cast<int>(r->bottom)) + 1;
  sx.Range(r->left, r->right, pageW, &first, &last);
  for (int x = first; x <= last; x += pageW) {
    dc->MoveTo(sx.ToDevice(x), top);
    dc->LineTo(sx.ToDevice(x), bottom);
  }
  const int left = std::max(sx.ToDevice(-diagkit::kLogicalLimit), static_cast<int>(r->left));
  const int right = std::min(sx.ToDevice(diagkit::kLogicalLimit), static_cast<int>(r->right)) + 1;
  sy.Range(r->top, r->bottom, pageH, &first, &last);
  for (int y = first; y <= last; y += pageH) {
    dc->MoveTo(left, sy.ToDevice(y));
    dc->LineTo(right, sy.ToDevice(y));
  }
  // The hollow brush keeps the border rectangle from covering the page lines just drawn. Rectangle
  // leaves out its right and bottom edges, hence the added 1.
  HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
  dc->Rectangle(sx.ToDevice(-diagkit::kLogicalLimit), sy.ToDevice(-diagkit::kLogicalLimit),
                sx.ToDevice(diagkit::kLogicalLimit) + 1, sy.ToDevice(diagkit::kLogicalLimit) + 1);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}

// Like PaintPages, this needs a DC in device units. The sign of the grid step is ignored.
void CGraphList::PaintGrid(CGraphContext* context, CDC* dc, RECT* r) {
  if (!context || !dc || !r || !context->m_bShowGrid || context->m_nZoom == 0) return;
  const int step = std::abs(m_nGridStep);
  const int zoom = static_cast<int>(context->m_nZoom);
  // Too dense a grid is left out, and the limit follows the zoom: at 1000 a step below 20 draws
  // nothing, at 500 a step below 40.
  if (step == 0 || step < 20000 / zoom) return;
  const PaintScale sx(context, dc, false), sy(context, dc, true);
  HGDIOBJ oldPen = dc->SelectObject(GetGDIPen(0x8080, 0, 0));
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  sx.Range(r->left, r->right, step, &x0, &x1);
  sy.Range(r->top, r->bottom, step, &y0, &y1);
  // Medium steps, 20 to 59 at zoom 1000, get small crosses, and wider ones dotted lines.
  if (step < 60000 / zoom) {
    for (int x = x0; x <= x1; x += step) {
      const int px = sx.ToDevice(x);
      for (int y = y0; y <= y1; y += step) {
        const int py = sy.ToDevice(y);
        // LineTo does not draw its end point, so -1 to +2 covers three pixels, centred on the grid
        // point.
        dc->MoveTo(px, py - 1);
        dc->LineTo(px, py + 2);
        dc->MoveTo(px - 1, py);
        dc->LineTo(px + 2, py);
      }
    }
  } else {
    // Starting at a multiple of 8 keeps the dots in step between separate update rectangles, as
    // long as the bitmap offset is the same.
    const int top = sy.ToDevice(y0) / 8 * 8, bottom = sy.ToDevice(y1);
    for (int x = x0; x <= x1; x += step) {
      const int px = sx.ToDevice(x);
      for (int py = top; py <= bottom; py += 8) {
        dc->MoveTo(px, py);
        dc->LineTo(px, py + 2);
      }
    }
    const int left = sx.ToDevice(x0) / 8 * 8, right = sx.ToDevice(x1);
    for (int y = y0; y <= y1; y += step) {
      const int py = sy.ToDevice(y);
      for (int px = left; px <= right; px += 8) {
        dc->MoveTo(px, py);
        dc->LineTo(px + 2, py);
      }
    }
  }
  dc->SelectObject(oldPen);
}

// The update rectangle comes in device units. Pages and grid use it as it is, and the objects are
// tested against its diagram form.
void CGraphList::HandlePaint(CGraphContext* context, CDC* dc, RECT* update) {
  if (!context || !dc || !update) return;
  const int printing = m_bPrinting;
  // Cleared while the view is painted and put back at the end. There is no return in between, and
  // a new one would have to restore it too.
  m_bPrinting = 0;
  PaintPages(context, dc, update);
  PaintGrid(context, dc, update);
  POINT corners[2] = {{update->left, update->top}, {update->right, update->bottom}};
  DPtoLPEx(dc, corners, 2, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  // Must come after PaintPages and PaintGrid, whose coordinates are pixels.
  InitMappingMode(dc, context->m_nZoom, 0);
  RECT r{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  InflateRect(&r, 10, 10);
  const unsigned mode = context->m_nZoom < 501 ? 5 : 1;
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos));
    if (!object->IsObjectInRect(&r)) continue;
    // In drag state 1 the moving objects are left out of the view, and DrawMovingObjects draws
    // them from the same list.
    if (m_nDragState == 1 && context->m_MovingList.Find(object)) continue;
    object->DrawThisObject(context, dc, mode);
  }
  if (m_nDragState == 0) {
    for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;) {
      auto* object = static_cast<CBaseGraph*>(context->m_SelectList.GetNext(pos));
      if (object->IsObjectInRect(&r)) object->DrawSelection(context, dc);
    }
    if (m_pHilitedObject) m_pHilitedObject->DrawHiliting(context, dc);
    // The second test keeps an object that is both highlighted and link target from being
    // highlighted twice.
    if (m_pLinkTarget && m_pLinkTarget != m_pHilitedObject) m_pLinkTarget->DrawHiliting(context, dc);
  }
  ResetDCA(dc);
  m_bPrinting = printing;
}
