// CRelativeGraph: the point-drag protocol of a link: a press picks an end
// anchor or a break point (adding one where needed), a drag moves it, a
// release tidies the path.
#include <diagkit/relative_graph.h>
#include <gdikit/lines.h>
#include <win/user.h>

#include <algorithm>

#include "hit_areas.h"
#include "link_route.h"

namespace {

// Edits a link's path by hand through one entry point whose mode argument says which step of the
// drag is running. Mode 1 stores in m_nPicked what was hit, mode 2 moves whatever m_nPicked names,
// and mode 3 removes points that have come too close together. A drag therefore depends on the
// press before it. m_nPicked counts break points from 0 while BreakPoint counts from 1, so a
// picked value of 0 means BreakPoint(1).
bool IsLink(CBaseGraph* object) { return object && object->IsRelativeObject(); }

void InsertBreakPoint(CBaseGraph* link, int at, POINT p) {
  // Shifts from the top down so that no point is overwritten before it is copied. The caller must
  // make sure there is room for one more point.
  for (int i = link->m_nBreakPoints; i >= at; --i) link->BreakPoint(i + 1) = link->BreakPoint(i);
  link->BreakPoint(at) = p;
  ++link->m_nBreakPoints;
}

void RemoveBreakPoint(CBaseGraph* link, int at) {
  for (int i = at; i < link->m_nBreakPoints; ++i) link->BreakPoint(i) = link->BreakPoint(i + 1);
  --link->m_nBreakPoints;
}

}  // namespace

void CRelativeGraph::SetSelPos(CGraphContext*, POINT p, int mode) {
  diagkit::NoteGeometryChangeOf(this);
  if (IsSelfLink() && m_nBreakPoints == 0) {
    RECT r{};
    m_pFirstObject->GetIncludingRect(&r);
    BreakPoint(1) = POINT{r.right + (r.right - r.left) / 2, r.top - (r.bottom - r.top) / 2};
    m_nBreakPoints = 1;
  }
  if (!m_pFirstObject || !m_pSecondObject) return;
  const POINT f = GetFirstPoint(), s = GetSecondPoint();
  const POINT m{(f.x + s.x) / 2, (f.y + s.y) / 2};
  int& n = m_nBreakPoints;
  if (mode == 1) {
    m_nPicked = 0;
    if (!IsThisObjectMoveable()) {
      SetDefaultShape();
      return;
    }
    bool anchor = false;
    if (IsLink(m_pFirstObject) && diagkit::NearPoint(f, p)) m_nPicked = kPickedFirstAnchor, anchor = true;
    // When both anchors are near the press, the second one wins because it is tested last.
    if (IsLink(m_pSecondObject) && diagkit::NearPoint(s, p)) m_nPicked = kPickedSecondAnchor, anchor = true;
    if (anchor) return;
    if (n == 0) {
      BreakPoint(1) = m;
      n = 1;
      // The route is unchanged, but its segments are numbered anew.
      PlaceDependents();
      return;
    }
    for (int i = 1; i <= n; ++i) {
      if (diagkit::NearPoint(BreakPoint(i), p)) {
        m_nPicked = i - 1;
        return;
      }
    }
    if (IsMultipleSelectionAvailable() && n < kMaxBreakPoints) {
      int at = 0;
      if (IsPointNearLine(f, BreakPoint(1), p, 20)) {
        at = 1;
      } else if (IsPointNearLine(BreakPoint(n), s, p, 20)) {
        at = n + 1;
      } else {
        for (int k = 1; k < n && !at; ++k)
          if (IsPointNearLine(BreakPoint(k), BreakPoint(k + 1), p, 20)) at = k + 1;
      }
      if (!at) {
        // Near nothing of the link: the drag changes nothing.
        m_nPicked = -1;
        return;
      }
      InsertBreakPoint(this, at, p);
      m_nPicked = at - 1;
      PlaceDependents();
      return;
    }
    // Reached when no existing point was hit and no further one may be added; the drag then moves
    // the first break point.
    m_nPicked = 0;
  } else if (mode == 2) {
    if (m_nPicked == kPickedFirstAnchor) {
      if (m_FirstPos.TestPosition(p)) m_FirstPos.SetPosition(p);
    } else if (m_nPicked == kPickedSecondAnchor) {
      if (m_SecondPos.TestPosition(p)) m_SecondPos.SetPosition(p);
    } else if (n > 0 && m_nPicked >= 0 && m_nPicked < n) {
      BreakPoint(m_nPicked + 1) = p;
    }
  } else if (mode == 3) {
    if (n == 0) return;
    const int before = n;
    if (GetAsyncKeyState(VK_SHIFT) < 0) {
      SetDefaultShape();
    } else {
      if (IsLink(m_pFirstObject))
        while (n > 0 && diagkit::NearPoint(f, BreakPoint(1))) RemoveBreakPoint(this, 1);
      if (IsLink(m_pSecondObject))
        while (n > 0 && diagkit::NearPoint(s, BreakPoint(n))) RemoveBreakPoint(this, n);
      // After a removal the next point slides into slot i, so i advances only when nothing was
      // removed; otherwise a run of close points would be thinned only in part.
      for (int i = 1; i < n;) {
        if (diagkit::NearPoint(BreakPoint(i + 1), BreakPoint(i)))
          RemoveBreakPoint(this, i);
        else
          ++i;
      }
    }
    // n refers to m_nBreakPoints, so a change made by SetDefaultShape is noticed here too.
    if (n != before) PlaceDependents();
  }
}
