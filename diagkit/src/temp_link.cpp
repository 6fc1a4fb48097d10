// CGraphList: the rubber band of a link being drawn, from the highlighted
// object to the cursor or to the object the link would end on, drawn with
// an inverting line so that drawing it again erases it.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <gdikit/lines.h>
#include <win/user.h>

namespace {

RECT RectOf(CBaseGraph* object) {
  RECT r{};
  object->GetIncludingRect(&r);
  return r;
}

}  // namespace

void CGraphList::DrawTempLink(CGraphContext* context, CDC* dc, POINT cursor) {
  CBaseGraph* start = m_pHilitedObject;
  if (!context || !dc || !start) return;
  auto line = [&](POINT from, POINT to) {
    MoveLine(dc, from, to, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  };
  RECT startRect = RectOf(start);

  if (!m_pLinkTarget) {
    if (start->IsRelativeObject()) {
      line(m_LinkStartPos.GetPosition(), cursor);
    } else if (!PtInRect(&startRect, cursor)) {
      line(GetNearPointFromRect(&startRect, cursor), cursor);
    }
    return;
  }

  if (m_pLinkTarget == start) {
    if (start->IsRelativeObject()) return;
    // A loop over the object's top-right corner.
    const RECT& r = startRect;
    const int w = (r.right - r.left) / 2, h = (r.bottom - r.top) / 2;
    const POINT up{r.right - w, r.top - h}, over{r.right + w, r.top - h}, down{r.right + w, r.top + h};
    const POINT leave{up.x, GetNearPointFromRect(&startRect, up).y};
    const POINT back{GetNearPointFromRect(&startRect, down).x, down.y};
    line(leave, up);
    line(up, over);
    line(over, down);
    line(down, back);
    return;
  }

  RECT endRect = RectOf(m_pLinkTarget);
  const POINT from = start->IsRelativeObject()
                         ? m_LinkStartPos.GetPosition()
                         : GetNearPointFromRect(&startRect, m_pLinkTarget->GetCenterPoint());
  const POINT to = m_pLinkTarget->IsRelativeObject()
                       ? m_LinkEndPos.GetPosition()
                       : GetNearPointFromRect(&endRect, start->GetCenterPoint());
  line(from, to);
}
