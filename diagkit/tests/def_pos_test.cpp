// Link-end and attached-object anchors on a link's route.
#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

// A link whose ends are given points.
class FixedLink : public TestLink {
 public:
  FixedLink(CGraphList* list, POINT first, POINT second) : TestLink(list), first_(first), second_(second) {}
  // The route's ends are the given points, so these tests need no objects attached to the link.
  POINT GetFirstPoint() override { return first_; }
  POINT GetSecondPoint() override { return second_; }

 private:
  POINT first_, second_;
};

using DefPosTest = DiagramTest;

TEST_F(DefPosTest, TextForm) {
  CDefPos anchor;
  char two[] = "2,500";
  // A text with two values leaves offset and side flags at 0; the text written back has four
  // values.
  anchor.SetDefString(two);
  EXPECT_EQ(anchor.m_nSegment, 2);
  EXPECT_EQ(anchor.m_nPosition, 500);
  EXPECT_EQ(anchor.m_nOffset, 0);
  EXPECT_EQ(anchor.m_nSideFlags, 0u);
  char out[kDefStringSize];
  anchor.GetDefString(out);
  EXPECT_STREQ(out, "2,500,0,0");
  char all[] = "1,250,-800,2";
  anchor.SetDefString(all);
  anchor.GetDefString(out);
  EXPECT_STREQ(out, "1,250,-800,2");
  // A null text leaves the anchor unchanged.
  anchor.SetDefString(nullptr);
  anchor.GetDefString(out);
  EXPECT_STREQ(out, "1,250,-800,2");
  char one[] = "7";
  // The anchor still holds 1,250,-800,2 here, so the zeros show that missing values are reset, not
  // kept.
  anchor.SetDefString(one);
  anchor.GetDefString(out);
  EXPECT_STREQ(out, "7,0,0,0");
  CDefPos copy;
  copy = anchor;
  EXPECT_EQ(copy.m_nSegment, 7);
  // Init replaces the side flags, 3 when both are given, but keeps the segment read from the text.
  copy.Init(nullptr, nullptr, 1, 1, 1);
  EXPECT_EQ(copy.m_nSideFlags, 3u);
  EXPECT_EQ(copy.m_nSegment, 7);
}

TEST_F(DefPosTest, LinkEndOnHorizontalSegment) {
  auto* link = Add(new FixedLink(list, POINT{0, 0}, POINT{1000, 0}));
  CDefPos anchor;
  anchor.Init(nullptr, link, 1, 0, 0);
  // A link end must be near the segment, 15 units but not 20, and may not lie past its end, even
  // by 1.
  EXPECT_EQ(anchor.TestPosition(POINT{250, 15}), 1);
  EXPECT_EQ(anchor.TestPosition(POINT{250, 20}), 0);
  EXPECT_EQ(anchor.TestPosition(POINT{1001, 0}), 0);
  anchor.SetPosition(POINT{250, 15});
  EXPECT_EQ(anchor.m_nSegment, 0);
  EXPECT_EQ(anchor.m_nPosition, 250);
  EXPECT_EQ(anchor.GetPosition(), (POINT{250, 0}));
  // A point beside every segment only changes the recorded point.
  anchor.SetPosition(POINT{600, 300});
  EXPECT_EQ(anchor.m_nPosition, 250);
  EXPECT_EQ(anchor.m_x, 600);
  EXPECT_EQ(anchor.GetPosition(), (POINT{250, 0}));
}

TEST_F(DefPosTest, LinkEndOnSlantedAndBrokenRoutes) {
  auto* link = Add(new FixedLink(list, POINT{0, 0}, POINT{1000, 1000}));
  CDefPos anchor;
  anchor.Init(nullptr, link, 1, 0, 0);
  // The position is in thousandths of the segment, not in units: the foot of the perpendicular
  // from (500, 530) is (515, 515), which is 515 thousandths along a segment about 1414 long.
  anchor.SetPosition(POINT{500, 530});
  EXPECT_EQ(anchor.m_nPosition, 515);
  EXPECT_EQ(anchor.GetPosition(), (POINT{515, 515}));
  EXPECT_EQ(anchor.TestPosition(POINT{500, 600}), 0);
  link->m_nBreakPoints = 1;
  link->BreakPoint(1) = POINT{0, 1000};
  // Segments count from 0 while break points count from 1, so the part after BreakPoint(1) is
  // segment 1.
  anchor.SetPosition(POINT{400, 1010});
  EXPECT_EQ(anchor.m_nSegment, 1);
  EXPECT_EQ(anchor.m_nPosition, 400);
  EXPECT_EQ(anchor.GetPosition(), (POINT{400, 1000}));
  // The segment is brought back inside the route when points were removed.
  link->m_nBreakPoints = 0;
  // Only the segment changes; position 400 is kept and now means 400 thousandths of the direct
  // line.
  EXPECT_EQ(anchor.GetPosition(), (POINT{400, 400}));
}

TEST_F(DefPosTest, AttachedAnchorOnAStraightLink) {
  auto* link = Add(new FixedLink(list, POINT{0, 0}, POINT{1000, 0}));
  CDefPos anchor;
  anchor.Init(nullptr, link, 0, 0, 1);
  // Set directly to put the anchor on the wrong side for its flag; GetPosition then moves it to
  // 800 and stores that value.
  anchor.m_nPosition = 300;
  EXPECT_EQ(anchor.GetPosition(), (POINT{800, 0}));
  EXPECT_EQ(anchor.m_nPosition, 800);
  EXPECT_EQ(anchor.TestPosition(POINT{300, 0}), 0);
  // The test accepts 700 although a misplaced anchor is moved to 800, so the accepted range is
  // wider than the resting place.
  EXPECT_EQ(anchor.TestPosition(POINT{700, 0}), 1);
  anchor.Init(nullptr, link, 0, 1, 0);
  EXPECT_EQ(anchor.GetPosition(), (POINT{200, 0}));

  // Without an anchored object the half sizes are 200.
  anchor.Init(nullptr, link, 0, 0, 0);
  // The reach is 1.2 times the half size: 200 gives 240.
  EXPECT_EQ(anchor.TestPosition(POINT{500, 240}), 1);
  EXPECT_EQ(anchor.TestPosition(POINT{500, 241}), 0);
  anchor.SetPosition(POINT{500, 200});
  // The offset is in thousandths of the half size, signed by side. On this left-to-right link, y =
  // 200 gives -1000 and y = -100 gives 500.
  EXPECT_EQ(anchor.m_nOffset, -1000);
  EXPECT_EQ(anchor.GetPosition(), (POINT{500, 200}));
  anchor.SetPosition(POINT{400, -100});
  EXPECT_EQ(anchor.m_nOffset, 500);
  EXPECT_EQ(anchor.GetPosition(), (POINT{400, -100}));
}

TEST_F(DefPosTest, AttachedAnchorUsesTheObjectsHalfSize) {
  auto* link = Add(new FixedLink(list, POINT{0, 0}, POINT{0, 1000}));
  TestBox* label = AddBox(0, 0, 100, 40);
  CDefPos anchor;
  anchor.Init(label, link, 0, 0, 0);
  // Across a vertical link the half width counts: 50 * 1.2 = 60.
  EXPECT_EQ(anchor.TestPosition(POINT{60, 500}), 1);
  EXPECT_EQ(anchor.TestPosition(POINT{61, 500}), 0);
  anchor.SetPosition(POINT{50, 250});
  EXPECT_EQ(anchor.m_nPosition, 250);
  EXPECT_EQ(anchor.GetPosition(), (POINT{50, 250}));
  // A zero-sized object counts as 1 unit each way.
  label->SetSize(POINT{0, 0});
  EXPECT_EQ(anchor.TestPosition(POINT{1, 500}), 1);
  EXPECT_EQ(anchor.TestPosition(POINT{2, 500}), 0);
  anchor.SetPosition(POINT{1, 700});
  EXPECT_EQ(anchor.m_nOffset, 1000);
  EXPECT_EQ(anchor.GetPosition(), (POINT{1, 700}));
}

TEST_F(DefPosTest, AttachedAnchorBesideASlantedSegment) {
  auto* link = Add(new FixedLink(list, POINT{0, 0}, POINT{1000, 1000}));
  CDefPos anchor;
  anchor.Init(nullptr, link, 0, 0, 0);
  anchor.SetPosition(POINT{400, 600});
  EXPECT_EQ(anchor.m_nPosition, 500);
  const POINT back = anchor.GetPosition();
  // The offset is stored as a whole number, so the point may come back slightly moved.
  EXPECT_NEAR(back.x, 400, 2);
  EXPECT_NEAR(back.y, 600, 2);
  EXPECT_EQ(anchor.TestPosition(POINT{200, 800}), 0);
}

TEST_F(DefPosTest, NotALink) {
  TestBox* box = AddBox(0, 0, 100, 100);
  CDefPos end, label;
  end.Init(nullptr, box, 1, 0, 0);
  label.Init(nullptr, box, 0, 0, 0);
  // Without a route a link end accepts no point and reports (0, 0), while an attached anchor
  // returns the point last set.
  EXPECT_EQ(end.TestPosition(POINT{0, 0}), 0);
  label.SetPosition(POINT{30, 40});
  EXPECT_EQ(label.GetPosition(), (POINT{30, 40}));
  end.SetPosition(POINT{30, 40});
  EXPECT_EQ(end.GetPosition(), (POINT{0, 0}));
}

}  // namespace
}  // namespace diagkit_test
