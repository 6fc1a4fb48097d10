// CAttachedGraph: objects that stick to an owner box's side or to an
// anchor on an owner link, and the corrections that keep them there.
#include <diagkit/absolute_graph.h>
#include <diagkit/graph_list.h>

#include <algorithm>
#include <cstdlib>

#include "hit_areas.h"
#include "link_route.h"

namespace {

// The side of the owner an object's rectangle is nearest to, with the four gaps.
enum class Side { kLeftOfOwner, kRightOfOwner, kAboveOwner, kBelowOwner };

// Distances between facing edges: dr from the object's right edge to the owner's left one, dl from
// its left edge to the owner's right, db from its bottom to the owner's top, dt from its top to
// the owner's bottom. They are absolute, so an object overlapping its owner still has a nearest
// side.
struct Gaps {
  int dr, dl, db, dt;
  Side nearest;
};

Gaps GapsOf(const RECT& r, const RECT& o) {
  Gaps g{std::abs(o.left - r.right), std::abs(o.right - r.left), std::abs(o.top - r.bottom),
         std::abs(o.bottom - r.top), Side::kLeftOfOwner};
  // Strict comparisons let the earlier side win a tie. For an owner 100, 100 to 200, 200 and an
  // object 210, 120 to 250, 140 the gaps are dr 150, dl 10, db 40 and dt 80, so the right side is
  // nearest.
  int best = g.dr;
  if (g.dl < best) best = g.dl, g.nearest = Side::kRightOfOwner;
  if (g.db < best) best = g.db, g.nearest = Side::kAboveOwner;
  if (g.dt < best) g.nearest = Side::kBelowOwner;
  return g;
}

}  // namespace

CAttachedGraph::CAttachedGraph(CGraphList* graphList, char* text)
    : CAbsoluteGraph(graphList, text), m_bAttached(1) {}
CAttachedGraph::~CAttachedGraph() = default;

int CAttachedGraph::IsAttachedObject() { return m_bAttached; }

// Moves the object from its old owner's m_AttachedList to the new one's, keeping list and m_pOwner
// in step. A null owner leaves it free, and IsAttachedObject then returns 0.
void CAttachedGraph::AttachToOneObject(CBaseGraph* owner) {
  diagkit::NoteGeometryChangeOf(this);
  if (m_pOwner) {
    diagkit::RemoveAllOf(m_pOwner->m_AttachedList, this);
    m_pOwner = nullptr;
  }
  if (!owner) {
    m_bAttached = 0;
    return;
  }
  m_pOwner = owner;
  owner->m_AttachedList.AddTail(this);
  if (owner->IsRelativeObject()) {
    // The anchor on a link starts as a copy of the graph list's m_LinkStartPos, so that must be
    // set before this call.
    if (m_pGraphList) m_AttachPos = m_pGraphList->m_LinkStartPos;
    m_AttachPos.m_pLinkedObject = owner;
  }
  m_AttachPos.m_pAnchoredObject = this;
  m_AttachPos.m_nKind = 0;
  m_bAttached = 1;
}

// Takes the wished move and corrects it in place; a move of 0, 0 therefore asks for the correction
// that brings the object back to its owner. On a link the move is accepted or refused whole, on a
// box it is bent to the nearest side.
void CAttachedGraph::AcceptMove(int& dx, int& dy) {
  if (!m_pOwner) return;
  if (m_pOwner->IsRelativeObject()) {
    const POINT c = GetCenterPoint();
    if (!m_AttachPos.TestPosition(POINT{c.x + dx, c.y + dy})) dx = dy = 0;
    return;
  }
  RECT r{}, o{};
  GetIncludingRect(&r);
  OffsetRect(&r, dx, dy);
  m_pOwner->GetIncludingRect(&o);
  const Gaps g = GapsOf(r, o);
  const bool sideways = g.nearest == Side::kLeftOfOwner || g.nearest == Side::kRightOfOwner;
  switch (g.nearest) {
    case Side::kLeftOfOwner:
      dx += o.left - r.right;
      break;
    case Side::kRightOfOwner:
      dx -= r.left - o.right;
      break;
    case Side::kAboveOwner:
      dy += o.top - r.bottom;
      break;
    case Side::kBelowOwner:
      dy -= r.top - o.bottom;
      break;
  }
  // The switch closed the gap on one axis; here the other axis is pulled in until the two overlap
  // by one unit. A bottom edge at 80 beside an owner starting at 100 adds 21 to dy and ends at
  // 101.
  if (sideways) {
    if (r.bottom <= o.top) dy += o.top - r.bottom + 1;
    if (o.bottom <= r.top) dy -= r.top - o.bottom + 1;
  } else {
    if (r.right <= o.left) dx += o.left - r.right + 1;
    if (o.right <= r.left) dx -= r.left - o.right + 1;
  }
}

void CAttachedGraph::AcceptSize(int& dx, int& dy, int handle) {
  if (!m_pOwner) return;
  RECT r{};
  GetIncludingRect(&r);
  // The dragged sides move, the sizes kept within their limits.
  auto limit = [](int& d, int size, int minimum, int maximum, int sign) {
    // The sign is -1 for left and top, where a positive move shrinks the box. With width 50,
    // minimum 40 and a left side dragged by 30, d becomes 10.
    if (size + sign * d < minimum) d = sign * (minimum - size);
    if (size + sign * d > maximum) d = sign * (maximum - size);
  };
  if (handle == 1 || handle == 0x10 || handle == 0x40) {
    limit(dx, r.right - r.left, m_nMinWidth, m_nMaxWidth, -1);
    r.left += dx;
  }
  if (handle == 2 || handle == 0x20 || handle == 0x80) {
    limit(dx, r.right - r.left, m_nMinWidth, m_nMaxWidth, 1);
    r.right += dx;
  }
  if (handle == 4 || handle == 0x10 || handle == 0x20) {
    limit(dy, r.bottom - r.top, m_nMinHeight, m_nMaxHeight, -1);
    r.top += dy;
  }
  if (handle == 8 || handle == 0x40 || handle == 0x80) {
    limit(dy, r.bottom - r.top, m_nMinHeight, m_nMaxHeight, 1);
    r.bottom += dy;
  }
  if (m_pOwner->IsRelativeObject()) {
    if (!m_AttachPos.TestPosition(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2})) dx = dy = 0;
    return;
  }
  RECT o{};
  m_pOwner->GetIncludingRect(&o);
  const Gaps g = GapsOf(r, o);
  // Unlike AcceptMove, a resize is not corrected but refused whole unless an edge still lies
  // exactly on the owner's, so the touching side cannot be dragged away.
  const bool besideSide = (g.dr == 0 || g.dl == 0) && r.bottom >= o.top && o.bottom >= r.top;
  const bool onTopOrBottom = (g.db == 0 || g.dt == 0) && r.right >= o.left && o.right >= r.left;
  if (!besideSide && !onTopOrBottom) dx = dy = 0;
}

void CAttachedGraph::SetSelPos(CGraphContext*, POINT, int mode) {
  diagkit::NoteGeometryChangeOf(this);
  if (!m_pOwner) return;
  // The two modes work in opposite directions: 4 moves the object to its anchor or owner side, 3
  // moves the anchor on a link to the object's centre.
  if (mode == 4) {
    if (m_pOwner->IsRelativeObject()) {
      const POINT at = m_AttachPos.GetPosition();
      SetPosition(POINT{at.x - m_cx / 2, at.y - m_cy / 2});
    } else {
      int dx = 0, dy = 0;
      AcceptMove(dx, dy);
      SetPosition(POINT{m_x + dx, m_y + dy});
    }
  } else if (mode == 3 && m_pOwner->IsRelativeObject()) {
    m_AttachPos.SetPosition(GetCenterPoint());
  }
}
