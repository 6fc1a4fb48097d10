// CAbsoluteGraph: geometry and hit codes of objects with their own
// position and size.
#include <diagkit/absolute_graph.h>
#include <diagkit/graph_list.h>
#include <win/user.h>

#include <cmath>

// Treats an object as the box m_x, m_y, m_cx, m_cy and answers geometric questions from it. The
// area test and the hit test both start from GetIncludingRect and widen it by 20, while the
// distance is measured from GetCenterPoint. Hit codes are 0 for a miss, 1 for the box itself and 3
// to 10 for handles, which exist only while the object is selected.
CAbsoluteGraph::CAbsoluteGraph(CGraphList* graphList, char* text) : CBaseGraph(graphList, text) {}
CAbsoluteGraph::~CAbsoluteGraph() = default;

int CAbsoluteGraph::IsRelativeObject() { return 0; }
int CAbsoluteGraph::IsSquareRelativeObject() { return 0; }
int CAbsoluteGraph::IsAttachedObject() { return 0; }
int CAbsoluteGraph::IsThisObjectSizeable() { return 1; }
int CAbsoluteGraph::UseMainMetaFile() { return 1; }

int CAbsoluteGraph::GetDistanceFromPoint(POINT p) {
  const POINT c = GetCenterPoint();
  const double dx = p.x - c.x, dy = p.y - c.y;
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

void CAbsoluteGraph::GetIncludingRect(RECT* rect) {
  if (rect) *rect = RECT{m_x, m_y, m_x + m_cx, m_y + m_cy};
}

POINT CAbsoluteGraph::GetCenterPoint() { return POINT{m_x + m_cx / 2, m_y + m_cy / 2}; }

int CAbsoluteGraph::IsObjectInRect(RECT* rect) {
  if (!rect) return 0;
  RECT r{}, common{};
  GetIncludingRect(&r);
  // The margin makes near misses count: a box ending at x = 100 meets an area starting at 110, but
  // not one starting at 120. It also gives a box of zero size an area that can intersect.
  InflateRect(&r, 20, 20);
  return IntersectRect(&common, &r, rect) ? 1 : 0;
}

unsigned CAbsoluteGraph::GetHitTestCode(CGraphContext* context, POINT p) {
  RECT r{};
  GetIncludingRect(&r);
  const bool inside = p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  const bool near = p.x >= r.left - 20 && p.x < r.right + 20 && p.y >= r.top - 20 && p.y < r.bottom + 20;
  if (near && m_pGraphList && m_pGraphList->IsObjectSelected(context, this)) {
    const int midX = (r.left + r.right) / 2, midY = (r.top + r.bottom) / 2;
    const struct {
      int bit;
      POINT at;
      unsigned code;
    } handles[] = {{kHandleTopLeft, {r.left, r.top}, 3},
                   {kHandleTopRight, {r.right, r.top}, 4},
                   {kHandleBottomLeft, {r.left, r.bottom}, 5},
                   {kHandleBottomRight, {r.right, r.bottom}, 6},
                   {kHandleLeft, {r.left, midY}, 9},
                   {kHandleRight, {r.right, midY}, 10},
                   {kHandleTop, {midX, r.top}, 7},
                   {kHandleBottom, {midX, r.bottom}, 8}};
    unsigned code = 0;
    // The loop runs on after a match, so the last handle wins where squares overlap on a small
    // box. With all handles enabled on a box from 0, 0 to 10, 10, the point 2, 2 lies in several
    // squares and gives 8.
    for (const auto& h : handles) {
      const RECT square{h.at.x - 10, h.at.y - 10, h.at.x + 10, h.at.y + 10};
      if ((m_nHandleMask & h.bit) && PtInRect(&square, p)) code = h.code;
    }
    if (code) return code;
  }
  return inside ? 1 : 0;
}
