// CSquareRelativeGraph: the default route, the ends on the objects' sides,
// the rectangle and hit codes of a right-angled link.
#include <diagkit/graph_list.h>
#include <diagkit/square_relative_graph.h>
#include <gdikit/lines.h>
#include <win/user.h>

#include <algorithm>
#include <vector>

#include "hit_areas.h"
#include "link_route.h"

namespace {

// Works out where a right-angled link runs, the rectangle it covers and the segment a point hits.
// Without break points, GetDefaultPoints gives two corners on one shared line; GetFirstPoint and
// GetSecondPoint pass the bend next to their object to EndPoint, which sets the end. The rectangle
// and hit methods read the finished route from LinkRoute. When Square() is false, the ends,
// rectangle and hit tests come from CRelativeGraph.
RECT RectOf(CBaseGraph* object) {
  RECT r{};
  if (object) object->GetIncludingRect(&r);
  return r;
}

bool InHalfOpen(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

CSquareRelativeGraph::CSquareRelativeGraph(CGraphList* graphList, char* text)
    : CRelativeGraph(graphList, text),
      m_bFirstLocked(0),
      m_bFirstSide(0),
      m_bLastLocked(0),
      m_bLastSide(0),
      m_nClearance(50),
      m_bFirstFollow(0),
      m_bLastFollow(0),
      m_bSquareForm(1) {}

CSquareRelativeGraph::~CSquareRelativeGraph() = default;

int CSquareRelativeGraph::IsSquareRelativeObject() { return Square() ? 1 : 0; }

void CSquareRelativeGraph::SetSquareForm(int square) {
  m_bSquareForm = square;
  diagkit::NoteGeometryChangeOf(this);
}

void CSquareRelativeGraph::GetDefaultPoints(POINT* d1, POINT* d2) {
  const RECT a = RectOf(m_pFirstObject), b = RectOf(m_pSecondObject);
  // A gap is negative where the objects overlap; the axis with the larger gap is used, x on a tie.
  // With a at 0..100 by 0..100 and b at 300..400 by 50..150, hx is 200 and hy is -50, so the
  // corners are (200, 50) and (200, 100).
  const int gx1 = a.left - b.right, gx2 = b.left - a.right, gy1 = a.top - b.bottom, gy2 = b.top - a.bottom;
  const int hx = std::max(gx1, gx2), hy = std::max(gy1, gy2);
  POINT p1{}, p2{};
  const bool vertical = hx < hy;
  if (vertical) {
    const int y = gy2 < gy1 ? (a.top + b.bottom) / 2 : (a.bottom + b.top) / 2;
    p1 = {(a.left + a.right) / 2, y};
    p2 = {(b.left + b.right) / 2, y};
  } else {
    const int x = gx2 < gx1 ? (a.left + b.right) / 2 : (a.right + b.left) / 2;
    p1 = {x, (a.top + a.bottom) / 2};
    p2 = {x, (b.top + b.bottom) / 2};
  }
  // Growing only right and bottom finds near objects on either side: with a clearance of 50, a gap
  // of 50 still intersects and a gap of 51 does not.
  RECT a2 = a, b2 = b, common{};
  a2.right += m_nClearance + 1;
  a2.bottom += m_nClearance + 1;
  b2.right += m_nClearance + 1;
  b2.bottom += m_nClearance + 1;
  if (IntersectRect(&common, &a2, &b2) &&
      (InHalfOpen(a2, p1) || InHalfOpen(b2, p1) || InHalfOpen(a2, p2) || InHalfOpen(b2, p2))) {
    // The shared line moves past both objects. For level objects at x 0..100 and 130..230 it goes
    // from 115 to 281.
    if (vertical)
      p1.y = p2.y = std::max(a2.bottom, b2.bottom);
    else
      p1.x = p2.x = std::max(a2.right, b2.right);
  }
  if (d1) *d1 = p1;
  if (d2) *d2 = p2;
}

// Puts the end 5 units off the side facing t, in t's own row or column, so that the segment to t
// is level or upright: an object at 0..100 by 0..100 and t = (200, 50) give (105, 50). A t inside
// the object meets the first test and gets the left or right side.
POINT CSquareRelativeGraph::EndPoint(CBaseGraph* object, POINT t) {
  RECT a = RectOf(object);
  if (t.y >= a.top && t.y <= a.bottom)
    return POINT{t.x < (a.left + a.right) / 2 ? a.left - 5 : a.right + 5, t.y};
  if (t.x >= a.left && t.x <= a.right)
    return POINT{t.x, t.y < (a.top + a.bottom) / 2 ? a.top - 5 : a.bottom + 5};
  return GetNearPointFromRect(&a, t);
}

POINT CSquareRelativeGraph::GetFirstPoint() {
  if (!Square() || !m_pFirstObject || !m_pSecondObject || m_pFirstObject->IsRelativeObject())
    return CRelativeGraph::GetFirstPoint();
  POINT t{};
  if (m_nBreakPoints > 0)
    t = BreakPoint(1);
  else
    GetDefaultPoints(&t, nullptr);
  return EndPoint(m_pFirstObject, t);
}

POINT CSquareRelativeGraph::GetSecondPoint() {
  if (!Square() || !m_pFirstObject || !m_pSecondObject || m_pSecondObject->IsRelativeObject())
    return CRelativeGraph::GetSecondPoint();
  POINT t{};
  if (m_nBreakPoints > 0)
    t = BreakPoint(m_nBreakPoints);
  else
    GetDefaultPoints(nullptr, &t);
  return EndPoint(m_pSecondObject, t);
}

void CSquareRelativeGraph::GetIncludingRect(RECT* rect) {
  if (!Square()) return CRelativeGraph::GetIncludingRect(rect);
  if (!rect) return;
  const std::vector<POINT> route = diagkit::LinkRoute(this, diagkit::RouteKind::kPath);
  const POINT f = route.front(), s = route.back();
  RECT r{std::min(f.x, s.x), std::min(f.y, s.y), std::max(f.x, s.x), std::max(f.y, s.y)};
  InflateRect(&r, 10, 10);
  // Inner bends can lie outside the box of the two ends, as when the default line was moved past
  // both objects.
  for (size_t i = 1; i + 1 < route.size(); ++i) {
    r.left = std::min(r.left, route[i].x - 10);
    r.top = std::min(r.top, route[i].y - 10);
    r.right = std::max(r.right, route[i].x + 10);
    r.bottom = std::max(r.bottom, route[i].y + 10);
  }
  *rect = r;
}

int CSquareRelativeGraph::IsObjectInRect(RECT* rect) {
  if (!Square()) return CRelativeGraph::IsObjectInRect(rect);
  if (!rect || !m_pFirstObject || !m_pSecondObject) return 0;
  const std::vector<POINT> route = diagkit::LinkRoute(this, diagkit::RouteKind::kPath);
  for (size_t i = 0; i + 1 < route.size(); ++i)
    if (diagkit::SimpleSegmentInRect(route[i], route[i + 1], *rect)) return 1;
  return 0;
}

// The end segments are tried first, so they win near a corner shared with an inner one; four
// points are tried as 0, 2, 1. The route needs at least two points.
int CSquareRelativeGraph::HitSegment(POINT p, int tolerance) {
  const std::vector<POINT> route = diagkit::LinkRoute(this, diagkit::RouteKind::kPath);
  const int n = static_cast<int>(route.size()) - 2;
  auto near = [&](int k) { return IsPointNearSimpleLine(route[k], route[k + 1], p, tolerance) != 0; };
  if (near(0)) return 0;
  if (near(n)) return n;
  for (int k = 1; k < n; ++k)
    if (near(k)) return k;
  return -1;
}

unsigned CSquareRelativeGraph::GetHitTestCode(CGraphContext* context, POINT p) {
  if (!Square()) return CRelativeGraph::GetHitTestCode(context, p);
  if (!m_pFirstObject || !m_pSecondObject) return 0;
  // The default corners go at most the clearance + 1 round the objects.
  if (diagkit::FarFromLink(this, p, m_nClearance + 1 + 5 + 10 + 10)) return 0;
  const int k = HitSegment(p, 10);
  if (k < 0) return 0;
  if (!m_pGraphList || !m_pGraphList->IsObjectSelected(context, this)) return 1;
  const std::vector<POINT> route = diagkit::LinkRoute(this, diagkit::RouteKind::kPath);
  return diagkit::MoveOfSegment(route, k) == diagkit::SegmentMove::kAcrossY ? 7 : 9;
}

void CSquareRelativeGraph::EnsureSquareOk() {
  diagkit::NoteGeometryChangeOf(this);
  if (!m_bSquareForm || m_nBreakPoints <= 0) return;
  const RECT a = RectOf(m_pFirstObject), b = RectOf(m_pSecondObject);
  // A bend outside both the columns and the rows of its object, such as (150, 150) for 0..100 by
  // 0..100, cannot be joined to it by one level or upright segment. For a missing object the
  // rectangle is all zero and every point counts as lost.
  auto lost = [](const RECT& r, POINT p) {
    return (p.x < r.left || p.x >= r.right) && (p.y < r.top || p.y >= r.bottom);
  };
  if (lost(a, BreakPoint(1)) || lost(b, BreakPoint(m_nBreakPoints))) SetDefaultShape();
}
