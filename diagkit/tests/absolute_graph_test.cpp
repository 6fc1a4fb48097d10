// Absolute objects' hit codes and the constraints that keep attached
// objects on their owners.
#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

using AbsoluteGraphTest = DiagramTest;

// The odd sizes show the rounding: the centre is 10 + 101 / 2 = 60 across and 20 + 51 / 2 = 45
// down, with the halves cut off.
TEST_F(AbsoluteGraphTest, GeometryOfABox) {
  TestBox* box = AddBox(10, 20, 101, 51);
  RECT r{};
  box->GetIncludingRect(&r);
  EXPECT_EQ(r, (RECT{10, 20, 111, 71}));
  EXPECT_EQ(box->GetCenterPoint(), (POINT{60, 45}));
  // The distance runs from the centre, not from the nearest edge: (63, 49) is inside the box, 3
  // across and 4 down from (60, 45), which gives 5.
  EXPECT_EQ(box->GetDistanceFromPoint(POINT{63, 49}), 5);
  // Neither rectangle touches the box, whose right side is at 111 and top at 20. A gap of 14
  // across and 10 down still counts as a hit; 24 across does not.
  RECT near{125, 0, 200, 10}, far{135, 0, 200, 10};
  EXPECT_EQ(box->IsObjectInRect(&near), 1);
  EXPECT_EQ(box->IsObjectInRect(&far), 0);
  EXPECT_EQ(box->IsThisObjectSizeable(), 1);
  EXPECT_EQ(box->UseMainMetaFile(), 1);
  EXPECT_EQ(box->IsRelativeObject(), 0);
}

// Handles count only while the object is in the context's select list, and they go before the
// inside: (100, 50) gives 10 on the selected box but 0 on the unselected one. The small box shows
// the order among handles: at (497, 497) the top handle, 7, beats the corner, 3.
TEST_F(AbsoluteGraphTest, HitCodes) {
  TestBox* box = AddBox(0, 0, 100, 100);
  TestBox* small = AddBox(500, 500, 10, 10);
  const struct {
    const char* name;
    CBaseGraph* object;
    bool selected;
    POINT p;
    unsigned code;
  } cases[] = {
      {"top-left handle", box, true, {-5, -5}, 3},
      {"top-right handle", box, true, {105, -5}, 4},
      {"bottom-left handle", box, true, {-5, 105}, 5},
      {"bottom-right handle", box, true, {95, 95}, 6},
      {"top handle", box, true, {50, 0}, 7},
      {"bottom handle", box, true, {50, 109}, 8},
      {"left handle", box, true, {-10, 50}, 9},
      {"right handle", box, true, {100, 50}, 10},
      {"inside", box, true, {50, 50}, 1},
      {"near but not on a handle", box, true, {115, 50}, 0},
      {"beyond", box, true, {130, 50}, 0},
      {"right edge excluded", box, false, {100, 50}, 0},
      {"not selected", box, false, {-5, -5}, 0},
      {"not selected inside", box, false, {0, 0}, 1},
      // On a 10 x 10 box every handle covers the centre: the last one tested wins.
      {"overlapping handles", small, true, {505, 505}, 8},
      {"overlapping corner and top handle", small, true, {497, 497}, 7},
      {"overlapping corners and left handle", small, true, {492, 505}, 9},
  };
  for (const auto& c : cases) {
    context.m_SelectList.RemoveAll();
    if (c.selected) context.m_SelectList.AddTail(c.object);
    EXPECT_EQ(c.object->GetHitTestCode(&context, c.p), c.code) << c.name;
  }
  // With the other handles masked out, the middle of the right side is just the excluded edge,
  // while (0, 0) still gives the handle's code and not 1 for the inside.
  box->m_nHandleMask = kHandleTopLeft;
  context.m_SelectList.RemoveAll();
  context.m_SelectList.AddTail(box);
  EXPECT_EQ(box->GetHitTestCode(&context, POINT{100, 50}), 0u);
  EXPECT_EQ(box->GetHitTestCode(&context, POINT{0, 0}), 3u);
}

// A label has to touch its owner. Below and to the right, at (100, 120), it already meets the
// right side's line, so it only goes up, by 21, until it overlaps the owner's last unit at 99.
TEST_F(AbsoluteGraphTest, AttachedObjectsMoveOntoTheNearestSide) {
  TestBox* owner = AddBox(0, 0, 100, 100);
  const struct {
    const char* name;
    POINT at;
    POINT placed;
  } cases[] = {
      {"right of the owner", {130, 50}, {100, 50}}, {"above the owner", {20, -60}, {20, -40}},
      {"beside but below", {100, 120}, {100, 99}},  {"left of the owner", {-70, 10}, {-40, 10}},
      {"below the owner", {30, 140}, {30, 100}},
  };
  for (const auto& c : cases) {
    TestLabel* label = AddLabel(owner, c.at.x, c.at.y, 40, 40);
    int dx = 0, dy = 0;
    // The deltas go in as the wanted move and come back corrected: for the label at (130, 50), a
    // move of 0 becomes -30.
    label->AcceptMove(dx, dy);
    EXPECT_EQ((POINT{c.at.x + dx, c.at.y + dy}), c.placed) << c.name;
    // Placing the label with 4 must end at the same point as the corrected move.
    label->SetSelPos(&context, POINT{0, 0}, 4);
    EXPECT_EQ(label->GetPosition(), c.placed) << c.name;
  }
}

// The third argument names the dragged side: 1 left, 2 right, 8 bottom. A refused resize comes
// back as a delta of 0.
TEST_F(AbsoluteGraphTest, ResizeThatWouldDetachIsRefused) {
  TestBox* owner = AddBox(0, 0, 100, 100);
  TestLabel* label = AddLabel(owner, 100, 20, 40, 40);
  // Dragging the left side away from the owner.
  int dx = 10, dy = 0;
  label->AcceptSize(dx, dy, 1);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
  // Growing the right side keeps it on the owner.
  dx = 30;
  label->AcceptSize(dx, dy, 2);
  EXPECT_EQ(dx, 30);
  // Shrinking stops at the minimum width.
  dx = -30;
  // The width of 40 may shrink to 20, so -30 is cut to -20 and not refused outright.
  label->AcceptSize(dx, dy, 2);
  EXPECT_EQ(dx, -20);
  // Moving the bottom side up beyond the owner's top takes it off.
  TestLabel* above = AddLabel(owner, 20, -40, 40, 40);
  // The label's bottom is at 0, just on the owner's top; 10 units less would leave a gap.
  dx = 0, dy = -10;
  above->AcceptSize(dx, dy, 8);
  EXPECT_EQ(dy, 0);
}

TEST_F(AbsoluteGraphTest, AttachingAndDetaching) {
  TestBox* owner = AddBox(0, 0, 100, 100);
  TestBox* other = AddBox(300, 0, 100, 100);
  TestLabel* label = AddLabel(owner, 100, 20, 40, 40);
  EXPECT_EQ(label->IsAttachedObject(), 1);
  EXPECT_EQ(label->m_pOwner, owner);
  EXPECT_EQ(label->m_AttachPos.m_pAnchoredObject, label);
  // Attaching to a new owner also takes the label off the former owner's list, so no detaching is
  // needed in between.
  label->AttachToOneObject(other);
  EXPECT_TRUE(owner->m_AttachedList.IsEmpty());
  EXPECT_EQ(other->m_AttachedList.GetHead(), label);
  label->AttachToOneObject(nullptr);
  EXPECT_EQ(label->IsAttachedObject(), 0);
  EXPECT_EQ(label->m_pOwner, nullptr);
  EXPECT_TRUE(other->m_AttachedList.IsEmpty());
  // A free object accepts any move.
  int dx = 500, dy = 500;
  label->AcceptMove(dx, dy);
  EXPECT_EQ(dx, 500);
}

TEST_F(AbsoluteGraphTest, LabelOnALinkFollowsItsAnchor) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(500, 0, 100, 100);
  TestLink* link = AddLink(a, b);
  TestLabel* label = AddLabel(link, 280, 40, 40, 20);
  // The call with 3 ties the anchor to the link; the later call with 4 moves the label to where
  // that anchor has gone.
  label->SetSelPos(&context, POINT{}, 3);
  EXPECT_EQ(label->m_AttachPos.m_pLinkedObject, link);
  EXPECT_EQ(label->m_AttachPos.m_nKind, 0);
  // A move along the link is accepted, one far beside it refused.
  int dx = 40, dy = 0;
  label->AcceptMove(dx, dy);
  EXPECT_EQ(dx, 40);
  dx = 0, dy = 200;
  label->AcceptMove(dx, dy);
  EXPECT_EQ(dy, 0);
  // The second box moves down: the label is centred on the anchor again.
  b->SetPosition(POINT{500, 400});
  label->SetSelPos(&context, POINT{}, 4);
  // The expected point is read from the anchor, so the test does not depend on the link's exact
  // route.
  const POINT at = label->m_AttachPos.GetPosition();
  EXPECT_EQ(label->GetCenterPoint(), at);
  EXPECT_GT(at.y, 100);
}

}  // namespace
}  // namespace diagkit_test
