// Lines and shapes: MoveToEx, LineTo, Polyline, Polygon, Rectangle,
// RoundRect, Ellipse, LineDDA, SetPixel and GetPixel.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "mapping.h"
#include "metafile.h"
#include "pixels.h"
#include "raster.h"

namespace wingdi {
namespace {

// Draws lines, outlines and filled shapes with the pen, brush and raster operation selected in a
// device context, and reads and sets single pixels. A drawing call looks up the DC; while a
// metafile is being recorded, it stores a closure that repeats the call on a target DC and paints
// nothing. Otherwise it turns logical coordinates into device pixels and passes them to a shared
// helper, which paints exact pixels where it can and Cairo paths for wide pens, curves and vector
// devices. MoveToEx and LineTo share the current position, kept in logical units in the DC's
// state.
struct PenInfo {
  bool null = true;
  UINT style = PS_SOLID;
  int width = 1;  // device pixels
  Fill fill;
};

PenInfo CurrentPen(const DeviceContext& dc) {
  PenInfo info;
  Pen* pen = FindPen(dc.state.pen);
  // A missing pen counts the same as PS_NULL: the info keeps its default null flag and callers
  // draw no outline.
  if (!pen || (pen->log.lopnStyle & PS_STYLE_MASK) == PS_NULL) return info;
  info.null = false;
  info.style = pen->log.lopnStyle & PS_STYLE_MASK;
  // The width scales with the mapping but never falls below one pixel, so a pen of width 0 still
  // draws.
  info.width = std::max(1, DeviceWidth(dc.state, pen->log.lopnWidth.x));
  info.fill = SolidFill(dc, pen->log.lopnColor);
  return info;
}

// On and off runs of the styled cosmetic pens, in pixels.
std::vector<int> DashRuns(UINT style) {
  // Entries alternate between on and off, starting with on. Each list has an even length, so the
  // pattern can wrap to the start and be on again. An empty list means a solid line.
  switch (style) {
    case PS_DASH:
      return {18, 6};
    case PS_DOT:
      return {3, 3};
    case PS_DASHDOT:
      return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
      return {9, 3, 3, 3, 3, 3};
    default:
      return {};
  }
}

// Needs at least one point. Right and bottom are exclusive, hence the extra 1: points (2,3) and
// (10,3) with margin 1 give 1, 2, 12, 5.
RECT Bounds(const std::vector<POINT>& points, int margin) {
  RECT r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const POINT& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return {r.left - margin, r.top - margin, r.right + margin + 1, r.bottom + margin + 1};
}

// Draws the device polyline; the last point is not painted unless `closed`.
void StrokePolyline(DeviceContext& dc, const std::vector<POINT>& points, bool closed) {
  PenInfo pen = CurrentPen(dc);
  if (pen.null || points.size() < 2) return;
  int rop2 = dc.state.rop2;
  // Wide lines and vector devices go through a Cairo path; one-pixel lines on an image surface are
  // plotted pixel by pixel below.
  if (pen.width > 1 || !dc.raster()) {
    // An odd width is centred on the middle of a pixel, an even one on a pixel edge. At x 10,
    // width 3 covers 9 to 12 and width 2 covers 9 to 11, both whole pixels.
    double offset = pen.width % 2 ? 0.5 : 0.0;
    // Styled pens one unit wide keep their pattern on vector devices too.
    std::vector<double> dashes;
    // Wider pens get no dashes and are drawn solid, whatever their style.
    if (pen.width == 1)
      for (int run : DashRuns(pen.style)) dashes.push_back(run);
    PaintPath(
        dc, pen.fill, rop2,
        [&](cairo_t* cr) {
          if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
          cairo_move_to(cr, points[0].x + offset, points[0].y + offset);
          for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x + offset, points[i].y + offset);
          if (closed) cairo_close_path(cr);
        },
        Bounds(points, pen.width), pen.width);
    return;
  }
  std::vector<POINT> pixels;
  // All segments go into one list, so that a dash pattern runs on around the corners instead of
  // starting afresh at every vertex.
  for (size_t i = 0; i + 1 < points.size(); ++i) LinePoints(points[i], points[i + 1], pixels);
  if (closed) LinePoints(points.back(), points.front(), pixels);
  std::vector<int> runs = DashRuns(pen.style);
  if (runs.empty()) {
    PlotPixels(dc, pixels, pen.fill, rop2);
    return;
  }
  // Deals the pixels out to two lists by the current run. With PS_DOT, pixels 0 to 2 go to on, 3
  // to 5 to off, and pixel 6 is on again.
  std::vector<POINT> on, off;
  size_t run = 0;
  int left = runs[0];
  for (const POINT& p : pixels) {
    (run % 2 == 0 ? on : off).push_back(p);
    if (--left == 0) {
      run = (run + 1) % runs.size();
      left = runs[run];
    }
  }
  PlotPixels(dc, on, pen.fill, rop2);
  // Gaps take the background colour in OPAQUE mode; in TRANSPARENT mode the old pixels show
  // through.
  if (dc.state.bkMode == OPAQUE) PlotPixels(dc, off, SolidFill(dc, dc.state.bkColor), rop2);
}

// Callers have already checked that the count is at least 2; a negative one would turn into a huge
// size in reserve.
std::vector<POINT> DevicePoints(const DeviceContext& dc, const POINT* points, int count) {
  std::vector<POINT> out;
  out.reserve(count);
  for (int i = 0; i < count; ++i) out.push_back(ToDevice(dc.state, points[i].x, points[i].y));
  return out;
}

// A shape in a device box: filled with the brush, outlined with the pen.
// `outline` traces the shape through the centres of its edge pixels.
void DrawBoxShape(DeviceContext& dc, RECT box,
                  const std::function<void(cairo_t*, double, double, double, double)>& outline) {
  PenInfo pen = CurrentPen(dc);
  if (pen.null) {
    // Without a pen the shape is one pixel smaller on the right and bottom.
    box.right -= 1;
    box.bottom -= 1;
  }
  // Tested after the shrinking above, so a box one pixel wide vanishes without a pen but is still
  // drawn with one.
  if (box.right - box.left < 1 || box.bottom - box.top < 1) return;
  // For a box from 10 to 20 the outline runs from 10.5 to 19.5, so a stroke one pixel wide covers
  // exactly 10 to 20.
  double l = box.left + 0.5, t = box.top + 0.5, r = box.right - 0.5, b = box.bottom - 0.5;
  Fill brush = BrushFill(dc, dc.state.brush);
  int rop2 = dc.state.rop2;
  RECT bounds{box.left, box.top, box.right, box.bottom};
  if (pen.null) {
    // With no stroke to cover the outer half pixels, the outline is pushed back out to the box's
    // edges so that the fill reaches them.
    PaintPath(
        dc, brush, rop2, [&](cairo_t* cr) { outline(cr, l - 0.5, t - 0.5, r + 0.5, b + 0.5); }, bounds, 0);
    return;
  }
  // Moves the outline inwards so that the whole stroke stays in the box. Width 5 gives inset 2:
  // with the box at 10 the line is centred on 12.5 and covers 10 to 15.
  double inset = pen.style == PS_INSIDEFRAME ? (pen.width - 1) / 2.0 : 0;
  // The brush goes first, so that the pen's stroke ends up on top of the fill's edge.
  PaintPath(
      dc, brush, rop2, [&](cairo_t* cr) { outline(cr, l, t, r, b); }, bounds, 0);
  // A centred stroke reaches half its width beyond the outline, so the bounds grow by the full pen
  // width to contain it.
  RECT penBounds{box.left - pen.width, box.top - pen.width, box.right + pen.width, box.bottom + pen.width};
  PaintPath(
      dc, pen.fill, rop2, [&](cairo_t* cr) { outline(cr, l + inset, t + inset, r - inset, b - inset); },
      penBounds, pen.width);
}

void EllipsePath(cairo_t* cr, double l, double t, double r, double b) {
  double rx = (r - l) / 2, ry = (b - t) / 2;
  // A box one pixel wide has equal left and right centres, so its radius is 0. Scaling by 0 would
  // put the Cairo context into an error state, so a plain rectangle is added instead.
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, l + rx, t + ry);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring before anyone strokes keeps the pen's width even; under the scaled matrix it would
  // be stretched with the ellipse. The path already added is not affected.
  cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double l, double t, double r, double b, double cw, double ch) {
  // The corner size is a full ellipse's width and height, so each radius is half of it, limited to
  // half the side: a corner width of 100 on a side of 40 gives 20.
  double rx = std::min(cw / 2, (r - l) / 2), ry = std::min(ch / 2, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  // Adds a quarter turn of an ellipse from the given angle. Cairo joins each arc to the previous
  // one with a line, which forms the straight sides, so the corners must be called in order around
  // the shape.
  auto corner = [&](double cx, double cy, double from) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
    cairo_restore(cr);
  };
  cairo_new_sub_path(cr);
  corner(r - rx, t + ry, -M_PI / 2);
  corner(r - rx, b - ry, 0);
  corner(l + rx, b - ry, M_PI / 2);
  corner(l + rx, t + ry, M_PI);
  cairo_close_path(cr);
}

// Works with whole-pixel rectangles where possible. Only a pen wider than one pixel that is not
// PS_INSIDEFRAME needs the path at the end, as its stroke extends beyond the box.
void DrawRectangle(DeviceContext& dc, RECT box) {
  PenInfo pen = CurrentPen(dc);
  Fill brush = BrushFill(dc, dc.state.brush);
  int rop2 = dc.state.rop2;
  if (pen.null) {
    FillRectPixels(dc, {box.left, box.top, box.right - 1, box.bottom - 1}, brush, rop2);
    return;
  }
  if (pen.width == 1 || pen.style == PS_INSIDEFRAME) {
    // Limits the border to just over half the shorter side: at most 6 for a 10 by 10 box. The
    // added 1 keeps the border at one pixel for a box one pixel wide, where half the side rounds
    // to 0.
    int w = std::min<int>(pen.width, std::min(box.right - box.left, box.bottom - box.top) / 2 + 1);
    FillRectPixels(dc, {box.left + w, box.top + w, box.right - w, box.bottom - w}, brush, rop2);
    if (pen.width == 1 && pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME && dc.raster()) {
      // Right and bottom are exclusive, so the ring's corners lie one pixel inside them: a box
      // from 10 to 20 has its last column at 19.
      std::vector<POINT> ring{{box.left, box.top},
                              {box.right - 1, box.top},
                              {box.right - 1, box.bottom - 1},
                              {box.left, box.bottom - 1}};
      StrokePolyline(dc, ring, true);
      return;
    }
    FillRectPixels(dc, {box.left, box.top, box.right, box.top + w}, pen.fill, rop2);
    FillRectPixels(dc, {box.left, box.bottom - w, box.right, box.bottom}, pen.fill, rop2);
    // The side strips leave out the corners, which belong to the top and bottom strips. Under
    // R2_XORPEN a corner painted twice would return to its old colour.
    FillRectPixels(dc, {box.left, box.top + w, box.left + w, box.bottom - w}, pen.fill, rop2);
    FillRectPixels(dc, {box.right - w, box.top + w, box.right, box.bottom - w}, pen.fill, rop2);
    return;
  }
  DrawBoxShape(dc, box, [](cairo_t* cr, double l, double t, double r, double b) {
    cairo_rectangle(cr, l, t, r - l, b - t);
  });
}

}  // namespace
}  // namespace wingdi

using namespace wingdi;

extern "C" {

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording)
    RecordCall(*dc, META_MOVETO, Words({x, y}), [x, y](HDC target) { MoveToEx(target, x, y, nullptr); });
  if (previous) *previous = dc->state.current;
  // Also done while recording, so that the DC goes on answering GetCurrentPositionEx correctly.
  // The units stay logical; LineTo converts them with the mapping in force when it draws.
  dc->state.current = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, POINT* point) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !point) return FALSE;
  *point = dc->state.current;
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording) {
    RecordCall(*dc, META_LINETO, Words({x, y}), [x, y](HDC target) { LineTo(target, x, y); });
    dc->state.current = {x, y};
    return TRUE;
  }
  std::vector<POINT> points{ToDevice(dc->state, dc->state.current.x, dc->state.current.y),
                            ToDevice(dc->state, x, y)};
  StrokePolyline(*dc, points, false);
  // The end point becomes the start of the next line. It was not painted by this one, so in a
  // chain of LineTo calls the next line paints it.
  dc->state.current = {x, y};
  return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !points || count < 2) return FALSE;
  if (dc->recording) {
    // The closure keeps its own copy, since the caller's array may be gone by the time the record
    // is played.
    std::vector<POINT> copy(points, points + count);
    RecordCall(*dc, META_POLYLINE, PointWords(copy),
               [copy](HDC target) { Polyline(target, copy.data(), static_cast<int>(copy.size())); });
    return TRUE;
  }
  // The current position is neither used nor moved.
  StrokePolyline(*dc, DevicePoints(*dc, points, count), false);
  return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !points || count < 2) return FALSE;
  if (dc->recording) {
    std::vector<POINT> copy(points, points + count);
    RecordCall(*dc, META_POLYGON, PointWords(copy),
               [copy](HDC target) { Polygon(target, copy.data(), static_cast<int>(copy.size())); });
    return TRUE;
  }
  std::vector<POINT> device = DevicePoints(*dc, points, count);
  cairo_fill_rule_t rule =
      dc->state.polyFillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
  PaintPath(
      *dc, BrushFill(*dc, dc->state.brush), dc->state.rop2,
      [&](cairo_t* cr) {
        cairo_move_to(cr, device[0].x, device[0].y);
        for (size_t i = 1; i < device.size(); ++i) cairo_line_to(cr, device[i].x, device[i].y);
        cairo_close_path(cr);
      },
      Bounds(device, 1), 0, rule);
  // The outline comes after the fill and is closed, so the caller need not repeat the first point.
  StrokePolyline(*dc, device, true);
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording) {
    RecordCall(*dc, META_RECTANGLE, Words({left, top, right, bottom}),
               [=](HDC target) { Rectangle(target, left, top, right, bottom); });
    return TRUE;
  }
  RECT box = ToDeviceRect(dc->state, left, top, right, bottom);
  // An empty box draws nothing, but the call still succeeds.
  if (box.right - box.left < 1 || box.bottom - box.top < 1) return TRUE;
  DrawRectangle(*dc, box);
  return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int width, int height) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording) {
    RecordCall(*dc, META_ROUNDRECT, Words({left, top, right, bottom, width, height}),
               [=](HDC target) { RoundRect(target, left, top, right, bottom, width, height); });
    return TRUE;
  }
  RECT box = ToDeviceRect(dc->state, left, top, right, bottom);
  // The corner size is converted separately for each axis, since the mapping may scale x and y
  // differently.
  double cw = DeviceWidth(dc->state, width), ch = DeviceHeight(dc->state, height);
  DrawBoxShape(*dc, box, [cw, ch](cairo_t* cr, double l, double t, double r, double b) {
    RoundRectPath(cr, l, t, r, b, cw, ch);
  });
  return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  if (dc->recording) {
    RecordCall(*dc, META_ELLIPSE, Words({left, top, right, bottom}),
               [=](HDC target) { Ellipse(target, left, top, right, bottom); });
    return TRUE;
  }
  DrawBoxShape(*dc, ToDeviceRect(dc->state, left, top, right, bottom), EllipsePath);
  return TRUE;
}

BOOL LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  std::vector<POINT> points;
  // The points are all worked out before the first callback, and no device context or mapping
  // takes part.
  LinePoints({x1, y1}, {x2, y2}, points);
  for (const POINT& p : points) proc(p.x, p.y, data);
  return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  if (dc->recording) {
    RecordCall(*dc, META_SETPIXEL, Words({x, y}, {color}),
               [=](HDC target) { SetPixel(target, x, y, color); });
    // Nothing is painted yet, so the requested colour is returned as it is; the direct path
    // returns the colour reduced to the target's depth.
    return color;
  }
  POINT p = ToDevice(dc->state, x, y);
  COLORREF shown = Quantize(color, dc->targetBits);
  if (p.x < 0 || p.y < 0 || p.x >= dc->areaWidth || p.y >= dc->areaHeight) return CLR_INVALID;
  // The pixel is copied plainly, whatever rop2 the DC has set.
  PlotPixels(*dc, {p}, SolidFill(*dc, color), R2_COPYPEN);
  return shown;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  // Pixels can be read back only from an image surface, so vector devices and DCs without a
  // surface return CLR_INVALID.
  if (!dc || !dc->raster()) return CLR_INVALID;
  POINT p = ToDevice(dc->state, x, y);
  if (p.x < 0 || p.y < 0 || p.x >= dc->areaWidth || p.y >= dc->areaHeight) return CLR_INVALID;
  cairo_region_t* visible = dc->VisibleRegion();
  // The visible region is in surface pixels, so the area's origin is added to the point, and again
  // when the pixel is read.
  bool inside = cairo_region_contains_point(visible, p.x + dc->areaX, p.y + dc->areaY);
  cairo_region_destroy(visible);
  if (!inside) return CLR_INVALID;
  // Cairo may hold back drawing; the flush makes sure it has reached memory before the row is read
  // directly.
  cairo_surface_flush(dc->surface);
  return FromPixel(PixelRow(dc->surface, p.y + dc->areaY)[p.x + dc->areaX]);
}

}  // extern "C"
