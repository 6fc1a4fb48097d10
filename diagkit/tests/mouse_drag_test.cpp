// Moving and resizing with the mouse: the grid's snapping and automatic
// scrolling while the cursor is outside the window.
#include <vector>

#include "mouse_view_fixture.h"

namespace diagkit_test {
namespace {

class MouseDragTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    box = AddBox(100, 100, 100, 80);
  }
  RECT BoxRect() {
    RECT r{};
    box->GetIncludingRect(&r);
    return r;
  }
  TestBox* box = nullptr;
};

TEST_F(MouseDragTest, ANegativeGridSnapsMovesAndTheLeftAndTopHandlesOnly) {
  Click(POINT{150, 140});
  list->m_nGridStep = -50;
  // Moves of 73 and 27, then of 60 and 60 (from the snapped point).
  EXPECT_EQ(DragPath({POINT{150, 140}, POINT{223, 167}, POINT{260, 200}}), 1);
  EXPECT_EQ(BoxRect(), (RECT{200, 150, 300, 230}));
  EXPECT_EQ(list->m_nUndoGroups, 1);
  // The right handle and the bottom one follow the mouse exactly.
  EXPECT_EQ(DragPath({POINT{300, 190}, POINT{333, 190}}), 1);
  EXPECT_EQ(BoxRect(), (RECT{200, 150, 333, 230}));
  EXPECT_EQ(DragPath({POINT{266, 230}, POINT{266, 257}}), 1);
  EXPECT_EQ(BoxRect(), (RECT{200, 150, 333, 257}));
  // The left handle snaps 73 to 50; the top one 33 to nothing, then 60 to 50.
  EXPECT_EQ(DragPath({POINT{200, 203}, POINT{127, 203}}), 1);
  EXPECT_EQ(BoxRect(), (RECT{150, 150, 333, 257}));
  EXPECT_EQ(DragPath({POINT{241, 150}, POINT{241, 117}, POINT{241, 90}}), 1);
  EXPECT_EQ(BoxRect(), (RECT{150, 100, 333, 257}));
  EXPECT_EQ(list->m_nUndoGroups, 5);
}

TEST_F(MouseDragTest, TheEndOfAMoveRefreshesTheAreaBeforeAndAfter) {
  Click(POINT{150, 140});
  context->m_bRefresh = 0;
  EXPECT_EQ(DragPath({POINT{150, 140}, POINT{160, 145}, POINT{180, 150}}), 1);
  EXPECT_EQ(BoxRect(), (RECT{130, 110, 230, 190}));
  EXPECT_EQ(context->m_bRefresh, 1);
  EXPECT_EQ(context->m_RefreshRect, (RECT{80, 80, 250, 210}));
  EXPECT_EQ(list->m_nCurrentOperation, 0);
}

TEST_F(MouseDragTest, ARefusedMoveLeavesTheObjectsAndTheCursorPointWhereTheyWere) {
  TestBox* other = AddBox(300, 100, 60, 60);
  TestLink* link = AddLink(box, other);
  // A box and a link selected together (Alt keeps both) cannot move.
  win::SetKeyDownForTesting(VK_MENU, true);
  Select({box, link});
  win::SetKeyDownForTesting(VK_MENU, false);
  ASSERT_EQ(Selected(), (std::vector<CBaseGraph*>{box, link}));
  Press(POINT{150, 140});
  Drag(POINT{170, 150});
  EXPECT_EQ(list->m_CurrentPoint, (POINT{150, 140}));
  Drag(POINT{190, 160});
  EXPECT_EQ(list->m_CurrentPoint, (POINT{150, 140}));
  EXPECT_EQ(Release(POINT{190, 160}), 1);
  EXPECT_EQ(BoxRect(), (RECT{100, 100, 200, 180}));
  EXPECT_EQ(other->GetPosition(), (POINT{300, 100}));
}

TEST_F(MouseDragTest, AMoveStartsWithOneRepaintThatLeavesTheMovingObjectsOut) {
  // 99 moving objects paint themselves over first, more repaint their area only.
  for (int count : {99, 100}) {
    SCOPED_TRACE(count);
    while (static_cast<int>(list->m_ObjectList.GetCount()) < count)
      AddBox(10 + 30 * (list->m_ObjectList.GetCount() % 10), 10 + 20 * (list->m_ObjectList.GetCount() / 10),
             20, 10);
    list->SelectAllObjects(context);
    ASSERT_EQ(context->m_MovingList.GetCount(), count);
    RECT before{};
    list->GetSelectionRect(context, &before);
    UpdateWindow(view.m_hWnd);
    view.paintDragStates.clear();
    Press(POINT{150, 140});
    Drag(POINT{155, 143});
    EXPECT_EQ(view.paintDragStates, std::vector<int>{1});
    EXPECT_EQ(list->m_nDragState, 0);
    EXPECT_EQ(context->m_RefreshRect, before);
    EXPECT_EQ(Release(POINT{155, 143}), 1);
    EXPECT_EQ(BoxRect(), (RECT{105, 103, 205, 183}));
    DragPath({POINT{155, 143}, POINT{150, 140}});
  }
}

class AutoScrollTest : public MouseDragTest {
 protected:
  void SetUp() override {
    MouseDragTest::SetUp();
    ComputeScrollingRanges(view.m_hWnd, context->m_nZoom, 1);
    context->m_nXOrigin = -8 * GetScrollPos(view.m_hWnd, SB_HORZ);
    context->m_nYOrigin = -8 * GetScrollPos(view.m_hWnd, SB_VERT);
  }
  POINT Origin() { return POINT{context->m_nXOrigin, context->m_nYOrigin}; }
  // The posted mouse moves waiting for the view, taken out of the queue.
  std::vector<MSG> TakePosted() {
    std::vector<MSG> posted;
    MSG msg;
    while (PeekMessage(&msg, view.m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) posted.push_back(msg);
    return posted;
  }
};

TEST_F(AutoScrollTest, StepsArePacedAt50MillisecondsAndCatchUpByAtMostFour) {
  Press(POINT{50, 250});
  POINT origin = Origin();
  // Right of the window: the picture moves left by 8 pixels at once.
  Drag(POINT{420, 250});
  EXPECT_EQ(Origin(), (POINT{origin.x - 8, origin.y}));
  // A move posted back, with the same keys and point.
  std::vector<MSG> posted = TakePosted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, MK_LBUTTON);
  EXPECT_EQ(posted[0].lParam, MAKELPARAM(420, 250));
  // 49 ms later: no step.
  win::AdvanceTickCountForTesting(49);
  Drag(POINT{420, 250});
  EXPECT_EQ(Origin(), (POINT{origin.x - 8, origin.y}));
  EXPECT_TRUE(TakePosted().empty());
  // At 50 ms one step; a message already waiting means no post.
  win::AdvanceTickCountForTesting(1);
  PostMessage(view.m_hWnd, WM_NULL, 0, 0);
  Drag(POINT{420, 250});
  EXPECT_EQ(Origin(), (POINT{origin.x - 16, origin.y}));
  EXPECT_TRUE(TakePosted().empty());
  Drain();
  // 120 ms late: two steps at once; a second late: four, not twenty.
  win::AdvanceTickCountForTesting(120);
  Drag(POINT{420, 250});
  EXPECT_EQ(Origin(), (POINT{origin.x - 32, origin.y}));
  win::AdvanceTickCountForTesting(1000);
  Drag(POINT{420, 250});
  EXPECT_EQ(Origin(), (POINT{origin.x - 64, origin.y}));
  // The move posted after the first of these two still waits.
  EXPECT_EQ(TakePosted().size(), 1u);
  // Back inside: no step, and the pace starts again.
  win::AdvanceTickCountForTesting(1000);
  Drag(POINT{200, 250});
  EXPECT_EQ(Origin(), (POINT{origin.x - 64, origin.y}));
  Release(POINT{200, 250});
  EXPECT_EQ(list->m_nLastScrollTick, 0u);
}

TEST_F(AutoScrollTest, TheMovingObjectsStayOutOfTheRepaintOfAScrollStep) {
  Click(POINT{150, 140});
  Press(POINT{150, 140});
  Drag(POINT{160, 140});
  view.paintDragStates.clear();
  Drag(POINT{420, 140});
  // The scrolled-in strip is painted without the moving objects.
  ASSERT_FALSE(view.paintDragStates.empty());
  EXPECT_EQ(view.paintDragStates, std::vector<int>(view.paintDragStates.size(), 1));
  EXPECT_EQ(list->m_nDragState, 0);
  Release(POINT{420, 140});
  // A rubber band leaves the drag state alone.
  Drain();
  Press(POINT{50, 250});
  view.paintDragStates.clear();
  Drag(POINT{420, 250});
  ASSERT_FALSE(view.paintDragStates.empty());
  EXPECT_EQ(view.paintDragStates, std::vector<int>(view.paintDragStates.size(), 0));
}

TEST_F(AutoScrollTest, TheStepFollowsTheSideTheSpeedAndADenseShownGrid) {
  const struct {
    POINT at;
    int speed;
    bool grid;
    POINT step;
  } cases[] = {
      {{1, 150}, 1, false, {8, 0}},      // within 3 pixels of the left edge
      {{400, 150}, 1, false, {-8, 0}},   // right
      {{200, -1}, 1, false, {0, 8}},     // above
      {{200, 300}, 1, false, {0, -8}},   // below
      {{-5, 305}, 1, false, {8, -8}},    // a corner
      {{420, 150}, 3, false, {-24, 0}},  // three times the speed
      {{420, 150}, 1, true, {-16, 0}},   // a shown grid of 20 at zoom 1000
      {{420, 150}, 2, true, {-32, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at << " speed " << c.speed << " grid " << c.grid);
    list->SetScrollSpeed(context, c.speed);
    context->m_bShowGrid = c.grid;
    list->m_nGridStep = 20;
    Press(POINT{200, 150});
    const POINT origin = Origin();
    Drag(c.at);
    EXPECT_EQ(Origin(), (POINT{origin.x + c.step.x, origin.y + c.step.y}));
    Release(c.at);
    Drain();
  }
  // A grid below 20000 / zoom is not drawn and does not speed scrolling.
  list->SetScrollSpeed(context, 1);
  context->m_bShowGrid = 1;
  list->m_nGridStep = 19;
  Press(POINT{200, 150});
  const POINT origin = Origin();
  Drag(POINT{420, 150});
  EXPECT_EQ(Origin(), (POINT{origin.x - 8, origin.y}));
}

}  // namespace
}  // namespace diagkit_test
