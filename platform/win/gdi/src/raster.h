// Painting pixels of image surfaces through the DC's visible region with
// a binary raster operation, and the path-based shapes shared by raster
// and vector devices.
#pragma once

#include <functional>
#include <vector>

#include "dc.h"

namespace wingdi {

// What a brush (or a pen) paints at a device pixel.
struct Fill {
  enum Type { None, Solid, Hatch, Pattern } type = None;
  uint32_t color = 0;
  uint32_t background = 0;
  bool opaque = false;
  int hatch = 0;
  cairo_surface_t* pattern = nullptr;
  int originX = 0, originY = 0;
  // False where the fill leaves the pixel alone.
  bool At(int x, int y, uint32_t* pixel) const;
};

Fill BrushFill(const DeviceContext& dc, HBRUSH brush);
Fill SolidFill(const DeviceContext& dc, COLORREF color);
COLORREF BrushColor(HBRUSH brush);

// Rectangle in device coordinates, right and bottom exclusive.
void FillRectPixels(DeviceContext& dc, RECT rect, const Fill& fill, int rop2);
// Points in device coordinates, each painted once.
void PlotPixels(DeviceContext& dc, const std::vector<POINT>& points, const Fill& fill, int rop2);

using PathFn = std::function<void(cairo_t*)>;
// Fills (or strokes with `lineWidth` > 0) a path given in device pixels;
// `bounds` holds every pixel the path touches.
void PaintPath(DeviceContext& dc, const Fill& fill, int rop2, const PathFn& path, RECT bounds,
               double lineWidth, cairo_fill_rule_t rule = CAIRO_FILL_RULE_EVEN_ODD);

// Points of a line from a to b without b (Bresenham).
void LinePoints(POINT a, POINT b, std::vector<POINT>& out);

}  // namespace wingdi
