// CGraphList: deleting (or cutting) the selection of a view with what
// depends on it, recorded as one undo group, and repainting what it leaves.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/operation.h>
#include <gdikit/mapping.h>
#include <win/user.h>

#include "link_route.h"
#include "view_dc.h"

namespace {

// More moving objects than this repaint the whole window.
constexpr int kMostPaintedOver = 50;

// The first rectangle replaces the area and later ones widen it; `any` tells whether the area
// holds anything yet.
void Join(RECT& area, bool& any, const RECT& rect) {
  if (any)
    UnionRect(&area, &area, &rect);
  else
    area = rect;
  any = true;
}

}  // namespace

// Returns 1 on every path, even without a context or when nothing could be deleted.
int CGraphList::DeleteSelectedObjects(CGraphContext* context, int cut) {
  if (!context) return 1;
  // The caret goes first, as its owner may be among the objects deleted below.
  DoHideCaret(context);
  m_pCaretOwner = nullptr;
  bool whole = context->m_MovingList.GetCount() > kMostPaintedOver;
  RECT area{};
  bool any = false;
  if (!whole && context->m_hWnd) {
    DrawMovingObjects(context, 2, &area, nullptr);
    any = true;
  }
  RegisterOperation(context, cut ? kOperationCut : kOperationDelete);
  CPtrList touched(10);
  for (POSITION pos = context->m_SelectList.GetTailPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(context->m_SelectList.GetPrev(pos));
    if (!(object->GetAccessRights() & kRightDelete)) continue;
    // Dependants move to another instance before DeleteLinkedObjects looks at what is left. The
    // refresh rectangle is read at once because the next call empties it.
    if (DistributeLinks(context, object, 1)) Join(area, any, context->m_RefreshRect);
    if (!object->DeleteLinkedObjects(context, &touched, 0)) continue;
    // References to the object, the one in the touched list included, are dropped before it is
    // freed.
    RemoveDuplicatedObject(object, &touched);
    object->DetachObject();
    object->RemoveFromGraphList(context);
    diagkit::RemoveAllOf(touched, object);
    delete object;
    // One deletion can take other objects out of the selection, so the saved position may be stale
    // and the walk starts again at the tail.
    pos = context->m_SelectList.GetTailPosition();
  }
  BuildListOfObjectsToMove(context);
  for (POSITION pos = touched.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(touched.GetNext(pos));
    // Find compares pointers only, so an entry no longer in the diagram is skipped without being
    // followed.
    if (!m_ObjectList.Find(object)) continue;
    object->PrepareDrawing(context);
    whole = true;
  }
  if (HWND window = context->m_hWnd) {
    if (whole) {
      InvalidateRect(window, nullptr, TRUE);
    } else if (any) {
      diagkit::ViewDC view(context);
      POINT corners[2] = {{area.left, area.top}, {area.right, area.bottom}};
      // The area was gathered in logical units, while InvalidateRect wants device ones.
      LPtoDPEx(&view.dc, corners, 2, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
      const RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
      InvalidateRect(window, &device, FALSE);
    }
    UpdateWindow(window);
  }
  return 1;
}
