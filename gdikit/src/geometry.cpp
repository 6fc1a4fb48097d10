// Geometry tests of hit testing, rubber-band selection and link routing, in
// integer arithmetic wide enough for coordinates of +-30000.
#include <gdikit/lines.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Tests whether a point lies near a line, finds where the ray from a rectangle's centre towards a
// point meets the border, and tells whether a segment meets a rectangle. Nothing is kept between
// calls, so their order is free. Two rectangles are linked by aiming from each centre at the
// other, and the rectangle test settles the simple cases by side codes before it needs a slope.
long long Abs(long long v) { return v < 0 ? -v : v; }

bool Between(long long v, long long a, long long b) { return v >= std::min(a, b) && v <= std::max(a, b); }

// A point on an edge gets 0 here; a bit set for both ends means that the whole segment lies beyond
// that side.
int Outcode(POINT p, const RECT& r) {
  int code = 0;
  if (p.x < r.left) code |= 1;
  if (p.y < r.top) code |= 2;
  if (p.x > r.right) code |= 4;
  if (p.y > r.bottom) code |= 8;
  return code;
}

bool InsideHalfOpen(POINT p, const RECT& r) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

}  // namespace

// The gap is taken along y for flat lines and along x for steep ones, not at right angles. For
// (0,0) to (10,5) and p (4,4) the line is at y 2, so the gap of 2 passes a tolerance of 2.
int IsPointNearLine(POINT a, POINT b, POINT p, int tolerance) {
  const long long t = tolerance;
  if (p.x < std::min(a.x, b.x) - t || p.x > std::max(a.x, b.x) + t || p.y < std::min(a.y, b.y) - t ||
      p.y > std::max(a.y, b.y) + t)
    return 0;
  const long long dx = static_cast<long long>(b.x) - a.x;
  const long long dy = static_cast<long long>(b.y) - a.y;
  long long distance;
  if (Abs(dy) < Abs(dx)) {
    distance = a.y + (static_cast<long long>(p.x) - a.x) * dy / dx - p.y;
  } else {
    // Here dx is 0 too, so both ends coincide; the box test has already accepted p, and dividing
    // by dy would fail.
    if (a.y == b.y) return 1;
    distance = a.x + (static_cast<long long>(p.y) - a.y) * dx / dy - p.x;
  }
  return Abs(distance) <= t ? 1 : 0;
}

int IsPointNearSimpleLine(POINT a, POINT b, POINT p, int tolerance) {
  const long long t = tolerance;
  if (a.x == b.x) return Between(p.y, a.y, b.y) && Abs(static_cast<long long>(p.x) - a.x) <= t ? 1 : 0;
  if (a.y == b.y) return Between(p.x, a.x, b.x) && Abs(static_cast<long long>(p.y) - a.y) <= t ? 1 : 0;
  return 0;
}

// For the rectangle 0,0,100,50 and p (200,45), 100/50 is less than 150/20, so the ray leaves
// through the right side, at y 32.
POINT GetNearPointFromRect(RECT* rect, POINT p) {
  if (!rect) return p;
  const POINT c = Centre(*rect);
  const double px = static_cast<double>(p.x) - c.x;
  const double py = static_cast<double>(p.y) - c.y;
  bool verticalSide = true;
  if (p.y != c.y) {
    verticalSide = rect->bottom != rect->top &&
                   static_cast<double>(rect->right - rect->left) / (rect->bottom - rect->top) <
                       std::fabs(px) / std::fabs(py);
  }
  if (verticalSide) {
    if (p.x == c.x) return p;
    const LONG x = p.x > c.x ? rect->right : rect->left;
    return POINT{x, static_cast<LONG>(py / px * (static_cast<double>(x) - c.x) + c.y + 0.5)};
  }
  const LONG y = p.y > c.y ? rect->bottom : rect->top;
  return POINT{static_cast<LONG>(px / py * (static_cast<double>(y) - c.y) + c.x + 0.5), y};
}

void GetLineFromTwoRects(RECT* first, RECT* second, POINT* out1, POINT* out2) {
  if (!first || !second) return;
  if (out1) *out1 = GetNearPointFromRect(first, Centre(*second));
  if (out2) *out2 = GetNearPointFromRect(second, Centre(*first));
}

int LineInRect(POINT a, POINT b, RECT* rect) {
  if (!rect) return 0;
  const RECT& r = *rect;
  const int codeA = Outcode(a, r);
  const int codeB = Outcode(b, r);
  if (codeA == 0 && codeB == 0) return 1;
  if (codeA & codeB) return 0;
  const POINT P = a.x < b.x ? a : b;
  const POINT Q = a.x < b.x ? b : a;
  if (P.x > r.right || Q.x < r.left) return 0;
  if (InsideHalfOpen(a, r) || InsideHalfOpen(b, r)) return 1;
  if ((P.y > r.bottom && Q.y > r.bottom) || (P.y < r.top && Q.y < r.top)) return 0;
  // Such a segment meets the rectangle, and the slope below would divide by zero.
  if (P.x == Q.x) return 1;
  const double m = (static_cast<double>(Q.y) - P.y) / (static_cast<double>(Q.x) - P.x);
  const long long yl = P.y + static_cast<long long>((static_cast<double>(r.left) - P.x) * m);
  const long long yr = P.y + static_cast<long long>((static_cast<double>(r.right) - P.x) * m);
  // Strict comparisons leave out a mere corner touch: for 0,0,10,10 and (-5,5) to (5,15), yl is 10
  // and the result 0.
  if (yr > yl) return yl < r.bottom && yr > r.top ? 1 : 0;
  return yl > r.top && yr < r.bottom ? 1 : 0;
}
