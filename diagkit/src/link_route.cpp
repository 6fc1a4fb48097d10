// Routes of links for anchors, highlights and hit tests.
#include "link_route.h"

#include <diagkit/relative_graph.h>
#include <diagkit/square_relative_graph.h>

#include <algorithm>

namespace diagkit {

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
  if (kind == RouteKind::kAttached && self && n == 1) {
    addSelfPoints();
  } else if (n > 0) {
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

bool SimpleSegmentInRect(POINT a, POINT b, const RECT& r) {
  if (a.x == b.x) {
    return a.x >= r.left && a.x <= r.right && std::max(a.y, b.y) >= r.top && std::min(a.y, b.y) <= r.bottom;
  }
  if (a.y == b.y) {
    return a.y >= r.top && a.y <= r.bottom && std::max(a.x, b.x) >= r.left && std::min(a.x, b.x) <= r.right;
  }
  return false;
}

void RemoveAllOf(CPtrList& list, void* item) {
  for (POSITION pos = list.Find(item); pos; pos = list.Find(item)) list.RemoveAt(pos);
}

}  // namespace diagkit
