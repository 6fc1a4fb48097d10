// Undo and redo of random editing sequences: on a diagram of boxes, a
// text, links (one ending on a link), a right-angled link and labels (one
// on a link), seeded random sequences of creations, moves, resizes,
// deletions, cuts, pastes, duplications, grid changes and alignments, some
// past the 50-group limit; undoing every group kept gives back exactly the
// records (in list order) of each earlier state, and redoing every group
// those of the later ones.
#include <diagkit/base_app.h>
#include <diagkit/operation.h>
#include <win/clipboard.h>
#include <win/kernel.h>

#include <algorithm>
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
    AddLink(ab, c);
    auto* square = AddSquareLink(b, d);
    char route[] = "2,1700,100,1700,1500";
    square->SetSelectPointList(route);
    AddLabel(a, 300, 0, 60, 40);
    AddLabel(ab, 600, -100, 60, 40)->m_AttachPos.m_nPosition = 300;
    char comment[] =
        "first\xAD"
        "second\xAD";
    a->SetCommentString(-1, comment);
  }

  // The number of groups opened since the newest group head seen, which
  // becomes the newest one now.
  int NewGroups(COperation*& newestHead) {
    int count = 0;
    COperation* newest = nullptr;
    for (POSITION pos = list->m_UndoList.GetTailPosition(); pos;) {
      auto* record = static_cast<COperation*>(list->m_UndoList.GetPrev(pos));
      if (record->m_nKind != kOperationGroupHead) continue;
      if (record == newestHead) break;
      if (!newest) newest = record;
      ++count;
    }
    if (newest) newestHead = newest;
    return count;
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
  // A box drawn with the object tool (device points in the window).
  void Create() {
    list->SetWorkingMode(&context, kModeNewObject);
    const POINT from{Random(0, 300), Random(0, 250)};
    const POINT to{from.x + Random(0, 90), from.y + Random(0, 40)};
    list->HandleLButtonDown(&context, MK_LBUTTON, from);
    list->HandleMouseMove(&context, MK_LBUTTON, to);
    list->HandleLButtonUp(&context, 0, to);
    list->SetWorkingMode(&context, kModeSelect);
  }
  // A link as the link tool's release makes it.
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
  void Delete(bool cut) {
    if (!SelectRandomBoxes(2)) return;
    list->DeleteSelectedObjects(&context, cut ? 1 : 0);
  }
  void Duplicate() {
    auto boxes = Boxes();
    if (boxes.empty()) return;
    list->DuplicateObject(&context,
                          boxes[static_cast<size_t>(Random(0, static_cast<int>(boxes.size()) - 1))]);
  }
  void Grid() {
    static const int steps[] = {0, 25, 50, -40, 100};
    list->SetGridValue(&context, steps[Random(0, 4)]);
  }
  // As the view's alignment commands.
  void Align() {
    if (!SelectRandomBoxes(3)) return;
    list->RegisterOperation(&context, kOperationAlign);
    list->AlignSelectedObjects(&context, Random(1, 14));
  }
  // A copy of some boxes or a cut of one, pasted with or without their
  // identifiers. (Two cut instances of one element pasted back with their
  // identifiers leave the first numbered 1 alone and skip the second, which
  // an undo of a later change of that element cannot give back.)
  void Paste() {
    const bool cut = Random(0, 1);
    if (!SelectRandomBoxes(cut ? 1 : 2)) return;
    HGLOBAL block = list->GetSelectedObjectsDescription(&context);
    if (!block) return;
    ASSERT_TRUE(PutOnClipboard(window, block));
    if (cut) list->DeleteSelectedObjects(&context, 1);
    doc->pasteFlags[1] = Random(0, 1);
    list->PasteObjects(&context);
  }
  void TearDown() override {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    UndoTest::TearDown();
  }

  std::mt19937 random_;
};

TEST_F(UndoPropertyTest, UndoingEveryGroupAndRedoingItGivesBackEachState) {
  // Shorter sequences, and longer ones whose oldest groups were dropped.
  int dropping = 0;
  for (unsigned seed = 1; seed <= 30; ++seed) {
    list->FreeUndoList();
    list->m_nGridStep = 0;
    context.m_SelectList.RemoveAll();
    context.m_MovingList.RemoveAll();
    while (!list->m_ObjectList.IsEmpty())
      DeleteObject(static_cast<CBaseGraph*>(list->m_ObjectList.GetTail()));
    BuildFixture();
    random_.seed(seed);
    const int groupsWanted = seed % 3 == 0 ? 70 : 40;

    // The state after each group, by the number of groups made so far (an
    // operation that makes two leaves the first one's state unknown).
    std::map<int, std::vector<std::string>> states{{0, State()}};
    int made = 0;
    COperation* newestHead = nullptr;
    std::string done;
    while (made < groupsWanted && done.size() < 100) {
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
      made += NewGroups(newestHead);
      states[made] = State();
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ", operations " + done);
    const int kept = list->m_nUndoGroups;
    // (An operation that records nothing past the limit still drops the oldest group.)
    ASSERT_LE(kept, std::min(made, kMaxUndoGroups));
    if (made > kMaxUndoGroups) ++dropping;

    for (int undone = 1; undone <= kept; ++undone) {
      list->UndoOperation(&context);
      ASSERT_EQ(list->m_nUndoGroups, kept - undone);
      if (states.count(made - undone)) {
        ASSERT_EQ(State(), states[made - undone]) << "after undoing " << undone << " groups";
      }
    }
    for (int redone = 1; redone <= kept; ++redone) {
      list->RedoOperation(&context);
      ASSERT_EQ(list->m_nUndoGroups, redone);
      const int at = made - kept + redone;
      if (states.count(at)) {
        ASSERT_EQ(State(), states[at]) << "after redoing " << redone << " groups";
      }
    }
  }
  EXPECT_GT(std::count(doc->created.begin(), doc->created.end(), 0u), 20)
      << "boxes drawn with the object tool";
  EXPECT_GE(dropping, 5) << "sequences past the 50-group limit";
}

}  // namespace
}  // namespace diagkit_test
