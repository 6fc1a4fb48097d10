// Moving the selection by a drag step and resizing the selected object:
// links and attached objects move alone, the ends of right-angled links
// keep their distance, and sizes stop at the object's limits.
#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

class MoveSizeTest : public DiagramTest {
 protected:
  void Select(std::initializer_list<CBaseGraph*> objects) {
    list->FreeSelectList(&context, nullptr);
    win::SetKeyDownForTesting(VK_MENU, true);
    for (CBaseGraph* object : objects) list->SelectGraphObject(&context, nullptr, object, 1);
    win::SetKeyDownForTesting(VK_MENU, false);
  }
  int Move(int dx, int dy, int firstPoint = 1, POINT p1 = {}, POINT p2 = {}) {
    int adjusted = 0;
    return list->MoveObjects(&context, dx, dy, firstPoint, p1, p2, adjusted);
  }
  static RECT Box(CBaseGraph* object) {
    RECT r{};
    object->GetIncludingRect(&r);
    return r;
  }
};

TEST_F(MoveSizeTest, LinksMoveOnlyAlone) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(400, 0, 100, 100);
  TestLink* link = AddLink(a, b);
  link->m_nBreakPoints = 1;
  link->BreakPoint(1) = POINT{250, 200};

  Select({a, link});
  EXPECT_EQ(Move(30, 40), 0);
  EXPECT_EQ(a->GetPosition(), (POINT{0, 0}));
  EXPECT_EQ(link->BreakPoint(1), (POINT{250, 200}));

  // The link alone is reshaped at the cursor: its break point follows.
  Select({link});
  EXPECT_EQ(Move(30, 40, 1, POINT{280, 240}, POINT{250, 200}), 1);
  EXPECT_EQ(link->BreakPoint(1), (POINT{280, 240}));
  EXPECT_EQ(a->GetPosition(), (POINT{0, 0}));
  EXPECT_EQ(b->GetPosition(), (POINT{400, 0}));

  // A box moves with its attached label and the links between moving
  // objects carry their break points along; a zero step changes nothing.
  TestBox* c = AddBox(0, 300, 100, 100);
  TestLink* between = AddLink(a, c);
  between->m_nBreakPoints = 1;
  between->BreakPoint(1) = POINT{-100, 200};
  TestLabel* label = AddLabel(a, 100, 20, 40, 40);
  Select({a, c});
  EXPECT_EQ(Move(0, 0), 1);
  EXPECT_EQ(a->GetPosition(), (POINT{0, 0}));
  EXPECT_EQ(Move(-50, 10), 1);
  EXPECT_EQ(a->GetPosition(), (POINT{-50, 10}));
  EXPECT_EQ(c->GetPosition(), (POINT{-50, 310}));
  EXPECT_EQ(label->GetPosition(), (POINT{50, 30}));
  EXPECT_EQ(between->BreakPoint(1), (POINT{-150, 210}));
  EXPECT_EQ(link->BreakPoint(1), (POINT{280, 240}));
}

TEST_F(MoveSizeTest, EndsOfARightAngledLinkStayApart) {
  // Each end's box reaches 2 x 50 + 11 = 111 further right and down.
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(400, 0, 100, 100);
  AddSquareLink(a, b);
  Select({a});
  EXPECT_EQ(Move(190, 0), 0);
  EXPECT_EQ(a->GetPosition(), (POINT{0, 0}));
  EXPECT_EQ(Move(189, 0), 1);
  EXPECT_EQ(a->GetPosition(), (POINT{189, 0}));
  // The far end now touches the near end's reach: one unit closer is refused.
  Select({b});
  EXPECT_EQ(Move(-1, 0), 0);
  EXPECT_EQ(Move(1, -1), 1);
  EXPECT_EQ(b->GetPosition(), (POINT{401, -1}));

  list->SetFlags(1, 1);
  Select({a});
  EXPECT_EQ(Move(100, 0), 1);
  EXPECT_EQ(a->GetPosition(), (POINT{289, 0}));
  EXPECT_EQ(Move(0, 0), 1);
}

TEST_F(MoveSizeTest, ResizingStopsAtTheLimits) {
  const struct {
    unsigned handle;
    int grid, dx, dy;
    int result, givenDx, givenDy;
    RECT after;
  } cases[] = {
      // Below the minimum width of 80: exactly the minimum without a grid.
      {1, 0, 150, 0, 1, 120, 0, {120, 0, 200, 100}},
      {2, 0, -150, 0, 1, -120, 0, {0, 0, 80, 100}},
      {0x10, 0, 150, 30, 1, 120, 20, {120, 20, 200, 100}},
      {0x80, 0, 10, -50, 1, 10, -20, {0, 0, 210, 80}},
      // With a grid the step that goes too far is dropped.
      {1, 50, 150, 0, 0, 0, 0, {0, 0, 200, 100}},
      {0x20, -50, -150, 10, 1, 0, 10, {0, 10, 200, 100}},
      // The maximum of 8000 the same way.
      {2, 0, 9000, 0, 1, 7800, 0, {0, 0, 8000, 100}},
      {8, 10, 0, 9000, 0, 0, 0, {0, 0, 200, 100}},
  };
  for (const auto& c : cases) {
    TestBox* box = AddBox(0, 0, 200, 100);
    Select({box});
    list->m_nGridStep = c.grid;
    list->m_nResizeHandle = c.handle;
    int dx = c.dx, dy = c.dy, adjusted = 0;
    EXPECT_EQ(list->SizeObject(&context, dx, dy, adjusted), c.result) << c.handle << " " << c.dx;
    EXPECT_EQ(dx, c.givenDx) << c.handle << " " << c.dx;
    EXPECT_EQ(dy, c.givenDy) << c.handle << " " << c.dx;
    EXPECT_EQ(Box(box), c.after) << c.handle << " " << c.dx;
    EXPECT_EQ(adjusted, c.givenDx != c.dx || c.givenDy != c.dy ? 1 : 0) << c.handle << " " << c.dx;
    list->FreeSelectList(&context, nullptr);
    box->RemoveFromGraphList(nullptr);
    delete box;
  }
}

TEST_F(MoveSizeTest, ResizeThatBringsLinkedEndsTogetherIsUndone) {
  TestBox* a = AddBox(0, 0, 100, 100);
  TestBox* b = AddBox(250, 0, 100, 100);
  AddSquareLink(a, b);
  AddSquareLink(a, a);
  Select({a});
  list->m_nResizeHandle = 2;
  int dx = 50, dy = 0, adjusted = 0;
  EXPECT_EQ(list->SizeObject(&context, dx, dy, adjusted), 0);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(Box(a), (RECT{0, 0, 100, 100}));
  // 100 + 38 + 111 stays clear of 250; the link to itself does not count.
  dx = 38;
  EXPECT_EQ(list->SizeObject(&context, dx, dy, adjusted), 1);
  EXPECT_EQ(Box(a), (RECT{0, 0, 138, 100}));
  list->SetFlags(1, 1);
  dx = 100;
  EXPECT_EQ(list->SizeObject(&context, dx, dy, adjusted), 1);
  EXPECT_EQ(Box(a), (RECT{0, 0, 238, 100}));
}

TEST_F(MoveSizeTest, AttachedObjectsKeepToTheirOwner) {
  TestBox* owner = AddBox(0, 0, 100, 100);
  TestLabel* label = AddLabel(owner, 100, 20, 40, 40);
  Select({label});
  // Moving away to the right is corrected back onto the owner's side.
  int dx = 60, dy = 10, adjusted = 0;
  EXPECT_EQ(list->MoveObjects(&context, dx, dy, 1, POINT{}, POINT{}, adjusted), 1);
  EXPECT_EQ(adjusted, 1);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(label->GetPosition(), (POINT{100, 30}));
  // A resize that parts it from the owner becomes no resize.
  list->m_nResizeHandle = 1;
  dx = 30;
  dy = 0;
  adjusted = 0;
  EXPECT_EQ(list->SizeObject(&context, dx, dy, adjusted), 0);
  EXPECT_EQ(adjusted, 1);
  EXPECT_EQ(label->GetSize(), (POINT{40, 40}));
}

}  // namespace
}  // namespace diagkit_test
