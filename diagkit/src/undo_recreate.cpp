// CGraphList undo replay: deleting objects, creating them again through
// the document, binding them to their ends or owner, and putting back
// their order, geometry, anchors, comments and place in the object list.
#include <diagkit/absolute_graph.h>
#include <diagkit/base_doc.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/operation.h>
#include <diagkit/relative_graph.h>

#include <algorithm>
#include <unordered_set>

#include "link_route.h"
#include "undo_kinds.h"
#include "undo_replay.h"

namespace {

// Carries out the parts of a replay that delete objects and make them again. ReplayCreate rebuilds
// an object from its record, or rebinds a dependant that survived, and Delete removes an object
// with what hangs on it. Both can change the orders of other instances, so they keep the shared
// `known`, `moved_`, `touched_`, `restored_` and `created_` up to date, through which later
// records of the group are matched to their objects. New objects sit at the tail of the list until
// PlaceCreatedObjects, run once after the last record, moves them to their recorded places.
bool Is(CBaseGraph* object, const COperationIdentity& identity) {
  return object->GetObjectID() == identity.m_nObjectID && object->GetObjectOrder() == identity.m_nObjectOrder;
}

// The objects a record hangs on (and the recorded object itself, when
// asked for), each the first of the object list with its identity.
struct Ends {
  CBaseGraph* first = nullptr;
  CBaseGraph* second = nullptr;
  CBaseGraph* owner = nullptr;
  CBaseGraph* self = nullptr;
};

// Finds everything in one walk. The two end tests are separate so that one object can serve as
// both ends, and an identity with no match leaves its pointer null.
Ends FindEnds(CGraphList& diagram, const COperation* record, bool withSelf) {
  Ends ends;
  const bool link = record->m_bRelative, attached = !link && record->m_bAttached;
  const COperationIdentity self{record->m_nObjectID, record->m_nObjectOrder};
  for (POSITION pos = diagram.m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(diagram.m_ObjectList.GetNext(pos));
    if (link && !ends.first && Is(object, record->m_FirstObject)) ends.first = object;
    if (link && !ends.second && Is(object, record->m_SecondObject)) ends.second = object;
    if (attached && !ends.owner && Is(object, record->m_Owner)) ends.owner = object;
    if (withSelf && !ends.self && Is(object, self)) ends.self = object;
    const bool done =
        (link ? ends.first && ends.second : !attached || ends.owner) && (!withSelf || ends.self);
    if (done) break;
  }
  return ends;
}

// Moves the text instead of copying it; clearing the source keeps the record's destructor from
// freeing what the object now owns.
void TakeText(char*& to, char*& from) {
  delete[] to;
  to = from;
  from = nullptr;
}

}  // namespace

void CGraphList::UndoReplay::ReplayCreate(COperation* record) {
  const unsigned kind = record->m_nKind;
  const bool dependant = record->m_bRelative || record->m_bAttached;
  if (undo && (kind == kOperationDelete || kind == kOperationCut) && dependant) {
    // The deletion may have kept it (refused, or left in place by a redo):
    // it is bound to its ends or owner again instead.
    if (CBaseGraph* object = FindEnds(diagram, record, true).self) {
      if (Reattach(object, record)) {
        if (object->IsRelativeObject()) {
          if (record->m_pSelectPoints) object->SetSelectPointList(record->m_pSelectPoints);
        } else {
          RestoreGeometry(object, record);
        }
        RestoreAnchors(object, record);
      }
      Record(object, kind, 0);
      return;
    }
  }
  // Recorded only once it exists, so that the record in the other list describes the finished
  // object. CreateAgain returns null when the object cannot be made, and then nothing is recorded.
  if (CBaseGraph* object = CreateAgain(record)) Record(object, kind, diagkit::IsHostKind(kind) ? 1 : 0);
}

// Returns false without touching the object when an end or the owner is missing; an object that
// hangs on nothing counts as bound.
bool CGraphList::UndoReplay::Reattach(CBaseGraph* object, const COperation* record) {
  const Ends ends = FindEnds(diagram, record, false);
  if (object->IsRelativeObject()) {
    if (!ends.first || !ends.second) return false;
    object->AttachToTwoObjects(ends.first, ends.second);
  } else if (object->IsAttachedObject()) {
    if (!ends.owner) return false;
    object->AttachToOneObject(ends.owner);
  }
  return true;
}

void CGraphList::UndoReplay::Delete(CBaseGraph* object, unsigned kind) {
  // What may go with the object, and the orders of the other instances of
  // their elements, to tell afterwards what went and what was renumbered.
  CPtrList going;
  object->AddChildsToList(going);
  going.AddTail(object);
  std::unordered_set<uint32_t> elements;
  for (POSITION pos = going.GetHeadPosition(); pos;)
    elements.insert(static_cast<CBaseGraph*>(going.GetNext(pos))->GetObjectID());
  std::vector<std::pair<CBaseGraph*, uint32_t>> instances;
  for (POSITION pos = diagram.m_ObjectList.GetHeadPosition(); pos;) {
    auto* other = static_cast<CBaseGraph*>(diagram.m_ObjectList.GetNext(pos));
    if (elements.count(other->GetObjectID())) instances.emplace_back(other, other->GetObjectOrder());
  }
  auto identity = [&](CBaseGraph* named, uint32_t order) {
    const auto found = known.find(named);
    if (found != known.end()) return std::make_pair(found->second.id, found->second.order);
    return std::make_pair(named->GetObjectID(), order);
  };

  if (object->DeleteLinkedObjects(context, &touched_, static_cast<int>(kind))) {
    // Kind 0 means the caller has recorded the object already. Otherwise it is recorded after its
    // linked objects were dealt with, so that a replay, which starts from the last record, makes
    // it again before anything recorded ahead of it.
    if (kind != 0) Record(object, kind, 1);
    diagram.RemoveDuplicatedObject(object, &touched_);
    object->DetachObject();
    object->RemoveFromGraphList(context);
    diagkit::RemoveAllOf(touched_, object);
    delete object;
  }

  std::unordered_set<void*> present;
  for (POSITION pos = diagram.m_ObjectList.GetHeadPosition(); pos;)
    present.insert(diagram.m_ObjectList.GetNext(pos));
  for (auto& [other, order] : instances) {
    if (!present.count(other)) {
      // A null entry makes Find report the object as gone instead of looking up the identity,
      // which another instance may now carry. If orders 1, 2 and 3 lose the 2 and the last becomes
      // 2, (id, 2) maps to null and (id, 3) to the survivor.
      moved_[identity(other, order)] = nullptr;
      // The keys are addresses, and a new object may be given a freed one, so the old entry must
      // not linger.
      known.erase(other);
      auto* gone = other;  // a structured binding that older compilers cannot capture
      created_.erase(
          std::remove_if(created_.begin(), created_.end(), [gone](auto& c) { return c.first == gone; }),
          created_.end());
      diagkit::RemoveAllOf(restored_, other);
    } else if (other->GetObjectOrder() != order) {
      moved_[identity(other, order)] = other;
    }
  }
}

CBaseGraph* CGraphList::UndoReplay::CreateAgain(COperation* record) {
  const Ends ends = FindEnds(diagram, record, false);
  // A link or attached object whose ends or owner are gone is not made again.
  if (record->m_bRelative && (!ends.first || !ends.second)) return nullptr;
  if (!record->m_bRelative && record->m_bAttached && !ends.owner) return nullptr;
  CGrBaseDoc* document = diagram.m_pDocument;
  if (!document) return nullptr;

  CPtrList& objects = diagram.m_ObjectList;
  const int before = objects.GetCount();
  // Count and tail together show that one object was appended; the tail of an empty list is not
  // read.
  void* lastBefore = before ? objects.GetTail() : nullptr;
  const int made = document->CreateObjectProc(
      context, nullptr, record->m_nObjectType, record->m_pSpecificInfo, 1,
      record->m_bRelative ? ends.first : ends.owner, record->m_bRelative ? ends.second : nullptr, 0);
  // Only an object the document appended is taken.
  if (!made || objects.GetCount() != before + 1 || objects.GetTail() == lastBefore) return nullptr;
  auto* object = static_cast<CBaseGraph*>(objects.GetTail());

  object->SetObjectID(record->m_nObjectID);
  object->SetObjectOrder(record->m_nObjectOrder);
  object->SetObjectName(record->m_pName);
  auto* link = dynamic_cast<CRelativeGraph*>(object);
  if (link) link->SetSquareForm(record->m_bSquareRelative);
  if (record->m_nObjectOrder != 0) {
    // Must come before the renumbering, which would otherwise give this object a free order like
    // the others.
    restored_.AddTail(object);
    RenumberInstances(object);
  }
  TakeComments(object, record);
  // A link's geometry is its ends and break points.
  if (!object->IsRelativeObject()) RestoreGeometry(object, record);
  if (object->IsRelativeObject() && record->m_pSelectPoints)
    object->SetSelectPointList(record->m_pSelectPoints);
  RestoreAnchors(object, record);
  if (!diagkit::IsHostKind(record->m_nKind)) object->SetDrawingOptions(record->m_nShadow, record->m_nRounded);
  object->PrepareDrawing(context);

  // The object still sits at the tail, so PlaceOf must get the recorded place from here for the
  // rest of the replay.
  known[object] = Known{record->m_nPlace, record->m_nObjectID, record->m_nObjectOrder};
  created_.emplace_back(object, record->m_nPlace);
  return object;
}

void CGraphList::UndoReplay::RenumberInstances(CBaseGraph* created) {
  // The instances created again keep their recorded orders; the others take
  // the free orders from 1 up, in the order they had.
  const uint32_t id = created->GetObjectID();
  std::unordered_set<uint32_t> taken;
  std::vector<CBaseGraph*> others;
  for (POSITION pos = diagram.m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(diagram.m_ObjectList.GetNext(pos));
    if (object->GetObjectID() != id) continue;
    if (restored_.Find(object))
      taken.insert(object->GetObjectOrder());
    else
      others.push_back(object);
  }
  std::stable_sort(others.begin(), others.end(),
                   [](CBaseGraph* a, CBaseGraph* b) { return a->GetObjectOrder() < b->GetObjectOrder(); });
  // With a restored object at 2 and others at 1, 2 and 3, the first of the others keeps 1, order 2
  // is skipped as taken, and the remaining two become 3 and 4.
  uint32_t next = 1;
  for (CBaseGraph* object : others) {
    while (taken.count(next)) ++next;
    if (object->GetObjectOrder() != next) {
      object->SetObjectOrder(next);
      if (!touched_.Find(object)) touched_.AddTail(object);
      // Unlike in Delete, the known order follows the change, so later records of this replay name
      // the object by its new order.
      const auto found = known.find(object);
      if (found != known.end()) found->second.order = next;
    }
    ++next;
  }
}

void CGraphList::UndoReplay::RestoreGeometry(CBaseGraph* object, const COperation* record) {
  const RECT& r = record->m_Rect;
  object->SetSize(POINT{r.right - r.left, r.bottom - r.top});
  object->SetPosition(POINT{r.left, r.top});
}

void CGraphList::UndoReplay::RestoreAnchors(CBaseGraph* object, const COperation* record) {
  if (object->IsRelativeObject()) {
    auto* link = dynamic_cast<CRelativeGraph*>(object);
    if (!link) return;
    if (record->m_pFirstPos) {
      link->m_FirstPos = *record->m_pFirstPos;
      // The copied position still carries the pointers of recording time, which may name destroyed
      // objects, so both are set to the live ones. The link must be attached before this, as its
      // ends are read here.
      link->m_FirstPos.m_pAnchoredObject = object;
      link->m_FirstPos.m_pLinkedObject = object->m_pFirstObject;
    }
    if (record->m_pSecondPos) {
      link->m_SecondPos = *record->m_pSecondPos;
      link->m_SecondPos.m_pAnchoredObject = object;
      link->m_SecondPos.m_pLinkedObject = object->m_pSecondObject;
    }
  } else if (object->IsAttachedObject() && record->m_pFirstPos) {
    auto* attached = dynamic_cast<CAttachedGraph*>(object);
    if (!attached) return;
    attached->m_AttachPos = *record->m_pFirstPos;
    attached->m_AttachPos.m_pAnchoredObject = object;
    attached->m_AttachPos.m_pLinkedObject = object->m_pOwner;
  }
}

void CGraphList::UndoReplay::TakeComments(CBaseGraph* object, COperation* record) {
  TakeText(object->m_pComments[0], record->m_pComments[0]);
  TakeText(object->m_pComments[1], record->m_pComments[1]);
}

void CGraphList::UndoReplay::PlaceCreatedObjects() {
  if (created_.empty()) return;
  CPtrList& objects = diagram.m_ObjectList;
  std::vector<void*> current;
  for (POSITION pos = objects.GetHeadPosition(); pos;) current.push_back(objects.GetNext(pos));
  const std::unordered_set<void*> present(current.begin(), current.end());
  // On a tie the creation order is kept, so the object made first gets the place.
  std::stable_sort(created_.begin(), created_.end(), [](auto& a, auto& b) { return a.second < b.second; });
  // Each object created again takes its place when it is free; the others
  // fill the remaining places in their order.
  std::vector<void*> slots(current.size(), nullptr);
  std::unordered_set<void*> placed;
  for (auto& [object, place] : created_) {
    // An object that is gone, or whose place lies beyond the list or is already filled, gets no
    // slot here; one that is still listed joins the others below.
    if (!present.count(object) || place < 0 || static_cast<size_t>(place) >= slots.size()) continue;
    void*& slot = slots[static_cast<size_t>(place)];
    if (slot) continue;
    slot = object;
    placed.insert(object);
  }
  created_.clear();
  if (placed.empty()) return;
  auto next = current.begin();
  // In a list A, B, C, X where X belongs at place 1, slot 1 holds X and the rest fill in to give
  // A, X, B, C. There are as many free slots as objects not placed, so `next` finds one for each.
  for (void*& slot : slots) {
    if (slot) continue;
    while (placed.count(*next)) ++next;
    slot = *next++;
  }
  // Only the pointers are dropped, not the objects. Positions held from before this point become
  // invalid.
  objects.RemoveAll();
  for (void* object : slots) objects.AddTail(object);
}
