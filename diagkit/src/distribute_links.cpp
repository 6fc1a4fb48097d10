// CGraphList: moving the links and attached objects of one instance of a
// diagram element (objects sharing an identifier) to the nearest instance.
#include <diagkit/absolute_graph.h>
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <diagkit/relative_graph.h>
#include <diagkit/square_relative_graph.h>
#include <win/user.h>

#include <cmath>
#include <vector>

namespace {

// Modes of DistributeLinks.
constexpr int kUserCommand = 0;
// Only this mode records the changes here; DistributeLinks turns values other than this and
// kUserCommand into 1.
constexpr int kRecordForUndo = 2;
// Kind under which a changed dependant is recorded while a deletion is redone.
constexpr unsigned kDeleteKind = 2;

// A copy of the pointers, so that a loop can go on while attaching objects changes the list
// itself.
std::vector<CBaseGraph*> Objects(CPtrList& list) {
  std::vector<CBaseGraph*> objects;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    objects.push_back(static_cast<CBaseGraph*>(list.GetNext(pos)));
  return objects;
}

// Half the width is added to the left edge, rounded down: 10 to 25 gives 17.
POINT RectCenter(CBaseGraph* object) {
  RECT r{};
  object->GetIncludingRect(&r);
  return POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}

// The candidate whose centre is nearest to `reference`; the earlier on a tie.
CBaseGraph* Nearest(const std::vector<CBaseGraph*>& candidates, POINT reference) {
  // Null only for an empty list, which DistributeLinks rules out beforehand. The strict comparison
  // below keeps the earlier candidate.
  CBaseGraph* best = nullptr;
  double bestDistance = 0;
  for (CBaseGraph* candidate : candidates) {
    const POINT c = RectCenter(candidate);
    const double distance = std::hypot(double(c.x) - reference.x, double(c.y) - reference.y);
    if (!best || distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  return best;
}

// Collects the changed area and records each changed object once.
class Changes {
 public:
  Changes(CGraphContext* context, CGraphList* list, int mode) : context_(context), list_(list), mode_(mode) {}

  // Before `object` changes: recorded for undo in mode 2, its area joined.
  void Before(CBaseGraph* object) {
    // Must run before the change, while the old state can still be recorded. A link that moves at
    // both ends is recorded at the first one only.
    if (mode_ == kRecordForUndo && !IsChanged(object)) list_->RegisterOneOperation(object, kDeleteKind, 1);
    Join(object);
  }
  // After `object` changed: its new area joined, noted as changed.
  void After(CBaseGraph* object) {
    Join(object);
    if (!IsChanged(object)) changed_.push_back(object);
  }
  void Join(CBaseGraph* object) {
    RECT r{};
    object->GetIncludingRect(&r);
    // DistributeLinks empties this rectangle at the start, and UnionRect ignores an empty one, so
    // the first join yields the object's own area.
    UnionRect(&context_->m_RefreshRect, &context_->m_RefreshRect, &r);
  }
  bool IsChanged(CBaseGraph* object) const {
    for (CBaseGraph* c : changed_)
      if (c == object) return true;
    return false;
  }
  const std::vector<CBaseGraph*>& Changed() const { return changed_; }

 private:
  CGraphContext* context_;
  CGraphList* list_;
  int mode_;
  std::vector<CBaseGraph*> changed_;
};

// Brings the links and attached objects of a changed object back in line.
void Repair(CBaseGraph* changed, Changes& changes) {
  // Ends resting on a changed link are read and set again: GetPosition works out the point on the
  // new route from the stored segment and per mille, and SetPosition matches that point to the
  // route anew.
  for (CBaseGraph* object : Objects(changed->m_LinkList)) {
    if (object->IsSquareRelativeObject())
      if (auto* square = dynamic_cast<CSquareRelativeGraph*>(object)) square->EnsureSquareOk();
    auto* link = dynamic_cast<CRelativeGraph*>(object);
    if (!link) continue;
    if (link->m_pFirstObject && link->m_pFirstObject->IsRelativeObject())
      link->m_FirstPos.SetPosition(link->m_FirstPos.GetPosition());
    if (link->m_pSecondObject && link->m_pSecondObject->IsRelativeObject())
      link->m_SecondPos.SetPosition(link->m_SecondPos.GetPosition());
  }
  for (CBaseGraph* object : Objects(changed->m_AttachedList)) {
    auto* attached = dynamic_cast<CAttachedGraph*>(object);
    if (attached && changed->IsRelativeObject()) {
      // The place on a link is the object's centre, while SetPosition takes its corner: centre
      // (300,200) and size 80 by 40 give (260,180).
      const POINT at = attached->m_AttachPos.GetPosition();
      attached->SetPosition(POINT{at.x - attached->m_cx / 2, at.y - attached->m_cy / 2});
    } else {
      // Elsewhere a move by zero is offered, and what AcceptMove makes of dx and dy is the
      // correction to apply.
      int dx = 0, dy = 0;
      object->AcceptMove(dx, dy);
      const POINT at = object->GetPosition();
      object->SetPosition(POINT{at.x + dx, at.y + dy});
    }
    changes.Join(object);
  }
}

}  // namespace

// Looks at the object alone; whether there is another instance to move to shows only in
// DistributeLinks.
int CGraphList::CanDistributeLinks(CGraphContext*, CBaseGraph* object) {
  return object && object->GetObjectOrder() != 0 ? 1 : 0;
}

// Returns 1 only when something moved; m_RefreshRect then covers the old and new areas. With a
// context, a result of 0 leaves that rectangle empty.
int CGraphList::DistributeLinks(CGraphContext* context, CBaseGraph* object, int mode) {
  if (!context) return 0;
  SetRectEmpty(&context->m_RefreshRect);
  if (!object || object->GetObjectOrder() == 0) return 0;
  if (mode != kUserCommand && mode != kRecordForUndo) mode = 1;
  const uint32_t id = object->GetObjectID();
  std::vector<CBaseGraph*> candidates;
  // On a user command the object itself competes, so a link already at its nearest instance stays.
  // In the other modes the object is being left and is no choice.
  for (CBaseGraph* other : Objects(m_ObjectList))
    if (other->GetObjectID() == id && (other != object || mode == kUserCommand)) candidates.push_back(other);
  // Without another instance the dependants stay where they are.
  if (candidates.empty()) return 0;

  // A user command moves links only; the other modes take the attached objects along too.
  std::vector<CBaseGraph*> dependants = Objects(object->m_LinkList);
  if (mode != kUserCommand)
    for (CBaseGraph* attached : Objects(object->m_AttachedList)) dependants.push_back(attached);

  Changes changes(context, this, mode);
  for (CBaseGraph* dependant : dependants) {
    if (dependant->IsRelativeObject()) {
      CBaseGraph* first = dependant->m_pFirstObject;
      CBaseGraph* second = dependant->m_pSecondObject;
      // Ends are compared by identifier, so an end at a different instance of the same element is
      // also looked at again.
      if (first && second && first->GetObjectID() == id) {
        // The distance is measured from the link's other end: with that end at (400,0) and
        // instances at (0,0) and (500,0), the second wins with 100 against 400.
        CBaseGraph* chosen = Nearest(candidates, RectCenter(second));
        if (chosen != first) {
          changes.Before(dependant);
          dependant->SetDefaultShape();
          dependant->AttachToTwoObjects(chosen, second);
          dependant->PrepareDrawing(context);
          changes.After(dependant);
          // The second end is then measured from the new first one, which matters when both ends
          // belong to the same element.
          first = chosen;
        }
      }
      if (first && second && second->GetObjectID() == id) {
        CBaseGraph* chosen = Nearest(candidates, RectCenter(first));
        if (chosen != second) {
          changes.Before(dependant);
          dependant->SetDefaultShape();
          dependant->AttachToTwoObjects(first, chosen);
          dependant->PrepareDrawing(context);
          changes.After(dependant);
        }
      }
    } else if (dependant->IsAttachedObject() && dependant->m_pOwner &&
               dependant->m_pOwner->GetObjectID() == id) {
      changes.Before(dependant);
      // Attached objects go to the first candidate in list order, not to the nearest.
      dependant->AttachToOneObject(candidates.front());
      // Onto its new owner, where the old one was elsewhere.
      int dx = 0, dy = 0;
      dependant->AcceptMove(dx, dy);
      const POINT at = dependant->GetPosition();
      dependant->SetPosition(POINT{at.x + dx, at.y + dy});
      dependant->PrepareDrawing(context);
      changes.After(dependant);
    }
  }
  // Runs after all moves, so that dependants are fitted to final routes. Repair joins areas but
  // adds nothing to this list, which would upset the loop.
  for (CBaseGraph* changed : changes.Changed()) Repair(changed, changes);
  if (changes.Changed().empty()) return 0;
  InflateRect(&context->m_RefreshRect, 20, 20);
  return 1;
}
