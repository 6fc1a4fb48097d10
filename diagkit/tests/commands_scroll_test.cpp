// Scrolling a view: the scroll-bar codes, the accelerating line steps, the
// areas waiting to be painted moving with the picture, scrolling by a
// device distance and a new window size.
#include <gtest/gtest.h>

#include "commands_fixture.h"

namespace diagkit_test {
namespace {

using CommandsScrollTest = CommandsTest;

// One scroll message with the state before and after it. The step fields hold the context's line
// step, which the line codes use and change; the thumb value counts for the two thumb codes only,
// as the unknown code passes 55 and stays at 100.
struct ScrollCase {
  const char* name;
  unsigned code;
  int thumb;
  // Start position; kAtMinimum and kAtMaximum count from the range's ends.
  int start;
  int step;
  int expected;
  int stepAfter;
};

// Markers far outside the literal positions used in the table. They let a constant table name the
// ends of a range that is known only once the window exists.
constexpr int kNearMinimum = -100000;
constexpr int kNearMaximum = 100000;

// Positions counted from the range's ends: kNearMinimum + 2 is minimum + 2.
int Resolve(int value, int minimum, int maximum) {
  // Anything below -50000 counts from the minimum: kNearMinimum + 1 is -99999 and resolves to
  // minimum + 1. Values above 50000 count from the maximum in the same way, and ordinary positions
  // pass through.
  if (value < kNearMinimum / 2) return minimum + (value - kNearMinimum);
  if (value > kNearMaximum / 2) return maximum + (value - kNearMaximum);
  return value;
}

// A line code moves by the current step and then raises it by one, up to the speed of 3 that the
// test sets: step 1 takes 100 to 99 and leaves 2, step 3 takes it to 97 and stays 3. A page is 20
// positions and leaves the step alone. The end of scrolling puts the step back to 1 without
// moving.
const ScrollCase kScrollCases[] = {
    {"line up", SB_LINEUP, 0, 100, 1, 99, 2},
    {"line up by the current step", SB_LINEUP, 0, 100, 3, 97, 3},
    {"line up stops at the minimum", SB_LINEUP, 0, kNearMinimum + 1, 3, kNearMinimum, 3},
    {"line down", SB_LINEDOWN, 0, 100, 2, 102, 3},
    {"line down stops at the maximum", SB_LINEDOWN, 0, kNearMaximum - 2, 3, kNearMaximum, 3},
    {"page up", SB_PAGEUP, 0, 100, 1, 80, 1},
    {"page up stops at the minimum", SB_PAGEUP, 0, kNearMinimum + 5, 1, kNearMinimum, 1},
    {"page down", SB_PAGEDOWN, 0, 100, 1, 120, 1},
    {"page down stops at the maximum", SB_PAGEDOWN, 0, kNearMaximum - 5, 1, kNearMaximum, 1},
    {"thumb position", SB_THUMBPOSITION, 37, 100, 1, 37, 1},
    {"thumb track", SB_THUMBTRACK, -250, 100, 1, -250, 1},
    {"top is the diagram origin", SB_TOP, 0, 100, 1, 0, 1},
    {"bottom", SB_BOTTOM, 0, 100, 1, kNearMaximum, 1},
    {"end of scrolling", SB_ENDSCROLL, 0, 100, 3, 100, 1},
    {"unknown code", 9, 55, 100, 2, 100, 2},
};

TEST_F(CommandsScrollTest, ScrollCodesTable) {
  for (int bar : {SB_HORZ, SB_VERT}) {
    for (const ScrollCase& c : kScrollCases) {
      SCOPED_TRACE(::testing::Message() << c.name << (bar == SB_HORZ ? " (horizontal)" : " (vertical)"));
      int minimum = 0, maximum = 0;
      GetScrollRange(window, bar, &minimum, &maximum);
      // With a range this wide, the line and page rows starting at 100 can't run into an end by
      // chance, so stopping shows up just in the rows meant for it.
      ASSERT_LT(minimum, -100);
      ASSERT_GT(maximum, 200);
      const int start = Resolve(c.start, minimum, maximum);
      // The other bar is parked at 7, a value that would show any change, and must still be there
      // afterwards.
      ScrollTo(bar == SB_HORZ ? start : 7, bar == SB_VERT ? start : 7);
      list->SetScrollSpeed(&context, 3);
      // Set after the speed, so the handler starts from the row's step whatever setting the speed
      // does to it.
      context.m_nScrollStep = c.step;
      if (bar == SB_HORZ)
        list->HandleScrollHorz(&context, c.code, c.thumb);
      else
        list->HandleScrollVert(&context, c.code, c.thumb);
      const int expected = Resolve(c.expected, minimum, maximum);
      EXPECT_EQ(GetScrollPos(window, bar), expected);
      EXPECT_EQ(GetScrollPos(window, bar == SB_HORZ ? SB_VERT : SB_HORZ), 7);
      // One scroll position is 8 device units and the origin runs against it, so position 99 gives
      // -792 and the parked bar's 7 gives -56.
      EXPECT_EQ(bar == SB_HORZ ? context.m_nXOrigin : context.m_nYOrigin, -8 * expected);
      EXPECT_EQ(bar == SB_HORZ ? context.m_nYOrigin : context.m_nXOrigin, -56);
      EXPECT_EQ(context.m_nScrollStep, c.stepAfter);
      Settle();
    }
  }
}

// The step starts at 0, so the first message moves by 1 and later ones by 2, 3 and 4, where the
// speed of 4 holds it: 101, 103, 106, 110, 114, 118. The end of scrolling resets the step, so the
// line up that follows moves by 1, from 118 to 117.
TEST_F(CommandsScrollTest, HeldLineButtonAcceleratesToTheScrollSpeed) {
  ScrollTo(100, 0);
  list->SetScrollSpeed(&context, 4);
  // A click on a bar sets the step to 0: the first message paints what waits.
  context.m_nScrollStep = 0;
  InvalidateRect(window, nullptr, TRUE);
  std::vector<int> positions;
  for (int i = 0; i < 6; ++i) {
    list->HandleScrollHorz(&context, SB_LINEDOWN, 0);
    // Checked on the first message alone, because later scrolls may add paintings of their own.
    if (i == 0) {
      EXPECT_EQ(paintings.size(), 1u);
      EXPECT_EQ(erasures, 1);
    }
    positions.push_back(GetScrollPos(window, SB_HORZ));
  }
  EXPECT_EQ(positions, (std::vector<int>{101, 103, 106, 110, 114, 118}));
  list->HandleScrollHorz(&context, SB_ENDSCROLL, 0);
  EXPECT_EQ(context.m_nScrollStep, 1);
  list->HandleScrollHorz(&context, SB_LINEUP, 0);
  EXPECT_EQ(GetScrollPos(window, SB_HORZ), 117);
}

TEST_F(CommandsScrollTest, PictureAndWaitingAreasMoveWithTheScroll) {
  ScrollTo(10, 10);
  HDC dc = GetDC(window);
  // A single black pixel serves as the picture. Position 10 to 11 shifts it by 8, from x = 50 to
  // 42, and finding it there shows that the existing pixels were moved.
  SetPixel(dc, 50, 60, RGB(0, 0, 0));
  ReleaseDC(window, dc);
  RECT waiting{100, 100, 120, 120};
  InvalidateRect(window, &waiting, FALSE);
  // One position right: the picture moves 8 pixels left.
  list->HandleScrollHorz(&context, SB_LINEDOWN, 0);
  EXPECT_EQ(context.m_nXOrigin, -88);
  dc = GetDC(window);
  EXPECT_EQ(GetPixel(dc, 42, 60) & 0xFFFFFF, 0u);
  ReleaseDC(window, dc);
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(window, region, FALSE);
  // The waiting square from 100 to 120 has to move along to 92 to 112. So 95 is now inside and
  // 115, which was inside before, is outside; otherwise the wrong part of the moved picture would
  // be repainted.
  EXPECT_TRUE(PtInRegion(region, 95, 110));
  EXPECT_FALSE(PtInRegion(region, 115, 110));
  // The strip the scroll uncovered.
  const RECT client = Client();
  // The uncovered strip is 8 pixels wide at the right edge, so a point 3 pixels in from the edge
  // lies within it.
  EXPECT_TRUE(PtInRegion(region, client.right - 3, 50));
  DeleteObject(region);
  // Nothing moves when the position stays.
  Settle();
  // The bar is put at 0 beforehand, which is where SB_TOP leads, so the message has no distance to
  // scroll and must leave no area waiting.
  SetScrollPos(window, SB_VERT, 0, FALSE);
  GetViewportOffsets(window, &context.m_nXOrigin, &context.m_nYOrigin);
  list->HandleScrollVert(&context, SB_TOP, 0);
  RECT pending{};
  EXPECT_FALSE(GetUpdateRect(window, &pending, FALSE));
}

// The distances are in device units, while x and y are the scroll positions expected after
// starting from 100 on both bars.
struct ScrollViewCase {
  const char* name;
  int dx;
  int dy;
  int x;
  int y;
};

// A positive distance lowers the position, and the division by 8 drops the remainder toward zero:
// 16 and 24 give 98 and 97, -20 and -15 give 102 and 101, and 7 gives no move. The last case asks
// for 100000 positions and stops at the minimum.
TEST_F(CommandsScrollTest, ScrollViewMovesByWholePositionsInsideTheRange) {
  int minimum = 0, maximum = 0;
  GetScrollRange(window, SB_HORZ, &minimum, &maximum);
  const ScrollViewCase cases[] = {
      {"right and down", 16, 24, 98, 97},
      {"left and up, toward zero", -20, -15, 102, 101},
      {"less than a position", 7, -7, 100, 100},
      {"beyond the range's start", 8 * 100000, 0, minimum, 100},
  };
  for (const ScrollViewCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScrollTo(100, 100);
    // Empties the record, so the count below covers the ScrollView call alone. A move along both
    // axes must still give one painting, not one for each bar.
    Settle();
    list->ScrollView(&context, c.dx, c.dy);
    EXPECT_EQ(GetScrollPos(window, SB_HORZ), c.x);
    EXPECT_EQ(GetScrollPos(window, SB_VERT), c.y);
    EXPECT_EQ(context.m_nXOrigin, -8 * c.x);
    EXPECT_EQ(context.m_nYOrigin, -8 * c.y);
    // The uncovered strips are painted at once; no change paints nothing.
    EXPECT_EQ(paintings.size(), c.x == 100 && c.y == 100 ? 0u : 1u);
  }
}

TEST_F(CommandsScrollTest, NewSizeRecomputesTheRangesAndKeepsThePositions) {
  ScrollTo(120, -30);
  int oldMinimum = 0, oldMaximum = 0;
  // Read before the window shrinks, as the new range replaces the old one in HandleNewSize.
  GetScrollRange(window, SB_HORZ, &oldMinimum, &oldMaximum);
  SetWindowPos(window, nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Called after the resize, because the ranges depend on the window's new size.
  list->HandleNewSize(&context);
  int minimum = 0, maximum = 0;
  GetScrollRange(window, SB_HORZ, &minimum, &maximum);
  // A narrower window can scroll further right.
  EXPECT_GT(maximum, oldMaximum);
  EXPECT_EQ(minimum, oldMinimum);
  EXPECT_EQ(GetScrollPos(window, SB_HORZ), 120);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), -30);
  // The origins still match the kept positions at 8 units each: 120 gives -960 and -30 gives 240.
  EXPECT_EQ(context.m_nXOrigin, -960);
  EXPECT_EQ(context.m_nYOrigin, 240);
}

}  // namespace
}  // namespace diagkit_test
