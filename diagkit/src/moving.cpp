// CGraphList: drawing the objects of a drag: their moving image, their
// erasure and redrawing in place, and true drawing through one off-screen
// bitmap of the screen's size shared by every diagram of the process.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/mapping.h>
#include <win/gdi_surface.h>
#include <win/user.h>

#include <algorithm>

#include "view_dc.h"

using diagkit::ViewDC;

namespace {

// The process-wide off-screen bitmap and the rectangle remembered between
// the erasing and drawing steps of true drawing.
struct OffScreen {
  // The one instance is a function-local static, so the bitmap lives until the process ends its
  // statics.
  ~OffScreen() {
    if (bitmap) DeleteObject(bitmap);
  }
  HBITMAP bitmap = nullptr;
  // Kept in diagram units, not pixels: mode 4 stores the selection rectangle here and mode 3
  // unions it with the current one.
  RECT remembered{};
};

OffScreen& Shared() {
  static OffScreen offScreen;
  return offScreen;
}

RECT ToDevice(CDC& dc, CGraphContext* context, const RECT& r) {
  POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
  LPtoDPEx(&dc, p, 2, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

}  // namespace

// Mode 0 draws no moving objects, 2 and 6 call DrawSelection before the objects, 1 and 5 after
// them. Modes 4 and 3 are the remembering and drawing steps of true drawing; when that is not
// allowed, both draw the moving list directly with their own mode number. Without a context or
// window the method returns with selection unwritten.
void CGraphList::DrawMovingObjects(CGraphContext* context, unsigned mode, RECT* selection, RECT* clip) {
  if (!context || !context->m_hWnd) return;
  RECT client{};
  GetClientRect(context->m_hWnd, &client);
  ViewDC view(context);
  CDC& dc = view.dc;
  RECT area{};
  if (clip) {
    area = *clip;
  } else {
    POINT p[2] = {{client.left, client.top}, {client.right, client.bottom}};
    DPtoLPEx(&dc, p, 2, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
    area = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
  }
  RECT selected{};
  GetSelectionRect(context, &selected);
  auto eachSelected = [&](auto&& action) {
    for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;) {
      auto* object = static_cast<CBaseGraph*>(context->m_SelectList.GetNext(pos));
      if (object->IsObjectInRect(&area)) action(object);
    }
  };
  const bool trueDrawing = (mode == 3 || mode == 4) && IsTrueDrawingAllowed(context);
  if (!trueDrawing) {
    if (mode == 2 || mode == 6) {
      DoHideCaret(context);
      eachSelected([&](CBaseGraph* object) { object->DrawSelection(context, &dc); });
    }
    // Redrawing starts at the first moving object in list order and takes in the objects after it,
    // moving or not, because those are painted over it.
    if ((mode == 1 || mode == 5) && m_bRedrawOverlapped) {
      RECT overlap{};
      IntersectRect(&overlap, &selected, &area);
      RECT device = ToDevice(dc, context, overlap);
      // CreateRectRgn leaves out the right and bottom edges, so one pixel is added to each. The
      // region is in device units, as SelectClipRgn expects.
      HRGN region = CreateRectRgn(device.left, device.top, device.right + 1, device.bottom + 1);
      SelectClipRgn(dc.m_hDC, region);
      bool reached = false;
      for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos));
        reached = reached || context->m_MovingList.Find(object);
        if (reached && object->IsObjectInRect(&overlap)) object->DrawThisObject(context, &dc, mode);
      }
      // The clip is lifted before DrawSelection runs below, so handles outside the overlap are not
      // cut. SelectClipRgn works on a copy, so the region can be deleted.
      SelectClipRgn(dc.m_hDC, nullptr);
      DeleteObject(region);
    } else if (mode != 0) {
      for (POSITION pos = context->m_MovingList.GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseGraph*>(context->m_MovingList.GetNext(pos));
        if (object->IsObjectInRect(&area)) object->DrawThisObject(context, &dc, mode);
      }
    }
    if (mode == 1 || mode == 5) {
      eachSelected([&](CBaseGraph* object) { object->DrawSelection(context, &dc); });
      DoShowCaret(context);
    }
  } else if (mode == 4) {
    // Nothing is drawn in this step. The old place is erased by the next mode 3 call, in the same
    // copy that shows the new one.
    Shared().remembered = selected;
  } else {
    OffScreen& shared = Shared();
    RECT both{};
    // An object that went from 0..100 to 50..150 gives 0..150 here, so one copy covers both its
    // old and its new place.
    UnionRect(&both, &selected, &shared.remembered);
    RECT device = ToDevice(dc, context, both);
    IntersectRect(&device, &device, &client);
    device.right += 2;
    device.bottom += 2;
    // Created on the first true drawing and reused by later ones. A null check is the whole test,
    // so the size chosen here stays for the life of the process.
    if (!shared.bitmap) {
      int width = 0, height = 0, bits = 0, dpi = 0;
      win::GetScreenFormat(&width, &height, &bits, &dpi);
      // The screen's size, or the view's when the display tells none.
      shared.bitmap = CreateBitmap(std::max<int>(width, client.right), std::max<int>(height, client.bottom),
                                   1, bits ? bits : 32, nullptr);
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    // A bitmap can be selected into one memory DC at a time, so the old one must be put back
    // before this DC goes, or the next call could not select the shared bitmap.
    HGDIOBJ oldBitmap = ::SelectObject(memory.m_hDC, shared.bitmap);
    // These offsets are globals that PaintScale copies when it is built, so they must be set
    // before PaintPages and PaintGrid and restored afterwards. With device.left at 200 the offset
    // is -200, and a coordinate at pixel 250 lands at 50.
    const int oldX = nXBmpOffset, oldY = nYBmpOffset;
    nXBmpOffset = -device.left;
    nYBmpOffset = -device.top;
    RECT fill{0, 0, device.right - device.left, device.bottom - device.top};
    // The bitmap still holds the previous picture, so it is cleared first, while the new DC still
    // counts in pixels.
    FillRect(memory.m_hDC, &fill, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    RECT deviceArea{device.left, device.top, device.right, device.bottom};
    PaintPages(context, &memory, &deviceArea);
    PaintGrid(context, &memory, &deviceArea);
    InitMappingMode(&memory, context->m_nZoom, 0);
    const unsigned drawMode = context->m_nZoom < 501 ? 5 : 1;
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
      auto* object = static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos));
      if (object->IsObjectInRect(&area)) object->DrawThisObject(context, &memory, drawMode);
    }
    nXBmpOffset = oldX;
    nYBmpOffset = oldY;
    // BitBlt reads its coordinates in the logical units of each DC, and the numbers here are
    // pixels, so both DCs are reset before the copy.
    ResetDCA(&memory);
    ResetDCA(&dc);
    BitBlt(dc.m_hDC, device.left, device.top, fill.right, fill.bottom, memory.m_hDC, 0, 0, SRCCOPY);
    ::SelectObject(memory.m_hDC, oldBitmap);
    memory.DeleteDC();
  }
  if (selection) *selection = selected;
}
