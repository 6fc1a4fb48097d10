// Deleting and cutting the selection: its undo group, the objects that go
// with it or stay, the links handed to another instance, and the area
// repainted (read from the update region each WM_PAINT finds).
#include <diagkit/operation.h>
#include <gtest/gtest.h>

#include <vector>

#include "commands_fixture.h"

namespace diagkit_test {
namespace {

using CommandsDeleteTest = CommandsTest;

// Runs both sides of the limit: 50 objects repaint just the selection's rectangle without erasing,
// and 51 repaint and erase the whole client area.
TEST_F(CommandsDeleteTest, MoreThanFiftyObjectsRepaintTheWholeWindow) {
  for (int count : {50, 51}) {
    SCOPED_TRACE(count);
    // Boxes of 10 stand 12 apart, ten to a row. Number 50 therefore opens a sixth row at (100,
    // 160) in the second pass.
    for (int i = 0; i < count; ++i)
      context.m_SelectList.AddTail(AddBox(100 + 12 * (i % 10), 100 + 12 * (i / 10), 10, 10));
    // The list of objects to move is derived from the selection, so it is built after selecting
    // and before deleting.
    list->BuildListOfObjectsToMove(&context);
    // Taken before the deletion, which empties the selection. The corners are converted to device
    // units because the recorded update boxes are in those.
    RECT selection{};
    list->GetSelectionRect(&context, &selection);
    const POINT topLeft = ToDevice(POINT{selection.left, selection.top});
    const POINT bottomRight = ToDevice(POINT{selection.right, selection.bottom});
    // Creating the boxes may leave areas waiting. Painting them now means that the single painting
    // expected below belongs to the deletion, which has to paint at once, as nothing here calls
    // UpdateWindow afterwards.
    Settle();
    EXPECT_EQ(list->DeleteSelectedObjects(&context, 0), 1);
    EXPECT_TRUE(list->m_ObjectList.IsEmpty());
    EXPECT_TRUE(context.m_SelectList.IsEmpty());
    EXPECT_TRUE(context.m_MovingList.IsEmpty());
    ASSERT_EQ(paintings.size(), 1u);
    const RECT box = paintings[0].box;
    if (count == 51) {
      EXPECT_EQ(box, Client());
      EXPECT_EQ(erasures, 1);
    } else {
      EXPECT_EQ(box, (RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}));
      EXPECT_EQ(erasures, 0);
    }
  }
  // One group for each pass, however many objects it removed.
  EXPECT_EQ(list->m_nUndoGroups, 2);
}

// A mixed selection is not refused as a whole: the call still returns 1 and removes what it may.
// The box that stays is also still in both the selection and the moving list.
TEST_F(CommandsDeleteTest, AnObjectWithoutTheDeleteRightStaysSelected) {
  TestBox* kept = AddBox(0, 0, 100, 100);
  kept->rights = kAllRights & ~kRightDelete;
  TestBox* gone = AddBox(300, 0, 100, 100);
  context.m_SelectList.AddTail(kept);
  context.m_SelectList.AddTail(gone);
  list->BuildListOfObjectsToMove(&context);
  EXPECT_EQ(list->DeleteSelectedObjects(&context, 0), 1);
  EXPECT_TRUE(Contains(kept));
  EXPECT_EQ(list->m_ObjectList.GetCount(), 1);
  ASSERT_EQ(context.m_SelectList.GetCount(), 1);
  EXPECT_EQ(context.m_SelectList.GetHead(), kept);
  EXPECT_EQ(context.m_MovingList.GetCount(), 1);
}

// Both boxes are selected, but a third, unselected box is joined to the second one by a link
// without the delete right. Deleting that box would leave the link without an end, so the box
// stays, while its label and its other link still go.
TEST_F(CommandsDeleteTest, DependantsGoAndADependantThatMayNotGoKeepsItsOwner) {
  TestBox* box = AddBox(0, 0, 100, 100);
  TestBox* other = AddBox(500, 0, 100, 100);
  TestBox* third = AddBox(0, 500, 100, 100);
  TestLink* link = AddLink(box, other);
  TestLabel* label = AddLabel(other, 600, 40, 20, 20);
  TestLink* fixed = AddLink(third, other);
  fixed->rights = kAllRights & ~kRightDelete;
  context.m_SelectList.AddTail(box);
  context.m_SelectList.AddTail(other);
  list->BuildListOfObjectsToMove(&context);
  list->DeleteSelectedObjects(&context, 0);
  // The box goes with its link; the other box keeps the link it cannot lose.
  EXPECT_FALSE(Contains(box));
  EXPECT_FALSE(Contains(link));
  EXPECT_FALSE(Contains(label));
  EXPECT_TRUE(Contains(other));
  EXPECT_TRUE(Contains(fixed));
  EXPECT_TRUE(Contains(third));
  // The surviving link must still point to a living object at its second end.
  EXPECT_EQ(fixed->m_pSecondObject, other);
  ASSERT_EQ(context.m_SelectList.GetCount(), 1);
  EXPECT_EQ(context.m_SelectList.GetHead(), other);
}

// Two boxes with the same object ID are instances of one element, told apart by their order
// numbers. When one goes, its link is not deleted with it as in the test above, but is attached to
// the remaining instance.
TEST_F(CommandsDeleteTest, LinksOfADeletedInstanceMoveToTheOtherOne) {
  TestBox* instance = AddBox(0, 0, 100, 100);
  TestBox* twin = AddBox(1000, 0, 100, 100);
  twin->SetObjectID(instance->GetObjectID());
  instance->SetObjectOrder(1);
  twin->SetObjectOrder(2);
  TestBox* partner = AddBox(900, 500, 100, 100);
  TestLink* link = AddLink(instance, partner);
  context.m_SelectList.AddTail(instance);
  list->BuildListOfObjectsToMove(&context);
  Settle();
  // With 1 the group is recorded as a cut; the other tests pass 0 for a plain deletion.
  list->DeleteSelectedObjects(&context, 1);
  EXPECT_FALSE(Contains(instance));
  ASSERT_TRUE(Contains(link));
  EXPECT_EQ(link->m_pFirstObject, twin);
  // The survivor is the element's only instance again, and is drawn again.
  EXPECT_EQ(twin->GetObjectOrder(), 0u);
  EXPECT_TRUE(WholeWindowPainted());
  char text[kUndoTextSize];
  list->GetUndoString(&context, text);
  EXPECT_STREQ(text, "Undo cut");
}

TEST_F(CommandsDeleteTest, DeleteIsRecordedAsADeletion) {
  context.m_SelectList.AddTail(AddBox(0, 0, 100, 100));
  list->BuildListOfObjectsToMove(&context);
  list->DeleteSelectedObjects(&context, 0);
  char text[kUndoTextSize];
  EXPECT_EQ(list->GetUndoString(&context, text), 1);
  EXPECT_STREQ(text, "Undo delete objects");
  // Nothing selected: no group, nothing deleted.
  AddBox(0, 0, 100, 100);
  // The first deletion left the selection empty and the new box was never selected, so the group
  // count stays at 1 and the box stays in the diagram.
  list->DeleteSelectedObjects(&context, 0);
  EXPECT_EQ(list->m_nUndoGroups, 1);
  EXPECT_EQ(list->m_ObjectList.GetCount(), 1);
}

}  // namespace
}  // namespace diagkit_test
