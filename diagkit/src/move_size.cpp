// CGraphList: moving the selection by a drag step and resizing the one
// selected object by a handle, with the objects that hang on them kept in
// line and the ends of right-angled links kept apart.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/square_relative_graph.h>
#include <win/user.h>

#include "hit_areas.h"

namespace {

CBaseGraph* At(CPtrList& list, POSITION& pos) { return static_cast<CBaseGraph*>(list.GetNext(pos)); }

CBaseGraph* FirstSelected(CGraphContext* context) {
  return context->m_SelectList.IsEmpty() ? nullptr
                                         : static_cast<CBaseGraph*>(context->m_SelectList.GetHead());
}

bool IsAttachedToLink(CBaseGraph* object) {
  return object->IsAttachedObject() && object->m_pOwner && object->m_pOwner->IsRelativeObject();
}

// How far the box of an end of a right-angled link reaches to the right
// and downwards beyond the object: twice the clearance and 11.
int EndReach(CBaseGraph* link) {
  auto* square = dynamic_cast<CSquareRelativeGraph*>(link);
  return 2 * (square ? square->m_nClearance : 50) + 11;
}

// The box of an end object shifted by (dx, dy) and widened by `reach`.
RECT EndBox(CBaseGraph* end, int reach, int dx, int dy) {
  const POINT at = end->GetPosition(), size = end->GetSize();
  return RECT{at.x + dx, at.y + dy, at.x + dx + size.x + reach, at.y + dy + size.y + reach};
}

bool Overlap(const RECT& a, const RECT& b) {
  RECT both{};
  return IntersectRect(&both, &a, &b) != 0;
}

// A label sitting on the object at the link's other end may touch it.
bool EndsMayTouch(CBaseGraph* first, CBaseGraph* second) {
  if (first->IsAttachedObject()) return first->m_pOwner == second;
  return second->IsAttachedObject() && second->m_pOwner == first;
}

// The handle bits that move each side.
bool MovesLeft(unsigned handle) { return handle == 1 || handle == 0x10 || handle == 0x40; }
bool MovesRight(unsigned handle) { return handle == 2 || handle == 0x20 || handle == 0x80; }
bool MovesTop(unsigned handle) { return handle == 4 || handle == 0x10 || handle == 0x20; }
bool MovesBottom(unsigned handle) { return handle == 8 || handle == 0x40 || handle == 0x80; }

// Limits the change d of one side so that the extent between `low` and
// `high` (the side moved being low when `lowSide`) stays in min .. max; with
// a grid an out-of-range step is dropped instead. Then moves the side.
void LimitSide(int& low, int& high, bool lowSide, int& d, int min, int max, bool grid, int& adjusted) {
  const int extent = high - low;
  auto after = [&] { return lowSide ? extent - d : extent + d; };
  auto stepFor = [&](int target) { return lowSide ? extent - target : target - extent; };
  if (after() < min) {
    d = grid ? 0 : stepFor(min);
    adjusted = 1;
  }
  if (after() > max) {
    d = grid ? 0 : stepFor(max);
    adjusted = 1;
  }
  (lowSide ? low : high) += d;
}

}  // namespace

int CGraphList::MoveObjects(CGraphContext* context, int& dx, int& dy, int firstPoint, POINT p1, POINT p2,
                            int& adjusted) {
  if (!context) return 0;
  CBaseGraph* first = FirstSelected(context);
  if (first && first->IsAttachedObject()) {
    first->AcceptMove(dx, dy);
    adjusted = 1;
  }
  if (dx == 0 && dy == 0) return 1;

  // Links and attached objects move only alone.
  int dependants = 0;
  for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;) {
    CBaseGraph* object = At(context->m_SelectList, pos);
    if (object->IsRelativeObject() || object->IsAttachedObject()) ++dependants;
  }
  if (dependants > 1 || (dependants == 1 && context->m_SelectList.GetCount() > 1)) return 0;

  if (!m_bSquareOverlap) {
    for (POSITION pos = context->m_MovingList.GetHeadPosition(); pos;) {
      CBaseGraph* link = At(context->m_MovingList, pos);
      if (!link->IsSquareRelativeObject() || !link->m_pFirstObject || !link->m_pSecondObject) continue;
      CBaseGraph* a = link->m_pFirstObject;
      CBaseGraph* b = link->m_pSecondObject;
      const bool aSelected = IsObjectSelected(context, a), bSelected = IsObjectSelected(context, b);
      if (aSelected == bSelected) continue;
      const int reach = EndReach(link);
      const RECT boxA = aSelected ? EndBox(a, reach, dx, dy) : EndBox(a, reach, 0, 0);
      const RECT boxB = bSelected ? EndBox(b, reach, dx, dy) : EndBox(b, reach, 0, 0);
      if (Overlap(boxA, boxB) && !EndsMayTouch(a, b)) return 0;
    }
  }

  for (POSITION pos = context->m_MovingList.GetHeadPosition(); pos;) {
    CBaseGraph* object = At(context->m_MovingList, pos);
    if (object->IsMoving(context, 0)) {
      if (object->IsRelativeObject()) {
        if (object == first) {
          if (firstPoint) object->SetSelPos(context, p2, 1);
          object->SetSelPos(context, p1, 2);
        } else if (object->IsAbsolutelyMoving(context)) {
          diagkit::NoteGeometryChangeOf(object);
          for (int i = 1; i <= object->m_nBreakPoints; ++i) {
            object->BreakPoint(i).x += dx;
            object->BreakPoint(i).y += dy;
          }
        }
      } else if (IsAttachedToLink(object) && object != first) {
        object->SetSelPos(context, POINT{dx, dy}, 4);
      } else {
        const POINT at = object->GetPosition();
        object->SetPosition(POINT{at.x + dx, at.y + dy});
      }
      continue;
    }
    if (!object->IsSquareRelativeObject()) continue;
    // A right-angled link with one moving end is pulled along by it.
    CBaseGraph* a = object->m_pFirstObject;
    CBaseGraph* b = object->m_pSecondObject;
    const bool aMoves = a && context->m_MovingList.Find(a), bMoves = b && context->m_MovingList.Find(b);
    if (aMoves == bMoves) continue;
    if ((aMoves ? a : b)->IsMoving(context, 1)) object->SetSelPos(context, POINT{dx, dy}, 4);
  }

  if (first && IsAttachedToLink(first)) first->SetSelPos(context, p1, 3);
  return 1;
}

int CGraphList::SizeObject(CGraphContext* context, int& dx, int& dy, int& adjusted) {
  if (!context) return 0;
  CBaseGraph* object = FirstSelected(context);
  if (!object) return 0;
  const unsigned handle = m_nResizeHandle;
  bool grid = false;
  if (object->IsAttachedObject()) {
    object->AcceptSize(dx, dy, static_cast<int>(handle));
    adjusted = 1;
  } else {
    grid = m_nGridStep != 0;
  }

  const POINT oldPosition = object->GetPosition(), oldSize = object->GetSize();
  RECT r{oldPosition.x, oldPosition.y, oldPosition.x + oldSize.x, oldPosition.y + oldSize.y};
  if (MovesLeft(handle))
    LimitSide(r.left, r.right, true, dx, object->m_nMinWidth, object->m_nMaxWidth, grid, adjusted);
  if (MovesRight(handle))
    LimitSide(r.left, r.right, false, dx, object->m_nMinWidth, object->m_nMaxWidth, grid, adjusted);
  if (MovesTop(handle))
    LimitSide(r.top, r.bottom, true, dy, object->m_nMinHeight, object->m_nMaxHeight, grid, adjusted);
  if (MovesBottom(handle))
    LimitSide(r.top, r.bottom, false, dy, object->m_nMinHeight, object->m_nMaxHeight, grid, adjusted);
  if (dx == 0 && dy == 0) return 0;

  object->SetSize(POINT{r.right - r.left, r.bottom - r.top});
  object->SetPosition(POINT{r.left, r.top});
  if (!m_bSquareOverlap) {
    for (POSITION pos = context->m_MovingList.GetHeadPosition(); pos;) {
      CBaseGraph* link = At(context->m_MovingList, pos);
      CBaseGraph* a = link->m_pFirstObject;
      CBaseGraph* b = link->m_pSecondObject;
      // A right-angled link from the object to itself has nothing to keep apart.
      if (!link->IsSquareRelativeObject() || !a || !b || a == b) continue;
      const int reach = EndReach(link);
      if (!Overlap(EndBox(a, reach, 0, 0), EndBox(b, reach, 0, 0))) continue;
      object->SetSize(oldSize);
      object->SetPosition(oldPosition);
      dx = dy = 0;
      return 0;
    }
  }

  if (IsAttachedToLink(object)) object->SetSelPos(context, POINT{r.left, r.top}, 3);
  for (POSITION pos = context->m_MovingList.GetHeadPosition(); pos;) {
    CBaseGraph* other = At(context->m_MovingList, pos);
    if ((other->IsAttachedObject() && other != object) || other->IsSquareRelativeObject())
      other->SetSelPos(context, POINT{0, 0}, 4);
  }
  return 1;
}
