// CGraphList: opening undo groups, dropping groups and lists, and the menu
// texts of the next undo and redo.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/operation.h>

#include <cstdio>
#include <unordered_map>

#include "undo_kinds.h"
#include "undo_records.h"

namespace {

COperation* Record(void* item) { return static_cast<COperation*>(item); }

// Destroys the last group of `list`: its records back to and including its head.
void DropLastGroup(CPtrList& list) {
  while (!list.IsEmpty()) {
    COperation* record = Record(list.RemoveTail());
    const bool head = record->m_nKind == kOperationGroupHead;
    delete record;
    if (head) return;
  }
}

// Destroys every record of `list`, from the last to the first.
void DropAll(CPtrList& list) {
  while (!list.IsEmpty()) delete Record(list.RemoveTail());
}

// The menu text of the group replayed next from `list`.
int NextText(const CPtrList& list, int groups, bool undo, char* text) {
  const bool any = groups > 0 && !list.IsEmpty();
  const diagkit::OperationKind kind = diagkit::KindOf(any ? Record(list.GetTail())->m_nKind : 0);
  if (text) std::snprintf(text, kUndoTextSize, "%s", undo ? kind.undoText : kind.redoText);
  return any ? 1 : 0;
}

}  // namespace

void CGraphList::RegisterOperation(CGraphContext* context, unsigned kind) {
  FreeRedoList();
  if (++m_nUndoGroups > kMaxUndoGroups) {
    // The oldest group goes: its head and the records up to the next head.
    if (!m_UndoList.IsEmpty()) delete Record(m_UndoList.RemoveHead());
    while (!m_UndoList.IsEmpty() && Record(m_UndoList.GetHead())->m_nKind != kOperationGroupHead)
      delete Record(m_UndoList.RemoveHead());
    --m_nUndoGroups;
  }
  RegisterOneOperation(nullptr, kOperationGroupHead, 0);
  const COperation* head = Record(m_UndoList.GetTail());

  const diagkit::OperationKind row = diagkit::KindOf(kind);
  // Places in the object list, found in one walk when the first object is recorded.
  std::unordered_map<void*, int> places;
  int place = 0;
  auto record = [&](void* item) {
    auto* object = static_cast<CBaseGraph*>(item);
    if (row.right && !(object->GetAccessRights() & row.right)) return;
    if (places.empty())
      for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;)
        places.emplace(m_ObjectList.GetNext(pos), place++);
    const auto found = places.find(item);
    diagkit::RecordObject(m_UndoList, object, kind, row.comments ? 1 : 0,
                          found != places.end() ? found->second : place);
  };
  auto walkBackwards = [&](CPtrList& objects) {
    for (POSITION pos = objects.GetTailPosition(); pos;) record(objects.GetPrev(pos));
  };
  using diagkit::RecordedObjects;
  switch (row.objects) {
    case RecordedObjects::kSelection:
      if (context) walkBackwards(context->m_SelectList);
      break;
    case RecordedObjects::kMovingList:
      if (context) walkBackwards(context->m_MovingList);
      break;
    case RecordedObjects::kAllLastToFirst:
      walkBackwards(m_ObjectList);
      break;
    case RecordedObjects::kAllFirstToLast:
      for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) record(m_ObjectList.GetNext(pos));
      break;
    case RecordedObjects::kNone:
      break;
  }

  // An operation that records no object leaves no group.
  if (m_UndoList.GetTail() == head) {
    delete Record(m_UndoList.RemoveTail());
    --m_nUndoGroups;
  }
}

void CGraphList::DeleteLastUndoOperation() {
  if (m_UndoList.IsEmpty()) return;
  DropLastGroup(m_UndoList);
  --m_nUndoGroups;
}

void CGraphList::DeleteLastRedoOperation() {
  if (m_RedoList.IsEmpty()) return;
  DropLastGroup(m_RedoList);
  --m_nRedoMarker;
}

void CGraphList::FreeUndoList() {
  DropAll(m_UndoList);
  m_nUndoGroups = 0;
  FreeRedoList();
}

void CGraphList::FreeRedoList() {
  DropAll(m_RedoList);
  m_nRedoMarker = 0;
}

int CGraphList::GetUndoString(CGraphContext*, char* text) {
  return NextText(m_UndoList, m_nUndoGroups, true, text);
}

int CGraphList::GetRedoString(CGraphContext*, char* text) {
  return NextText(m_RedoList, m_nRedoMarker, false, text);
}
