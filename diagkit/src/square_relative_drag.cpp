// CSquareRelativeGraph: the point-drag protocol of a right-angled link:
// a press picks a segment (a Shift-press splits it), a drag moves it
// sideways adding and dropping corners, a release removes zero-length
// steps, and a move of the objects re-validates the route.
#include <diagkit/graph_list.h>
#include <diagkit/square_relative_graph.h>
#include <gdikit/lines.h>
#include <win/user.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "hit_areas.h"
#include "link_route.h"

namespace {

// Set by a Shift-split at a press, cleared at the release: one for every square link.
int g_splitting = 0;

RECT RectOf(CBaseGraph* object) {
  RECT r{};
  if (object) object->GetIncludingRect(&r);
  return r;
}

// Coordinates of a point and ranges of a rectangle across a segment
// (the axis it moves along when dragged) and along it.
struct Axis {
  bool vertical;  // the segment is vertical: it moves along x
  int& Across(POINT& p) const { return vertical ? p.x : p.y; }
  int& Along(POINT& p) const { return vertical ? p.y : p.x; }
  int Across(const POINT& p) const { return vertical ? p.x : p.y; }
  int Along(const POINT& p) const { return vertical ? p.y : p.x; }
  int Low(const RECT& r) const { return vertical ? r.left : r.top; }
  int High(const RECT& r) const { return vertical ? r.right : r.bottom; }
  int AlongLow(const RECT& r) const { return vertical ? r.top : r.left; }
  int AlongHigh(const RECT& r) const { return vertical ? r.bottom : r.right; }
};

bool Within(int v, int low, int high) { return v >= low && v <= high; }

bool InHalfOpen(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

}  // namespace

int CSquareRelativeGraph::IsSplitting() { return g_splitting; }

void CSquareRelativeGraph::InsertCorner(int at, POINT p) {
  for (int i = m_nBreakPoints; i >= at; --i) BreakPoint(i + 1) = BreakPoint(i);
  BreakPoint(at) = p;
  ++m_nBreakPoints;
}

void CSquareRelativeGraph::RemoveCorner(int at) {
  for (int i = at; i < m_nBreakPoints; ++i) BreakPoint(i) = BreakPoint(i + 1);
  --m_nBreakPoints;
}

bool CSquareRelativeGraph::IsRouteSquare() {
  const std::vector<POINT> route = diagkit::LinkRoute(this, diagkit::RouteKind::kPath);
  for (size_t i = 0; i + 1 < route.size(); ++i)
    if (route[i].x != route[i + 1].x && route[i].y != route[i + 1].y) return false;
  return true;
}

void CSquareRelativeGraph::SetSelPos(CGraphContext* context, POINT p, int mode) {
  diagkit::NoteGeometryChangeOf(this);
  if (!Square() || !m_pFirstObject || !m_pSecondObject) return CRelativeGraph::SetSelPos(context, p, mode);
  switch (mode) {
    case 1:
      SquarePress(p);
      break;
    case 2: {
      // A drag that would leave a slanted segment (on routes the rules do not
      // foresee, such as one corner in line with both ends) is undone.
      const int count = m_nBreakPoints, picked = m_nPicked;
      POINT corners[kMaxBreakPoints];
      std::copy(m_BreakPoints, m_BreakPoints + kMaxBreakPoints, corners);
      SquareDrag(context, p);
      if (!IsRouteSquare()) {
        m_nBreakPoints = count;
        m_nPicked = picked;
        std::copy(corners, corners + kMaxBreakPoints, m_BreakPoints);
      }
      break;
    }
    case 3:
      SquareRelease();
      if (!IsRouteSquare()) SetDefaultShape();
      break;
    case 4:
      SquareObjectsMoved(context, p);
      if (!IsRouteSquare()) SetDefaultShape();
      break;
    default:
      break;
  }
}

void CSquareRelativeGraph::SquarePress(POINT p) {
  m_nPicked = -1;
  if (!IsThisObjectMoveable()) return;
  int& n = m_nBreakPoints;
  if (n == 0) {
    GetDefaultPoints(&BreakPoint(1), &BreakPoint(2));
    n = 2;
  }
  int sel = HitSegment(p, 10);
  if (sel >= 0 && GetKeyState(VK_SHIFT) < 0 && n < 15) {
    g_splitting = 1;
    const POINT f = GetFirstPoint(), s = GetSecondPoint();
    // The corner the new point is taken from, and the end it keeps its distance from.
    const POINT from = sel == n ? BreakPoint(n) : BreakPoint(sel + 1);
    const Axis axis{diagkit::MoveOfSegment(diagkit::LinkRoute(this, diagkit::RouteKind::kPath), sel) !=
                    diagkit::SegmentMove::kAcrossY};
    POINT split = from;
    axis.Along(split) = axis.Along(p);
    if (sel == 0 || sel == n) {
      // At least the clearance beyond the end point, toward the corner.
      POINT end = sel == 0 ? f : s, corner = from;
      const int toward = axis.Along(corner) >= axis.Along(end) ? 1 : -1;
      const int least = axis.Along(end) + toward * m_nClearance;
      if ((axis.Along(split) - least) * toward < 0) axis.Along(split) = least;
    }
    InsertCorner(sel + 1, split);
    InsertCorner(sel + 1, split);
    if (sel == 0) sel = 2;
  }
  if ((sel == 0 && m_bFirstLocked) || (sel == n && m_bLastLocked)) sel = -1;
  m_nPicked = sel;
}

void CSquareRelativeGraph::SquareDrag(CGraphContext*, POINT p) {
  int& n = m_nBreakPoints;
  const int k = m_nPicked;
  if (k < 0 || k > n || n == 0) return;
  const RECT a = RectOf(m_pFirstObject), b = RectOf(m_pSecondObject);
  const int wide = m_nClearance + 5;
  POINT f = GetFirstPoint(), s = GetSecondPoint();
  const diagkit::SegmentMove move =
      diagkit::MoveOfSegment(diagkit::LinkRoute(this, diagkit::RouteKind::kPath), k);
  if (move == diagkit::SegmentMove::kNone) return;
  const Axis axis{move == diagkit::SegmentMove::kAcrossX};
  const int to = axis.Across(p);
  auto outsideWidened = [&](const RECT& r) { return to < axis.Low(r) - wide || to > axis.High(r) + wide; };
  auto farFrom = [&](const RECT& r) { return to <= axis.Low(r) - wide || to >= axis.High(r) + wide; };
  // The side of r that corner c lies on must be kept.
  auto keepsSide = [&](const RECT& r, POINT c) {
    return axis.Across(c) < axis.High(r) ? to < axis.High(r) : to > axis.Low(r);
  };
  if (k == 0 || k == n) {
    const bool first = k == 0;
    const RECT& own = first ? a : b;
    const RECT& other = first ? b : a;
    bool allowed = true;
    if (n == 1) {
      allowed =
          outsideWidened(other) && (!(first ? m_bLastSide : m_bFirstSide) || keepsSide(other, BreakPoint(1)));
    }
    if (!allowed) return;
    POINT& corner = first ? BreakPoint(1) : BreakPoint(n);
    if (Within(to, axis.Low(own), axis.High(own))) {
      axis.Across(corner) = to;
      return;
    }
    if (n >= kMaxBreakPoints || !farFrom(own)) return;
    const int centre = (axis.AlongLow(own) + axis.AlongHigh(own)) / 2;
    POINT added{};
    axis.Across(added) = to;
    axis.Along(added) = axis.Along(corner) < centre ? axis.AlongLow(own) : axis.AlongHigh(own);
    if (first) {
      InsertCorner(1, added);
      axis.Across(BreakPoint(2)) = to;
      m_nPicked = 1;
    } else {
      axis.Across(BreakPoint(n)) = to;
      InsertCorner(n + 1, added);
    }
    return;
  }
  // A middle segment: both corners move, then the end segments are checked.
  const int old = axis.Across(BreakPoint(k));
  axis.Across(BreakPoint(k)) = to;
  axis.Across(BreakPoint(k + 1)) = to;
  bool undo = false, dropFirst = false, dropLast = false;
  // Checks the end corner c (next to corner `inner`) against its object r and end point e.
  auto check = [&](POINT c, POINT inner, const RECT& r, POINT e, bool side, bool locked, bool& drop) {
    if (axis.Across(c) < axis.Low(r)) {
      if (axis.Across(e) - axis.Across(c) < m_nClearance || (side && old > axis.Low(r))) undo = true;
    } else if (axis.Across(c) > axis.High(r)) {
      if (axis.Across(c) - axis.Across(e) < m_nClearance || (side && old < axis.High(r))) undo = true;
    } else if (Within(axis.Along(inner), axis.AlongLow(r) - wide, axis.AlongHigh(r) + wide)) {
      undo = true;
    } else if (locked) {
      undo = true;
    } else {
      drop = true;
    }
  };
  f = GetFirstPoint();
  s = GetSecondPoint();
  if (k == 1) check(BreakPoint(1), BreakPoint(2), a, f, m_bFirstSide, m_bFirstLocked, dropFirst);
  if (k == n - 1) check(BreakPoint(n), BreakPoint(n - 1), b, s, m_bLastSide, m_bLastLocked, dropLast);
  if (k == 1 && k == n - 1 && dropFirst && dropLast) undo = true;
  if (undo) {
    axis.Across(BreakPoint(k)) = old;
    axis.Across(BreakPoint(k + 1)) = old;
    return;
  }
  if (dropLast) RemoveCorner(n);
  if (dropFirst) {
    RemoveCorner(1);
    --m_nPicked;
  }
}

void CSquareRelativeGraph::RemoveZeroPairs(int first, int limit) {
  int& n = m_nBreakPoints;
  // limit: how many corners at the end take no part (0 or 1).
  int k = first;
  while (k < n - 1 - limit) {
    if (!diagkit::NearPoint(BreakPoint(k + 1), BreakPoint(k + 2))) {
      ++k;
      continue;
    }
    const bool endsList = k + 2 == n;
    if (!endsList) {
      POINT& next = BreakPoint(k + 3);
      if (next.x == BreakPoint(k + 2).x)
        next.x = BreakPoint(k + 1).x;
      else
        next.y = BreakPoint(k + 1).y;
    } else if (k >= 1) {
      POINT& before = BreakPoint(k);
      if (before.x == BreakPoint(k + 1).x)
        before.x = BreakPoint(k + 2).x;
      else
        before.y = BreakPoint(k + 2).y;
    }
    RemoveCorner(k + 1);
    RemoveCorner(k + 1);
    if (endsList) k = std::max(first, k - 1);
  }
}

void CSquareRelativeGraph::SquareRelease() {
  if (m_nPicked > 0) {
    if (!g_splitting && GetAsyncKeyState(VK_SHIFT) < 0) {
      SetDefaultShape();
    } else if (m_nBreakPoints > 2) {
      RemoveZeroPairs(m_bFirstLocked || m_bFirstSide ? 1 : 0, m_bLastLocked || m_bLastSide ? 1 : 0);
    }
  }
  g_splitting = 0;
}

void CSquareRelativeGraph::SquareObjectsMoved(CGraphContext* context, POINT d) {
  int& n = m_nBreakPoints;
  if (n == 0) return;
  // A corner that follows its object along the end segment.
  auto follow = [&](CBaseGraph* object, bool firstEnd) {
    const POINT at = object->GetPosition();
    object->SetPosition(POINT{at.x - d.x, at.y - d.y});
    const POINT before = firstEnd ? GetFirstPoint() : GetSecondPoint();
    object->SetPosition(at);
    POINT& corner = firstEnd ? BreakPoint(1) : BreakPoint(n);
    if (before.x == corner.x)
      corner.x += d.x;
    else
      corner.y += d.y;
  };
  if ((d.x || d.y) && context) {
    if (m_bFirstFollow && context->m_MovingList.Find(m_pFirstObject)) follow(m_pFirstObject, true);
    if (m_bLastFollow && context->m_MovingList.Find(m_pSecondObject)) follow(m_pSecondObject, false);
  }
  const RECT a = RectOf(m_pFirstObject), b = RectOf(m_pSecondObject);
  const int wide = m_nClearance + 5;
  auto aligned = [](POINT e, POINT c) { return e.x == c.x || e.y == c.y; };
  // Re-validates the end corner of one object; false when the default route was restored.
  auto validate = [&](bool firstEnd) {
    const RECT& r = firstEnd ? a : b;
    const int corner = firstEnd ? 1 : n, neighbour = firstEnd ? 2 : n - 1;
    const POINT e = firstEnd ? GetFirstPoint() : GetSecondPoint();
    POINT& c = BreakPoint(corner);
    // The segment on the far side of the corner is vertical: the end segment is horizontal.
    const bool farVertical = n == 1 ? e.y == c.y : c.x == BreakPoint(neighbour).x;
    const Axis end{!farVertical};  // the end segment moves across its own line
    // The corner stays level with the object's side.
    int& level = end.Across(c);
    level = std::clamp(level, end.Low(r), end.High(r));
    if (!Within(end.Along(c), end.AlongLow(r) - wide, end.AlongHigh(r) + wide)) return true;
    if (n < 3 || (firstEnd ? m_bFirstLocked : m_bLastLocked)) {
      SetDefaultShape();
      return false;
    }
    POINT& next = BreakPoint(neighbour);
    if (end.Along(c) < end.AlongLow(r)) end.Along(next) = end.AlongLow(r);
    if (end.Along(c) > end.AlongHigh(r)) end.Along(next) = end.AlongHigh(r);
    RemoveCorner(corner);
    return true;
  };
  if (n == 1 && !aligned(GetFirstPoint(), BreakPoint(1))) return SetDefaultShape();
  if (!validate(true)) return;
  if (n == 1 && !aligned(GetSecondPoint(), BreakPoint(1))) return SetDefaultShape();
  if (!validate(false)) return;
  if (n > 2) RemoveZeroPairs(m_bFirstLocked ? 1 : 0, m_bLastLocked ? 1 : 0);
  RECT wa = a, wb = b;
  InflateRect(&wa, wide, wide);
  InflateRect(&wb, wide, wide);
  if (n > 0 && (InHalfOpen(wa, BreakPoint(1)) || InHalfOpen(wb, BreakPoint(n)))) SetDefaultShape();
}
