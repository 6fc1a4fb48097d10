// CGraphList: mouse moves: the steps of a move, a resize, a rubber band or
// a tool drag while the left button is down, else the cursor shape.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <gdikit/mapping.h>
#include <win/user.h>

#include <cstdlib>

#include "mouse_input.h"
#include "view_dc.h"

using namespace diagkit::operation;
using diagkit::AutoScroll;
using diagkit::DrawFocusFrame;
using diagkit::ToLogicalPoint;
using diagkit::ViewDC;

namespace {

// Turns mouse moves into logical distances from the previous point and feeds them to the operation
// in m_nCurrentOperation. A requested move or resize becomes real at the first move with the
// button down: StartDrag swaps the objects for their moving image, then MoveStep or ResizeStep
// runs, as it does on later moves. Rubber bands and tool drags take away their old figure and draw
// the new one. A step that cuts or refuses the distance rewrites m_CurrentPoint, so the next
// distance starts where the objects really are.
constexpr int kLimit = 30000;
// Undo kinds of a move and a resize.
constexpr unsigned kMoveKind = 3;
constexpr unsigned kResizeKind = 4;

// The selection rectangle in device units, widened for the repaint that
// takes the moving objects out of the picture.
RECT WidenedDeviceRect(CGraphContext* context, const RECT& selection) {
  POINT p[2] = {{selection.left, selection.top}, {selection.right, selection.bottom}};
  {
    ViewDC view(context);
    LPtoDPEx(&view.dc, p, 2, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 0);
  }
  return RECT{p[0].x - 10, p[0].y - 10, p[1].x + 10, p[1].y + 20};
}

// Cuts a distance so that [low, high] stays inside the diagram's limits.
void KeepInside(int& d, int low, int high, int& constrained) {
  if (low + d < -kLimit) {
    d = -kLimit - low;
    constrained = 1;
  }
  // With high at 29950 and d at 80 the sum would be 30030, so d becomes 50 and the caller learns
  // that the step was changed.
  if (high + d > kLimit) {
    d = kLimit - high;
    constrained = 1;
  }
}

// One mouse step: the message's keys and point, the scroll area and the
// distance from the previous point.
struct MouseStep {
  CGraphContext* context;
  unsigned keys;
  POINT device;
  RECT area;
  bool outside;
  int dx;
  int dy;
};

// The first step of a move or resize: opens its undo group and replaces
// the moving objects by their moving image.
void StartDrag(CGraphList* list, CGraphContext* context, unsigned kind) {
  list->RegisterOperation(context, kind);
  HWND window = context->m_hWnd;
  RECT selection{};
  if (list->IsTrueDrawingAllowed(context)) {
    // Pending paints run now, before anything is drawn directly on the view.
    UpdateWindow(window);
    {
      ViewDC view(context);
      for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;)
        static_cast<CBaseGraph*>(context->m_SelectList.GetNext(pos))->DrawSelection(context, &view.dc);
    }
    list->DrawMovingObjects(context, 4, &selection, nullptr);
  } else {
    // Many objects: one repaint of their area instead of painting each over.
    const bool repaintOnly = kind == kMoveKind && context->m_MovingList.GetCount() > 99;
    if (repaintOnly)
      list->GetSelectionRect(context, &selection);
    else
      list->DrawMovingObjects(context, 2, &selection, nullptr);
    const RECT widened = WidenedDeviceRect(context, selection);
    // UpdateWindow paints before it returns, so the flag covers just this repaint; resetting it
    // earlier would hide it from the paint code.
    list->m_nDragState = 1;
    InvalidateRect(window, &widened, repaintOnly ? TRUE : FALSE);
    UpdateWindow(window);
    list->m_nDragState = 0;
    list->DrawMovingObjects(context, 3, nullptr, nullptr);
  }
  // The area before the drag; FinishDrag joins it with the final one for the refresh.
  context->m_RefreshRect = selection;
}

void ScrollOrRest(CGraphList* list, const MouseStep& step) {
  if (step.outside)
    AutoScroll(list, step.context, step.keys, step.device, step.area);
  else
    list->m_nLastScrollTick = 0;
}

void MoveStep(CGraphList* list, MouseStep& step) {
  CGraphContext* context = step.context;
  int& dx = step.dx;
  int& dy = step.dy;
  RECT selection{};
  list->GetSelectionRect(context, &selection);
  int constrained = 0;
  KeepInside(dx, selection.left, selection.right, constrained);
  KeepInside(dy, selection.top, selection.bottom, constrained);
  auto* first =
      context->m_SelectList.IsEmpty() ? nullptr : static_cast<CBaseGraph*>(context->m_SelectList.GetHead());
  if (list->m_nGridStep != 0 && first && !first->IsRelativeObject() && !first->IsAttachedObject()) {
    // Rounding goes toward zero, so snapping never lengthens a step already cut to the limits:
    // with a grid of 20, 47 becomes 40 and -47 becomes -40.
    const int grid = std::abs(list->m_nGridStep);
    dx -= dx % grid;
    dy -= dy % grid;
    constrained = 1;
  }
  const auto keepConstrained = [&] {
    if (constrained) list->m_CurrentPoint = POINT{list->m_PrevPoint.x + dx, list->m_PrevPoint.y + dy};
  };
  // Needed before the early return, so that small moves add up to a grid step. With a grid of 20
  // and the previous point at 100, a cursor at 147 leaves m_CurrentPoint at 140; a cursor at 155
  // then gives 15, cut to 0, and one at 160 gives a full 20.
  keepConstrained();
  if (dx == 0 && dy == 0 && !step.outside) return;
  // The image is erased while the objects still have their old positions, and drawn again only
  // after the move and any scrolling.
  list->DrawMovingObjects(context, 4, nullptr, nullptr);
  if (list->MoveObjects(context, dx, dy, list->m_bFirstMoveStep, list->m_CurrentPoint, list->m_PrevPoint,
                        constrained)) {
    // Cleared on success only, so a refused first step is tried as the first one again.
    list->m_bFirstMoveStep = 0;
  } else {
    list->m_CurrentPoint = list->m_PrevPoint;
    // Otherwise the call below would add the refused distance to m_CurrentPoint again.
    constrained = 0;
  }
  // Repeated because MoveObjects may change dx and dy and set constrained, as it does for an
  // attached object.
  keepConstrained();
  ScrollOrRest(list, step);
  list->DrawMovingObjects(context, 3, nullptr, nullptr);
}

void ResizeStep(CGraphList* list, MouseStep& step) {
  CGraphContext* context = step.context;
  if (context->m_SelectList.IsEmpty()) return;
  auto* object = static_cast<CBaseGraph*>(context->m_SelectList.GetHead());
  int& dx = step.dx;
  int& dy = step.dy;
  int constrained = 0;
  if (list->m_nGridStep != 0 && !object->IsAttachedObject()) {
    constrained = 1;
    const int grid = list->m_nGridStep;
    const int size = std::abs(grid);
    const unsigned handle = list->m_nResizeHandle;
    // Positions snap to the grid's size; sizes only to a positive grid.
    if (handle & (kHandleLeft | kHandleTopLeft | kHandleBottomLeft)) dx -= dx % size;
    // With a grid of -20, a distance of 47 becomes 40 on a left handle but stays 47 on a right
    // one.
    if ((handle & (kHandleRight | kHandleTopRight | kHandleBottomRight)) && grid > 0) dx -= dx % grid;
    if (handle & (kHandleTop | kHandleTopLeft | kHandleTopRight)) dy -= dy % size;
    if ((handle & (kHandleBottom | kHandleBottomLeft | kHandleBottomRight)) && grid > 0) dy -= dy % grid;
  }
  if (!(object->GetAccessRights() & kRightResize) || !object->IsThisObjectSizeable()) dx = dy = 0;
  if (dx != 0 || dy != 0 || step.outside) {
    list->DrawMovingObjects(context, 4, nullptr, nullptr);
    // When SizeObject refuses a step it leaves dx and dy at 0, so the correction at the end also
    // yields the previous point.
    if (!list->SizeObject(context, dx, dy, constrained)) list->m_CurrentPoint = list->m_PrevPoint;
    ScrollOrRest(list, step);
    list->DrawMovingObjects(context, 3, nullptr, nullptr);
  }
  // Stands outside the branch above so that a step snapped to 0 also puts the point back and small
  // moves add up.
  if (constrained) list->m_CurrentPoint = POINT{list->m_PrevPoint.x + dx, list->m_PrevPoint.y + dy};
}

void ToolDragStep(CGraphList* list, MouseStep& step) {
  CGraphContext* context = step.context;
  // The figure of the previous step is taken away at m_PrevPoint first, before scrolling can shift
  // the picture under it.
  if (context->m_bLinkTool) {
    ViewDC view(context);
    list->DrawTempLink(context, &view.dc, list->m_PrevPoint);
  } else if (!context->m_bAttachTool) {
    DrawFocusFrame(context, list->m_StartPoint, list->m_PrevPoint);
  }
  if (step.outside) {
    AutoScroll(list, context, step.keys, step.device, step.area);
    // Scrolling may have changed the origin, so the same device point can now be another logical
    // point.
    list->m_CurrentPoint = ToLogicalPoint(context, step.device);
  }
  if (context->m_bLinkTool && list->m_pHilitedObject) {
    ViewDC view(context);
    CBaseGraph* below = list->GetObjectBelowPoint(context, list->m_CurrentPoint, 0);
    // Highlights are touched only when the target changes; the old target's is taken off before
    // the new one's is drawn.
    if (below != list->m_pLinkTarget) {
      // The start object's own highlight stays as it is.
      if (list->m_pLinkTarget && list->m_pLinkTarget != list->m_pHilitedObject)
        list->m_pLinkTarget->DrawHiliting(context, &view.dc);
      list->m_pLinkTarget = below;
      if (below && below != list->m_pHilitedObject) below->DrawHiliting(context, &view.dc);
    }
    // Runs even when the target is unchanged, because the end has to follow the cursor along it.
    if (list->m_pLinkTarget && list->m_pLinkTarget->IsRelativeObject()) {
      list->m_LinkEndPos.Init(nullptr, list->m_pLinkTarget, 1, 0, 0);
      list->m_LinkEndPos.SetPosition(list->m_CurrentPoint);
    }
    list->DrawTempLink(context, &view.dc, list->m_CurrentPoint);
  } else if (!context->m_bLinkTool && !context->m_bAttachTool) {
    DrawFocusFrame(context, list->m_StartPoint, list->m_CurrentPoint);
  }
  list->m_PrevPoint = list->m_CurrentPoint;
}

}  // namespace

int CGraphList::HandleMouseMove(CGraphContext* context, unsigned keys, POINT p) {
  if (!context) return 0;
  // A left button held without this window's capture belongs to no press handled here, so no step
  // runs.
  if (GetCapture() != context->m_hWnd && ((keys & MK_LBUTTON) || diagkit::AltDown())) return 0;
  MouseStep step{context, keys, p, diagkit::ScrollArea(context), false, 0, 0};
  step.outside = diagkit::IsOutside(step.area, p);
  // Takes the last point as the previous step corrected it, not the raw cursor position.
  m_PrevPoint = m_CurrentPoint;
  m_CurrentPoint = ToLogicalPoint(context, p);
  step.dx = m_CurrentPoint.x - m_PrevPoint.x;
  step.dy = m_CurrentPoint.y - m_PrevPoint.y;
  if (!(keys & MK_LBUTTON)) {
    diagkit::TrackCursor(this, context, m_CurrentPoint, step.outside);
    return 0;
  }
  switch (m_nCurrentOperation) {
    case kMoveRequested:
    // A press on a selected object turns into a move here; if the mouse never moves, the release
    // selects that object alone.
    case kClickOnSelected:
      StartDrag(this, context, kMoveKind);
      m_nCurrentOperation = kMoving;
      m_bFirstMoveStep = 1;
      MoveStep(this, step);
      break;
    case kMoving:
      MoveStep(this, step);
      break;
    case kResizeRequested:
      StartDrag(this, context, kResizeKind);
      m_nCurrentOperation = kResizing;
      ResizeStep(this, step);
      break;
    case kResizing:
      ResizeStep(this, step);
      break;
    case kRubberBand:
      // Erased before scrolling, since with a new origin the same logical points would give other
      // pixels.
      DrawFocusFrame(context, m_StartPoint, m_PrevPoint);
      if (step.outside) AutoScroll(this, context, keys, p, step.area);
      DrawFocusFrame(context, m_StartPoint, m_CurrentPoint);
      m_PrevPoint = m_CurrentPoint;
      break;
    case kToolDrag:
      ToolDragStep(this, step);
      break;
    default:
      break;
  }
  return 0;
}
