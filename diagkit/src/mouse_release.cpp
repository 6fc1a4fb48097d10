// CGraphList: the left button going up: the end of a move, a resize or a
// rubber band, the creation of an object, link or attached object by the
// tools, and the zoom to a dragged rectangle.
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/kernel.h>
#include <win/user.h>

#include "mouse_input.h"
#include "view_dc.h"

using namespace diagkit::operation;
using diagkit::DrawFocusFrame;
using diagkit::NormalRect;
using diagkit::ToLogicalPoint;
using diagkit::ViewDC;

namespace {

// Undo kind of a creation.
constexpr unsigned kCreateKind = 1;
// A drawn rectangle smaller than this both ways asks for a default size.
constexpr int kSmallestDrawn = 20;

CBaseGraph* FirstSelected(CGraphContext* context) {
  return context->m_SelectList.IsEmpty() ? nullptr
                                         : static_cast<CBaseGraph*>(context->m_SelectList.GetHead());
}

// Asks the document for an object; on success the creation is recorded
// and the new selection's area refreshed. 1 when created.
int Create(CGraphList* list, CGraphContext* context, RECT* rect, CBaseGraph* first, CBaseGraph* second) {
  if (!list->m_pDocument ||
      !list->m_pDocument->CreateObjectProc(context, rect, 0, nullptr, 0, first, second, 0))
    return 0;
  list->RegisterOperation(context, kCreateKind);
  list->GetSelectionRect(context, &context->m_RefreshRect);
  InflateRect(&context->m_RefreshRect, 20, 20);
  context->m_bRefresh = 1;
  list->EnsureSelectList(context);
  return 1;
}

int ReleaseLinkTool(CGraphList* list, CGraphContext* context) {
  CBaseGraph* start = list->m_pHilitedObject;
  CBaseGraph* target = list->m_pLinkTarget;
  {
    ViewDC view(context);
    list->DrawTempLink(context, &view.dc, list->m_PrevPoint);
    // The target is highlighted only while a link is drawn from a start object.
    if (start && target && target != start) target->DrawHiliting(context, &view.dc);
    if (start) start->DrawHiliting(context, &view.dc);
  }
  list->m_pHilitedObject = nullptr;
  list->m_pLinkTarget = nullptr;
  if (start && target) return Create(list, context, nullptr, start, target);
  if (start) MessageBeep(MB_ICONWARNING);
  return 0;
}

int ReleaseObjectTool(CGraphList* list, CGraphContext* context) {
  DrawFocusFrame(context, list->m_StartPoint, list->m_PrevPoint);
  RECT rect = NormalRect(list->m_StartPoint, list->m_PrevPoint);
  if (rect.right - rect.left < kSmallestDrawn && rect.bottom - rect.top < kSmallestDrawn) {
    rect.right = rect.left;
    rect.bottom = rect.top;
  }
  if (Create(list, context, &rect, nullptr, nullptr)) return 1;
  MessageBeep(MB_ICONWARNING);
  return 0;
}

int ReleaseAttachTool(CGraphList* list, CGraphContext* context) {
  CBaseGraph* owner = list->m_pHilitedObject;
  if (!owner) return 0;
  RECT rect{list->m_StartPoint.x, list->m_StartPoint.y, list->m_StartPoint.x, list->m_StartPoint.y};
  {
    ViewDC view(context);
    owner->DrawHiliting(context, &view.dc);
  }
  list->m_pHilitedObject = nullptr;
  return Create(list, context, &rect, owner, nullptr);
}

// The end of a move or a resize: the objects drawn in place again.
int FinishDrag(CGraphList* list, CGraphContext* context, bool moved) {
  RECT erased{};
  list->DrawMovingObjects(context, 4, &erased, nullptr);
  if (CBaseGraph* first = FirstSelected(context)) {
    if (moved && (first->IsRelativeObject() || first->IsAttachedObject()))
      first->SetSelPos(context, list->m_CurrentPoint, 3);
    else if (!moved)
      first->PrepareDrawing(context);
  }
  if (list->IsTrueDrawingAllowed(context)) {
    ViewDC view(context);
    for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;)
      static_cast<CBaseGraph*>(context->m_SelectList.GetNext(pos))->DrawSelection(context, &view.dc);
  } else {
    list->DrawMovingObjects(context, context->m_nZoom < 501 ? 5 : 1, nullptr, nullptr);
  }
  // The area before the move, where the objects were erased and where they are
  // now.
  RECT now{};
  list->GetSelectionRect(context, &now);
  UnionRect(&context->m_RefreshRect, &context->m_RefreshRect, &erased);
  UnionRect(&context->m_RefreshRect, &context->m_RefreshRect, &now);
  InflateRect(&context->m_RefreshRect, 20, 20);
  context->m_bRefresh = 1;
  return 1;
}

void FinishRubberBand(CGraphList* list, CGraphContext* context) {
  DrawFocusFrame(context, list->m_StartPoint, list->m_PrevPoint);
  RECT band = NormalRect(list->m_StartPoint, list->m_PrevPoint);
  const bool alt = diagkit::AltDown();
  ViewDC view(context);
  for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos));
    if (list->IsObjectSelected(context, object) || !object->IsObjectInRect(&band)) continue;
    if (!alt && (object->IsRelativeObject() || object->IsAttachedObject())) continue;
    list->SelectGraphObject(context, &view.dc, object, 2);
  }
  list->BuildListOfObjectsToMove(context);
}

// A release on one object of a multiple selection keeps only that object.
void KeepClickedObject(CGraphList* list, CGraphContext* context) {
  ViewDC view(context);
  list->FreeSelectList(context, &view.dc);
  if (CBaseGraph* object = list->GetClickedObject(context, list->m_CurrentPoint))
    list->SelectGraphObject(context, &view.dc, object, 1);
}

}  // namespace

int CGraphList::HandleLButtonUp(CGraphContext* context, unsigned, POINT p) {
  if (!context) return 0;
  m_nLastScrollTick = 0;
  if (GetCapture() != context->m_hWnd) return 0;
  ReleaseCapture();
  m_PrevPoint = m_CurrentPoint;
  m_CurrentPoint = ToLogicalPoint(context, p);
  const int operation = m_nCurrentOperation;
  int result = 0;
  if (context->m_bZoomRect) {
    diagkit::ZoomToRectangle(this, context, NormalRect(m_StartPoint, m_PrevPoint));
  } else if (context->m_bLinkTool) {
    result = ReleaseLinkTool(this, context);
  } else if (context->m_bAttachTool) {
    result = ReleaseAttachTool(this, context);
  } else if (context->m_bTool) {
    result = ReleaseObjectTool(this, context);
  } else if (operation == kMoving || operation == kResizing) {
    result = FinishDrag(this, context, operation == kMoving);
  } else if (operation == kRubberBand) {
    FinishRubberBand(this, context);
  } else if (operation == kClickOnSelected) {
    KeepClickedObject(this, context);
  }
  m_nCurrentOperation = kNothing;
  return result;
}
