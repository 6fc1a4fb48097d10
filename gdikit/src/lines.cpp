// Lines in device units: pen-drawn in pieces of at most 4000 units of which
// only those near the device's coordinate space are drawn, or plotted pixel
// by pixel in pieces of at most 1000 units in a 16-pixel pattern.
#include <gdikit/gdi_cache.h>
#include <gdikit/lines.h>
#include <gdikit/mapping.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scale.h"

namespace {

// Draws and erases lines by one of two routes: GDI pen strokes or single pixels set from a LineDDA
// callback. The public functions pick a preferred route, and PenLine and PlottedLine pass the call
// to each other when the target or the pen style calls for the other one. Both routes convert the
// ends to device units, switch the DC to MM_TEXT, work through the pieces and then set the mapping
// of the zoom again.
constexpr double kPenPiece = 4000.0;
constexpr double kPlotPiece = 1000.0;
constexpr int kVisibleBand = 20000;
constexpr int kUndrawMargin = 5;

bool IsDashedOrDotted(UINT style) { return style == PS_DASH || style == PS_DOT; }

// Each mask for a broken style has one bit cleared, and a pixel is set only while the counter
// lacks that bit. 0xFFEF clears 16, so counts 0 to 15 are drawn and 16 to 31 skipped; 0xFFFB
// clears 4, giving four drawn and four skipped.
unsigned PatternMask(UINT style) {
  if (style == PS_DASH) return 0xFFEF;
  if (style == PS_DOT) return 0xFFFB;
  return 0xFFFF;
}

bool InBand(POINT p) { return std::abs(p.x) <= kVisibleBand && std::abs(p.y) <= kVisibleBand; }

// The end of piece `i` of `n` along the segment.
POINT PieceEnd(POINT from, POINT to, int i, int n) {
  // Returning the end itself keeps rounding from moving the last point.
  if (i == n) return to;
  const auto at = [&](LONG a, LONG b) {
    return static_cast<LONG>(a + static_cast<double>(i) * (static_cast<double>(b) - a) / n + 0.5);
  };
  return POINT{at(from.x, to.x), at(from.y, to.y)};
}

// The added 1 keeps the count at least 1 for a line of no length. A length of 9000 with pieces of
// 4000 gives 2 + 1 = 3 pieces of 3000.
int PieceCount(POINT from, POINT to, double piece) {
  const double dx = static_cast<double>(to.x) - from.x;
  const double dy = static_cast<double>(to.y) - from.y;
  return static_cast<int>(std::sqrt(dx * dx + dy * dy) / piece) + 1;
}

// Both ends in device units with the DC in MM_TEXT at the bitmap offsets;
// false when the scale cannot convert.
bool EnterDeviceUnits(CDC* dc, POINT ends[2], unsigned zoom, int offsetX, int offsetY, int ownResolution) {
  if (!dc || !gdikit::ScaleFor(dc, zoom, ownResolution).valid()) return false;
  LPtoDPEx(dc, ends, 2, zoom, offsetX, offsetY, ownResolution);
  dc->SetMapMode(MM_TEXT);
  // The bitmap offsets act through the origin only, so the converted ends and the band test do not
  // include them.
  dc->SetViewportOrg(nXBmpOffset, nYBmpOffset);
  return true;
}

void StrokePieces(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX, int offsetY,
                  int ownResolution) {
  POINT ends[2] = {from, to};
  if (!EnterDeviceUnits(dc, ends, zoom, offsetX, offsetY, ownResolution)) return;
  dc->SelectObject(pen);
  const int n = PieceCount(ends[0], ends[1], kPenPiece);
  POINT start = ends[0];
  for (int i = 1; i <= n; ++i) {
    const POINT end = PieceEnd(ends[0], ends[1], i, n);
    // Every point of a piece is within about 2000 units of one of its ends, so a skipped piece
    // cannot come nearer than about 18000 units on both axes.
    if (InBand(start) || InBand(end)) {
      // The position is set for each piece because skipped ones do not move it. LineTo leaves out
      // its end point, so a one-pixel pen paints each joint once, which matters for the inverting
      // MoveLine.
      MoveToEx(dc->m_hDC, start.x, start.y, nullptr);
      LineTo(dc->m_hDC, end.x, end.y);
    }
    start = end;
  }
  // This also puts the viewport origin back to 0,0, so an origin set earlier with SetObjectOrg has
  // to be set again.
  InitMappingMode(dc, zoom, ownResolution);
}

struct Plotter {
  HDC dc;
  unsigned mask;
  COLORREF color;
  unsigned counter;
};

void PlotLinePixel(int x, int y, LPARAM data) {
  auto* plotter = reinterpret_cast<Plotter*>(data);
  if ((plotter->counter & plotter->mask) == plotter->counter) SetPixel(plotter->dc, x, y, plotter->color);
  ++plotter->counter;
}

void PlotStyledLine(HDC dc, POINT from, POINT to, unsigned mask, COLORREF color) {
  // The counter starts at 0 for each piece, so the pattern restarts there and the count stays far
  // below the masks' 16 bits.
  Plotter plotter{dc, mask, color, 0};
  LineDDA(from.x, from.y, to.x, to.y, PlotLinePixel, reinterpret_cast<LPARAM>(&plotter));
}

void PlotPieces(CDC* dc, POINT from, POINT to, UINT style, COLORREF color, unsigned zoom, int offsetX,
                int offsetY, int ownResolution) {
  POINT ends[2] = {from, to};
  if (!EnterDeviceUnits(dc, ends, zoom, offsetX, offsetY, ownResolution)) return;
  const unsigned mask = PatternMask(style);
  const int n = PieceCount(ends[0], ends[1], kPlotPiece);
  POINT start = ends[0];
  for (int i = 1; i <= n; ++i) {
    const POINT end = PieceEnd(ends[0], ends[1], i, n);
    PlotStyledLine(dc->m_hDC, start, end, mask, color);
    start = end;
  }
  InitMappingMode(dc, zoom, ownResolution);
}

// The record starts zeroed, so a null pen reads as a solid black one of width 0.
LOGPEN PenRecord(HPEN pen) {
  LOGPEN record{};
  GetLogPenFromHandle(&record, pen);
  return record;
}

}  // namespace

namespace {

// A pen-drawn line, or its erasure with a wider pen of the window colour;
// dashed and dotted pens on the screen go to the plotter instead.
void PenLine(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX, int offsetY,
             int ownResolution, bool erase) {
  const LOGPEN record = PenRecord(pen);
  // PlottedLine sends calls back here only when ownResolution is set, and this branch needs it to
  // be 0, so the two cannot call each other endlessly.
  if (!ownResolution && IsDashedOrDotted(record.lopnStyle)) {
    (erase ? UndrawLineEx : DrawLineEx)(dc, from, to, pen, zoom, offsetX, offsetY, ownResolution);
    return;
  }
  const gdikit::Scale scale = gdikit::ScaleFor(dc, zoom, ownResolution);
  if (!scale.valid()) return;
  HPEN devicePen;
  if (erase) {
    // At zoom 100 and 96 pixels per inch, f is 2540; a width of 40 erases with 3840/2540 = 1 plus
    // 5, so 6 pixels, where drawing uses 2.
    const int width = static_cast<int>(record.lopnWidth.x * scale.resolutionX / scale.f) + kUndrawMargin;
    devicePen = GetGDIPen(GetWhiteColor(), width, PS_SOLID);
  } else {
    // Width 0 stays 0, while a thin pen that scales down to nothing is held at one pixel.
    const int width = record.lopnWidth.x == 0 ? 0 : std::max(1, scale.ToDeviceX(record.lopnWidth.x));
    devicePen = GetGDIPen(record.lopnColor, width, record.lopnStyle);
  }
  StrokePieces(dc, from, to, devicePen, zoom, offsetX, offsetY, ownResolution);
}

// A plotted line, or its erasure in the window colour; printers and
// metafiles get the pen-drawn line.
void PlottedLine(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX, int offsetY,
                 int ownResolution, bool erase) {
  if (ownResolution) {
    PenLine(dc, from, to, pen, zoom, offsetX, offsetY, ownResolution, erase);
    return;
  }
  const LOGPEN record = PenRecord(pen);
  PlotPieces(dc, from, to, record.lopnStyle, erase ? GetWhiteColor() : record.lopnColor, zoom, offsetX,
             offsetY, ownResolution);
}

}  // namespace

void DrawLine(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX, int offsetY,
              int ownResolution) {
  PenLine(dc, from, to, pen, zoom, offsetX, offsetY, ownResolution, false);
}

void UndrawLine(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX, int offsetY,
                int ownResolution) {
  PenLine(dc, from, to, pen, zoom, offsetX, offsetY, ownResolution, true);
}

void DrawLineEx(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX, int offsetY,
                int ownResolution) {
  PlottedLine(dc, from, to, pen, zoom, offsetX, offsetY, ownResolution, false);
}

void UndrawLineEx(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX, int offsetY,
                  int ownResolution) {
  PlottedLine(dc, from, to, pen, zoom, offsetX, offsetY, ownResolution, true);
}

// R2_NOT inverts the pixels, so a second identical call removes the line. The stock pen is solid,
// which keeps DrawLine on the pen route; SetPixel would not follow the raster operation.
void MoveLine(CDC* dc, POINT from, POINT to, unsigned zoom, int offsetX, int offsetY, int ownResolution) {
  if (!dc || !gdikit::ScaleFor(dc, zoom, ownResolution).valid()) return;
  const int previous = dc->SetROP2(R2_NOT);
  DrawLine(dc, from, to, static_cast<HPEN>(GetStockObject(BLACK_PEN)), zoom, offsetX, offsetY, ownResolution);
  dc->SetROP2(previous);
}
