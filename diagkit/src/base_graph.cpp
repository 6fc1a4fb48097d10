// CBaseGraph: construction, the plain accessors, placing a new object, and
// the bookkeeping of links, attached objects and deletion.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <gdikit/mapping.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>

#include "heap_text.h"
#include "hit_areas.h"
#include "link_route.h"

namespace {

// Keeps an object's state and its ties to other objects consistent. InitObject lists a new object,
// fits its rectangle to the limits and the grid, and, given a context, draws and selects it. Ties
// are raw pointers held on both sides: a link's two end pointers match the ends' m_LinkList, and
// m_pOwner matches the owner's m_AttachedList. Removal runs DetachObject, RemoveFromGraphList,
// then delete, because the destructor cuts the ties but leaves the diagram's lists alone.
constexpr int kLimit = 30000;

}  // namespace

// Takes the next identifier and the default font, pen, brush and colours from the list; without a
// list the identifier is 0 and the drawing handles are null. The object does not enter the list
// here, AddToGraphList does that.
CBaseGraph::CBaseGraph(CGraphList* graphList, char* /*text*/)
    : m_pFirstObject(nullptr),
      m_pSecondObject(nullptr),
      m_LinkList(10),
      m_pOwner(nullptr),
      m_AttachedList(10),
      m_nBreakPoints(0),
      m_nPicked(0),
      m_BreakPoints{},
      m_pComments{nullptr, nullptr},
      m_nHandleMask(0xFF),
      m_nObjectID(graphList ? graphList->m_nNextObjectID++ : 0),
      m_nObjectOrder(0),
      m_pName(nullptr),
      m_x(0),
      m_y(0),
      m_pFont(graphList ? graphList->m_pDefaultFont : nullptr),
      m_hPen(graphList ? graphList->m_hDefaultPen : nullptr),
      m_hBrush(graphList ? graphList->m_hDefaultBrush : nullptr),
      m_hMetaFile(nullptr),
      m_TextColor(graphList ? graphList->m_DefaultTextColor : 0),
      m_BkColor(graphList ? graphList->m_DefaultBkColor : 0xFFFFFF),
      m_nBkMode(1),
      m_bShadow(0),
      m_bRounded(0),
      m_cx(0),
      m_cy(0),
      m_pGraphList(graphList),
      m_nMinWidth(80),
      m_nMinHeight(80),
      m_nMaxWidth(8000),
      m_nMaxHeight(8000),
      m_nDefaultWidth(80),
      m_nDefaultHeight(80) {}

// The font, pen and brush are borrowed and therefore not freed. The object must already be out of
// the diagram, selection and moving lists, or they would keep a pointer to freed memory.
CBaseGraph::~CBaseGraph() {
  delete[] m_pName;
  CBaseGraph::DetachObject();
  delete[] m_pComments[0];
  delete[] m_pComments[1];
  if (m_hMetaFile) DeleteMetaFile(m_hMetaFile);
  m_LinkList.RemoveAll();
  m_AttachedList.RemoveAll();
}

void CBaseGraph::SetObjectID(uint32_t id) { m_nObjectID = id; }
uint32_t CBaseGraph::GetObjectID() { return m_nObjectID; }
void CBaseGraph::SetObjectOrder(uint32_t order) { m_nObjectOrder = order; }
uint32_t CBaseGraph::GetObjectOrder() { return m_nObjectOrder; }

void CBaseGraph::SetObjectName(char* name) {
  // Copied before the old name is freed, so that the caller may pass the current name itself.
  char* copy = diagkit::CopyHeapText(name);
  delete[] m_pName;
  m_pName = copy;
}

void CBaseGraph::GetObjectName(char* out, int size) {
  if (!out || size <= 0) return;
  const size_t length = m_pName ? std::strlen(m_pName) : 0;
  // The size includes the terminating zero: with size 4 the name "Valve" is cut to "Val".
  const size_t kept = length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  if (kept) std::memcpy(out, m_pName, kept);
  out[kept] = '\0';
}

void CBaseGraph::SetColorParameters(COLORREF textColor, COLORREF bkColor, int bkMode) {
  m_TextColor = textColor;
  m_BkColor = bkColor;
  m_nBkMode = bkMode;
}

void CBaseGraph::GetColorParameters(COLORREF* textColor, COLORREF* bkColor, int* bkMode) {
  if (textColor) *textColor = m_TextColor;
  if (bkColor) *bkColor = m_BkColor;
  if (bkMode) *bkMode = m_nBkMode;
}

void CBaseGraph::SetDrawingOptions(int shadow, int rounded) {
  m_bShadow = shadow;
  m_bRounded = rounded;
}

void CBaseGraph::GetDrawingOptions(int* shadow, int* rounded) {
  if (shadow) *shadow = m_bShadow;
  if (rounded) *rounded = m_bRounded;
}

void CBaseGraph::InitObject(CGraphContext* context, RECT* rect) {
  AddToGraphList();
  if (IsRelativeObject()) {
    SetDefaultShape();
  } else {
    const RECT r = rect ? *rect : RECT{};
    int cx = m_nDefaultWidth, cy = m_nDefaultHeight;
    // A null or empty rectangle takes the default size. One non-zero extent is enough for
    // clamping: 200 by 0 becomes 200 by 80 with the initial minimum of 80.
    if (r.left != r.right || r.top != r.bottom) {
      cx = std::min(std::max(r.right - r.left, m_nMinWidth), m_nMaxWidth);
      cy = std::min(std::max(r.bottom - r.top, m_nMinHeight), m_nMaxHeight);
    }
    int x = r.left, y = r.top;
    // Lowered by the size just computed, so that the object stays inside.
    if (x + cx > kLimit) x = kLimit - cx;
    if (y + cy > kLimit) y = kLimit - cy;
    const int grid = m_pGraphList ? m_pGraphList->m_nGridStep : 0;
    if (grid != 0 && !IsAttachedObject()) {
      // A negative grid step snaps the position only, a positive one the size as well. The
      // remainder follows the sign of x, so snapping goes towards zero: with step 10, 37 becomes
      // 30 and -37 becomes -30.
      const int step = grid < 0 ? -grid : grid;
      x -= x % step;
      if (x < -kLimit) x += step;
      y -= y % step;
      if (y < -kLimit) y += step;
      if (grid > 0) {
        // Sizes round down, then grow by one step if that fell below the minimum: with step 30 and
        // minimum 80, 85 goes to 60 and then to 90.
        cx -= cx % step;
        if (cx < m_nMinWidth) cx += step;
        cy -= cy % step;
        if (cy < m_nMinHeight) cy += step;
      }
    }
    SetPosition(POINT{x, y});
    SetSize(POINT{cx, cy});
  }
  if (IsAttachedObject() && m_pOwner && !m_pOwner->IsRelativeObject()) {
    // AcceptMove receives a zero move and may alter it through its references, which shifts the
    // object relative to its owner. m_pOwner must be set before InitObject for this to happen.
    int dx = 0, dy = 0;
    AcceptMove(dx, dy);
    SetPosition(POINT{m_x + dx, m_y + dy});
  }
  if (!context || !m_pGraphList) return;
  CDC dc;
  HDC hdc = context->m_hWnd ? ::GetDC(context->m_hWnd) : nullptr;
  if (hdc) {
    dc.Attach(hdc);
    InitMappingMode(&dc, context->m_nZoom, 0);
  }
  // Without a window nothing is drawn, but the object is still selected, with a null target.
  CDC* target = hdc ? &dc : nullptr;
  // Handles are drawn by inverting pixels: the first call erases those on screen, the second puts
  // them back over the new object.
  auto toggleSelection = [&] {
    for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;)
      static_cast<CBaseGraph*>(context->m_SelectList.GetNext(pos))->DrawSelection(context, target);
  };
  toggleSelection();
  PrepareDrawing(context);
  // DrawThisObject plays the metafile just prepared only in mode 1, so up to a zoom of 500 the
  // object draws itself directly.
  if (target) DrawThisObject(context, target, context->m_nZoom <= 500 ? 5 : 1);
  toggleSelection();
  m_pGraphList->SelectGraphObject(context, target, this, 1);
  if (hdc) {
    // The window's DC is detached before its release, so that the CDC destructor does not delete
    // it.
    ResetDCA(&dc);
    dc.Detach();
    ::ReleaseDC(context->m_hWnd, hdc);
  }
}

// Appends without looking for an earlier entry. Call it once per object, since removal takes out a
// single entry.
void CBaseGraph::AddToGraphList() {
  diagkit::NoteGeometryChangeOf(this);
  if (m_pGraphList) m_pGraphList->m_ObjectList.AddTail(this);
}

// Neither cuts ties nor frees the object. With a null context the selection and moving lists stay
// untouched, and another context's lists are never reached.
void CBaseGraph::RemoveFromGraphList(CGraphContext* context) {
  diagkit::NoteGeometryChangeOf(this);
  // Each list holds the object once.
  auto removeFrom = [this](CPtrList& list) {
    if (POSITION pos = list.Find(this)) list.RemoveAt(pos);
  };
  if (m_pGraphList) {
    removeFrom(m_pGraphList->m_ObjectList);
    // The link and attach tools forget an object that left the diagram.
    if (m_pGraphList->m_pHilitedObject == this) m_pGraphList->m_pHilitedObject = nullptr;
    if (m_pGraphList->m_pLinkTarget == this) m_pGraphList->m_pLinkTarget = nullptr;
  }
  if (context) {
    removeFrom(context->m_SelectList);
    // The moving list never keeps an object that left the diagram.
    removeFrom(context->m_MovingList);
  }
}

void CBaseGraph::AttachToTwoObjects(CBaseGraph*, CBaseGraph*) {}
void CBaseGraph::AttachToOneObject(CBaseGraph*) {}

// Deletes what hangs on this object, attached objects before links and each one's own dependants
// before itself; this object stays. Returns 0 if anything had to be kept, either for lack of the
// delete right or because one of its dependants was kept. A null context skips the rights check.
int CBaseGraph::DeleteLinkedObjects(CGraphContext* context, CPtrList* touched, int undoKind) {
  int result = 1;
  for (CPtrList* list : {&m_AttachedList, &m_LinkList}) {
    POSITION pos = list->GetHeadPosition();
    while (pos) {
      auto* object = static_cast<CBaseGraph*>(list->GetAt(pos));
      const bool deletable = !context || (object->GetAccessRights() & kRightDelete);
      if (!deletable || !object->DeleteLinkedObjects(context, touched, undoKind)) {
        result = 0;
        // Deleting the object's own dependants may have changed this list.
        pos = list->Find(object);
        // A kept object is stepped over; if it is no longer in the list, the walk starts again at
        // the head.
        if (pos)
          list->GetNext(pos);
        else
          pos = list->GetHeadPosition();
        continue;
      }
      // Registered while the object's ties are still intact; an undoKind of 0 records nothing.
      if (m_pGraphList && undoKind != 0)
        m_pGraphList->RegisterDeletedDependant(object, static_cast<unsigned>(undoKind));
      if (m_pGraphList) m_pGraphList->RemoveDuplicatedObject(object, touched);
      // This also takes the object out of the list being walked, through its end or owner
      // pointers. Without it the loop would meet the deleted object again.
      object->DetachObject();
      object->RemoveFromGraphList(context);
      if (touched) diagkit::RemoveAllOf(*touched, object);
      delete object;
      // The old position died with its entry. Kept objects ahead are tried again and stepped over
      // once more.
      pos = list->GetHeadPosition();
    }
  }
  return result;
}

// A relative object must be in the moving list itself and so must both its ends, checked
// recursively because an end may be a relative object too.
int CBaseGraph::IsAbsolutelyMoving(CGraphContext* context) {
  if (!context || !context->m_MovingList.Find(this)) return 0;
  if (!IsRelativeObject()) return 1;
  return m_pFirstObject && m_pSecondObject && m_pFirstObject->IsAbsolutelyMoving(context) &&
         m_pSecondObject->IsAbsolutelyMoving(context);
}

// Tells whether the object follows the current move. For a link with one moving end the answer is
// 1 when loose and 0 otherwise; the head of the selection needs no moving end or owner.
int CBaseGraph::IsMoving(CGraphContext* context, int loose) {
  if (!context) return 0;
  if (!(GetAccessRights() & kRightMove)) return 0;
  // An immovable object is held back only while it is selected itself; unselected, it can still
  // follow its owner or ends.
  if (!IsThisObjectMoveable() && context->m_SelectList.Find(this)) return 0;
  const bool firstSelected = !context->m_SelectList.IsEmpty() && context->m_SelectList.GetHead() == this;
  if (!IsRelativeObject()) {
    if (!IsAttachedObject() || !m_pOwner || firstSelected) return 1;
    return m_pOwner->IsMoving(context, 1) ? 1 : 0;
  }
  if (firstSelected) return 1;
  auto moves = [&](CBaseGraph* end) {
    return end && context->m_MovingList.Find(end) && end->IsMoving(context, 1);
  };
  const bool first = moves(m_pFirstObject), second = moves(m_pSecondObject);
  return (loose ? first || second : first && second) ? 1 : 0;
}

// Links are judged by their ends and attached objects by their owner, not by their own selection:
// a selected link with an unselected end gives 0.
int CBaseGraph::IsOnImage(CGraphContext* context) {
  if (!context) return 0;
  if (IsRelativeObject())
    return m_pFirstObject && m_pSecondObject && m_pFirstObject->IsOnImage(context) &&
           m_pSecondObject->IsOnImage(context);
  if (IsAttachedObject() && m_pOwner) return m_pOwner->IsOnImage(context);
  return context->m_SelectList.Find(this) ? 1 : 0;
}

POINT CBaseGraph::GetPosition() { return POINT{m_x, m_y}; }

void CBaseGraph::SetPosition(POINT position) {
  diagkit::NoteGeometryChangeOf(this);
  m_x = position.x;
  m_y = position.y;
}

POINT CBaseGraph::GetSize() { return POINT{m_cx, m_cy}; }

void CBaseGraph::SetSize(POINT size) {
  diagkit::NoteGeometryChangeOf(this);
  m_cx = size.x;
  m_cy = size.y;
}

void CBaseGraph::SetDefaultShape() {
  m_nBreakPoints = 0;
  diagkit::NoteGeometryChangeOf(this);
}
void CBaseGraph::SetSelPos(CGraphContext*, POINT, int) {}

// Cuts the ties in both directions. Links and attached objects survive with null ends or owner, so
// a caller who wants them gone runs DeleteLinkedObjects first.
void CBaseGraph::DetachObject() {
  diagkit::NoteGeometryChangeOf(this);
  for (POSITION pos = m_LinkList.GetHeadPosition(); pos;) {
    auto* link = static_cast<CBaseGraph*>(m_LinkList.GetNext(pos));
    // Two separate tests, because a self link has this object at both ends.
    if (link->m_pFirstObject == this) link->m_pFirstObject = nullptr;
    if (link->m_pSecondObject == this) link->m_pSecondObject = nullptr;
  }
  m_LinkList.RemoveAll();
  for (POSITION pos = m_AttachedList.GetHeadPosition(); pos;)
    static_cast<CBaseGraph*>(m_AttachedList.GetNext(pos))->m_pOwner = nullptr;
  m_AttachedList.RemoveAll();
  if (m_pFirstObject) diagkit::RemoveAllOf(m_pFirstObject->m_LinkList, this);
  if (m_pSecondObject) diagkit::RemoveAllOf(m_pSecondObject->m_LinkList, this);
  // With null pointers and empty lists, the repeated call from the destructor finds nothing left
  // to do.
  m_pFirstObject = m_pSecondObject = nullptr;
  if (m_pOwner) diagkit::RemoveAllOf(m_pOwner->m_AttachedList, this);
  m_pOwner = nullptr;
}

int CBaseGraph::IsSquareRelativeObject() { return 0; }
int CBaseGraph::IsAttachedObject() { return 0; }
POINT CBaseGraph::GetFirstPoint() { return POINT{0, 0}; }
POINT CBaseGraph::GetSecondPoint() { return POINT{0, 0}; }
// Leaves the points unwritten, so callers must initialise what they pass.
void CBaseGraph::GetSelfLinkPoints(POINT*, POINT*, POINT*) {}
void CBaseGraph::AcceptMove(int&, int&) {}
void CBaseGraph::AcceptSize(int&, int&, int) {}
int CBaseGraph::IsThisObjectMoveable() { return 1; }
int CBaseGraph::AcceptLinks() { return 1; }
int CBaseGraph::AcceptSelfLinks() { return 1; }
int CBaseGraph::IsMultipleSelectionAvailable() { return 1; }
unsigned CBaseGraph::GetAccessRights() { return kAllRights; }
int CBaseGraph::HandleCommand(CGraphContext*, unsigned, int) { return 0; }
int CBaseGraph::HandleMouse(CGraphContext*, unsigned, int) { return 0; }
int CBaseGraph::HandleClick(CGraphContext*, unsigned, unsigned, POINT) { return 0; }
int CBaseGraph::HandleKeyboard(CGraphContext*, unsigned, unsigned, unsigned, unsigned) { return 0; }
char* CBaseGraph::GetSpecificInfo() { return nullptr; }
void CBaseGraph::SetSpecificInfo(char*) {}
void CBaseGraph::DoHideCaret(CGraphContext*) {}
void CBaseGraph::DoShowCaret(CGraphContext*) {}
void CBaseGraph::UpdateDuplicate(CBaseGraph*) {}

// Collects direct and indirect dependants. A child is added before its own children are visited,
// which ends cycles; one already in the list is skipped together with its dependants.
void CBaseGraph::AddChildsToList(CPtrList& list) {
  for (CPtrList* own : {&m_LinkList, &m_AttachedList}) {
    for (POSITION pos = own->GetHeadPosition(); pos;) {
      auto* child = static_cast<CBaseGraph*>(own->GetNext(pos));
      if (list.Find(child)) continue;
      list.AddTail(child);
      child->AddChildsToList(list);
    }
  }
}

CObjLinks::CObjLinks() = default;
CObjLinks::~CObjLinks() = default;
