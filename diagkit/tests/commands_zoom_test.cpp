// The zoom of a view: values kept in 20 .. 5000 around the view's centre,
// the zoom that fits the whole diagram, and the empty diagram's repaint.
#include <gtest/gtest.h>

#include <cstdlib>

#include "commands_fixture.h"

namespace diagkit_test {
namespace {

using CommandsZoomTest = CommandsTest;

TEST_F(CommandsZoomTest, ValuesAreKeptInTheZoomLimits) {
  const struct {
    unsigned asked;
    unsigned zoom;
  } cases[] = {{10, 20}, {9000, 5000}, {20, 20}, {5000, 5000}, {750, 750}, {0, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    list->SetZoomFactor(&context, c.asked);
    EXPECT_EQ(context.m_nZoom, c.zoom);
  }
}

TEST_F(CommandsZoomTest, NewZoomKeepsTheViewsCentre) {
  ScrollTo(200, 150);
  const RECT client = Client();
  const POINT middle{client.right / 2, client.bottom / 2};
  const POINT before = ToLogical(middle);
  for (unsigned zoom : {500u, 2000u, 1000u}) {
    SCOPED_TRACE(zoom);
    list->SetZoomFactor(&context, zoom);
    EXPECT_EQ(context.m_nZoom, zoom);
    // The origins are whole scroll positions.
    EXPECT_EQ(context.m_nXOrigin, -8 * GetScrollPos(window, SB_HORZ));
    EXPECT_EQ(context.m_nYOrigin, -8 * GetScrollPos(window, SB_VERT));
    // The old centre is within one scroll position of the middle.
    const POINT now = ToDevice(before);
    EXPECT_LE(std::abs(now.x - middle.x), 8);
    EXPECT_LE(std::abs(now.y - middle.y), 8);
    // The whole window is repainted.
    EXPECT_TRUE(WholeWindowPainted());
    Settle();
  }
}

TEST_F(CommandsZoomTest, FitOnAnEmptyDiagramOnlyRepaints) {
  list->SetZoomFactor(&context, 700);
  ScrollTo(33, -12);
  int minimum = 0, maximum = 0;
  GetScrollRange(window, SB_HORZ, &minimum, &maximum);
  Settle();
  list->SetZoomFactor(&context, kZoomFit);
  EXPECT_EQ(context.m_nZoom, 700u);
  EXPECT_EQ(GetScrollPos(window, SB_HORZ), 33);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), -12);
  int newMinimum = 0, newMaximum = 0;
  GetScrollRange(window, SB_HORZ, &newMinimum, &newMaximum);
  EXPECT_EQ(newMinimum, minimum);
  EXPECT_EQ(newMaximum, maximum);
  EXPECT_TRUE(WholeWindowPainted());
  EXPECT_EQ(erasures, 1);
}

// The zoom the fit asks for on one axis.
long FitZoom(long length, long client) { return 254000 / (length * 96 / (client + 1) + 1); }

TEST_F(CommandsZoomTest, FitShowsTheWholeDiagramCentredOnTheFreeAxis) {
  AddBox(1000, 1000, 2000, 400);
  AddBox(2500, 1200, 500, 200);
  const RECT client = Client();
  // The union (1000, 1000, 3000, 1400) with its margins.
  const RECT fitted{800, 800, 3100, 1500};
  const long zx = FitZoom(fitted.right - fitted.left, client.right);
  const long zy = FitZoom(fitted.bottom - fitted.top, client.bottom);
  ASSERT_LT(zx, zy);
  list->SetZoomFactor(&context, kZoomFit);
  EXPECT_EQ(context.m_nZoom, static_cast<unsigned>(zx));
  // The width fills the window from its left edge, to a scroll position.
  const POINT topLeft = ToDevice(POINT{fitted.left, fitted.top});
  EXPECT_GE(topLeft.x, 0);
  EXPECT_LT(topLeft.x, 8);
  // The objects are inside the window; the height is centred.
  const POINT objectsEnd = ToDevice(POINT{3000, 1400});
  EXPECT_LE(objectsEnd.x, client.right);
  EXPECT_LE(objectsEnd.y, client.bottom);
  const POINT bottomRight = ToDevice(POINT{fitted.right, fitted.bottom});
  EXPECT_LE(std::abs(topLeft.y - (client.bottom - bottomRight.y)), 9);
  EXPECT_GT(topLeft.y, 20);
  EXPECT_TRUE(WholeWindowPainted());
}

TEST_F(CommandsZoomTest, FitOfADiagramWiderThanTheWindowCanShowStopsAtTheSmallestZoom) {
  AddBox(-30000, 0, 60000, 10);
  list->SetZoomFactor(&context, kZoomFit);
  EXPECT_EQ(context.m_nZoom, 20u);
}

}  // namespace
}  // namespace diagkit_test
