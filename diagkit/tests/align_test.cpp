// Aligning the selected objects: the fourteen types on three boxes, the
// grid steps that refuse some of them, what takes part, and what hangs on
// the aligned objects afterwards.
#include <algorithm>
#include <vector>

#include "diagram_fixture.h"

namespace diagkit_test {
namespace {

class AlignTest : public DiagramTest {
 protected:
  void SetUp() override {
    DiagramTest::SetUp();
    // Boxes of different sizes, the lowest first.
    a = AddBox(100, 500, 100, 90);
    b = AddBox(300, 100, 150, 100);
    c = AddBox(700, 250, 200, 120);
    a->m_nMaxWidth = 160;
  }
  void Select(std::initializer_list<CBaseGraph*> objects) {
    list->FreeSelectList(&context, nullptr);
    for (CBaseGraph* object : objects) list->SelectGraphObject(&context, nullptr, object, 1);
  }
  static RECT Box(CBaseGraph* object) {
    RECT r{};
    object->GetIncludingRect(&r);
    return r;
  }
  TestBox* a = nullptr;
  TestBox* b = nullptr;
  TestBox* c = nullptr;
};

TEST_F(AlignTest, EveryTypeOnThreeBoxes) {
  // The group rectangle is (100, 100, 900, 590).
  const struct {
    int type;
    RECT a, b, c;
  } cases[] = {
      {1, {100, 500, 200, 590}, {100, 100, 250, 200}, {100, 250, 300, 370}},
      {2, {800, 500, 900, 590}, {750, 100, 900, 200}, {700, 250, 900, 370}},
      {3, {100, 100, 200, 190}, {300, 100, 450, 200}, {700, 100, 900, 220}},
      {4, {100, 500, 200, 590}, {300, 490, 450, 590}, {700, 470, 900, 590}},
      {5, {450, 500, 550, 590}, {425, 100, 575, 200}, {400, 250, 600, 370}},
      {6, {100, 300, 200, 390}, {300, 295, 450, 395}, {700, 285, 900, 405}},
      // Spread from the top by height: b, c, a with gaps of (490 - 310) / 2.
      {7, {100, 500, 200, 590}, {300, 100, 450, 200}, {700, 290, 900, 410}},
      // From the left by width: a, b, c with gaps of (800 - 450) / 2 = 175.
      {8, {100, 500, 200, 590}, {375, 100, 525, 200}, {700, 250, 900, 370}},
      {9, {100, 500, 200, 590}, {300, 100, 400, 200}, {700, 250, 800, 370}},
      // The largest width, 200, is above a's own maximum of 160.
      {10, {100, 500, 260, 590}, {300, 100, 500, 200}, {700, 250, 900, 370}},
      {11, {100, 500, 250, 590}, {300, 100, 450, 200}, {700, 250, 850, 370}},
      {12, {100, 500, 200, 590}, {300, 100, 450, 190}, {700, 250, 900, 340}},
      {13, {100, 500, 200, 620}, {300, 100, 450, 220}, {700, 250, 900, 370}},
      {14, {100, 500, 200, 603}, {300, 100, 450, 203}, {700, 250, 900, 353}},
  };
  for (const auto& t : cases) {
    a->SetPosition(POINT{100, 500});
    a->SetSize(POINT{100, 90});
    b->SetPosition(POINT{300, 100});
    b->SetSize(POINT{150, 100});
    c->SetPosition(POINT{700, 250});
    c->SetSize(POINT{200, 120});
    Select({c, a, b});
    context.m_bRefresh = 0;
    ASSERT_EQ(list->CanAlignSelectedObjects(&context, t.type), 1) << t.type;
    ASSERT_EQ(list->AlignSelectedObjects(&context, t.type), 1) << t.type;
    EXPECT_EQ(Box(a), t.a) << t.type;
    EXPECT_EQ(Box(b), t.b) << t.type;
    EXPECT_EQ(Box(c), t.c) << t.type;
    EXPECT_EQ(context.m_bRefresh, 1) << t.type;
  }
}

TEST_F(AlignTest, GridStepsRefuseSomeTypes) {
  Select({a, b, c});
  const struct {
    int grid;
    std::vector<int> refused;
  } cases[] = {
      {5, {5, 6, 7, 8, 11, 14}},
      {-5, {2, 4, 5, 6, 7, 8, 11, 14}},
      {0, {}},
  };
  for (const auto& t : cases) {
    list->m_nGridStep = t.grid;
    for (int type = 1; type <= 14; ++type) {
      const bool refused = std::find(t.refused.begin(), t.refused.end(), type) != t.refused.end();
      EXPECT_EQ(list->CanAlignSelectedObjects(&context, type), refused ? 0 : 1) << t.grid << " " << type;
      if (refused) {
        EXPECT_EQ(list->AlignSelectedObjects(&context, type), 0) << t.grid << " " << type;
      }
    }
  }
  EXPECT_EQ(list->CanAlignSelectedObjects(&context, 0), 0);
  EXPECT_EQ(list->AlignSelectedObjects(&context, 15), 0);
}

TEST_F(AlignTest, WhatTakesPart) {
  TestLink* link = AddLink(a, b);
  // One box and a link: nothing to align with.
  win::SetKeyDownForTesting(VK_MENU, true);
  Select({a, link});
  win::SetKeyDownForTesting(VK_MENU, false);
  EXPECT_EQ(list->CanAlignSelectedObjects(&context, 1), 0);
  EXPECT_EQ(list->AlignSelectedObjects(&context, 1), 0);
  EXPECT_EQ(Box(a), (RECT{100, 500, 200, 590}));

  // Spreading is offered from three objects but works with two.
  Select({a, b});
  EXPECT_EQ(list->CanAlignSelectedObjects(&context, 1), 1);
  EXPECT_EQ(list->CanAlignSelectedObjects(&context, 7), 0);
  EXPECT_EQ(list->CanAlignSelectedObjects(&context, 8), 0);
  EXPECT_EQ(list->AlignSelectedObjects(&context, 8), 1);
  EXPECT_EQ(Box(a), (RECT{100, 500, 200, 590}));
  EXPECT_EQ(Box(b), (RECT{300, 100, 450, 200}));
  Select({a, b, c});
  EXPECT_EQ(list->CanAlignSelectedObjects(&context, 8), 1);

  // Objects without the right the type needs do not count.
  c->rights = kAllRights & ~kRightResize;
  Select({a, c});
  EXPECT_EQ(list->CanAlignSelectedObjects(&context, 1), 1);
  EXPECT_EQ(list->CanAlignSelectedObjects(&context, 9), 0);
  EXPECT_EQ(list->AlignSelectedObjects(&context, 9), 0);
  EXPECT_EQ(Box(c), (RECT{700, 250, 900, 370}));
}

TEST_F(AlignTest, DependantsFollowAndTheRefreshCoversBeforeAndAfter) {
  TestLabel* label = AddLabel(b, 450, 120, 40, 40);
  Select({a, b});
  ASSERT_EQ(list->AlignSelectedObjects(&context, 3), 1);
  // a goes up to the top of the group; b stays, its label on its side.
  EXPECT_EQ(Box(a), (RECT{100, 100, 200, 190}));
  EXPECT_EQ(Box(label), (RECT{450, 120, 490, 160}));
  ASSERT_EQ(list->AlignSelectedObjects(&context, 1), 1);
  // b moves left onto a's left edge; the label is put back on its nearest
  // side, the top, overlapping it by one unit.
  EXPECT_EQ(Box(b), (RECT{100, 100, 250, 200}));
  EXPECT_EQ(Box(label), (RECT{249, 60, 289, 100}));
  // Before: (100, 100) to (490, 200); after: (100, 60) to (289, 200).
  EXPECT_EQ(context.m_RefreshRect, (RECT{80, 40, 510, 220}));
}

}  // namespace
}  // namespace diagkit_test
