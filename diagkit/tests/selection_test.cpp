// The selection of a view, its moving list, the caret owner and the
// renumbering of duplicates.
#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

// A box that counts the caret calls it gets.
class CaretBox : public TestBox {
 public:
  using TestBox::TestBox;
  // The override only counts. It doesn't call the base class, so the counters show exactly how
  // often the diagram asked for the caret to be hidden or shown.
  void DoHideCaret(CGraphContext*) override { ++hidden; }
  void DoShowCaret(CGraphContext*) override { ++shown; }
  int hidden = 0, shown = 0;
};

// Copies the pointers from head to tail, so a test can compare both content and order with one
// vector. GetNext returns the element at pos and moves pos on; it becomes null after the tail, and
// an empty list gives an empty vector.
std::vector<CBaseGraph*> Objects(CPtrList& list) {
  std::vector<CBaseGraph*> objects;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    objects.push_back(static_cast<CBaseGraph*>(list.GetNext(pos)));
  return objects;
}

// Two boxes side by side with objects hanging on them: link and square run from a to b, self
// starts and ends at a, and label sits on link. Selecting a alone therefore brings along link,
// self, square and, through link, label. The counts in the tests follow from these six objects, so
// adding one here changes them.
class SelectionTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    a = AddBox(100, 100, 200, 150);
    b = AddBox(600, 100, 200, 150);
    link = AddLink(a, b);
    self = AddLink(a, a);
    label = AddLabel(link, 420, 160, 60, 30);
    square = AddSquareLink(a, b);
  }
  TestBox* a = nullptr;
  TestBox* b = nullptr;
  TestLink* link = nullptr;
  TestLink* self = nullptr;
  TestLabel* label = nullptr;
  TestSquareLink* square = nullptr;
};

TEST_F(SelectionTest, SelectingABoxDropsSelectedLinksUnlessAltIsDown) {
  // Taken before anything is selected. The handles must come off without a trace, so the window is
  // compared with this picture after the selection is freed.
  const std::vector<COLORREF> blank = Pixels();
  {
    WindowDC window(this->window, context.m_nZoom);
    list->SelectGraphObject(&context, &window.dc, link, 1);
    EXPECT_EQ(list->IsObjectSelected(&context, link), 1);
    list->SelectGraphObject(&context, &window.dc, a, 1);
  }
  // With Alt up, choosing the box has pushed out the link selected just before it. With Alt down,
  // further below, both stay, in the order in which they were selected.
  EXPECT_EQ(Objects(context.m_SelectList), (std::vector<CBaseGraph*>{a}));
  // The moving list was rebuilt: the box with every dependant.
  EXPECT_EQ(context.m_MovingList.GetCount(), 5);
  EXPECT_EQ(context.m_MovingList.GetHead(), a);
  {
    WindowDC window(this->window, context.m_nZoom);
    list->FreeSelectList(&context, &window.dc);
  }
  EXPECT_TRUE(context.m_SelectList.IsEmpty());
  EXPECT_TRUE(context.m_MovingList.IsEmpty());
  EXPECT_EQ(Pixels(), blank);

  win::SetKeyDownForTesting(VK_MENU, true);
  list->SelectGraphObject(&context, nullptr, link, 1);
  list->SelectGraphObject(&context, nullptr, a, 1);
  EXPECT_EQ(Objects(context.m_SelectList), (std::vector<CBaseGraph*>{link, a}));
  // Selecting again changes nothing; mode 0 deselects.
  list->SelectGraphObject(&context, nullptr, a, 1);
  EXPECT_EQ(context.m_SelectList.GetCount(), 2);
  list->SelectGraphObject(&context, nullptr, link, 0);
  EXPECT_EQ(Objects(context.m_SelectList), (std::vector<CBaseGraph*>{a}));
  // b was not selected, so deselecting it must leave the one remaining entry alone.
  list->SelectGraphObject(&context, nullptr, b, 0);
  EXPECT_EQ(context.m_SelectList.GetCount(), 1);
}

TEST_F(SelectionTest, MovingListPutsEveryObjectAfterWhatItDependsOn) {
  // The selection runs from the most dependent object to the least, label first and a last. A
  // moving list that simply copied this order would fail the checks below.
  list->SelectGraphObject(&context, nullptr, label, 2);
  list->SelectGraphObject(&context, nullptr, link, 2);
  list->SelectGraphObject(&context, nullptr, b, 2);
  list->SelectGraphObject(&context, nullptr, a, 2);
  list->BuildListOfObjectsToMove(&context);
  const std::vector<CBaseGraph*> moving = Objects(context.m_MovingList);
  // All six fixture objects, each once, although link and label are both selected and reachable
  // through the boxes.
  ASSERT_EQ(moving.size(), 6u);
  auto at = [&](CBaseGraph* object) {
    return std::find(moving.begin(), moving.end(), object) - moving.begin();
  };
  // self depends on a only, yet it is also expected after b: the boxes come first as a group, then
  // whatever is attached to them.
  for (CBaseGraph* dependant : std::initializer_list<CBaseGraph*>{link, self, square}) {
    EXPECT_GT(at(dependant), at(a));
    EXPECT_GT(at(dependant), at(b));
  }
  EXPECT_GT(at(label), at(link));
}

TEST_F(SelectionTest, SelectAllTakesBoxesAndMovesTheirDependants) {
  CaretBox* caret = Add(new CaretBox(list));
  // Put into the list directly, without SelectGraphObject, so that the caret is the only selected
  // object when SelectAllObjects starts and no caret call has been counted yet.
  context.m_SelectList.AddTail(caret);
  list->SelectAllObjects(&context);
  EXPECT_EQ(Objects(context.m_SelectList), (std::vector<CBaseGraph*>{a, b, caret}));
  // Three boxes plus link, self, label and square. The last four move with the boxes but are not
  // in the selection itself.
  EXPECT_EQ(context.m_MovingList.GetCount(), 7);
  // The caret of the one object selected before was hidden and shown again.
  EXPECT_EQ(caret->hidden, 1);
  EXPECT_EQ(caret->shown, 1);
  RECT r{};
  list->GetSelectionRect(&context, &r);
  RECT boxes{};
  a->GetIncludingRect(&boxes);
  EXPECT_LE(r.left, boxes.left);
  // The right edge is that of b, 600 + 200. The top lies above 100, where both a and b begin, so
  // the rectangle takes in more than those two boxes.
  EXPECT_EQ(r.right, 800);
  EXPECT_LT(r.top, 100);
  // The selection still holds three boxes here. The empty result shows that GetSelectionRect
  // measures the moving list, which therefore has to be up to date before the call.
  context.m_MovingList.RemoveAll();
  list->GetSelectionRect(&context, &r);
  EXPECT_EQ(r, (RECT{0, 0, 0, 0}));
}

TEST_F(SelectionTest, SelectAllShowsTheHandlesOfEveryBoxOnce) {
  const std::vector<COLORREF> blank = Pixels();
  {
    WindowDC window(this->window, context.m_nZoom);
    list->SelectGraphObject(&context, &window.dc, a, 2);
    list->SelectGraphObject(&context, &window.dc, link, 2);
  }
  list->SelectAllObjects(&context);
  EXPECT_EQ(Objects(context.m_SelectList), (std::vector<CBaseGraph*>{a, b}));
  // Proves that handles were really drawn; otherwise the comparison with the blank window at the
  // end would pass without testing anything.
  EXPECT_NE(Pixels(), blank);
  // Each box's handles are shown once and the link's are gone: taking the
  // selection's handles off leaves the window as it was.
  {
    WindowDC window(this->window, context.m_nZoom);
    list->FreeSelectList(&context, &window.dc);
  }
  EXPECT_EQ(Pixels(), blank);
}

TEST_F(SelectionTest, CaretOwnerIsTheOneSelectedObjectWhileItExists) {
  CaretBox* caret = Add(new CaretBox(list));
  context.m_SelectList.AddTail(caret);
  // Hiding finds the single selected object and records it as the owner; showing then goes to that
  // recorded owner.
  list->DoHideCaret(&context);
  EXPECT_EQ(list->m_pCaretOwner, caret);
  EXPECT_EQ(caret->hidden, 1);
  list->DoShowCaret(&context);
  EXPECT_EQ(caret->shown, 1);
  // The object leaves the diagram but is deleted only after the last look at its counters.
  // DoShowCaret must notice that the recorded owner is gone, forget it and make no call, so shown
  // stays at 1.
  caret->RemoveFromGraphList(&context);
  list->DoShowCaret(&context);
  EXPECT_EQ(list->m_pCaretOwner, nullptr);
  EXPECT_EQ(caret->shown, 1);
  delete caret;
  context.m_SelectList.AddTail(a);
  context.m_SelectList.AddTail(b);
  // With two objects selected there is no single caret owner, so hiding must not record one.
  list->DoHideCaret(&context);
  EXPECT_EQ(list->m_pCaretOwner, nullptr);
}

TEST_F(SelectionTest, EnsureSelectListDropsWhatAnotherViewDeleted) {
  // A second view of the same diagram in the same window. Each context has its own selection and
  // moving list, while the objects are shared.
  CGraphContext other;
  other.InitGraphContext(window, list);
  list->SelectGraphObject(&other, nullptr, a, 1);
  list->SelectGraphObject(&context, nullptr, a, 1);
  // Alt keeps a selected when the label is added, so this view holds both.
  win::SetKeyDownForTesting(VK_MENU, true);
  list->SelectGraphObject(&context, nullptr, label, 1);
  // The other view deletes the label.
  label->DetachObject();
  // Only the other view's context is passed, so this view has to catch up through
  // EnsureSelectList. By then the label is freed, and its pointer may be compared but not
  // followed.
  label->RemoveFromGraphList(&other);
  delete label;
  list->EnsureSelectList(&context);
  EXPECT_EQ(Objects(context.m_SelectList), (std::vector<CBaseGraph*>{a}));
  // a with link, self and square; the label was the fifth.
  EXPECT_EQ(context.m_MovingList.GetCount(), 4);
  // A dependant in the moving list only is dropped as well.
  square->DetachObject();
  square->RemoveFromGraphList(nullptr);
  delete square;
  list->EnsureSelectList(&other);
  // Five entries for a at first, less the label and the square: a, link and self remain.
  EXPECT_EQ(other.m_MovingList.GetCount(), 3);
  other.m_SelectList.RemoveAll();
  other.m_MovingList.RemoveAll();
}

// Objects with the same identifier are told apart by their order number, counted from 1; an object
// without duplicates has order 0. Removing order 2 of 1, 2, 3 turns 3 into 2, one change. Removing
// order 3 changes nothing. When one of a pair goes, the other is no longer a duplicate and drops
// to 0.
TEST_F(SelectionTest, RemovingADuplicateRenumbersTheOthers) {
  const struct {
    const char* name;
    std::vector<uint32_t> orders;
    size_t removed;
    std::vector<uint32_t> after;
    int changed;
  } cases[] = {
      {"three, the middle one", {1, 2, 3}, 1, {1, 2}, 1},
      {"three, the last one", {1, 2, 3}, 2, {1, 2}, 0},
      {"two", {1, 2}, 0, {0}, 1},
      {"no duplicates", {0}, 0, {}, 0},
  };
  for (const auto& c : cases) {
    std::vector<TestBox*> boxes;
    for (uint32_t order : c.orders) {
      boxes.push_back(AddBox(0, 0, 80, 80));
      boxes.back()->SetObjectID(500);
      boxes.back()->SetObjectOrder(order);
    }
    CPtrList touched;
    // Called while the box is still in the diagram; it renumbers the others and leaves the actual
    // removal to the caller. The return value is the number of changed objects, and those are
    // collected in touched.
    EXPECT_EQ(list->RemoveDuplicatedObject(boxes[c.removed], &touched), c.changed) << c.name;
    EXPECT_EQ(touched.GetCount(), c.changed ? 1 : 0) << c.name;
    boxes[c.removed]->RemoveFromGraphList(nullptr);
    delete boxes[c.removed];
    boxes.erase(boxes.begin() + c.removed);
    std::vector<uint32_t> after;
    for (TestBox* box : boxes) after.push_back(box->GetObjectOrder());
    EXPECT_EQ(after, c.after) << c.name;
    // The remaining boxes stay in the diagram. Without a new identifier they would count as
    // duplicates of the next case's boxes, which use 500 again.
    for (TestBox* box : boxes) box->SetObjectID(0);
  }
}

}  // namespace
}  // namespace diagkit_test
