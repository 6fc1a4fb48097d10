// Setting the grid step: the undo group, snapped positions and sizes, the
// sizes a negative step or fixed-size objects keep, and attached objects
// following their owners.
#include <diagkit/operation.h>
#include <gtest/gtest.h>

#include "commands_fixture.h"

namespace diagkit_test {
namespace {

using CommandsGridTest = CommandsTest;

// One row of the snapping table: the geometry before the call and the geometry expected after it.
// In the sizes, x is the width and y the height.
struct GridCase {
  const char* name;
  int step;
  POINT position;
  POINT size;
  POINT snappedPosition;
  POINT snappedSize;
};

TEST_F(CommandsGridTest, BoxesSnapToTheNewStep) {
  // Positions snap toward zero: with step 25, 113 becomes 100 and -47 becomes -25. Sizes round
  // down too, but a result under 80 gets one step more: 90 gives 75, then 100. With step 79, 100
  // gives 79 and then 158, while 200 gives 158 directly. In the last row 29900 is already a
  // multiple of 25, but 29900 + 125 would pass 30000, so the position goes back one step to 29875.
  const GridCase cases[] = {
      {"positive step snaps sizes too", 25, {113, -47}, {130, 90}, {100, -25}, {125, 100}},
      {"negative step snaps positions only", -25, {113, -47}, {130, 90}, {100, -25}, {130, 90}},
      {"a size under 80 takes a step more", 50, {0, 0}, {90, 160}, {0, 0}, {100, 150}},
      {"a snapped size of 79 takes a step more", 79, {0, 0}, {100, 200}, {0, 0}, {158, 158}},
      {"the far edge stays inside the diagram", 25, {29900, 100}, {130, 90}, {29875, 100}, {125, 100}},
  };
  for (const GridCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Back to no grid before each row, since setting the step already in force does nothing. The
    // hidden grid lets the row see that the call shows it.
    list->m_nGridStep = 0;
    context.m_bShowGrid = 0;
    TestBox* box = AddBox(c.position.x, c.position.y, c.size.x, c.size.y);
    const int groups = list->m_nUndoGroups;
    list->SetGridValue(&context, c.step);
    // The step is kept with its sign, so -25 stays -25 even though positions snap by 25.
    EXPECT_EQ(list->m_nGridStep, c.step);
    EXPECT_EQ(context.m_bShowGrid, 1);
    EXPECT_EQ(box->GetPosition(), c.snappedPosition);
    EXPECT_EQ(box->GetSize(), c.snappedSize);
    EXPECT_EQ(list->m_nUndoGroups, groups + 1);
    char text[kUndoTextSize];
    EXPECT_EQ(list->GetUndoString(&context, text), 1);
    EXPECT_STREQ(text, "Undo grid setting");
    EXPECT_TRUE(WholeWindowPainted());
    // Clears the record, so that the next row's whole-window check can't be met by this row's
    // painting.
    Settle();
    // Taken off the list before it is destroyed, so the list keeps no pointer to it and the next
    // row starts with its own box alone.
    box->RemoveFromGraphList(nullptr);
    delete box;
  }
}

// The step and the geometry belong to the same group: one undo brings back both, and one redo
// applies both again.
TEST_F(CommandsGridTest, UndoRestoresTheStepAndTheGeometry) {
  TestBox* box = AddBox(113, -47, 130, 90);
  list->SetGridValue(&context, 25);
  list->UndoOperation(&context);
  EXPECT_EQ(list->m_nGridStep, 0);
  EXPECT_EQ(box->GetPosition(), (POINT{113, -47}));
  EXPECT_EQ(box->GetSize(), (POINT{130, 90}));
  list->RedoOperation(&context);
  EXPECT_EQ(list->m_nGridStep, 25);
  EXPECT_EQ(box->GetPosition(), (POINT{100, -25}));
  EXPECT_EQ(box->GetSize(), (POINT{125, 100}));
}

// The box is off the grid on purpose. If the call snapped anyway, 113 would become 100 and the
// test would see it.
TEST_F(CommandsGridTest, TheCurrentStepRecordsNothing) {
  TestBox* box = AddBox(113, -47, 130, 90);
  list->m_nGridStep = 25;
  list->SetGridValue(&context, 25);
  EXPECT_EQ(list->m_nUndoGroups, 0);
  EXPECT_EQ(box->GetPosition(), (POINT{113, -47}));
  EXPECT_EQ(box->GetSize(), (POINT{130, 90}));
  EXPECT_TRUE(paintings.empty());
}

// Zero has no multiples to snap to, so the geometry stays as it is. Turning the grid off is still
// a change of the step and gets its undo group.
TEST_F(CommandsGridTest, StepZeroHidesTheGridAndMovesNothing) {
  TestBox* box = AddBox(113, -47, 130, 90);
  list->m_nGridStep = 25;
  context.m_bShowGrid = 1;
  list->SetGridValue(&context, 0);
  EXPECT_EQ(list->m_nGridStep, 0);
  EXPECT_EQ(context.m_bShowGrid, 0);
  EXPECT_EQ(list->m_nUndoGroups, 1);
  EXPECT_EQ(box->GetPosition(), (POINT{113, -47}));
  EXPECT_EQ(box->GetSize(), (POINT{130, 90}));
}

TEST_F(CommandsGridTest, FixedWidthOrHeightKeepsTheSize) {
  auto* text = Add(new CSimpleText(list, const_cast<char*>("fixed")));
  text->SetPosition(POINT{113, 13});
  text->SetSize(POINT{130, 90});
  // Equal minimum and maximum mark a dimension as fixed. Fixing one is enough to keep both: step
  // 50 would otherwise turn 130 by 90 into 100 by 100. Positions snap all the same, 113 to 100 and
  // 13 to 0.
  text->m_nMinWidth = text->m_nMaxWidth = 130;
  TestBox* tall = AddBox(213, 13, 130, 90);
  tall->m_nMinHeight = tall->m_nMaxHeight = 90;
  list->SetGridValue(&context, 50);
  EXPECT_EQ(text->GetPosition(), (POINT{100, 0}));
  EXPECT_EQ(text->GetSize(), (POINT{130, 90}));
  EXPECT_EQ(tall->GetPosition(), (POINT{200, 0}));
  EXPECT_EQ(tall->GetSize(), (POINT{130, 90}));
}

TEST_F(CommandsGridTest, AttachedObjectsAndLinksFollowTheirOwners) {
  TestBox* owner = AddBox(113, 113, 400, 200);
  TestBox* other = AddBox(1013, 113, 200, 200);
  TestLabel* label = AddLabel(owner, 513, 213, 40, 40);
  int dx = 0, dy = 0;
  // AcceptMove changes the offsets it is given into the move the label may make. Applying them
  // first puts the label where its owner wants it, so the check after the grid change starts from
  // a settled place.
  label->AcceptMove(dx, dy);
  label->SetPosition(POINT{513 + dx, 213 + dy});
  TestLink* link = AddLink(owner, other);
  list->SetGridValue(&context, 100);
  EXPECT_EQ(owner->GetPosition(), (POINT{100, 100}));
  // The label was not snapped on its own: it sits on the owner's side again.
  dx = dy = 0;
  // Asked for no move at all, the label would answer with a correction if it were off its owner's
  // side. Zero in both directions shows that it followed the owner from 113 to 100.
  label->AcceptMove(dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  // The link's ends are on the moved boxes.
  RECT linkRect{}, ownerRect{}, otherRect{};
  link->GetIncludingRect(&linkRect);
  owner->GetIncludingRect(&ownerRect);
  other->GetIncludingRect(&otherRect);
  // Compares ranges instead of exact points: the link has to reach back to the owner's right edge
  // and forward to the other box's left edge.
  EXPECT_LE(linkRect.left, ownerRect.right);
  EXPECT_GE(linkRect.right, otherRect.left);
}

}  // namespace
}  // namespace diagkit_test
