// CGraphList: setting the grid step. A new step is recorded for undo, the
// boxes and texts snap to it (positions always, sizes only for a positive
// step), and the links and attached objects follow them.
#include <diagkit/absolute_graph.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/operation.h>
#include <diagkit/relative_graph.h>
#include <diagkit/square_relative_graph.h>
#include <win/user.h>

#include <cstdlib>

namespace {

constexpr int kLimit = 30000;
// A snapped size below this takes one step more.
constexpr int kSmallestSnappedSize = 80;

CBaseGraph* At(CPtrList& list, POSITION& pos) { return static_cast<CBaseGraph*>(list.GetNext(pos)); }

bool IsLink(CBaseGraph* object) { return object && object->IsRelativeObject(); }

// A coordinate on the grid of |step|, kept inside the diagram.
int SnapCoordinate(int value, int step) {
  const int magnitude = std::abs(step);
  int snapped = value - value % magnitude;
  if (snapped < -kLimit) snapped += magnitude;
  return snapped;
}

// A size on the grid of a positive step; the coordinate goes back a step
// when the object would leave the diagram.
void SnapSize(int& coordinate, int& size, int step) {
  size -= size % step;
  if (size < kSmallestSnappedSize) size += step;
  if (coordinate + size > kLimit) coordinate -= step;
}

void SnapObject(CGraphContext* context, CBaseGraph* object, int step) {
  const POINT position = object->GetPosition();
  int x = SnapCoordinate(position.x, step), y = SnapCoordinate(position.y, step);
  if (step > 0 && object->IsThisObjectSizeable() && object->m_nMinWidth != object->m_nMaxWidth &&
      object->m_nMinHeight != object->m_nMaxHeight) {
    const POINT size = object->GetSize();
    int cx = size.x, cy = size.y;
    SnapSize(x, cx, step);
    SnapSize(y, cy, step);
    object->SetSize(POINT{cx, cy});
  }
  object->SetPosition(POINT{x, y});
  object->PrepareDrawing(context);
}

// Puts a link's ends on the links they end on, and an attached object back
// on its owner.
void FollowOwners(CBaseGraph* object) {
  if (auto* link = dynamic_cast<CRelativeGraph*>(object)) {
    if (IsLink(link->m_pFirstObject)) link->m_FirstPos.SetPosition(link->m_FirstPos.GetPosition());
    if (IsLink(link->m_pSecondObject)) link->m_SecondPos.SetPosition(link->m_SecondPos.GetPosition());
  } else if (auto* attached = dynamic_cast<CAttachedGraph*>(object)) {
    if (!attached->m_pOwner) return;
    const POINT at = attached->GetPosition();
    if (IsLink(attached->m_pOwner)) {
      const POINT anchor = attached->m_AttachPos.GetPosition();
      const POINT size = attached->GetSize();
      attached->SetPosition(POINT{anchor.x - size.x / 2, anchor.y - size.y / 2});
    } else {
      int dx = 0, dy = 0;
      attached->AcceptMove(dx, dy);
      attached->SetPosition(POINT{at.x + dx, at.y + dy});
    }
  }
}

}  // namespace

void CGraphList::SetGridValue(CGraphContext* context, int step) {
  if (!context) return;
  DoHideCaret(context);
  if (step == m_nGridStep) {
    DoShowCaret(context);
    return;
  }
  RegisterOperation(context, kOperationGrid);
  m_nGridStep = step;
  context->m_bShowGrid = step != 0 ? 1 : 0;
  if (step != 0) {
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
      CBaseGraph* object = At(m_ObjectList, pos);
      if (!object->IsRelativeObject() && !object->IsAttachedObject()) SnapObject(context, object, step);
    }
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
      CBaseGraph* object = At(m_ObjectList, pos);
      if (!object->IsSquareRelativeObject()) continue;
      if (auto* square = dynamic_cast<CSquareRelativeGraph*>(object)) square->EnsureSquareOk();
    }
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) FollowOwners(At(m_ObjectList, pos));
  }
  if (context->m_hWnd) {
    InvalidateRect(context->m_hWnd, nullptr, TRUE);
    UpdateWindow(context->m_hWnd);
  }
  DoShowCaret(context);
}
