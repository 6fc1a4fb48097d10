// Geometry tests of hit testing and link routing, out to coordinates of
// +-30000.
#include <gdikit/lines.h>
#include <gtest/gtest.h>

namespace {

// Runs tables of points through hit-testing and routing functions that work on plain coordinates,
// with no device or set-up between cases. IsPointNearLine measures along an axis, not at right
// angles: beside the 45 degree line, (50,60) is 10 off and near, while (50,61) is 11 off and is
// not, though its right-angled distance is only 7.8. GetNearPointFromRect gives one border point
// and GetLineFromTwoRects a pair of them.
TEST(GeometryTest, PointNearLine) {
  struct Case {
    POINT a, b, p;
    int tolerance, near;
  } cases[] = {
      {{0, 0}, {100, 0}, {50, 15}, 20, 1},
      {{0, 0}, {100, 0}, {50, 25}, 20, 0},
      {{0, 0}, {100, 0}, {130, 0}, 20, 0},
      {{0, 0}, {100, 0}, {115, 5}, 20, 1},  // beyond the end, inside the widened box
      {{0, 0}, {0, 100}, {15, 50}, 20, 1},
      {{0, 0}, {0, 100}, {21, 50}, 20, 0},
      {{0, 0}, {100, 100}, {50, 60}, 10, 1},
      {{0, 0}, {100, 100}, {50, 61}, 10, 0},
      {{7, 7}, {7, 7}, {10, 10}, 5, 1},  // a and b are one point
      // Products beyond 32 bits: 59000 x 59000.
      {{-30000, -30000}, {30000, 29000}, {29000, 28000}, 20, 1},
      {{-30000, -30000}, {30000, 29000}, {29000, 27970}, 20, 0},
      {{-30000, -30000}, {29000, 30000}, {28000, 29000}, 20, 1},
      {{-30000, -30000}, {29000, 30000}, {27970, 29000}, 20, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPointNearLine(c.a, c.b, c.p, c.tolerance), c.near) << c.p.x << "," << c.p.y;
}

// Only lines along an axis count: (50,50) lies on the diagonal and is still refused. The tolerance
// applies across the line, inclusive at 10, but not past its ends, so (5,101) fails.
TEST(GeometryTest, PointNearSimpleLine) {
  struct Case {
    POINT a, b, p;
    int tolerance, near;
  } cases[] = {
      {{0, 0}, {0, 100}, {5, 50}, 10, 1},        {{0, 100}, {0, 0}, {-10, 100}, 10, 1},
      {{0, 0}, {0, 100}, {5, 101}, 10, 0},       {{0, 0}, {100, 0}, {50, -10}, 10, 1},
      {{0, 0}, {100, 0}, {101, 0}, 10, 0},       {{0, 0}, {100, 100}, {50, 50}, 10, 0},
      {{-30000, 5}, {30000, 5}, {0, -5}, 10, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsPointNearSimpleLine(c.a, c.b, c.p, c.tolerance), c.near) << c.p.x << "," << c.p.y;
}

// The border point lies on the ray from the centre towards p. For (250,35) that is from (50,25)
// along (200,10): the right side is met after a quarter, at y 27.5, rounded to 28.
TEST(GeometryTest, NearPointOnTheBorder) {
  struct Case {
    RECT rect;
    POINT p, border;
  } cases[] = {
      {{0, 0, 100, 50}, {200, 25}, {100, 25}},
      {{0, 0, 100, 50}, {50, 200}, {50, 50}},
      {{0, 0, 100, 50}, {50, 25}, {50, 25}},
      {{0, 0, 100, 50}, {-100, 25}, {0, 25}},
      {{0, 0, 100, 50}, {50, -100}, {50, 0}},
      {{0, 0, 100, 50}, {150, 75}, {100, 50}},
      {{0, 0, 100, 50}, {250, 35}, {100, 28}},
      {{0, 20, 100, 20}, {60, 100}, {50, 20}},  // no height: top or bottom
      {{-30000, -30000, 30000, 30000}, {30000, 0}, {30000, 0}},
  };
  for (const Case& c : cases) {
    RECT r = c.rect;
    const POINT q = GetNearPointFromRect(&r, c.p);
    EXPECT_EQ(q.x, c.border.x) << c.p.x << "," << c.p.y;
    EXPECT_EQ(q.y, c.border.y) << c.p.x << "," << c.p.y;
  }
}

// Each end is where the line between the centres, (50,25) and (250,25), leaves its box.
TEST(GeometryTest, LineBetweenTwoBoxes) {
  RECT left{0, 0, 100, 50}, right{200, 0, 300, 50};
  POINT out1{}, out2{};
  GetLineFromTwoRects(&left, &right, &out1, &out2);
  EXPECT_EQ(out1.x, 100);
  EXPECT_EQ(out1.y, 25);
  EXPECT_EQ(out2.x, 200);
  EXPECT_EQ(out2.y, 25);
}

TEST(GeometryTest, SegmentMeetsRectangle) {
  RECT r{0, 0, 100, 100};
  // Overlapping bounding boxes aren't enough: the line from (-50,20) to (20,-50) keeps x + y = -30
  // and passes outside the corner (0,0).
  struct Case {
    POINT a, b;
    int meets;
  } cases[] = {
      {{-50, 50}, {150, 50}, 1},    // across, both ends outside
      {{-50, 0}, {-10, 100}, 0},    // wholly to the left
      {{10, 10}, {20, 20}, 1},      // inside
      {{50, -50}, {50, 150}, 1},    // vertical, across
      {{-50, 60}, {60, -50}, 1},    // across a corner
      {{-50, 20}, {20, -50}, 0},    // past a corner
      {{150, -10}, {150, 200}, 0},  // to the right
      {{-10, 120}, {200, 110}, 0},  // below
      {{100, 100}, {200, 200}, 1},  // the corner itself (bounds inclusive)
      {{-30000, -30000}, {30000, 30000}, 1},
      {{-30000, 30000}, {30000, 29999}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LineInRect(c.a, c.b, &r), c.meets) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
}

}  // namespace
