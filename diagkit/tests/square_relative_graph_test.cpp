// Right-angled links: the default route, segment drags that add and drop
// corners, splits, releases, re-validation after moves, and a property test
// over random edit sequences.
#include <random>
#include <sstream>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

class SquareTest : public DiagramTest {
 protected:
  // Takes the boxes by their corners and puts the link straight into the selection, since an
  // unselected link gives other hit codes. Each call overwrites a and b, so after a second call
  // they mean the newer pair.
  TestSquareLink* Between(RECT first, RECT second) {
    a = AddBox(first.left, first.top, first.right - first.left, first.bottom - first.top);
    b = AddBox(second.left, second.top, second.right - second.left, second.bottom - second.top);
    TestSquareLink* link = AddSquareLink(a, b);
    context.m_SelectList.AddTail(link);
    return link;
  }
  // The last argument of SetSelPos is the phase of the edit: 1 press, 2 drag, 3 release, 4 check
  // after an object has moved.
  void Press(CBaseGraph* link, POINT p) { link->SetSelPos(&context, p, 1); }
  void Drag(CBaseGraph* link, POINT p) { link->SetSelPos(&context, p, 2); }
  void Release(CBaseGraph* link) { link->SetSelPos(&context, POINT{}, 3); }
  // Moves the object by d as a drag of it does, then re-validates the link.
  void MoveObject(CBaseGraph* object, CBaseGraph* link, POINT d) {
    const POINT at = object->GetPosition();
    // The object has to be in its new place before the link is told, because phase 4 judges the
    // corners against the new rectangle. In that phase the point carries the offset, not a
    // position.
    object->SetPosition(POINT{at.x + d.x, at.y + d.y});
    link->SetSelPos(&context, d, 4);
  }
  TestBox* a = nullptr;
  TestBox* b = nullptr;
};

// Between separated boxes the bend lies halfway across the gap: from 100 to 300 it is at 200, and
// the corners take the boxes' centre lines. In the first case both centres are at y 50, so the two
// corners coincide and the route is one straight line. Overlapping boxes leave no gap; the route
// turns at x 201, beyond the larger right edge of 150, and joins the centre heights 50 and 100.
TEST_F(SquareTest, DefaultRoutes) {
  const struct {
    const char* name;
    RECT first, second;
    POINT d1, d2;
  } cases[] = {
      {"side by side", {0, 0, 100, 100}, {300, 20, 400, 80}, {200, 50}, {200, 50}},
      {"one above the other", {0, 0, 100, 100}, {20, 300, 120, 400}, {50, 200}, {70, 200}},
      {"overlapping: around the right", {0, 0, 100, 100}, {50, 50, 150, 150}, {201, 50}, {201, 100}},
  };
  for (const auto& c : cases) {
    TestSquareLink* link = Between(c.first, c.second);
    POINT d1{}, d2{};
    link->GetDefaultPoints(&d1, &d2);
    EXPECT_EQ(d1, c.d1) << c.name;
    EXPECT_EQ(d2, c.d2) << c.name;
  }
  // Index 2 is the link of the first case, created after its two boxes. Its ends stand 5 units
  // outside the facing edges, at 100 + 5 and 300 - 5.
  TestSquareLink* straight =
      static_cast<TestSquareLink*>(list->m_ObjectList.GetAt(list->m_ObjectList.FindIndex(2)));
  EXPECT_EQ(straight->GetFirstPoint(), (POINT{105, 50}));
  EXPECT_EQ(straight->GetSecondPoint(), (POINT{295, 50}));
  EXPECT_EQ(straight->IsSquareRelativeObject(), 1);
}

TEST_F(SquareTest, HitCodesFollowTheSegmentsDirection) {
  TestSquareLink* link = Between({0, 0, 100, 100}, {400, 300, 500, 400});
  // Default route: (105, 50) - (250, 50) - (250, 350) - (395, 350).
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{180, 55}), 7u);
  // Both points so far are 5 units off the line and still hit it, with 7 on a horizontal segment
  // and 9 on a vertical one. The next point is 20 off and misses.
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{255, 200}), 9u);
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{270, 200}), 0u);
  context.m_SelectList.RemoveAll();
  // The same point on an unselected link gives the plain code 1, whatever the direction of the
  // segment.
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{255, 200}), 1u);
  RECT r{};
  link->GetIncludingRect(&r);
  // The route spans 105 to 395 and 50 to 350; the rectangle adds 10 on each side.
  EXPECT_EQ(r, (RECT{95, 40, 405, 360}));
  // The first rectangle contains a piece of the vertical segment at x 250. The second lies within
  // the link's bounding rectangle but stops at x 240 and starts below y 50, so it touches no
  // segment. The test must go by the segments, not by the bounds.
  RECT crossing{240, 190, 260, 210}, inside{150, 100, 240, 300};
  EXPECT_EQ(link->IsObjectInRect(&crossing), 1);
  EXPECT_EQ(link->IsObjectInRect(&inside), 0);
}

TEST_F(SquareTest, PressMakesTheDefaultCornersReal) {
  TestSquareLink* link = Between({0, 0, 100, 100}, {400, 300, 500, 400});
  Press(link, POINT{250, 200});
  // Until the press the link had no break points and its corners were computed on demand. Editing
  // needs stored ones. They are counted from 1, and segment n runs from corner n to corner n + 1,
  // with 0 standing for the first end.
  ASSERT_EQ(link->m_nBreakPoints, 2);
  EXPECT_EQ(link->BreakPoint(1), (POINT{250, 50}));
  EXPECT_EQ(link->BreakPoint(2), (POINT{250, 350}));
  EXPECT_EQ(link->m_nPicked, 1);
  Drag(link, POINT{300, 220});
  // The picked segment is vertical, so only the x of the drag counts: both its corners go to 300
  // and the 220 is ignored.
  EXPECT_EQ(Route(link), (std::vector<POINT>{{105, 50}, {300, 50}, {300, 350}, {395, 350}}));
  // Too close to the second box: the move is undone.
  Drag(link, POINT{360, 0});
  // At x 360 the segment would be only 40 from the second box's left edge at 400. The corner keeps
  // the 300 of the last accepted drag.
  EXPECT_EQ(link->BreakPoint(1).x, 300);
}

TEST_F(SquareTest, DraggingTheFirstSegmentBeyondItsObject) {
  TestSquareLink* link = Between({0, 0, 100, 100}, {20, 300, 120, 400});
  // Route: (50, 105) - (50, 200) - (70, 200) - (70, 295); segment 0 is vertical.
  Press(link, POINT{50, 150});
  EXPECT_EQ(link->m_nPicked, 0);
  Drag(link, POINT{80, 150});
  EXPECT_EQ(link->BreakPoint(1), (POINT{80, 200}));
  // The first segment hangs on the box, so its end slides along the bottom edge with it. That
  // works as long as x stays within the box, here 0 to 100.
  EXPECT_EQ(link->GetFirstPoint(), (POINT{80, 105}));
  // 40 beyond the object: nothing changes.
  Drag(link, POINT{140, 150});
  EXPECT_EQ(link->m_nBreakPoints, 2);
  EXPECT_EQ(link->BreakPoint(1), (POINT{80, 200}));
  // 55 beyond: a corner at the object's bottom edge level.
  Drag(link, POINT{155, 150});
  ASSERT_EQ(link->m_nBreakPoints, 3);
  // The new corner adds a segment in front of the dragged one, so the picked index moves from 0 to
  // 1 and the next drag still acts on the same line. The end has changed sides, from the bottom
  // edge to the right one at 100 + 5.
  EXPECT_EQ(link->m_nPicked, 1);
  EXPECT_EQ(Route(link), (std::vector<POINT>{{105, 100}, {155, 100}, {155, 200}, {70, 200}, {70, 295}}));
}

TEST_F(SquareTest, ShiftSplitMakesAStepThatAShiftReleaseKeeps) {
  TestSquareLink* link = Between({0, 0, 100, 100}, {400, 300, 500, 400});
  win::SetKeyDownForTesting(VK_SHIFT, true);
  Press(link, POINT{250, 200});
  // A static call: the split state belongs to the class and not to a link, so it has to be cleared
  // by the release.
  EXPECT_EQ(CSquareRelativeGraph::IsSplitting(), 1);
  ASSERT_EQ(link->m_nBreakPoints, 4);
  // The split puts two equal corners at the pressed point, a step of length zero. Dragging one
  // half then gives the step its length: the upper half goes to x 300, the lower one stays at 250.
  EXPECT_EQ(link->BreakPoint(2), (POINT{250, 200}));
  EXPECT_EQ(link->BreakPoint(3), (POINT{250, 200}));
  Drag(link, POINT{300, 150});
  Release(link);
  // Shift is still down at this release, but it ends a split, so the new step is kept and only the
  // split state is reset.
  EXPECT_EQ(CSquareRelativeGraph::IsSplitting(), 0);
  EXPECT_EQ(Route(link),
            (std::vector<POINT>{{105, 50}, {300, 50}, {300, 200}, {250, 200}, {250, 350}, {395, 350}}));
  // Without a split before it, a release with Shift straightens the link.
  win::SetKeyDownForTesting(VK_SHIFT, false);
  Press(link, POINT{300, 100});
  // Shift goes down only after the press, so no split has begun. The release then drops all the
  // corners and the link is back on its default route.
  win::SetKeyDownForTesting(VK_SHIFT, true);
  Release(link);
  EXPECT_EQ(link->m_nBreakPoints, 0);
}

TEST_F(SquareTest, SplittingAnEndSegmentKeepsTheClearance) {
  TestSquareLink* link = Between({0, 0, 100, 100}, {400, 300, 500, 400});
  Press(link, POINT{0, 0});
  win::SetKeyDownForTesting(VK_SHIFT, true);
  Press(link, POINT{120, 52});
  ASSERT_EQ(link->m_nBreakPoints, 4);
  // The press at x 120 is only 15 from the link's end at 105, so the step is placed 50 away from
  // it, at 155.
  EXPECT_EQ(link->BreakPoint(1), (POINT{155, 50}));
  // Segment 2, the part beyond the step, is picked. The short piece before the step stays with the
  // object.
  EXPECT_EQ(link->m_nPicked, 2);
}

TEST_F(SquareTest, ReleaseRemovesZeroLengthSteps) {
  TestSquareLink* link = Between({0, 0, 100, 100}, {400, 300, 500, 400});
  // The corners are written by hand to get a step of 5 units at y 200. On release corners this
  // close count as one line: the step goes, and the lower part is pulled from x 255 to 250.
  link->m_nBreakPoints = 4;
  link->BreakPoint(1) = POINT{250, 50};
  link->BreakPoint(2) = POINT{250, 200};
  link->BreakPoint(3) = POINT{255, 200};
  link->BreakPoint(4) = POINT{255, 350};
  // Set by hand because no press came before, and the release works on the picked segment.
  link->m_nPicked = 1;
  Release(link);
  EXPECT_EQ(Route(link), (std::vector<POINT>{{105, 50}, {250, 50}, {250, 350}, {395, 350}}));
}

TEST_F(SquareTest, MovingAnObjectCloseToTheLastCorner) {
  // Fewer than three corners: back to the default route.
  TestSquareLink* two = Between({0, 0, 100, 100}, {400, 300, 500, 400});
  Press(two, POINT{250, 200});
  MoveObject(b, two, POINT{-120, 0});
  // The second box's left edge is now at 280, only 30 from the corners at x 250. With just two
  // corners none can be spared, so the stored route is given up.
  EXPECT_EQ(two->m_nBreakPoints, 0);
  // Three corners: the last one is dropped.
  TestSquareLink* three = Between({0, 1000, 100, 1100}, {20, 1300, 120, 1400});
  Press(three, POINT{50, 1150});
  Drag(three, POINT{200, 1150});
  ASSERT_EQ(three->m_nBreakPoints, 3);
  // The box's top goes from 1300 to 1230, which leaves 30 to the last corner at (70, 1200). That
  // corner goes, and the link now enters from the right, at 120 + 5, level with the top edge. From
  // here on b is the box of the second pair.
  MoveObject(b, three, POINT{0, -70});
  EXPECT_EQ(Route(three), (std::vector<POINT>{{105, 1100}, {200, 1100}, {200, 1230}, {125, 1230}}));
  // A move far from the corners keeps them.
  MoveObject(b, three, POINT{0, 200});
  EXPECT_EQ(three->m_nBreakPoints, 2);
}

TEST_F(SquareTest, CornersFollowTheirObjectWhenAsked) {
  TestSquareLink* link = Between({0, 0, 100, 100}, {400, 300, 500, 400});
  Press(link, POINT{250, 200});
  // With this flag the first corner goes along with the first object. The box moves down by 30, so
  // corner and end both go from y 50 to 80 and the first segment stays horizontal.
  link->m_bFirstFollow = 1;
  context.m_MovingList.AddTail(a);
  MoveObject(a, link, POINT{0, 30});
  EXPECT_EQ(link->BreakPoint(1), (POINT{250, 80}));
  EXPECT_EQ(link->GetFirstPoint(), (POINT{105, 80}));
}

TEST_F(SquareTest, SquareFormZeroBehavesAsALink) {
  TestSquareLink* link = Between({0, 0, 100, 100}, {400, 300, 500, 400});
  link->SetSquareForm(0);
  EXPECT_EQ(link->IsSquareRelativeObject(), 0);
  Press(link, POINT{250, 200});
  // An ordinary link has no default corners to store. The press adds one break point where it
  // lands, and a drag then moves it in both directions.
  ASSERT_EQ(link->m_nBreakPoints, 1);
  EXPECT_EQ(link->BreakPoint(1), (POINT{250, 200}));
  Drag(link, POINT{260, 260});
  EXPECT_EQ(link->BreakPoint(1), (POINT{260, 260}));
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{265, 255}), 2u);
  // A self link keeps the rules of links too.
  TestSquareLink* self = AddSquareLink(a, a);
  // Both ends are on the same object, so the square rules do not apply even though the square form
  // was not switched off. The link starts with one break point of its own.
  EXPECT_EQ(self->IsSquareRelativeObject(), 0);
  EXPECT_EQ(self->m_nBreakPoints, 1);
}

TEST_F(SquareTest, CornerThatLostItsObjectRestoresTheDefaultRoute) {
  TestSquareLink* link = Between({0, 0, 100, 100}, {400, 300, 500, 400});
  Press(link, POINT{250, 200});
  // The check must leave a sound route as it is; this call guards against one that resets too
  // eagerly.
  link->EnsureSquareOk();
  EXPECT_EQ(link->m_nBreakPoints, 2);
  // The first segment is horizontal at the height of this corner. At y 150 it passes below the
  // first box, which ends at 100, and can no longer meet its side.
  link->BreakPoint(1) = POINT{250, 150};
  link->EnsureSquareOk();
  EXPECT_EQ(link->m_nBreakPoints, 0);
}

// The route with the default corners of a link without break points.
std::vector<POINT> SquareRoute(CSquareRelativeGraph* link) {
  std::vector<POINT> route = Route(link);
  if (link->m_nBreakPoints == 0) {
    POINT d[2]{};
    link->GetDefaultPoints(&d[0], &d[1]);
    // The default corners go between the two ends, which gives four points and three segments.
    // Callers can then treat stored and computed routes alike.
    route.insert(route.begin() + 1, d, d + 2);
  }
  return route;
}

// Every segment horizontal or vertical, and each end point on its object's side.
::testing::AssertionResult RouteIsSquare(CSquareRelativeGraph* link) {
  const std::vector<POINT> route = SquareRoute(link);
  std::ostringstream text;
  for (const POINT& p : route) text << p << " ";
  for (size_t i = 0; i + 1 < route.size(); ++i)
    if (route[i].x != route[i + 1].x && route[i].y != route[i + 1].y)
      return ::testing::AssertionFailure() << "slanted segment " << i << " in " << text.str();
  // An end belongs to a side when it is exactly 5 units outside that edge and within its length,
  // corners included. For a box from (0, 0) to (200, 150), (205, 0) passes while (205, 151) and
  // (204, 75) fail.
  auto onSide = [](CBaseGraph* object, POINT e) {
    RECT r{};
    object->GetIncludingRect(&r);
    const bool vertical = (e.x == r.left - 5 || e.x == r.right + 5) && e.y >= r.top && e.y <= r.bottom;
    const bool horizontal = (e.y == r.top - 5 || e.y == r.bottom + 5) && e.x >= r.left && e.x <= r.right;
    return vertical || horizontal;
  };
  if (!onSide(link->m_pFirstObject, route.front()))
    return ::testing::AssertionFailure() << "first end off its object in " << text.str();
  if (!onSide(link->m_pSecondObject, route.back()))
    return ::testing::AssertionFailure() << "second end off its object in " << text.str();
  return ::testing::AssertionSuccess();
}

TEST_F(SquareTest, RandomEditsKeepTheRouteSquare) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    std::mt19937 random(seed);
    // Every random choice comes from this one generator, so a failing seed can be run again. The
    // standard leaves the results of the distribution to the library, so another library may give
    // other edits for the same seed.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // The second box starts at least 300 to the right of the first, so the opening route is
    // simple. Later moves add up and may bring the boxes together.
    TestSquareLink* link = Between({0, 0, 200, 150}, {pick(500, 900), pick(-400, 600), 1100, 800});
    // The assertions inside the loops end the whole test at the first failure; this adds the seed
    // to the message and the assertions add the step.
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_TRUE(RouteIsSquare(link));
    for (int step = 0; step < 60; ++step) {
      // Read anew at each step, because the edit before may have added or dropped corners. The
      // last valid segment index is the number of points less 2.
      const std::vector<POINT> route = SquareRoute(link);
      const int segment = pick(0, static_cast<int>(route.size()) - 2);
      const POINT s = route[segment], e = route[segment + 1];
      const int t = pick(0, 10);
      // A point t tenths along the segment. From (105, 50) to (250, 50) with t 5 it is 105 + 145 *
      // 5 / 10 = 177 and y 50. As segments are never slanted, integer division can't move the
      // point off the line.
      const POINT on{s.x + (e.x - s.x) * t / 10, s.y + (e.y - s.y) * t / 10};
      switch (pick(0, 3)) {
        case 0:
        case 1: {
          // One press in five splits the segment. Shift is released before the drags, so it
          // affects the press only.
          win::SetKeyDownForTesting(VK_SHIFT, pick(0, 4) == 0);
          Press(link, on);
          win::SetKeyDownForTesting(VK_SHIFT, false);
          for (int drags = pick(1, 4); drags > 0; --drags) {
            // The target is measured from the pressed point, not from the previous drag. The
            // offsets reach 300 either way, far enough to push segments into and past the boxes.
            Drag(link, POINT{on.x + pick(-300, 300), on.y + pick(-300, 300)});
            ASSERT_TRUE(RouteIsSquare(link)) << "step " << step;
          }
          // One release in seven has Shift down, which either keeps a split or straightens the
          // link, depending on the press before it.
          win::SetKeyDownForTesting(VK_SHIFT, pick(0, 6) == 0);
          Release(link);
          win::SetKeyDownForTesting(VK_SHIFT, false);
          break;
        }
        case 2:
          MoveObject(pick(0, 1) ? a : b, link, POINT{pick(-150, 150), pick(-150, 150)});
          break;
        default:
          // Small sideways moves of the second box, which slowly bring it close to the last
          // corner, where corners are dropped.
          MoveObject(b, link, POINT{pick(-40, 40), 0});
          break;
      }
      ASSERT_TRUE(RouteIsSquare(link)) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace diagkit_test
