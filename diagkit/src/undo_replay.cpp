// CGraphList: undo and redo. A replay takes the last group of one list
// apart from its last record to its head, puts each recorded object back
// as the record's kind says, and records what it replaces into a group of
// the other list.
#include "undo_replay.h"

#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/operation.h>
#include <diagkit/relative_graph.h>

#include <memory>

#include "undo_kinds.h"

namespace {

// Undoes or redoes one group of recorded operations. UndoOperation and RedoOperation differ only
// in direction: each sets up an UndoReplay, makes it reachable through m_pUndoReplay and calls
// Run. Run takes records from the end of one list, and Replay sends each to the action for its
// kind, which changes the diagram and records the counterpart in the other list. Objects
// renumbered or deleted on the way are followed through `known` and `moved_`. Placing created
// objects and rebuilding the selection and moving lists wait until the group is done.
bool IsDependant(CBaseGraph* object) { return object->IsRelativeObject() || object->IsAttachedObject(); }

COperation* RecordOf(void* item) { return static_cast<COperation*>(item); }

}  // namespace

CGraphList::UndoReplay::UndoReplay(CGraphList& diagram, CGraphContext* context, bool undo)
    : diagram(diagram),
      context(context),
      undo(undo),
      source_(undo ? diagram.m_UndoList : diagram.m_RedoList) {}

void CGraphList::UndoReplay::Run() {
  diagram.DoHideCaret(context);
  diagram.m_pCaretOwner = nullptr;
  // With nothing to replay, only the caret is dealt with and no group is opened in the other list.
  if (source_.IsEmpty()) return;

  int place = 0;
  // Notes the place, id and order of each object before anything changes, as deletions and
  // additions will shift them.
  for (POSITION pos = diagram.m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(diagram.m_ObjectList.GetNext(pos));
    known.emplace(object, Known{place++, object->GetObjectID(), object->GetObjectOrder()});
  }
  ++(undo ? diagram.m_nRedoMarker : diagram.m_nUndoGroups);
  Record(nullptr, kOperationGroupHead, 0);
  CPtrList& target = undo ? diagram.m_RedoList : diagram.m_UndoList;
  head_ = RecordOf(target.GetTail());

  bool head = false;
  try {
    while (!head && !source_.IsEmpty()) {
      std::unique_ptr<COperation> record(RecordOf(source_.RemoveTail()));
      head = record->m_nKind == kOperationGroupHead;
      if (!head) Replay(record.get());
    }
  } catch (...) {
    // A host hook failed: the rest of the group cannot be replayed.
    while (!head && !source_.IsEmpty()) {
      // Dropping records down to the head leaves the list ending at a group boundary, so the next
      // replay starts with a whole group.
      std::unique_ptr<COperation> record(RecordOf(source_.RemoveTail()));
      head = record->m_nKind == kOperationGroupHead;
    }
  }
  --(undo ? diagram.m_nUndoGroups : diagram.m_nRedoMarker);
  // A replay that could record nothing (no object was found or made) leaves
  // no group, as an operation that records nothing does.
  if (RecordOf(target.GetTail()) == head_) {
    delete RecordOf(target.RemoveTail());
    --(undo ? diagram.m_nRedoMarker : diagram.m_nUndoGroups);
  }

  PlaceCreatedObjects();
  for (POSITION pos = touched_.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(touched_.GetNext(pos));
    // An object touched early may have been deleted later in the group, so its membership is
    // tested before it is used.
    if (diagram.m_ObjectList.Find(object)) object->PrepareDrawing(context);
  }
  touched_.RemoveAll();
  if (deleted_) diagram.EnsureSelectList(context);
  if (context) diagram.BuildListOfObjectsToMove(context);
  restored_.RemoveAll();
}

void CGraphList::UndoReplay::Record(CBaseGraph* object, unsigned kind, int comments) {
  if (undo)
    diagram.RegisterOneRedoOperation(object, kind, comments);
  else
    diagram.RegisterOneOperation(object, kind, comments);
}

CBaseGraph* CGraphList::UndoReplay::Find(const COperation* record) {
  const auto moved = moved_.find({record->m_nObjectID, record->m_nObjectOrder});
  // A hit may be null, meaning the object was deleted during this replay; the diagram is asked
  // only about identities that have no entry.
  if (moved != moved_.end()) return moved->second;
  return diagram.FindObjectByIdentity(record->m_nObjectID, record->m_nObjectOrder);
}

// Replaces the identities in a new record by those in `known`: an object that had order 3 at the
// start and became 2 through a deletion is still recorded as 3. A null or unknown object keeps
// what RecordObject stored.
void CGraphList::UndoReplay::Express(COperation* record, CBaseGraph* object) {
  auto express = [&](CBaseGraph* named, uint32_t& id, uint32_t& order) {
    const auto found = named ? known.find(named) : known.end();
    if (found == known.end()) return;
    id = found->second.id;
    order = found->second.order;
  };
  express(object, record->m_nObjectID, record->m_nObjectOrder);
  if (record->m_bRelative) {
    express(object->m_pFirstObject, record->m_FirstObject.m_nObjectID, record->m_FirstObject.m_nObjectOrder);
    express(object->m_pSecondObject, record->m_SecondObject.m_nObjectID,
            record->m_SecondObject.m_nObjectOrder);
  } else if (record->m_bAttached) {
    express(object->m_pOwner, record->m_Owner.m_nObjectID, record->m_Owner.m_nObjectOrder);
  }
}

void CGraphList::UndoReplay::Replay(COperation* record) {
  const unsigned kind = record->m_nKind;
  using diagkit::Replay;
  const Replay replay = undo ? diagkit::UndoReplayOf(kind) : diagkit::RedoReplayOf(kind);
  switch (replay) {
    case Replay::kNone:
      return;
    case Replay::kCreate:
      ReplayCreate(record);
      return;
    case Replay::kDeleteAgain:
      ReplayDeleteAgain(record);
      return;
    case Replay::kGeometry:
      ReplayGeometry(record);
      return;
    case Replay::kProperties:
      ReplayProperties(record);
      return;
    default:
      break;
  }
  CBaseGraph* object = Find(record);
  if (replay == Replay::kDelete) deleted_ = true;
  if (replay == Replay::kGrid) {
    // The record made here keeps the step being replaced, so that the
    // replay in the other direction brings it back.
    if (object) Record(object, kind, 0);
    // Set even when the object was not found. When two records take the step from 20 to 10, the
    // new group keeps 20, then 10; replayed from its end it sets 10, then 20, and so finishes on
    // the step that was replaced.
    diagram.m_nGridStep = record->m_nGridStep;
  }
  if (!object) return;
  switch (replay) {
    case Replay::kDelete:
      if (undo) {
        Delete(object, kind);
      } else {
        // Recorded while the object still exists, and Delete gets 0 so that it does not record it
        // again; the undo side leaves the recording to Delete.
        Record(object, kind, 1);
        Delete(object, 0);
      }
      return;
    case Replay::kResize:
      Record(object, kind, 0);
      [[fallthrough]];
    case Replay::kGrid:
      if (!object->IsRelativeObject()) {
        RestoreGeometry(object, record);
        object->PrepareDrawing(context);
      } else if (record->m_pSelectPoints) {
        // Resizing an end object reshapes right-angled links.
        object->SetSelectPointList(record->m_pSelectPoints);
      }
      RestoreAnchors(object, record);
      return;
    case Replay::kComment:
      // The 1 makes the record copy the present comments, which has to happen before they are
      // freed below.
      Record(object, kind, 1);
      for (char*& comment : object->m_pComments) {
        delete[] comment;
        comment = nullptr;
      }
      TakeComments(object, record);
      object->PrepareDrawing(context);
      return;
    case Replay::kDrawingOptions:
      Record(object, kind, 0);
      object->SetDrawingOptions(record->m_nShadow, record->m_nRounded);
      if (auto* link = dynamic_cast<CRelativeGraph*>(object)) link->SetSquareForm(record->m_bSquareRelative);
      object->PrepareDrawing(context);
      return;
    default:
      return;
  }
}

void CGraphList::UndoReplay::ReplayDeleteAgain(COperation* record) {
  deleted_ = true;
  CBaseGraph* object = Find(record);
  if (!object) return;
  // A link or attached object goes with an object it hangs on, later in the group.
  const bool further = !source_.IsEmpty() && RecordOf(source_.GetTail())->m_nKind != kOperationGroupHead;
  // A dependant is deleted by its own record only when that is the last one left in the group;
  // before that it is just recorded.
  if (further && IsDependant(object)) {
    Record(object, record->m_nKind, 1);
    return;
  }
  diagram.DistributeLinks(context, object, 2);
  Record(object, record->m_nKind, 1);
  Delete(object, 0);
}

void CGraphList::UndoReplay::ReplayGeometry(COperation* record) {
  CBaseGraph* object = Find(record);
  if (!object) return;
  Record(object, record->m_nKind, 0);
  // If an end or the owner is missing, the object stays bound as it is and its geometry is still
  // restored.
  if (record->m_nKind == kOperationDistributeLinks) Reattach(object, record);
  if (object->IsRelativeObject()) {
    if (record->m_pSelectPoints) object->SetSelectPointList(record->m_pSelectPoints);
  } else {
    RestoreGeometry(object, record);
  }
  RestoreAnchors(object, record);
}

void CGraphList::UndoReplay::ReplayProperties(COperation* record) {
  CBaseGraph* object = Find(record);
  if (!object) return;
  // Made before the overwriting that follows, so that the other direction can bring back the
  // present name, geometry and comments.
  Record(object, record->m_nKind, 1);
  object->SetObjectID(record->m_nObjectID);
  object->SetObjectOrder(record->m_nObjectOrder);
  object->SetObjectName(record->m_pName);
  object->SetSpecificInfo(record->m_pSpecificInfo);
  for (char*& comment : object->m_pComments) {
    delete[] comment;
    comment = nullptr;
  }
  TakeComments(object, record);
  if (auto* link = dynamic_cast<CRelativeGraph*>(object)) {
    link->SetSquareForm(record->m_bSquareRelative);
    if (record->m_pSelectPoints) link->SetSelectPointList(record->m_pSelectPoints);
  } else {
    RestoreGeometry(object, record);
  }
  RestoreAnchors(object, record);
  object->PrepareDrawing(context);
}

void CGraphList::UndoOperation(CGraphContext* context) {
  UndoReplay replay(*this, context, true);
  // The previous replay is put back afterwards, so that a nested call leaves the outer one in
  // force; in between, PlaceOf and the Register methods use the state of this one.
  UndoReplay* outer = m_pUndoReplay;
  m_pUndoReplay = &replay;
  replay.Run();
  m_pUndoReplay = outer;
}

void CGraphList::RedoOperation(CGraphContext* context) {
  // Reads the redo list and records into the undo list, so that what is redone can be undone
  // again.
  UndoReplay replay(*this, context, false);
  UndoReplay* outer = m_pUndoReplay;
  m_pUndoReplay = &replay;
  replay.Run();
  m_pUndoReplay = outer;
}
