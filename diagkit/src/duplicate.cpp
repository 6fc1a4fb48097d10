// CGraphList: numbered duplicates of an object, which share its identifier
// and are told apart by their order, and keeping them in step with it.
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/user.h>

#include <algorithm>

#include "view_dc.h"

namespace {

// Makes a new object from an existing one and later copies changes from one object to the others
// with its identifier. Both paths read the name and the specific info, pass them on, then call
// UpdateDuplicate and PrepareDrawing. They leave the area to repaint in the context's
// m_RefreshRect, and order 0 marks an object that has no duplicates yet.
CBaseGraph* At(CPtrList& list, POSITION& pos) { return static_cast<CBaseGraph*>(list.GetNext(pos)); }

RECT RectOf(CBaseGraph* object) {
  RECT r{};
  object->GetIncludingRect(&r);
  return r;
}

}  // namespace

int CGraphList::DuplicateObject(CGraphContext* context, CBaseGraph* object) {
  if (!context || !object || !m_pDocument) return 0;
  const uint32_t id = object->GetObjectID();
  const uint32_t order = object->GetObjectOrder();
  char name[256];
  object->GetObjectName(name, sizeof name);
  char* info = object->GetSpecificInfo();

  RECT place = RectOf(object);
  // The copy goes to the right with a gap of 10: an object spanning x 100 to 180 moves by 90, to
  // 190 to 270.
  OffsetRect(&place, place.right - place.left + 10, 0);
  {
    // The old selection is dropped first, so that one found after CreateObjectProc points to the
    // new object.
    diagkit::ViewDC view(context);
    FreeSelectList(context, &view.dc);
  }
  const int count = m_ObjectList.GetCount();
  const int made =
      m_pDocument->CreateObjectProc(context, &place, object->GetObjectType(), info, 0, nullptr, nullptr, 1);
  delete[] info;
  // The copy is the object the document selected, or else the one it appended.
  CBaseGraph* copy = nullptr;
  if (made && !context->m_SelectList.IsEmpty())
    copy = static_cast<CBaseGraph*>(context->m_SelectList.GetHead());
  else if (made && m_ObjectList.GetCount() > count)
    copy = static_cast<CBaseGraph*>(m_ObjectList.GetTail());
  if (!copy || copy == object || !m_ObjectList.Find(copy)) return 0;
  if (context->m_SelectList.IsEmpty()) SelectGraphObject(context, nullptr, copy, 2);

  copy->SetObjectID(id);
  copy->SetObjectName(name[0] ? name : nullptr);
  const bool numbered = order == 0;
  // A first duplicate numbers both objects, 1 for the original and 2 for the copy.
  if (numbered) {
    object->SetObjectOrder(1);
    object->PrepareDrawing(context);
    copy->SetObjectOrder(2);
  } else {
    uint32_t highest = 0;
    for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
      CBaseGraph* other = At(m_ObjectList, pos);
      // The copy already carries the identifier and must not count itself. Orders 1, 2 and 4 give
      // 5, so gaps stay unfilled.
      if (other != copy && other->GetObjectID() == id) highest = std::max(highest, other->GetObjectOrder());
    }
    copy->SetObjectOrder(highest + 1);
  }

  RegisterOperation(context, 8);
  copy->UpdateDuplicate(object);
  copy->PrepareDrawing(context);

  RECT refresh = RectOf(copy);
  // The original has just gained its number, so the area stretches left to take it in.
  if (numbered) refresh.left = std::min<LONG>(refresh.left, object->GetPosition().x);
  InflateRect(&refresh, 20, 20);
  context->m_RefreshRect = refresh;
  context->m_bRefresh = 1;
  EnsureSelectList(context);
  return 1;
}

int CGraphList::UpdateDuplicatedObjects(CGraphContext* context, CBaseGraph* object) {
  if (!context || !object || object->GetObjectOrder() == 0) return 0;
  const uint32_t id = object->GetObjectID();
  char name[256];
  object->GetObjectName(name, sizeof name);
  char* info = object->GetSpecificInfo();
  int updated = 0;
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
    CBaseGraph* other = At(m_ObjectList, pos);
    if (other == object || other->GetObjectID() != id) continue;
    other->SetObjectName(name[0] ? name : nullptr);
    other->SetSpecificInfo(info);
    other->UpdateDuplicate(object);
    other->PrepareDrawing(context);
    RECT r = RectOf(other);
    // The first match replaces whatever rectangle an earlier operation left; later ones are joined
    // to it.
    if (updated)
      UnionRect(&context->m_RefreshRect, &context->m_RefreshRect, &r);
    else
      context->m_RefreshRect = r;
    updated = 1;
  }
  delete[] info;
  InflateRect(&context->m_RefreshRect, 20, 20);
  return updated;
}
