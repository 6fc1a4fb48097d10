// Mapping set-ups and point conversions at a zoom, object origins, scroll
// ranges of a diagram window and the reset of a DC to device units.
#include <gdikit/gdi_cache.h>
#include <gdikit/mapping.h>

#include <algorithm>

#include "cache_state.h"
#include "scale.h"

// Converts between logical and device units at a zoom, sets up a DC for the same scale and derives
// scroll ranges from it. ScaleFor is the common source: each conversion or set-up asks it for a
// scale and does nothing if that scale is invalid. The usual order is InitMappingMode for the
// extents, then SetObjectOrg for the origin, since the former resets the origin to 0,0. The two
// bitmap offsets are shared state added to origins, not to converted points.
int nXBmpOffset = 0;
int nYBmpOffset = 0;

namespace {

// One scroll step is 8 device pixels; RangeFor divides by it and GetViewportOffsets multiplies by
// it, so both must use the same value.
constexpr int kScrollUnit = 8;
constexpr int kScrollMargin = 4;

struct ScrollBar {
  int minimum = 0;
  int maximum = 0;
  int position = 0;
};

// The range of one scroll bar for logical extents -30000..30000.
ScrollBar RangeFor(long long resolution, long long f, int clientEnd) {
  // With 96 pixels per inch and f 2540, low is -1133, and -1133/8 - 4 gives a minimum of -145.
  const long long low = resolution * -gdikit::kCoordinateLimit / f;
  const long long high = resolution * gdikit::kCoordinateLimit / f;
  ScrollBar bar;
  bar.minimum = static_cast<int>(std::min<long long>(low / kScrollUnit - kScrollMargin, -kScrollMargin));
  // The client size is taken off because a position marks the near edge of the view. With high
  // 1133 and a client width of 800 this gives 333/8 + 4 = 45.
  bar.maximum = static_cast<int>((high - clientEnd) / kScrollUnit + kScrollMargin);
  // A large window can push the maximum below the minimum; equal limits would hide the bar, and
  // the clamps need them in order.
  if (bar.maximum <= bar.minimum) bar.maximum = bar.minimum + 1;
  return bar;
}

ScrollBar ReadBar(HWND window, int which) {
  ScrollBar bar;
  GetScrollRange(window, which, &bar.minimum, &bar.maximum);
  bar.position = GetScrollPos(window, which);
  return bar;
}

// Scales the distance from -4 by the ratio of the ranges. When the range grows from 190 to 380,
// position 16 becomes 20 * 2 - 4 = 36. An empty old range has no ratio, so the middle of the new
// one is used.
int Rescaled(const ScrollBar& old, const ScrollBar& fresh) {
  if (old.maximum == old.minimum) return (fresh.minimum + fresh.maximum) / 2;
  const long long scaled = (static_cast<long long>(old.position) + kScrollMargin) *
                               (static_cast<long long>(fresh.maximum) - fresh.minimum) /
                               (static_cast<long long>(old.maximum) - old.minimum) -
                           kScrollMargin;
  return static_cast<int>(std::clamp<long long>(scaled, fresh.minimum, fresh.maximum));
}

}  // namespace

namespace gdikit {

Scale ScaleFor(CDC* dc, unsigned zoom, int ownResolution) {
  Scale scale;
  if (zoom == 0) return scale;
  // Zoom 100 gives 2540. A zoom above 254000 gives 0, which makes the scale invalid just as zoom 0
  // does.
  scale.f = 254000 / zoom;
  if (ownResolution) {
    if (!dc) return scale;
    scale.resolutionX = dc->GetDeviceCaps(LOGPIXELSX);
    scale.resolutionY = dc->GetDeviceCaps(LOGPIXELSY);
  } else {
    // The display resolution does not depend on the DC, so dc may be null on this path.
    scale.resolutionX = DisplayResolutionX();
    scale.resolutionY = DisplayResolutionY();
  }
  return scale;
}

}  // namespace gdikit

void InitMappingMode(CDC* dc, unsigned zoom, int ownResolution) {
  const gdikit::Scale scale = gdikit::ScaleFor(dc, zoom, ownResolution);
  if (!dc || !scale.valid()) return;
  // The mode comes first because GDI ignores extents set under MM_TEXT. Afterwards f logical units
  // cover one inch of device pixels.
  dc->SetMapMode(MM_ANISOTROPIC);
  dc->SetWindowExt(static_cast<int>(scale.f), static_cast<int>(scale.f));
  dc->SetViewportExt(static_cast<int>(scale.resolutionX), static_cast<int>(scale.resolutionY));
  dc->SetViewportOrg(0, 0);
}

// At zoom 100 and 96 pixels per inch, 1000 becomes (96000 + 1270)/2540 = 38, plus the offset. The
// DC's current mapping plays no part.
void LPtoDPEx(CDC* dc, POINT* points, unsigned count, unsigned zoom, int offsetX, int offsetY,
              int ownResolution) {
  const gdikit::Scale scale = gdikit::ScaleFor(dc, zoom, ownResolution);
  if (!points || !scale.valid()) return;
  for (unsigned i = 0; i < count; ++i) {
    points[i].x = offsetX + scale.ToDeviceX(points[i].x);
    points[i].y = offsetY + scale.ToDeviceY(points[i].y);
  }
}

// Takes the offset off before scaling. A round trip is not exact: 1000 becomes 38, and 38 comes
// back as (96520 + 48)/96 = 1005.
void DPtoLPEx(CDC* dc, POINT* points, unsigned count, unsigned zoom, int offsetX, int offsetY,
              int ownResolution) {
  const gdikit::Scale scale = gdikit::ScaleFor(dc, zoom, ownResolution);
  if (!points || !scale.valid()) return;
  for (unsigned i = 0; i < count; ++i) {
    const long long x = static_cast<long long>(points[i].x) - offsetX;
    const long long y = static_cast<long long>(points[i].y) - offsetY;
    points[i].x = static_cast<LONG>((x * scale.f + scale.resolutionX / 2) / scale.resolutionX);
    points[i].y = static_cast<LONG>((y * scale.f + scale.resolutionY / 2) / scale.resolutionY);
  }
}

// Returns 0 and leaves the DC as it was when the scale is invalid or the origin falls outside
// -30000 to 30000; only the origin changes, never the extents.
int SetObjectOrg(CDC* dc, int x, int y, unsigned zoom, int offsetX, int offsetY, int ownResolution) {
  const gdikit::Scale scale = gdikit::ScaleFor(dc, zoom, ownResolution);
  if (!dc || !scale.valid()) return 0;
  const long long ox = static_cast<long long>(offsetX) + scale.ToDeviceX(x) + nXBmpOffset;
  const long long oy = static_cast<long long>(offsetY) + scale.ToDeviceY(y) + nYBmpOffset;
  if (ox < -gdikit::kCoordinateLimit || ox > gdikit::kCoordinateLimit || oy < -gdikit::kCoordinateLimit ||
      oy > gdikit::kCoordinateLimit)
    return 0;
  dc->SetViewportOrg(static_cast<int>(ox), static_cast<int>(oy));
  return 1;
}

void DrawMetaFile(CDC* dc, HMETAFILE metafile, int x, int y, unsigned zoom, int offsetX, int offsetY,
                  int ownResolution) {
  if (SetObjectOrg(dc, x, y, zoom, offsetX, offsetY, ownResolution)) PlayMetaFile(dc->m_hDC, metafile);
}

// The sign is negative because scrolling forward moves the content back: position 10 gives an
// offset of -80 pixels.
void GetViewportOffsets(HWND window, int* x, int* y) {
  if (x) *x = -kScrollUnit * GetScrollPos(window, SB_HORZ);
  if (y) *y = -kScrollUnit * GetScrollPos(window, SB_VERT);
}

void ComputeScrollingRanges(HWND window, unsigned zoom, int keepPositions) {
  const gdikit::Scale scale = gdikit::ScaleFor(nullptr, zoom, 0);
  if (!scale.valid()) return;
  RECT client{};
  GetClientRect(window, &client);
  ScrollBar horizontal = RangeFor(scale.resolutionX, scale.f, client.right);
  ScrollBar vertical = RangeFor(scale.resolutionY, scale.f, client.bottom);
  // The old ranges must be read before the new ones are set below, as Rescaled needs both.
  const ScrollBar oldHorizontal = ReadBar(window, SB_HORZ);
  const ScrollBar oldVertical = ReadBar(window, SB_VERT);

  if (keepPositions) {
    horizontal.position = oldHorizontal.position;
    vertical.position = oldVertical.position;
    const auto outside = [](const ScrollBar& bar) {
      return bar.position < bar.minimum || bar.position > bar.maximum;
    };
    // A kept position outside the new range is about to be clamped, which shifts the view, so the
    // window has to be repainted.
    if (outside(horizontal) || outside(vertical)) InvalidateRect(window, nullptr, TRUE);
  } else {
    horizontal.position = Rescaled(oldHorizontal, horizontal);
    vertical.position = Rescaled(oldVertical, vertical);
  }
  horizontal.position = std::clamp(horizontal.position, horizontal.minimum, horizontal.maximum);
  vertical.position = std::clamp(vertical.position, vertical.minimum, vertical.maximum);
  // Ranges go in before positions because SetScrollPos is limited to the current range; redrawing
  // waits for the positions.
  SetScrollRange(window, SB_HORZ, horizontal.minimum, horizontal.maximum, FALSE);
  SetScrollRange(window, SB_VERT, vertical.minimum, vertical.maximum, FALSE);
  SetScrollPos(window, SB_HORZ, horizontal.position, TRUE);
  SetScrollPos(window, SB_VERT, vertical.position, TRUE);
}

// Selecting stock objects takes the DC's previous font, pen and brush out of use, so that their
// owner can delete them.
void ResetDCA(CDC* dc) {
  if (!dc) return;
  dc->SetMapMode(MM_TEXT);
  dc->SetViewportOrg(0, 0);
  dc->SetWindowOrg(0, 0);
  dc->SelectObject(GetStockObject(SYSTEM_FONT));
  dc->SelectObject(GetStockObject(BLACK_PEN));
  dc->SelectObject(GetStockObject(WHITE_BRUSH));
}
