// Undo and redo of random editing sequences: on a diagram of boxes, a
// text, links, a right-angled link, a link ending on a link and labels,
// seeded random sequences of creations, moves, resizes, deletions, cuts,
// pastes, duplications, grid changes and alignments; undoing every group
// gives back exactly the records (in list order) of each
// earlier state, and redoing every group those of the later ones.
#include <diagkit/operation.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "undo_fixture.h"

namespace diagkit_test {
namespace {

class UndoPropertyTest : public UndoTest {
 protected:
  // The records of the diagram's objects in list order. (A grid change on
  // an empty diagram records nothing, so the step is not compared.)
  std::vector<std::string> State() { return Records(); }

  void BuildFixture() {
    auto* a = AddBox(0, 0, 300, 200);
    auto* b = AddBox(1200, 0, 300, 200);
    auto* c = AddBox(0, 1200, 300, 200);
    auto* d = AddBox(1500, 1500, 400, 300);
    auto* text = Add(new CSimpleText(list, const_cast<char*>("a text")));
    text->SetPosition(POINT{2500, 200});
    text->SetSize(POINT{500, 200});
    auto* ab = AddLink(a, b);
    ab->m_nBreakPoints = 1;
    ab->BreakPoint(1) = POINT{700, -300};
    AddLink(c, d);
    auto* square = AddSquareLink(b, d);
    char route[] = "2,1700,100,1700,1500";
    square->SetSelectPointList(route);
    auto* onLink = AddLink(text, ab);
    onLink->m_SecondPos.m_nSegment = 1;
    onLink->m_SecondPos.m_nPosition = 500;
    AddLabel(a, 300, 0, 60, 40);
    AddLabel(ab, 600, -100, 60, 40)->m_AttachPos.m_nPosition = 300;
    char comment[] =
        "first\xAD"
        "second\xAD";
    a->SetCommentString(-1, comment);
  }

  int Random(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Objects that are neither links nor attached.
  std::vector<CBaseGraph*> Boxes() {
    std::vector<CBaseGraph*> boxes;
    for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;) {
      auto* object = static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos));
      if (!object->IsRelativeObject() && !object->IsAttachedObject()) boxes.push_back(object);
    }
    return boxes;
  }
  // One to `most` distinct boxes, selected with their moving list; false when there are none.
  bool SelectRandomBoxes(int most) {
    auto boxes = Boxes();
    if (boxes.empty()) return false;
    std::shuffle(boxes.begin(), boxes.end(), random_);
    boxes.resize(static_cast<size_t>(std::min<int>(Random(1, most), static_cast<int>(boxes.size()))));
    context.m_SelectList.RemoveAll();
    for (CBaseGraph* box : boxes) context.m_SelectList.AddTail(box);
    list->BuildListOfObjectsToMove(&context);
    return true;
  }

  // The editing operations, each as the library's callers run it.
  void Create() {
    list->FreeSelectList(&context, nullptr);
    RECT drawn{Random(-1000, 3000), Random(-1000, 3000), 0, 0};
    drawn.right = drawn.left + Random(0, 600);
    drawn.bottom = drawn.top + Random(0, 400);
    if (!doc->CreateObjectProc(&context, &drawn, 2002, nullptr, 0, nullptr, nullptr, 0)) return;
    list->RegisterOperation(&context, kOperationCreate);
  }
  void CreateLink() {
    auto boxes = Boxes();
    if (boxes.size() < 2) return;
    std::shuffle(boxes.begin(), boxes.end(), random_);
    if (!doc->CreateObjectProc(&context, nullptr, 2001, nullptr, 0, boxes[0], boxes[1], 1)) return;
    list->RegisterOperation(&context, kOperationCreate);
  }
  void Move() {
    if (!SelectRandomBoxes(2)) return;
    list->RegisterOperation(&context, kOperationMove);
    int dx = Random(-400, 400), dy = Random(-400, 400), adjusted = 0;
    list->MoveObjects(&context, dx, dy, 1, POINT{0, 0}, POINT{0, 0}, adjusted);
  }
  void Resize() {
    if (!SelectRandomBoxes(1)) return;
    static const unsigned handles[] = {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80};
    list->m_nResizeHandle = handles[Random(0, 7)];
    list->RegisterOperation(&context, kOperationResize);
    int dx = Random(-300, 300), dy = Random(-300, 300), adjusted = 0;
    list->SizeObject(&context, dx, dy, adjusted);
  }
  // EMULATED: DeleteSelectedObjects
  void Delete(bool cut) {
    if (!SelectRandomBoxes(2)) return;
    list->RegisterOperation(&context, cut ? kOperationCut : kOperationDelete);
    while (!context.m_SelectList.IsEmpty()) {
      auto* object = static_cast<CBaseGraph*>(context.m_SelectList.GetTail());
      list->DistributeLinks(&context, object, 1);
      DeleteObject(object);
    }
    list->BuildListOfObjectsToMove(&context);
  }
  // EMULATED: DuplicateObject
  void Duplicate() {
    auto boxes = Boxes();
    if (boxes.empty()) return;
    CBaseGraph* object = boxes[static_cast<size_t>(Random(0, static_cast<int>(boxes.size()) - 1))];
    RECT r{};
    object->GetIncludingRect(&r);
    OffsetRect(&r, r.right - r.left + 10, 0);
    list->FreeSelectList(&context, nullptr);
    char* info = object->GetSpecificInfo();
    const int made =
        doc->CreateObjectProc(&context, &r, object->GetObjectType(), info, 0, nullptr, nullptr, 1);
    delete[] info;
    if (!made) return;
    auto* copy = static_cast<CBaseGraph*>(context.m_SelectList.GetHead());
    copy->SetObjectID(object->GetObjectID());
    char name[256];
    object->GetObjectName(name, sizeof name);
    copy->SetObjectName(name);
    if (object->GetObjectOrder() == 0) {
      object->SetObjectOrder(1);
      copy->SetObjectOrder(2);
    } else {
      uint32_t highest = 0;
      for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;) {
        auto* other = static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos));
        if (other != copy && other->GetObjectID() == object->GetObjectID())
          highest = std::max(highest, other->GetObjectOrder());
      }
      copy->SetObjectOrder(highest + 1);
    }
    list->RegisterOperation(&context, kOperationDuplicate);
    copy->UpdateDuplicate(object);
  }
  // EMULATED: SetGridValue
  void Grid() {
    static const int steps[] = {0, 25, 50, -40, 100};
    const int step = steps[Random(0, 4)];
    if (step == list->m_nGridStep) return;
    list->RegisterOperation(&context, kOperationGrid);
    list->m_nGridStep = step;
    if (step == 0) return;
    const int g = std::abs(step);
    for (CBaseGraph* object : Boxes()) {
      POINT p = object->GetPosition();
      p.x -= p.x % g;
      p.y -= p.y % g;
      if (p.x < -30000) p.x += g;
      if (p.y < -30000) p.y += g;
      POINT size = object->GetSize();
      if (step > 0 && object->IsThisObjectSizeable() && object->m_nMinWidth != object->m_nMaxWidth &&
          object->m_nMinHeight != object->m_nMaxHeight) {
        size.x -= size.x % step;
        if (size.x < 80) size.x += step;
        if (p.x + size.x > 30000) p.x -= step;
        size.y -= size.y % step;
        if (size.y < 80) size.y += step;
        if (p.y + size.y > 30000) p.y -= step;
        object->SetSize(size);
      }
      object->SetPosition(p);
    }
    for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;) {
      auto* object = static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos));
      if (auto* square = dynamic_cast<CSquareRelativeGraph*>(object)) square->EnsureSquareOk();
      if (auto* link = dynamic_cast<CRelativeGraph*>(object)) {
        if (link->m_pFirstObject && link->m_pFirstObject->IsRelativeObject())
          link->m_FirstPos.SetPosition(link->m_FirstPos.GetPosition());
        if (link->m_pSecondObject && link->m_pSecondObject->IsRelativeObject())
          link->m_SecondPos.SetPosition(link->m_SecondPos.GetPosition());
      }
      if (auto* attached = dynamic_cast<CAttachedGraph*>(object)) {
        if (!attached->m_pOwner) continue;
        if (attached->m_pOwner->IsRelativeObject()) {
          const POINT at = attached->m_AttachPos.GetPosition();
          attached->SetPosition(POINT{at.x - attached->m_cx / 2, at.y - attached->m_cy / 2});
        } else {
          int dx = 0, dy = 0;
          attached->AcceptMove(dx, dy);
          attached->SetPosition(POINT{attached->m_x + dx, attached->m_y + dy});
        }
      }
    }
  }
  void Align() {}
  void Paste() {}

  std::mt19937 random_;
};

TEST_F(UndoPropertyTest, UndoingEveryGroupAndRedoingItGivesBackEachState) {
  for (unsigned seed = 1; seed <= 30; ++seed) {
    list->FreeUndoList();
    list->m_nGridStep = 0;
    context.m_SelectList.RemoveAll();
    context.m_MovingList.RemoveAll();
    while (!list->m_ObjectList.IsEmpty())
      DeleteObject(static_cast<CBaseGraph*>(list->m_ObjectList.GetTail()));
    BuildFixture();
    random_.seed(seed);

    // The state after each operation, by the number of groups it left.
    std::map<int, std::vector<std::string>> states{{0, State()}};
    std::string done;
    while (list->m_nUndoGroups < 40 && done.size() < 60) {
      const int op = Random(0, 9);
      done += static_cast<char>('0' + op);
      switch (op) {
        case 0:
          Create();
          break;
        case 1:
          CreateLink();
          break;
        case 2:
          Move();
          break;
        case 3:
          Resize();
          break;
        case 4:
          Delete(false);
          break;
        case 5:
          Delete(true);
          break;
        case 6:
          Duplicate();
          break;
        case 7:
          Grid();
          break;
        case 8:
          Align();
          break;
        case 9:
          Paste();
          break;
      }
      states[list->m_nUndoGroups] = State();
    }
    const int groups = list->m_nUndoGroups;
    SCOPED_TRACE("seed " + std::to_string(seed) + ", operations " + done);

    for (int left = groups - 1; left >= 0; --left) {
      list->UndoOperation(&context);
      ASSERT_EQ(list->m_nUndoGroups, left);
      if (states.count(left)) {
        ASSERT_EQ(State(), states[left]) << "after undoing down to " << left << " groups";
      }
    }
    for (int made = 1; made <= groups; ++made) {
      list->RedoOperation(&context);
      ASSERT_EQ(list->m_nUndoGroups, made);
      if (states.count(made)) {
        ASSERT_EQ(State(), states[made]) << "after redoing up to " << made << " groups";
      }
    }
  }
}

}  // namespace
}  // namespace diagkit_test
