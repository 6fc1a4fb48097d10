// Pixel painting with ROP2 on image surfaces, and Cairo painting on vector
// surfaces.
#include "raster.h"

#include <algorithm>
#include <cstdlib>

#include "pixels.h"

namespace wingdi {
namespace {

// 8 by 8 hatch patterns, one byte per row, bit 7 the leftmost pixel.
constexpr uint8_t kHatches[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

// C++ keeps the sign of the dividend in %, so the second addition brings negative offsets back
// into 0 to b - 1. With b = 8, -3 gives -3, then 5, which keeps brush tiling continuous left of
// and above its origin. b must be positive.
int Mod(int a, int b) { return ((a % b) + b) % b; }

// The colour is reduced to the DC's depth before packing, so raster operations combine values that
// this depth can show.
uint32_t DevicePixel(const DeviceContext& dc, COLORREF color) {
  return ToPixel(Quantize(color, dc.targetBits));
}

// Visits the rectangles of the visible region inside `rect` (surface pixels).
template <typename Fn>
void ForVisible(DeviceContext& dc, RECT rect, Fn fn) {
  // The region is released at the end of this function, so `fn` must return normally and must not
  // keep it.
  cairo_region_t* visible = dc.VisibleRegion();
  cairo_rectangle_int_t box{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  if (box.width > 0 && box.height > 0) {
    cairo_region_intersect_rectangle(visible, &box);
    int n = cairo_region_num_rectangles(visible);
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(visible, i, &r);
      fn(r);
    }
  }
  cairo_region_destroy(visible);
}

void SetSourceColor(cairo_t* cr, uint32_t pixel) {
  cairo_set_source_rgb(cr, ((pixel >> 16) & 0xFF) / 255.0, ((pixel >> 8) & 0xFF) / 255.0,
                       (pixel & 0xFF) / 255.0);
}

// Strokes the path with round ends and joins when `lineWidth` > 0, else fills it.
void StrokeOrFill(cairo_t* cr, double lineWidth, cairo_fill_rule_t rule) {
  if (lineWidth > 0) {
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_set_fill_rule(cr, rule);
    cairo_fill(cr);
  }
}

}  // namespace

// On false `*pixel` stays unset, so callers test the result before reading it. x and y are surface
// pixels, matching the origins that BrushFill sets.
bool Fill::At(int x, int y, uint32_t* pixel) const {
  switch (type) {
    case None:
      return false;
    case Solid:
      *pixel = color;
      return true;
    case Hatch: {
      // The row byte is picked by y and the bit by x, both relative to the brush origin. For hatch
      // 2 at offset (1, 1), row 1 is 0x40 and the mask 0x80 >> 1 is 0x40, so the pixel is on; at
      // offset (2, 1) the mask is 0x20 and it is off.
      bool on = kHatches[hatch][Mod(y - originY, 8)] & (0x80 >> Mod(x - originX, 8));
      if (on)
        *pixel = color;
      else if (opaque)
        *pixel = background;
      // Gaps between hatch lines count as painted only in opaque mode; otherwise the destination
      // shows through.
      return on || opaque;
    }
    case Pattern: {
      int w = cairo_image_surface_get_width(pattern), h = cairo_image_surface_get_height(pattern);
      *pixel = PixelRow(pattern, Mod(y - originY, h))[Mod(x - originX, w)] | 0xFF000000u;
      return true;
    }
  }
  return false;
}

// An unknown handle yields 0, which is black.
COLORREF BrushColor(HBRUSH handle) {
  Brush* brush = FindBrush(handle);
  return brush ? brush->log.lbColor : 0;
}

Fill SolidFill(const DeviceContext& dc, COLORREF color) {
  Fill fill;
  fill.type = Fill::Solid;
  fill.color = DevicePixel(dc, color);
  return fill;
}

Fill BrushFill(const DeviceContext& dc, HBRUSH handle) {
  Fill fill;
  Brush* brush = FindBrush(handle);
  // The default Fill has type None, on which FillRectPixels, PlotPixels and PaintPath return
  // without painting.
  if (!brush || brush->log.lbStyle == BS_NULL) return fill;
  fill.color = DevicePixel(dc, brush->log.lbColor);
  fill.background = DevicePixel(dc, dc.state.bkColor);
  fill.opaque = dc.state.bkMode == OPAQUE;
  // The area offset turns the brush origin into surface pixels. With brushOrg.x = 3 and areaX =
  // 100, column 0 of the brush falls on surface column 103, so the pattern moves with the DC's
  // area.
  fill.originX = dc.state.brushOrg.x + dc.areaX;
  fill.originY = dc.state.brushOrg.y + dc.areaY;
  if (brush->log.lbStyle == BS_HATCHED) {
    fill.type = Fill::Hatch;
    fill.hatch = static_cast<int>(brush->log.lbHatch);
  } else if (brush->log.lbStyle == BS_PATTERN && brush->pattern) {
    fill.type = Fill::Pattern;
    fill.pattern = brush->pattern;
  } else {
    // Every remaining style ends here, including a pattern brush that has no surface; it paints
    // plain lbColor.
    fill.type = Fill::Solid;
  }
  return fill;
}

void FillRectPixels(DeviceContext& dc, RECT rect, const Fill& fill, int rop2) {
  // Reversed edges are not swapped; such a rectangle counts as empty.
  if (fill.type == Fill::None || rect.left >= rect.right || rect.top >= rect.bottom || !dc.canDraw()) return;
  if (!dc.raster()) {
    // Width 0 makes PaintPath fill the rectangle instead of stroking it.
    PaintPath(
        dc, fill, rop2,
        [&](cairo_t* cr) {
          cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        },
        rect, 0);
    return;
  }
  RECT surfaceRect{rect.left + dc.areaX, rect.top + dc.areaY, rect.right + dc.areaX, rect.bottom + dc.areaY};
  // Cairo requires a flush before its pixels are touched directly and a mark_dirty afterwards, or
  // it may work from stale contents.
  cairo_surface_flush(dc.surface);
  ForVisible(dc, surfaceRect, [&](const cairo_rectangle_int_t& r) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      uint32_t* row = PixelRow(dc.surface, y);
      for (int x = r.x; x < r.x + r.width; ++x) {
        uint32_t p;
        // R2_COPYPEN stores the source as it is; other operations also need the old destination
        // pixel.
        if (fill.At(x, y, &p)) row[x] = rop2 == R2_COPYPEN ? p : Rop2(rop2, p, row[x]);
      }
    }
  });
  cairo_surface_mark_dirty(dc.surface);
}

// On raster surfaces a point listed twice goes through the raster operation twice, and with
// R2_XORPEN the second pass undoes the first. The list must therefore hold no duplicates.
void PlotPixels(DeviceContext& dc, const std::vector<POINT>& points, const Fill& fill, int rop2) {
  if (points.empty() || fill.type == Fill::None || !dc.canDraw()) return;
  if (!dc.raster()) {
    cairo_t* cr = dc.BeginCairo();
    // The vector branch uses only the fill's main colour and ignores `rop2`.
    SetSourceColor(cr, fill.color);
    for (const POINT& p : points) cairo_rectangle(cr, p.x, p.y, 1, 1);
    cairo_fill(cr);
    dc.EndCairo();
    return;
  }
  cairo_region_t* visible = dc.VisibleRegion();
  cairo_surface_flush(dc.surface);
  for (const POINT& point : points) {
    int x = point.x + dc.areaX, y = point.y + dc.areaY;
    // Clipping comes before the pixel address is formed, so a point outside the visible region
    // never leads to a memory access.
    if (!cairo_region_contains_point(visible, x, y)) continue;
    uint32_t p;
    if (!fill.At(x, y, &p)) continue;
    uint32_t* pixel = PixelRow(dc.surface, y) + x;
    *pixel = rop2 == R2_COPYPEN ? p : Rop2(rop2, p, *pixel);
  }
  cairo_surface_mark_dirty(dc.surface);
  cairo_region_destroy(visible);
}

void PaintPath(DeviceContext& dc, const Fill& fill, int rop2, const PathFn& path, RECT bounds,
               double lineWidth, cairo_fill_rule_t rule) {
  if (fill.type == Fill::None || !dc.canDraw() || rop2 == R2_NOP) return;
  if (!dc.raster()) {
    // Vector devices paint in the pen or brush colour (or its ROP2 constant).
    cairo_t* cr = dc.BeginCairo();
    // Apart from the two constants below, each operation that gets here paints fill.color, because
    // the existing pixels are not read back.
    uint32_t color = fill.color;
    if (rop2 == R2_BLACK) color = 0;
    if (rop2 == R2_WHITE) color = 0xFFFFFF;
    SetSourceColor(cr, color);
    if (fill.type == Fill::Hatch) {
      // Hatches become a pattern of thin lines in the brush colour.
      cairo_save(cr);
      // For a hatch the path serves as a clip, so `lineWidth` plays no part here.
      path(cr);
      cairo_set_fill_rule(cr, rule);
      cairo_clip(cr);
      if (fill.opaque) {
        // The inner save and restore bring the brush colour back after the background is painted;
        // the hatch dots below rely on it.
        cairo_save(cr);
        SetSourceColor(cr, fill.background);
        cairo_paint(cr);
        cairo_restore(cr);
      }
      RECT b = bounds;
      cairo_set_line_width(cr, 1);
      for (int y = b.top - (b.top % 8); y < b.bottom; y += 8) {
        for (int x = b.left - (b.left % 8); x < b.right; x += 8) {
          for (int row = 0; row < 8; ++row) {
            uint8_t bits = kHatches[fill.hatch][row];
            for (int col = 0; col < 8; ++col)
              if (bits & (0x80 >> col)) cairo_rectangle(cr, x + col, y + row, 1, 1);
          }
        }
      }
      // The dots of all cells are filled in one call and cut to the shape by the clip, which the
      // restore then lifts.
      cairo_fill(cr);
      cairo_restore(cr);
    } else {
      path(cr);
      StrokeOrFill(cr, lineWidth, rule);
    }
    cairo_new_path(cr);
    dc.EndCairo();
    return;
  }
  // Raster: the path's coverage (sampled at pixel centres) becomes a mask.
  int width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  if (width <= 0 || height <= 0) return;
  RECT surfaceRect{bounds.left + dc.areaX, bounds.top + dc.areaY, bounds.right + dc.areaX,
                   bounds.bottom + dc.areaY};
  // Only the visible part of the bounds needs a mask.
  cairo_region_t* visible = dc.VisibleRegion();
  // The mask is sized by what can be seen: a shape 1000 pixels wide with 50 visible needs 50
  // columns.
  cairo_rectangle_int_t box{surfaceRect.left, surfaceRect.top, width, height};
  cairo_region_intersect_rectangle(visible, &box);
  cairo_rectangle_int_t extents;
  cairo_region_get_extents(visible, &extents);
  cairo_region_destroy(visible);
  if (extents.width <= 0 || extents.height <= 0) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, extents.width, extents.height);
  cairo_t* cr = cairo_create(mask);
  // Without antialiasing coverage is all or nothing, so a raster operation hits a pixel fully or
  // not at all.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The path is in device units while the extents are in surface pixels. With areaX = 100 and
  // extents.x = 130, device column 30 lands on mask column 0.
  cairo_translate(cr, -(extents.x - dc.areaX), -(extents.y - dc.areaY));
  path(cr);
  // A new context draws in opaque black, which writes full alpha into the A8 mask.
  StrokeOrFill(cr, lineWidth, rule);
  cairo_destroy(cr);
  cairo_surface_flush(mask);
  cairo_surface_flush(dc.surface);
  unsigned char* maskData = cairo_image_surface_get_data(mask);
  int maskStride = cairo_image_surface_get_stride(mask);
  RECT extentRect{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
  // The extents are only a bounding box, so the visible rectangles are walked again to leave out
  // gaps inside it.
  ForVisible(dc, extentRect, [&](const cairo_rectangle_int_t& r) {
    for (int y = r.y; y < r.y + r.height; ++y) {
      uint32_t* row = PixelRow(dc.surface, y);
      const unsigned char* maskRow = maskData + (y - extents.y) * maskStride;
      for (int x = r.x; x < r.x + r.width; ++x) {
        if (maskRow[x - extents.x] < 128) continue;
        uint32_t p;
        if (fill.At(x, y, &p)) row[x] = rop2 == R2_COPYPEN ? p : Rop2(rop2, p, row[x]);
      }
    }
  });
  cairo_surface_mark_dirty(dc.surface);
  cairo_surface_destroy(mask);
}

// Points are appended without clearing `out`, and equal ends add nothing. Leaving out b lets
// joined segments share a corner that is listed once. From (0, 0) to (3, 1) the error starts at 2
// and the points are (0, 0), (1, 0) and (2, 1).
void LinePoints(POINT a, POINT b, std::vector<POINT>& out) {
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int error = dx + dy;
  int x = a.x, y = a.y;
  while (x != b.x || y != b.y) {
    out.push_back({x, y});
    int twice = 2 * error;
    // Both tests use the same `twice`, so one pass can step in x and y together and make a
    // diagonal move.
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

}  // namespace wingdi
