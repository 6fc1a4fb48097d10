// CGraphList: the selection of a view, the list of objects that move with
// it, the caret owner and the renumbering of duplicates.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/user.h>

#include "link_route.h"
#include "view_dc.h"

namespace {

// Keeps two lists for a view: the objects the user selected, and the objects that move with them.
// SelectGraphObject changes the first and either extends the second or has
// BuildListOfObjectsToMove derive it anew, and EnsureMovingOrder then sorts it so that objects
// come after those they depend on. Code that hides the caret pairs DoHideCaret with DoShowCaret,
// which share m_pCaretOwner. EnsureSelectList drops entries for objects no longer in the diagram,
// and RemoveDuplicatedObject closes gaps in the numbering of objects with the same ID.
CBaseGraph* At(CPtrList& list, POSITION& pos) { return static_cast<CBaseGraph*>(list.GetNext(pos)); }

bool IsDependant(CBaseGraph* object) { return object->IsRelativeObject() || object->IsAttachedObject(); }

}  // namespace

int CGraphList::IsObjectSelected(CGraphContext* context, CBaseGraph* object) {
  return context && context->m_SelectList.Find(object) ? 1 : 0;
}

// Mode 0 deselects. Mode 1 selects and extends the moving list at once, while mode 2 selects
// without touching that list, so its caller must rebuild it, as SelectAllObjects does at its end.
void CGraphList::SelectGraphObject(CGraphContext* context, CDC* dc, CBaseGraph* object, int mode) {
  if (!context || !object) return;
  if (mode != 0) {
    if (IsObjectSelected(context, object)) return;
    // Selecting an independent object in mode 1 without Alt held first drops links and attached
    // objects from the selection.
    if (!IsDependant(object) && mode == 1 && GetKeyState(VK_MENU) >= 0) {
      bool removed = false;
      for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;) {
        // GetNext has already moved pos on when the entry is removed, so the entry's own position
        // is kept for RemoveAt.
        const POSITION at = pos;
        CBaseGraph* selected = At(context->m_SelectList, pos);
        if (!IsDependant(selected)) continue;
        context->m_SelectList.RemoveAt(at);
        selected->DrawSelection(context, dc);
        removed = true;
      }
      // This only asks for a full rebuild below, since the moving list still holds the dropped
      // objects and their children; the object itself is still added.
      if (removed) mode = 0;
    }
    context->m_SelectList.AddTail(object);
    if (mode == 1) {
      if (!context->m_MovingList.Find(object)) context->m_MovingList.AddTail(object);
      object->AddChildsToList(context->m_MovingList);
      EnsureMovingOrder(context);
    }
  } else {
    POSITION at = context->m_SelectList.Find(object);
    if (!at) return;
    context->m_SelectList.RemoveAt(at);
  }
  if (mode == 0) BuildListOfObjectsToMove(context);
  object->DrawSelection(context, dc);
}

void CGraphList::FreeSelectList(CGraphContext* context, CDC* dc) {
  if (!context) return;
  // The handles are drawn while the list is still filled, because afterwards it would no longer be
  // known whose they are.
  for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;)
    At(context->m_SelectList, pos)->DrawSelection(context, dc);
  context->m_SelectList.RemoveAll();
  context->m_MovingList.RemoveAll();
}

void CGraphList::SelectAllObjects(CGraphContext* context) {
  if (!context) return;
  DoHideCaret(context);
  // Handles already shown stay; those of objects newly selected are drawn,
  // those of links and attached objects that leave the selection removed.
  CPtrList before(10);
  before.AddTail(&context->m_SelectList);
  context->m_SelectList.RemoveAll();
  {
    diagkit::ViewDC view(context);
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
      CBaseGraph* object = At(m_ObjectList, pos);
      if (IsDependant(object)) continue;
      if (before.Find(object))
        context->m_SelectList.AddTail(object);
      else
        SelectGraphObject(context, &view.dc, object, 2);
    }
    for (POSITION pos = before.GetHeadPosition(); pos;) {
      CBaseGraph* object = At(before, pos);
      if (IsDependant(object)) object->DrawSelection(context, &view.dc);
    }
  }
  BuildListOfObjectsToMove(context);
  DoShowCaret(context);
}

void CGraphList::BuildListOfObjectsToMove(CGraphContext* context) {
  if (!context) return;
  context->m_MovingList.RemoveAll();
  context->m_MovingList.AddTail(&context->m_SelectList);
  for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;)
    At(context->m_SelectList, pos)->AddChildsToList(context->m_MovingList);
  EnsureMovingOrder(context);
}

// Repeatedly moves over the objects that wait for nothing still in the work list. From a link L
// between A and B listed as L, A, B, the first pass takes A and B and the second takes L, giving
// A, B, L.
void CGraphList::EnsureMovingOrder(CGraphContext* context) {
  if (!context) return;
  CPtrList work(10);
  work.AddTail(&context->m_MovingList);
  context->m_MovingList.RemoveAll();
  auto waits = [&](CBaseGraph* on) { return on && work.Find(on); };
  while (!work.IsEmpty()) {
    bool moved = false;
    for (POSITION pos = work.GetHeadPosition(); pos;) {
      const POSITION at = pos;
      CBaseGraph* object = At(work, pos);
      // A link waits for both its objects, anything else for its owner; one that is not being
      // moved blocks nothing.
      const bool blocked = object->IsRelativeObject()
                               ? waits(object->m_pFirstObject) || waits(object->m_pSecondObject)
                               : waits(object->m_pOwner);
      if (blocked) continue;
      work.RemoveAt(at);
      context->m_MovingList.AddTail(object);
      moved = true;
    }
    // Objects that depend on one another in a circle keep their order.
    if (!moved) {
      context->m_MovingList.AddTail(&work);
      work.RemoveAll();
    }
  }
}

void CGraphList::GetSelectionRect(CGraphContext* context, RECT* rect) {
  if (!rect) return;
  *rect = RECT{};
  if (!context) return;
  bool first = true;
  // Measures the moving list rather than the selection, so dependants that move along are
  // included.
  for (POSITION pos = context->m_MovingList.GetHeadPosition(); pos;) {
    RECT r{};
    At(context->m_MovingList, pos)->GetIncludingRect(&r);
    if (first)
      *rect = r;
    else
      UnionRect(rect, rect, &r);
    first = false;
  }
}

// Renumbers the others as if object were gone, but does not take it out of the diagram itself.
// With orders 1, 2, 3 and object at 2, the 3 becomes 2 and the 1 stays. Returns 1 if an order
// changed.
int CGraphList::RemoveDuplicatedObject(CBaseGraph* object, CPtrList* touched) {
  if (!object) return 0;
  const uint32_t order = object->GetObjectOrder();
  if (order == 0) return 0;
  CPtrList others(10);
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
    CBaseGraph* other = At(m_ObjectList, pos);
    if (other != object && other->GetObjectID() == object->GetObjectID()) others.AddTail(other);
  }
  int changed = 0;
  auto note = [&](CBaseGraph* other) {
    changed = 1;
    if (touched && !touched->Find(other)) touched->AddTail(other);
  };
  // A single remaining object needs no number, so its order becomes 0.
  if (others.GetCount() == 1) {
    auto* last = static_cast<CBaseGraph*>(others.GetHead());
    if (last->GetObjectOrder() != 0) {
      last->SetObjectOrder(0);
      note(last);
    }
    return changed;
  }
  for (POSITION pos = others.GetHeadPosition(); pos;) {
    CBaseGraph* other = At(others, pos);
    if (other->GetObjectOrder() > order) {
      other->SetObjectOrder(other->GetObjectOrder() - 1);
      note(other);
    }
  }
  return changed;
}

void CGraphList::DoHideCaret(CGraphContext* context) {
  if (!context) return;
  // Only a sole selected object can own the caret; clearing the owner otherwise makes the later
  // DoShowCaret do nothing.
  if (context->m_SelectList.GetCount() != 1) {
    m_pCaretOwner = nullptr;
    return;
  }
  m_pCaretOwner = static_cast<CBaseGraph*>(context->m_SelectList.GetHead());
  m_pCaretOwner->DoHideCaret(context);
}

void CGraphList::DoShowCaret(CGraphContext* context) {
  // The owner may have left the diagram since the caret was hidden, so its pointer is looked up
  // before it is used.
  if (m_pCaretOwner && !m_ObjectList.Find(m_pCaretOwner)) m_pCaretOwner = nullptr;
  if (m_pCaretOwner) m_pCaretOwner->DoShowCaret(context);
}

void CGraphList::EnsureSelectList(CGraphContext* context) {
  if (!context) return;
  bool removed = false;
  for (POSITION pos = context->m_SelectList.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    void* object = context->m_SelectList.GetNext(pos);
    // Compares pointers only, because an object missing from the diagram may no longer exist.
    if (m_ObjectList.Find(object)) continue;
    context->m_SelectList.RemoveAt(at);
    removed = true;
  }
  // Another view may have deleted a dependant that this one moves.
  for (POSITION pos = context->m_MovingList.GetHeadPosition(); pos && !removed;)
    removed = !m_ObjectList.Find(context->m_MovingList.GetNext(pos));
  // The selection has been cleaned by now, which matters because the rebuild calls methods on
  // every object in it.
  if (removed) BuildListOfObjectsToMove(context);
}
