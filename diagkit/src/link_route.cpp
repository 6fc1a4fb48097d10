// Routes of links for anchors, highlights and hit tests.
#include "link_route.h"

#include <diagkit/relative_graph.h>
#include <diagkit/square_relative_graph.h>

#include <algorithm>

namespace diagkit {

// Builds the points a link runs through and answers geometric questions about links and their
// segments. LinkRoute goes from the first end point through the inner points to the second, and
// MoveOfSegment takes such a route with a segment index. FarFromLink needs no route: it rules out
// distant points from the rectangles of the joined objects and the break points.
std::vector<POINT> LinkRoute(CBaseGraph* link, RouteKind kind) {
  std::vector<POINT> route{link->GetFirstPoint()};
  auto* relative = dynamic_cast<CRelativeGraph*>(link);
  const bool self = relative && relative->IsSelfLink();
  const int n = link->m_nBreakPoints;
  auto addSelfPoints = [&] {
    POINT p[3]{};
    link->GetSelfLinkPoints(&p[0], &p[1], &p[2]);
    route.insert(route.end(), p, p + 3);
  };
  // An attached route of a self link with exactly one break point takes the three computed points
  // instead of that break point. With two or more, the break points themselves are used.
  if (kind == RouteKind::kAttached && self && n == 1) {
    addSelfPoints();
  } else if (n > 0) {
    // Break points are numbered from 1.
    for (int i = 1; i <= n; ++i) route.push_back(link->BreakPoint(i));
  } else if (kind == RouteKind::kPath && self) {
    addSelfPoints();
  } else if (link->IsSquareRelativeObject()) {
    if (auto* square = dynamic_cast<CSquareRelativeGraph*>(link)) {
      POINT d1{}, d2{};
      square->GetDefaultPoints(&d1, &d2);
      route.push_back(d1);
      route.push_back(d2);
    }
  }
  route.push_back(link->GetSecondPoint());
  return route;
}

// Borders count as inside, and a zero-length segment is tested as a point by the first branch.
// From (10,0) to (10,50) against left 0, top 20, right 30, bottom 40 gives true, since 50 >= 20
// and 0 <= 40. Slanted segments always give false.
bool SimpleSegmentInRect(POINT a, POINT b, const RECT& r) {
  if (a.x == b.x) {
    return a.x >= r.left && a.x <= r.right && std::max(a.y, b.y) >= r.top && std::min(a.y, b.y) <= r.bottom;
  }
  if (a.y == b.y) {
    return a.y >= r.top && a.y <= r.bottom && std::max(a.x, b.x) >= r.left && std::min(a.x, b.x) <= r.right;
  }
  return false;
}

// k must lie between 0 and the route's size less 2. A vertical segment moves across x and a
// horizontal or slanted one across y; a zero-length one is decided by its neighbours.
SegmentMove MoveOfSegment(const std::vector<POINT>& route, int k) {
  const POINT s = route[k], e = route[k + 1];
  if (s.x != e.x || s.y != e.y) return s.x == e.x ? SegmentMove::kAcrossX : SegmentMove::kAcrossY;
  // A neighbour stays straight when it is zero-length or runs along the move.
  bool alongX = true, alongY = true;
  auto neighbour = [&](POINT a, POINT b) {
    if (a.x == b.x && a.y == b.y) return;
    if (a.y != b.y) alongX = false;
    if (a.x != b.x) alongY = false;
  };
  // The end points follow their corners: only inner neighbours count.
  if (k >= 2) neighbour(route[k - 1], s);
  // In a route of 6 points, k = 2 counts the segment to point 4, but k = 3 does not count the one
  // to point 5, the end.
  if (k + 2 < static_cast<int>(route.size()) - 1) neighbour(e, route[k + 2]);
  // With no neighbour to object both flags are still true, and x wins.
  if (alongX) return SegmentMove::kAcrossX;
  if (alongY) return SegmentMove::kAcrossY;
  return SegmentMove::kNone;
}

// True means the point is surely outside the grown box; false only means that the exact test is
// needed. Self links and links that end on links always give false.
bool FarFromLink(CBaseGraph* link, POINT p, int margin) {
  CBaseGraph* first = link->m_pFirstObject;
  CBaseGraph* second = link->m_pSecondObject;
  if (!first || !second || first == second || first->IsRelativeObject() || second->IsRelativeObject())
    return false;
  RECT a{}, b{};
  first->GetIncludingRect(&a);
  second->GetIncludingRect(&b);
  int left = std::min(a.left, b.left), top = std::min(a.top, b.top);
  int right = std::max(a.right, b.right), bottom = std::max(a.bottom, b.bottom);
  for (int i = 1; i <= link->m_nBreakPoints; ++i) {
    const POINT& c = link->BreakPoint(i);
    left = std::min(left, static_cast<int>(c.x));
    top = std::min(top, static_cast<int>(c.y));
    right = std::max(right, static_cast<int>(c.x));
    bottom = std::max(bottom, static_cast<int>(c.y));
  }
  return p.x < left - margin || p.x > right + margin || p.y < top - margin || p.y > bottom + margin;
}

void RemoveAllOf(CPtrList& list, void* item) {
  // RemoveAt makes the position invalid, so the search starts again from the head until no
  // duplicate is left.
  for (POSITION pos = list.Find(item); pos; pos = list.Find(item)) list.RemoveAt(pos);
}

}  // namespace diagkit
