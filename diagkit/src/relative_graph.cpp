// CRelativeGraph: binding a link, its computed ends, the self-link loop,
// its rectangle and hit codes.
#include <diagkit/absolute_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/relative_graph.h>
#include <gdikit/lines.h>
#include <win/user.h>

#include <algorithm>
#include <vector>

#include "hit_areas.h"
#include "link_route.h"

namespace {

// Works out where a link runs from the objects it joins, its break points and, for an end that
// sits on another link, an anchor. GetFirstPoint and GetSecondPoint compute the ends on demand,
// and the rectangle, the centre and the hit tests build on them. A self link takes its ends and
// its three inner points from the same loop calculation, which keeps them consistent.
// AttachToTwoObjects has to bind both objects first; until then the ends are 0,0 and the hit tests
// report nothing. PlaceDependents passes a changed route on to the links and attached objects
// fixed to this link.
RECT InflatedRect(CBaseGraph* object, int by) {
  RECT r{};
  object->GetIncludingRect(&r);
  InflateRect(&r, by, by);
  return r;
}

// The loop of a self link around break point b (or its default point).
struct SelfLoop {
  POINT first, p1, p2, p3, second;
};

POINT DefaultSelfPoint(CBaseGraph* object) {
  RECT r{};
  object->GetIncludingRect(&r);
  return POINT{r.right + (r.right - r.left) / 2, r.top - (r.bottom - r.top) / 2};
}

// Chooses the loop's shape by where b lies relative to the object's rectangle widened by 5: inside
// it, diagonally off a corner, beside it, or above or below it. Except in the inside case, p2 is b
// itself, so the loop passes through the break point.
SelfLoop ComputeSelfLoop(CBaseGraph* object, POINT b) {
  RECT r = InflatedRect(object, 5);
  const POINT c = object->GetCenterPoint();
  const int w = r.right - r.left, h = r.bottom - r.top;
  const bool left = b.x<r.left, right = b.x> r.right, above = b.y<r.top, below = b.y> r.bottom;
  auto border = [&](POINT toward) { return GetNearPointFromRect(&r, toward); };
  SelfLoop loop{};
  // With b inside the rectangle there is no direction to follow, so a fixed loop of 40 units
  // around the top right corner is used and b is ignored.
  if (!left && !right && !above && !below) {
    loop.first = {r.right - 40, r.top};
    loop.second = {r.right, r.top + 40};
    loop.p1 = {r.right - 40, r.top - 40};
    loop.p2 = {r.right + 40, r.top - 40};
    loop.p3 = {r.right + 40, r.top + 40};
  } else if ((left || right) && (above || below)) {
    // Off a corner, the loop enters the object as deep as b lies outside it, but no deeper than
    // its full size. With r 0,0,100,60, centre 50,30 and b 150,-30, y1 is 0 + min(60, 30) = 30 and
    // x3 is 100 - min(100, 50) = 50, so the loop leaves at height 30, turns at b and comes back
    // down at x 50.
    const int y1 = b.y < c.y ? r.top + std::min(h, r.top - b.y) : r.bottom - std::min(h, b.y - r.bottom);
    const int x3 = b.x < c.x ? r.left + std::min(w, r.left - b.x) : r.right - std::min(w, b.x - r.right);
    loop.first = {border(POINT{b.x, y1}).x, y1};
    loop.p1 = {b.x, y1};
    loop.p2 = b;
    loop.p3 = {x3, b.y};
    loop.second = {x3, border(POINT{x3, b.y}).y};
  } else if (left || right) {
    // Beside the object, the two horizontal legs spread by a quarter of b's distance and are held
    // within the object's height. With r from 0 to 60 in height, its right side at 100 and b at
    // 140,5, q is 10, y1 is raised from -5 to 0 and y3 is 15.
    const int q = (left ? r.left - b.x : b.x - r.right) / 4;
    const int y1 = std::max(b.y - q, static_cast<int>(r.top)),
              y3 = std::min(b.y + q, static_cast<int>(r.bottom));
    loop.first = {border(POINT{b.x, y1}).x, y1};
    loop.p1 = {b.x, y1};
    loop.p2 = b;
    loop.p3 = {b.x, y3};
    loop.second = {border(POINT{b.x, y3}).x, y3};
  } else {
    // The same construction turned by a quarter: the legs are vertical and are held within the
    // object's width.
    const int q = (above ? r.top - b.y : b.y - r.bottom) / 4;
    const int x1 = std::max(b.x - q, static_cast<int>(r.left)),
              x3 = std::min(b.x + q, static_cast<int>(r.right));
    loop.first = {x1, border(POINT{x1, b.y}).y};
    loop.p1 = {x1, b.y};
    loop.p2 = b;
    loop.p3 = {x3, b.y};
    loop.second = {x3, border(POINT{x3, b.y}).y};
  }
  return loop;
}

bool IsLink(CBaseGraph* object) { return object && object->IsRelativeObject(); }

// The segments' points: a self link's loop, else the path.
std::vector<POINT> Segments(CRelativeGraph* link) {
  if (!link->IsSelfLink()) return diagkit::LinkRoute(link, diagkit::RouteKind::kPath);
  std::vector<POINT> route(5);
  route[0] = link->GetFirstPoint();
  link->GetSelfLinkPoints(&route[1], &route[2], &route[3]);
  route[4] = link->GetSecondPoint();
  return route;
}

}  // namespace

CRelativeGraph::CRelativeGraph(CGraphList* graphList, char* text) : CBaseGraph(graphList, text) {}
CRelativeGraph::~CRelativeGraph() = default;

int CRelativeGraph::IsRelativeObject() { return 1; }
int CRelativeGraph::GetDistanceFromPoint(POINT) { return -1; }
int CRelativeGraph::IsThisObjectSizeable() { return 0; }
int CRelativeGraph::UseMainMetaFile() { return 0; }
int CRelativeGraph::AcceptSelfLinks() { return 0; }
void CRelativeGraph::SetSquareForm(int) {}

// Rebinds the link, or only detaches it when either object is null. The link is taken out of the
// old objects' lists before the pointers are cleared, since afterwards those lists could no longer
// be reached from here.
void CRelativeGraph::AttachToTwoObjects(CBaseGraph* first, CBaseGraph* second) {
  diagkit::NoteGeometryChangeOf(this);
  // A self link is in its object's list twice, because both AddTail calls below go to the same
  // list, so every entry has to go.
  if (m_pFirstObject) diagkit::RemoveAllOf(m_pFirstObject->m_LinkList, this);
  if (m_pSecondObject) diagkit::RemoveAllOf(m_pSecondObject->m_LinkList, this);
  m_pFirstObject = m_pSecondObject = nullptr;
  if (!first || !second) return;
  m_pFirstObject = first;
  m_pSecondObject = second;
  first->m_LinkList.AddTail(this);
  second->m_LinkList.AddTail(this);
  if (first == second) {
    m_nBreakPoints = 1;
    BreakPoint(1) = DefaultSelfPoint(first);
  }
  if (first->IsRelativeObject()) {
    // The position prepared in the graph list is copied first and then tied to the object, so the
    // link set here overrides whatever the copy held.
    if (m_pGraphList) m_FirstPos = m_pGraphList->m_LinkStartPos;
    m_FirstPos.m_pLinkedObject = first;
    m_FirstPos.m_nKind = 1;
  }
  if (second->IsRelativeObject()) {
    if (m_pGraphList) m_SecondPos = m_pGraphList->m_LinkEndPos;
    m_SecondPos.m_pLinkedObject = second;
    m_SecondPos.m_nKind = 1;
  }
}

// An end on another link is its anchor. Otherwise it is the point of the object's widened
// rectangle found for the next point of the route: the first break point, or without one the other
// object's anchor or centre. Aiming at the other end's anchor or centre, not at GetSecondPoint,
// keeps the two methods from calling each other endlessly.
POINT CRelativeGraph::GetFirstPoint() {
  if (!m_pFirstObject || !m_pSecondObject) return POINT{0, 0};
  if (m_pFirstObject->IsRelativeObject()) return m_FirstPos.GetPosition();
  if (IsSelfLink()) {
    return ComputeSelfLoop(m_pFirstObject,
                           m_nBreakPoints > 0 ? BreakPoint(1) : DefaultSelfPoint(m_pFirstObject))
        .first;
  }
  POINT target = m_nBreakPoints > 0                    ? BreakPoint(1)
                 : m_pSecondObject->IsRelativeObject() ? m_SecondPos.GetPosition()
                                                       : m_pSecondObject->GetCenterPoint();
  RECT r = InflatedRect(m_pFirstObject, 5);
  return GetNearPointFromRect(&r, target);
}

POINT CRelativeGraph::GetSecondPoint() {
  if (!m_pFirstObject || !m_pSecondObject) return POINT{0, 0};
  if (m_pSecondObject->IsRelativeObject()) return m_SecondPos.GetPosition();
  if (IsSelfLink())
    return ComputeSelfLoop(m_pSecondObject,
                           m_nBreakPoints > 0 ? BreakPoint(1) : DefaultSelfPoint(m_pSecondObject))
        .second;
  // Seen from this end, the neighbouring point is the last break point, not the first.
  POINT target = m_nBreakPoints > 0                   ? BreakPoint(m_nBreakPoints)
                 : m_pFirstObject->IsRelativeObject() ? m_FirstPos.GetPosition()
                                                      : m_pFirstObject->GetCenterPoint();
  RECT r = InflatedRect(m_pSecondObject, 5);
  return GetNearPointFromRect(&r, target);
}

void CRelativeGraph::GetSelfLinkPoints(POINT* p1, POINT* p2, POINT* p3) {
  if (!IsSelfLink()) return;
  const SelfLoop loop =
      ComputeSelfLoop(m_pFirstObject, m_nBreakPoints > 0 ? BreakPoint(1) : DefaultSelfPoint(m_pFirstObject));
  if (p1) *p1 = loop.p1;
  if (p2) *p2 = loop.p2;
  if (p3) *p3 = loop.p3;
}

// Encloses the ends and inner points with a margin of 10. Ends at 0,0 and 100,50 give
// -10,-10,110,60; a break point at 120,20 then pushes the right side to 130.
void CRelativeGraph::GetIncludingRect(RECT* rect) {
  if (!rect) return;
  const POINT f = GetFirstPoint(), s = GetSecondPoint();
  RECT r{std::min(f.x, s.x), std::min(f.y, s.y), std::max(f.x, s.x), std::max(f.y, s.y)};
  InflateRect(&r, 10, 10);
  std::vector<POINT> inner;
  if (IsSelfLink()) {
    POINT p[3]{};
    GetSelfLinkPoints(&p[0], &p[1], &p[2]);
    inner.assign(p, p + 3);
  } else {
    for (int i = 1; i <= m_nBreakPoints; ++i) inner.push_back(BreakPoint(i));
  }
  for (const POINT& p : inner) {
    r.left = std::min(r.left, p.x - 10);
    r.top = std::min(r.top, p.y - 10);
    r.right = std::max(r.right, p.x + 10);
    r.bottom = std::max(r.bottom, p.y + 10);
  }
  *rect = r;
}

POINT CRelativeGraph::GetCenterPoint() {
  RECT r{};
  GetIncludingRect(&r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int CRelativeGraph::IsObjectInRect(RECT* rect) {
  if (!rect || !m_pFirstObject || !m_pSecondObject) return 0;
  const std::vector<POINT> route = Segments(this);
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    POINT a = route[i], b = route[i + 1];
    if (IsSelfLink() ? diagkit::SimpleSegmentInRect(a, b, *rect) : LineInRect(a, b, rect) != 0) return 1;
  }
  return 0;
}

unsigned CRelativeGraph::GetHitTestCode(CGraphContext* context, POINT p) {
  if (!m_pFirstObject || !m_pSecondObject) return 0;
  // The ends lie 5 outside their objects; lines are hit within 20, handles within 10.
  if (diagkit::FarFromLink(this, p, 5 + 20 + 10)) return 0;
  const bool selected = m_pGraphList && m_pGraphList->IsObjectSelected(context, this);
  const POINT f = GetFirstPoint(), s = GetSecondPoint();
  // Handles are tested before the lines, so that a press on a handle gives 2 even though the line
  // below it would also match.
  if (selected) {
    if (IsLink(m_pFirstObject) && diagkit::NearPoint(f, p)) return 2;
    if (IsLink(m_pSecondObject) && diagkit::NearPoint(s, p)) return 2;
    if (!IsSelfLink()) {
      for (int i = 1; i <= m_nBreakPoints; ++i)
        if (diagkit::NearPoint(BreakPoint(i), p)) return 2;
      // A link without break points offers its midpoint as a handle; a press in SetSelPos turns
      // that midpoint into the first break point.
      if (m_nBreakPoints == 0 && diagkit::NearPoint(POINT{(f.x + s.x) / 2, (f.y + s.y) / 2}, p)) return 2;
    }
  }
  const std::vector<POINT> route = Segments(this);
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    if (IsSelfLink()) {
      // No handle points are tested for a self link, so when it is selected its whole loop answers
      // as a handle.
      if (IsPointNearSimpleLine(route[i], route[i + 1], p, 10)) return selected ? 2 : 1;
    } else if (IsPointNearLine(route[i], route[i + 1], p, 20)) {
      return 1;
    }
  }
  return 0;
}

// Gives each dependent anchor its own stored coordinates again, so that it is placed against the
// route as it is now. Both ends of a dependent link are checked separately, because both may sit
// on this link.
void CRelativeGraph::PlaceDependents() {
  for (POSITION pos = m_LinkList.GetHeadPosition(); pos;) {
    auto* link = dynamic_cast<CRelativeGraph*>(static_cast<CBaseGraph*>(m_LinkList.GetNext(pos)));
    if (!link) continue;
    if (link->m_pFirstObject == this)
      link->m_FirstPos.SetPosition(POINT{link->m_FirstPos.m_x, link->m_FirstPos.m_y});
    if (link->m_pSecondObject == this)
      link->m_SecondPos.SetPosition(POINT{link->m_SecondPos.m_x, link->m_SecondPos.m_y});
  }
  for (POSITION pos = m_AttachedList.GetHeadPosition(); pos;) {
    auto* attached = dynamic_cast<CAttachedGraph*>(static_cast<CBaseGraph*>(m_AttachedList.GetNext(pos)));
    if (!attached) continue;
    CDefPos& anchor = attached->m_AttachPos;
    anchor.SetPosition(POINT{anchor.m_x, anchor.m_y});
    const POINT at = anchor.GetPosition();
    // The attached object is centred on its anchor: with a size of 40 by 20 and the anchor at
    // 100,100 its position becomes 80,90.
    attached->SetPosition(POINT{at.x - attached->m_cx / 2, at.y - attached->m_cy / 2});
  }
}
