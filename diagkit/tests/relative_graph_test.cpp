// Links: their ends, the self-link loop, hit codes and the point drag.
#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

// True when each step of the route is horizontal or vertical. Repeated points pass, and writing i
// + 1 < size keeps an empty route from wrapping the unsigned count.
bool AxisParallel(const std::vector<POINT>& route) {
  for (size_t i = 0; i + 1 < route.size(); ++i)
    if (route[i].x != route[i + 1].x && route[i].y != route[i + 1].y) return false;
  return true;
}

// Puts the whole loop together: the two ends come from the link and the three corners between them
// from GetSelfLinkPoints.
std::vector<POINT> SelfRoute(CBaseGraph* link) {
  std::vector<POINT> route(5);
  route[0] = link->GetFirstPoint();
  link->GetSelfLinkPoints(&route[1], &route[2], &route[3]);
  route[4] = link->GetSecondPoint();
  return route;
}

class RelativeGraphTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    a = AddBox(0, 0, 100, 100);
    b = AddBox(400, 0, 100, 100);
  }
  // The last argument of SetSelPos is the step: 1 presses, 2 drags, 3 releases. A drag moves
  // whatever the press before it picked, so the order matters.
  void Press(CBaseGraph* link, POINT p) { link->SetSelPos(&context, p, 1); }
  void Drag(CBaseGraph* link, POINT p) { link->SetSelPos(&context, p, 2); }
  void Release(CBaseGraph* link) { link->SetSelPos(&context, POINT{}, 3); }
  TestBox* a = nullptr;
  TestBox* b = nullptr;
};

TEST_F(RelativeGraphTest, EndsLieOnTheObjectsTowardTheNextPoint) {
  TestLink* link = AddLink(a, b);
  EXPECT_EQ(link->m_nBreakPoints, 0);
  // An end stays 5 units clear of the box: the right side at 100 gives 105, the left side at 400
  // gives 395.
  EXPECT_EQ(link->GetFirstPoint(), (POINT{105, 50}));
  EXPECT_EQ(link->GetSecondPoint(), (POINT{395, 50}));
  RECT r{};
  link->GetIncludingRect(&r);
  // The rectangle reaches 10 units beyond the path on all sides, so 105 becomes 95 and 395 becomes
  // 405.
  EXPECT_EQ(r, (RECT{95, 40, 405, 60}));
  EXPECT_EQ(link->GetCenterPoint(), (POINT{250, 50}));
  link->m_nBreakPoints = 1;
  link->BreakPoint(1) = POINT{50, 300};
  EXPECT_EQ(link->GetFirstPoint(), (POINT{50, 105}));
  link->GetIncludingRect(&r);
  EXPECT_EQ(r.bottom, 310);
  EXPECT_EQ(a->m_LinkList.GetHead(), link);
  EXPECT_EQ(b->m_LinkList.GetHead(), link);
  // A link needs both ends. Attaching with one of them null leaves it attached to neither, and
  // both boxes forget it.
  link->AttachToTwoObjects(nullptr, b);
  EXPECT_TRUE(a->m_LinkList.IsEmpty());
  EXPECT_TRUE(b->m_LinkList.IsEmpty());
  EXPECT_EQ(link->m_pSecondObject, nullptr);
}

TEST_F(RelativeGraphTest, SelfLinkLoops) {
  TestLink* self = AddLink(a, a);
  ASSERT_EQ(self->m_nBreakPoints, 1);
  EXPECT_EQ(self->BreakPoint(1), (POINT{150, -50}));
  // The link is listed once for each end, so a self link appears twice in the same box.
  EXPECT_EQ(a->m_LinkList.GetCount(), 2);
  // Diagonal to the box: out of the right side, into the top side.
  std::vector<POINT> route = SelfRoute(self);
  EXPECT_EQ(route, (std::vector<POINT>{{105, 40}, {150, 40}, {150, -50}, {60, -50}, {60, -5}}));
  // Inside the box: the corner loop.
  self->BreakPoint(1) = POINT{50, 50};
  route = SelfRoute(self);
  // The break point is not used here. The loop goes round the top right corner, 45 units beyond
  // the top and right sides.
  EXPECT_EQ(route, (std::vector<POINT>{{65, -5}, {65, -45}, {145, -45}, {145, 35}, {105, 35}}));
  const struct {
    const char* name;
    POINT b;
  } cases[] = {{"left", {-100, 50}}, {"right", {300, 20}},       {"above", {30, -200}},
               {"below", {70, 260}}, {"below left", {-80, 300}}, {"above right", {400, -10}}};
  for (const auto& c : cases) {
    self->BreakPoint(1) = c.b;
    route = SelfRoute(self);
    EXPECT_TRUE(AxisParallel(route)) << c.name;
    // Outside the box the middle corner of the loop is the break point itself, so the loop follows
    // the cursor.
    EXPECT_EQ(route[2], c.b) << c.name;
  }
  // A self link accepts no self links itself, and is hit on its loop.
  EXPECT_EQ(self->AcceptSelfLinks(), 0);
  self->BreakPoint(1) = POINT{150, -50};
  EXPECT_EQ(self->GetHitTestCode(&context, POINT{150, 0}), 1u);
  EXPECT_EQ(self->GetHitTestCode(&context, POINT{120, 0}), 0u);
  // The loop crosses this rectangle along x 150 without having a corner in it, so testing the
  // corners alone would miss it.
  RECT around{140, -10, 160, 10}, elsewhere{200, 200, 300, 300};
  EXPECT_EQ(self->IsObjectInRect(&around), 1);
  EXPECT_EQ(self->IsObjectInRect(&elsewhere), 0);
}

// Code 1 is the line, hit at 15 units' distance but not at 25. Code 2 is a handle, which counts
// only while the link is selected and reaches 9 units each way but not 10.
TEST_F(RelativeGraphTest, HitCodes) {
  TestLink* link = AddLink(a, b);
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{250, 65}), 1u);
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{250, 75}), 0u);
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{250, 50}), 1u);
  context.m_SelectList.AddTail(link);
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{250, 50}), 2u);
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{259, 59}), 2u);
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{260, 50}), 1u);
  link->m_nBreakPoints = 1;
  link->BreakPoint(1) = POINT{250, 200};
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{245, 195}), 2u);
  EXPECT_EQ(link->GetHitTestCode(&context, POINT{250, 50}), 0u);
}

TEST_F(RelativeGraphTest, PressAddsTheMiddlePointWhichTheDragMoves) {
  TestLink* link = AddLink(a, b);
  Press(link, POINT{150, 50});
  ASSERT_EQ(link->m_nBreakPoints, 1);
  // The new point is the middle of the straight link, not the pressed spot at x 150.
  EXPECT_EQ(link->BreakPoint(1), (POINT{250, 50}));
  // The picked index counts from 0 while BreakPoint counts from 1, so 0 means BreakPoint(1).
  EXPECT_EQ(link->m_nPicked, 0);
  Drag(link, POINT{250, 300});
  EXPECT_EQ(link->BreakPoint(1), (POINT{250, 300}));
  Release(link);
  EXPECT_EQ(link->m_nBreakPoints, 1);
  // A press on the second segment inserts a point there.
  const POINT s = link->GetSecondPoint();
  const POINT onLast{(250 + s.x) / 2, (300 + s.y) / 2};
  Press(link, onLast);
  ASSERT_EQ(link->m_nBreakPoints, 2);
  EXPECT_EQ(link->BreakPoint(2), onLast);
  EXPECT_EQ(link->m_nPicked, 1);
  // A press on a point picks it; one near nothing picks nothing.
  Press(link, POINT{255, 295});
  EXPECT_EQ(link->m_nPicked, 0);
  // This press also drops the earlier pick; otherwise the next drag would still move the first
  // point.
  Press(link, POINT{900, 900});
  EXPECT_EQ(link->m_nBreakPoints, 2);
  Drag(link, POINT{0, 900});
  EXPECT_EQ(link->BreakPoint(1), (POINT{250, 300}));
  EXPECT_EQ(link->BreakPoint(2), onLast);
}

TEST_F(RelativeGraphTest, NoSeventeenthPoint) {
  TestLink* link = AddLink(a, b);
  link->m_nBreakPoints = 16;
  for (int i = 1; i <= 16; ++i) link->BreakPoint(i) = POINT{100 + 30 * i, 300};
  // The spot lies on the line, 15 units from the points at 250 and 280, where a press would
  // normally insert one. With 16 points nothing is added and the pick is 0, so the drag moves the
  // first point.
  Press(link, POINT{265, 300});
  EXPECT_EQ(link->m_nBreakPoints, 16);
  EXPECT_EQ(link->m_nPicked, 0);
  Drag(link, POINT{120, 500});
  EXPECT_EQ(link->BreakPoint(1), (POINT{120, 500}));
}

TEST_F(RelativeGraphTest, ReleaseTidiesThePath) {
  TestLink* link = AddLink(a, b);
  link->m_nBreakPoints = 3;
  link->BreakPoint(1) = POINT{200, 200};
  link->BreakPoint(2) = POINT{300, 200};
  link->BreakPoint(3) = POINT{305, 195};
  // The last two points are only 5 units apart each way. The release merges them and keeps the
  // later one.
  Release(link);
  ASSERT_EQ(link->m_nBreakPoints, 2);
  EXPECT_EQ(link->BreakPoint(2), (POINT{305, 195}));
  // With Shift held, the release removes all break points and the link is straight again.
  win::SetKeyDownForTesting(VK_SHIFT, true);
  Release(link);
  EXPECT_EQ(link->m_nBreakPoints, 0);
}

TEST_F(RelativeGraphTest, LinkEndingOnALink) {
  TestLink* ab = AddLink(a, b);
  TestBox* c = AddBox(200, 300, 100, 100);
  list->m_LinkStartPos.Init(nullptr, ab, 1, 0, 0);
  list->m_LinkStartPos.SetPosition(POINT{300, 50});
  TestLink* onLink = AddLink(ab, c);
  EXPECT_EQ(onLink->m_FirstPos.m_pLinkedObject, ab);
  // 672 per mille along (105, 50)-(395, 50), truncated.
  EXPECT_EQ(onLink->m_FirstPos.m_nPosition, 672);
  // 290 units times 672 per mille is 194.88, truncated to 194, and 105 + 194 gives 299 rather than
  // the 300 asked for.
  EXPECT_EQ(onLink->GetFirstPoint(), (POINT{299, 50}));
  EXPECT_EQ(onLink->GetSecondPoint(), (POINT{259, 295}));
  // Its first end is dragged along the link it lies on, not off it.
  Press(onLink, POINT{301, 52});
  EXPECT_EQ(onLink->m_nPicked, kPickedFirstAnchor);
  // 5 units beside the link still counts as on it, while the next drag, 100 units off, is ignored
  // and the end stays.
  Drag(onLink, POINT{200, 55});
  EXPECT_EQ(onLink->GetFirstPoint(), (POINT{199, 50}));
  Drag(onLink, POINT{200, 150});
  EXPECT_EQ(onLink->GetFirstPoint(), (POINT{199, 50}));
  // A point inserted into the carrying link keeps the end where it was.
  Press(ab, POINT{150, 50});
  // Placed again from its point; per mille truncation moves it by at most one unit.
  EXPECT_NEAR(onLink->GetFirstPoint().x, 199, 1);
  EXPECT_EQ(onLink->GetFirstPoint().y, 50);
  Drag(ab, POINT{250, 250});
  Release(ab);
  // The end lies before the inserted point, so it belongs to the first segment, and segments count
  // from 0.
  EXPECT_EQ(onLink->m_FirstPos.m_nSegment, 0);
  EXPECT_EQ(ab->m_nBreakPoints, 1);
}

TEST_F(RelativeGraphTest, LinkIsDeletedWithItsObject) {
  TestLink* link = AddLink(a, b);
  TestLink* self = AddLink(b, b);
  (void)link, (void)self;
  // The self link is in this box's list twice but must be deleted only once. The other link must
  // also leave the list of the box at its far end. Two objects remain, the boxes themselves.
  EXPECT_EQ(b->DeleteLinkedObjects(&context, nullptr, 0), 1);
  EXPECT_EQ(list->m_ObjectList.GetCount(), 2);
  EXPECT_TRUE(a->m_LinkList.IsEmpty());
  EXPECT_TRUE(b->m_LinkList.IsEmpty());
}

}  // namespace
}  // namespace diagkit_test
