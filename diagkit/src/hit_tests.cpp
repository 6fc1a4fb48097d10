// CGraphList: which object a click designates, the object a link or an
// attached object may end on, the cursor's hit code, and whether drags draw
// the objects themselves.
#include <diagkit/base_app.h>
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/user.h>

namespace {

CBaseGraph* Prev(CPtrList& list, POSITION& pos) { return static_cast<CBaseGraph*>(list.GetPrev(pos)); }

bool IsHandleCode(unsigned code) { return code >= 2 && code <= 99; }

// How far ahead of the test the walks fetch objects into the cache, and how
// much of each object they fetch: the tests read fields all through it.
constexpr int kFetchAhead = 8;
constexpr int kFetchBytes = 576;

void Fetch(const void* object) {
  for (int at = 0; at < kFetchBytes; at += 64) __builtin_prefetch(static_cast<const char*>(object) + at);
}

// The object `kFetchAhead` places before `pos` in a backward walk, started
// at the list's tail.
POSITION FetchAheadStart(CPtrList& list) {
  POSITION ahead = list.GetTailPosition();
  for (int i = 0; i < kFetchAhead && ahead; ++i) Fetch(Prev(list, ahead));
  return ahead;
}

// How many objects the global hit test asks between two looks at the queue.
constexpr int kQueueCheckStride = 64;

}  // namespace

CBaseGraph* CGraphList::GetClickedObject(CGraphContext* context, POINT p) {
  CBaseGraph* candidate = nullptr;
  POSITION ahead = FetchAheadStart(m_ObjectList);
  for (POSITION pos = m_ObjectList.GetTailPosition(); pos;) {
    CBaseGraph* object = Prev(m_ObjectList, pos);
    if (ahead) Fetch(Prev(m_ObjectList, ahead));
    if (object->IsRelativeObject()) {
      const unsigned code = object->GetHitTestCode(context, p);
      if (IsHandleCode(code)) return object;
      if (!candidate && (code == 1 || code >= 100)) candidate = object;
      continue;
    }
    RECT r{};
    object->GetIncludingRect(&r);
    const bool near = p.x >= r.left - 20 && p.x < r.right + 20 && p.y >= r.top - 20 && p.y < r.bottom + 20;
    if (near && IsHandleCode(object->GetHitTestCode(context, p))) return object;
    if (!candidate && p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) candidate = object;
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
  unsigned kept = 0;
  int tested = 0;
  POSITION ahead = m_ObjectList.GetHeadPosition();
  for (int i = 0; i < kFetchAhead && ahead; ++i) Fetch(m_ObjectList.GetNext(ahead));
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
    if (ahead) Fetch(m_ObjectList.GetNext(ahead));
    const unsigned code = static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos))->GetHitTestCode(context, p);
    if (code) kept = code;
    if (IsHandleCode(kept)) break;
    // A long diagram does not hold up waiting mouse moves; the queue is
    // looked at every few objects, which keeps the look cheap.
    MSG waiting{};
    if (++tested % kQueueCheckStride == 0 &&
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
