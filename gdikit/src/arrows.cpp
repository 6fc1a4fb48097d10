// Filled arrow heads and lines with arrow heads, at a zoom and in the
// logical units of a metafile.
#include <gdikit/gdi_cache.h>
#include <gdikit/lines.h>
#include <gdikit/mapping.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Computes a filled triangle for each arrow head and joins the heads with a line. HeadGeometry
// gives the base as an absolute point and the corners relative to the tip. At a zoom,
// DrawHeadInColor moves the viewport origin to the tip and draws the corners as they are; the
// metafile variant leaves the mapping alone and adds tip and offsets to the corners. Lines are
// drawn after the heads and end at the middle of their bases, and the erasing variants repeat the
// same steps in the window colour.
constexpr double kHalfAngle = 0.18;
constexpr int kMaxArrowLength = 30;

struct ArrowHead {
  POINT base;        // middle of the base, absolute
  POINT corners[3];  // relative to the tip
};

// Angle in radians from the tip toward the other point. Coinciding points give 0, which does no
// harm because the head then has length 0.
double Direction(POINT tip, POINT toward) {
  if (tip.x == toward.x && tip.y == toward.y) return 0.0;
  if (tip.x == toward.x) return toward.y > tip.y ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  if (tip.y == toward.y && toward.x < tip.x) return std::numbers::pi;
  return std::atan2(static_cast<double>(toward.y) - tip.y, static_cast<double>(toward.x) - tip.x);
}

// The length is half the distance, at most 30, so heads at both ends of a short line do not
// overlap. With the tip at (100, 50) and toward (0, 50), half of 100 is capped to 30 and the angle
// is pi; the base becomes (71, 50) and the side corners (-29, -5) and (-29, 5), since the casts
// drop fractions. A distance below 2 gives length 0 and a base equal to the tip.
ArrowHead HeadGeometry(POINT tip, POINT toward) {
  const double dx = static_cast<double>(tip.x) - toward.x;
  const double dy = static_cast<double>(tip.y) - toward.y;
  const int length = std::min(static_cast<int>(std::sqrt(dx * dx + dy * dy)) / 2, kMaxArrowLength);
  const double r = Direction(tip, toward);
  ArrowHead head{};
  head.base.x = tip.x + static_cast<LONG>(std::cos(kHalfAngle) * std::cos(r) * length);
  head.base.y = tip.y + static_cast<LONG>(std::cos(kHalfAngle) * std::sin(r) * length);
  head.corners[0] = POINT{0, 0};
  head.corners[1] = POINT{static_cast<LONG>(length * std::cos(r + kHalfAngle)),
                          static_cast<LONG>(length * std::sin(r + kHalfAngle))};
  head.corners[2] = POINT{static_cast<LONG>(length * std::cos(r - kHalfAngle)),
                          static_cast<LONG>(length * std::sin(r - kHalfAngle))};
  return head;
}

// Corners are in the DC's current logical units. Pen width 0 keeps the outline one device pixel
// wide at any scale. The cached pen and brush stay selected afterwards.
void FillHead(HDC output, const POINT* corners, COLORREF color) {
  SelectObject(output, GetGDIPen(color, 0, PS_SOLID));
  SelectObject(output, GetGDIBrush(color, BS_SOLID, 0));
  Polygon(output, corners, 3);
}

// A head drawn in the given colour as it stands (the erasing variants).
POINT DrawHeadInColor(CDC* dc, POINT tip, POINT toward, COLORREF color, unsigned zoom, int offsetX,
                      int offsetY, int ownResolution) {
  // The base is worked out first, so the caller still gets its line end when there is no DC or the
  // origin is out of range.
  const ArrowHead head = HeadGeometry(tip, toward);
  if (!dc) return head.base;
  // InitMappingMode puts the viewport origin at (0, 0), so it has to come before SetObjectOrg.
  InitMappingMode(dc, zoom, ownResolution);
  if (!SetObjectOrg(dc, tip.x, tip.y, zoom, offsetX, offsetY, ownResolution)) return head.base;
  FillHead(dc->m_hDC, head.corners, color);
  return head.base;
}

using LineFunction = void (*)(CDC*, POINT, POINT, HPEN, unsigned, int, int, int);

void ArrowedLine(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond, HPEN pen,
                 COLORREF headColor, LineFunction line, unsigned zoom, int offsetX, int offsetY,
                 int ownResolution) {
  // Both heads are computed from the original end points, not from the shortened line, so drawing
  // one does not change the direction or size of the other.
  const POINT start =
      arrowAtFirst ? DrawHeadInColor(dc, first, second, headColor, zoom, offsetX, offsetY, ownResolution)
                   : first;
  const POINT end = arrowAtSecond
                        ? DrawHeadInColor(dc, second, first, headColor, zoom, offsetX, offsetY, ownResolution)
                        : second;
  line(dc, start, end, pen, zoom, offsetX, offsetY, ownResolution);
}

COLORREF NearestOnOutput(CDC* dc, COLORREF color) { return dc ? GetNearestColor(dc->m_hDC, color) : color; }

}  // namespace

POINT DrawArrow(CDC* dc, POINT tip, POINT toward, COLORREF color, unsigned zoom, int offsetX, int offsetY,
                int ownResolution) {
  return DrawHeadInColor(dc, tip, toward, NearestOnOutput(dc, color), zoom, offsetX, offsetY, ownResolution);
}

void DrawLineArrow(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond, HPEN pen,
                   unsigned zoom, int offsetX, int offsetY, int ownResolution) {
  ArrowedLine(dc, first, arrowAtFirst, second, arrowAtSecond, pen, NearestOnOutput(dc, GetPenColor(pen)),
              DrawLine, zoom, offsetX, offsetY, ownResolution);
}

void UndrawLineArrow(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond, HPEN pen,
                     unsigned zoom, int offsetX, int offsetY, int ownResolution) {
  // The window colour goes to the heads unmatched, while UndrawLine receives the original pen.
  ArrowedLine(dc, first, arrowAtFirst, second, arrowAtSecond, pen, GetWhiteColor(), UndrawLine, zoom, offsetX,
              offsetY, ownResolution);
}

void DrawLineArrowEx(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond, HPEN pen,
                     unsigned zoom, int offsetX, int offsetY, int ownResolution) {
  ArrowedLine(dc, first, arrowAtFirst, second, arrowAtSecond, pen, NearestOnOutput(dc, GetPenColor(pen)),
              DrawLineEx, zoom, offsetX, offsetY, ownResolution);
}

void UndrawLineArrowEx(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond, HPEN pen,
                       unsigned zoom, int offsetX, int offsetY, int ownResolution) {
  ArrowedLine(dc, first, arrowAtFirst, second, arrowAtSecond, pen, GetWhiteColor(), UndrawLineEx, zoom,
              offsetX, offsetY, ownResolution);
}

POINT MetaDrawArrow(CDC* dc, POINT tip, POINT toward, COLORREF color, int offsetX, int offsetY) {
  const ArrowHead head = HeadGeometry(tip, toward);
  if (!dc) return head.base;
  // A metafile DC without an attribute DC cannot match colours: the
  // requested colour is used as it is.
  COLORREF nearest = dc->m_hAttribDC ? GetNearestColor(dc->m_hAttribDC, color) : CLR_INVALID;
  // Covers both a missing attribute DC and a failed GetNearestColor, which also returns
  // CLR_INVALID.
  if (nearest == CLR_INVALID) nearest = color;
  POINT corners[3];
  for (int i = 0; i < 3; ++i)
    corners[i] = POINT{head.corners[i].x + tip.x + offsetX, head.corners[i].y + tip.y + offsetY};
  FillHead(dc->m_hDC, corners, nearest);
  // The base is returned without the offsets; MetaDrawLineArrow adds them once to both line ends,
  // whether or not an end has a head.
  return head.base;
}

void MetaDrawLineArrow(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond, HPEN pen,
                       int offsetX, int offsetY) {
  if (!dc) return;
  const COLORREF color = GetPenColor(pen);
  const POINT start = arrowAtFirst ? MetaDrawArrow(dc, first, second, color, offsetX, offsetY) : first;
  const POINT end = arrowAtSecond ? MetaDrawArrow(dc, second, first, color, offsetX, offsetY) : second;
  // The heads leave their own pen selected, so the line's pen is selected only after them.
  SelectObject(dc->m_hDC, pen);
  MoveToEx(dc->m_hDC, start.x + offsetX, start.y + offsetY, nullptr);
  LineTo(dc->m_hDC, end.x + offsetX, end.y + offsetY);
}
