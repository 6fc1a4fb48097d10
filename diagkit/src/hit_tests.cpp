// CGraphList: which object a click designates, the object a link or an
// attached object may end on, the cursor's hit code, and whether drags draw
// the objects themselves.
#include <diagkit/base_app.h>
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/user.h>

#include "hit_areas.h"

namespace {

CBaseGraph* Prev(CPtrList& list, POSITION& pos) { return static_cast<CBaseGraph*>(list.GetPrev(pos)); }

bool IsHandleCode(unsigned code) { return code >= 2 && code <= 99; }

// How many objects the global hit test passes between two looks at the queue.
constexpr int kQueueCheckStride = 64;

}  // namespace

CBaseGraph* CGraphList::GetClickedObject(CGraphContext* context, POINT p) {
  const diagkit::HitAreas& areas = diagkit::CurrentHitAreas(*this, m_pHitAreas, m_nGeometryChanges);
  CBaseGraph* candidate = nullptr;
  for (size_t i = areas.objects.size(); i-- > 0;) {
    const RECT& r = areas.rects[i];
    if (areas.links[i]) {
      if (!diagkit::InArea(r, p, diagkit::kHitMargin)) continue;
      const unsigned code = areas.objects[i]->GetHitTestCode(context, p);
      if (IsHandleCode(code)) return areas.objects[i];
      if (!candidate && (code == 1 || code >= 100)) candidate = areas.objects[i];
      continue;
    }
    if (!diagkit::InArea(r, p, 20)) continue;
    if (IsHandleCode(areas.objects[i]->GetHitTestCode(context, p))) return areas.objects[i];
    if (!candidate && diagkit::InArea(r, p, 0)) candidate = areas.objects[i];
  }
  return candidate;
}

CBaseGraph* CGraphList::GetObjectBelowPoint(CGraphContext* context, POINT p, int anyObject) {
  for (POSITION pos = m_ObjectList.GetTailPosition(); pos;) {
    CBaseGraph* object = Prev(m_ObjectList, pos);
    if (!(object->GetAccessRights() & kRightFindBelow)) continue;
    bool qualifies = false;
    if (object->IsRelativeObject()) {
      qualifies = object->GetHitTestCode(context, p) != 0;
    } else {
      RECT r{};
      object->GetIncludingRect(&r);
      qualifies = PtInRect(&r, p) != 0;
    }
    if (!anyObject && object == m_pHilitedObject && !object->AcceptSelfLinks()) qualifies = false;
    if (!qualifies) continue;
    CBaseGraph* start = anyObject ? nullptr : m_pHilitedObject;
    if (!m_pDocument || m_pDocument->AcceptThisObject(object, start)) return object;
  }
  return nullptr;
}

unsigned CGraphList::GetGlobalHitTestCode(CGraphContext* context, POINT p) {
  const diagkit::HitAreas& areas = diagkit::CurrentHitAreas(*this, m_pHitAreas, m_nGeometryChanges);
  unsigned kept = 0;
  for (size_t i = 0; i < areas.objects.size(); ++i) {
    if (diagkit::InArea(areas.rects[i], p, diagkit::kHitMargin)) {
      const unsigned code = areas.objects[i]->GetHitTestCode(context, p);
      if (code) kept = code;
      if (IsHandleCode(kept)) break;
    }
    // A long diagram does not hold up waiting mouse moves; the queue is
    // looked at every few objects, which keeps the look cheap.
    MSG waiting{};
    if ((i + 1) % kQueueCheckStride == 0 &&
        PeekMessage(&waiting, nullptr, WM_MOUSEFIRST, WM_MBUTTONDBLCLK, PM_NOREMOVE))
      break;
  }
  return kept;
}

int CGraphList::IsTrueDrawingAllowed(CGraphContext* context) {
  auto* app = dynamic_cast<CGrBaseApp*>(AfxGetApp());
  const int setting = app ? app->m_nMovingDrawingMode : 0;
  const int op = m_nCurrentOperation;
  const bool resizing = op == 3 || op == 4;
  const bool moving = op == 1 || op == 2 || op == 6;
  switch (setting) {
    case 1:
      return context && context->m_nZoom > 500 && resizing;
    case 2:
      return resizing || (moving && context && context->m_SelectList.GetCount() < 5);
    case 3:
      return 1;
    default:
      return 0;
  }
}
