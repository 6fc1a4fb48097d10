// The conversions of the page and grid painting between diagram units and
// the device units of a view, with the integer rounding they use.
#pragma once

#include <diagkit/graph_list.h>
#include <mfc/dc.h>

namespace diagkit {

// Diagram coordinates stay within -30000 .. 30000.
constexpr int kLogicalLimit = 30000;

// One axis of a view: f = 254000 / zoom logical units per inch, d pixels per inch.
struct PaintScale {
  PaintScale(CGraphContext* context, CDC* dc, bool vertical);
  // A device distance from the origin in logical units.
  int ToLogical(int device) const;
  // The device position of a logical coordinate (origin and bitmap offset added).
  int ToDevice(int logical) const;
  // The logical range of the device range low .. high, widened outwards to
  // multiples of step and kept inside the diagram.
  void Range(int low, int high, int step, int* first, int* last) const;

  int f;
  int d;
  int origin;
  int offset;
};

}  // namespace diagkit
