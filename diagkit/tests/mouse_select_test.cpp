// Selecting with the mouse: clicks with and without Ctrl or Shift, a click
// in a multiple selection, and the rubber band.
#include <string>
#include <vector>

#include "mouse_view_fixture.h"

namespace diagkit_test {
namespace {

// A box with an area of its own (hit code 101) in its top half that
// records the clicks it is handed.
class AreaBox : public TestBox {
 public:
  using TestBox::TestBox;
  unsigned GetHitTestCode(CGraphContext* context, POINT p) override {
    const unsigned code = TestBox::GetHitTestCode(context, p);
    return code == 1 && p.y < m_y + m_cy / 2 ? 101 : code;
  }
  int HandleClick(CGraphContext*, unsigned message, unsigned keys, POINT p) override {
    clicks.push_back({message, keys, p});
    return 1;
  }
  struct Click {
    unsigned message, keys;
    POINT p;
    bool operator==(const Click& o) const { return message == o.message && keys == o.keys && o.p == p; }
  };
  std::vector<Click> clicks;
};

class MouseSelectTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    a = AddBox(100, 100, 100, 80);
    b = AddBox(250, 100, 100, 80);
    c = AddBox(100, 230, 100, 50);
    link = AddLink(a, b);
    label = AddLabel(a, 60, 100, 40, 20);
  }
  // Every object's record, in list order.
  std::vector<std::string> Records() {
    std::vector<std::string> records;
    for (POSITION pos = list->m_ObjectList.GetHeadPosition(); pos;) {
      CString text;
      static_cast<CBaseGraph*>(list->m_ObjectList.GetNext(pos))->GetSerializedString(text);
      records.emplace_back(static_cast<LPCSTR>(text));
    }
    return records;
  }
  TestBox* a = nullptr;
  TestBox* b = nullptr;
  TestBox* c = nullptr;
  TestLink* link = nullptr;
  TestLabel* label = nullptr;
};

TEST_F(MouseSelectTest, PressAndReleaseOnABoxSelectItAndChangeNothingElse) {
  const std::vector<std::string> before = Records();
  EXPECT_EQ(Press(POINT{150, 140}), 0);
  EXPECT_EQ(GetCapture(), view.m_hWnd);
  EXPECT_EQ(list->m_nCurrentOperation, 1);
  EXPECT_EQ(Release(POINT{150, 140}), 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{a}));
  EXPECT_EQ(list->m_nCurrentOperation, 0);
  // A press on a handle of the selected box asks for a resize; released
  // where it was pressed, nothing changes either.
  Press(POINT{200, 180});
  EXPECT_EQ(list->m_nCurrentOperation, 3);
  EXPECT_EQ(list->m_nResizeHandle, unsigned(kHandleBottomRight));
  EXPECT_EQ(Release(POINT{200, 180}), 0);
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{a}));
  EXPECT_EQ(Records(), before);
  EXPECT_EQ(list->m_nUndoGroups, 0);
  EXPECT_EQ(context->m_bRefresh, 0);
}

TEST_F(MouseSelectTest, ASecondClickInAMultipleSelectionKeepsThatBoxAlone) {
  Click(POINT{150, 140});
  Click(POINT{300, 140}, MK_SHIFT);
  Click(POINT{150, 250}, MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{a, b, c}));
  // With a modifier a selected box leaves the selection.
  Click(POINT{150, 250}, MK_CONTROL);
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{a, b}));
  Press(POINT{300, 140});
  EXPECT_EQ(list->m_nCurrentOperation, 6);
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{a, b}));
  Release(POINT{300, 140});
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{b}));
  // The moving list follows: the box with the link and nothing of the other box.
  EXPECT_TRUE(context->m_MovingList.Find(link));
  EXPECT_FALSE(context->m_MovingList.Find(label));
  // A press on empty space empties the selection, unless Shift is down.
  Click(POINT{20, 20}, MK_SHIFT);
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{b}));
  Click(POINT{20, 20});
  EXPECT_TRUE(Selected().empty());
}

TEST_F(MouseSelectTest, AnAreaOfTheOnlySelectedObjectGetsTheClick) {
  auto* box = Add(new AreaBox(list));
  box->SetPosition(POINT{250, 200});
  box->SetSize(POINT{100, 80});
  // Not yet selected: selected alone, then the click, and no move to come.
  Press(POINT{300, 210});
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{box}));
  EXPECT_EQ(list->m_nCurrentOperation, 0);
  Release(POINT{300, 210});
  // Selected alone: the click again; below the area the body moves.
  Press(POINT{310, 215}, MK_SHIFT | MK_CONTROL);
  EXPECT_EQ(Selected(), std::vector<CBaseGraph*>{});
  Release(POINT{310, 215});
  Click(POINT{300, 210});
  Press(POINT{305, 212});
  EXPECT_EQ(list->m_nCurrentOperation, 0);
  Release(POINT{305, 212});
  Press(POINT{300, 255});
  EXPECT_EQ(list->m_nCurrentOperation, 6);
  Release(POINT{300, 255});
  // In a multiple selection the area counts as the body.
  Click(POINT{150, 140}, MK_SHIFT);
  Press(POINT{300, 210});
  EXPECT_EQ(list->m_nCurrentOperation, 6);
  Release(POINT{300, 210});
  EXPECT_EQ(box->clicks, (std::vector<AreaBox::Click>{{WM_LBUTTONDOWN, MK_LBUTTON, {300, 210}},
                                                      {WM_LBUTTONDOWN, MK_LBUTTON, {300, 210}},
                                                      {WM_LBUTTONDOWN, MK_LBUTTON, {305, 212}}}));
}

TEST_F(MouseSelectTest, ARubberBandSelectsTheBoxesItTouchesButNotLinksUnlessAltIsDown) {
  // The band reaches to within 20 units of the first box and of the third one.
  EXPECT_EQ(DragPath({POINT{10, 10}, POINT{60, 60}, POINT{85, 215}}), 0);
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{a, c}));
  EXPECT_EQ(context->m_MovingList.GetCount(), 4);
  // Across every object: boxes only, in list order.
  DragPath({POINT{390, 290}, POINT{30, 30}});
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{a, b, c}));
  win::SetKeyDownForTesting(VK_MENU, true);
  Click(POINT{20, 20});
  DragPath({POINT{20, 20}, POINT{390, 290}});
  EXPECT_EQ(Selected(), (std::vector<CBaseGraph*>{a, b, c, link, label}));
  win::SetKeyDownForTesting(VK_MENU, false);
  // A band over nothing selects nothing and leaves no frame behind.
  Click(POINT{380, 20});
  const std::vector<COLORREF> before = Pixels();
  DragPath({POINT{380, 20}, POINT{330, 60}, POINT{395, 75}});
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Pixels(), before);
}

TEST_F(MouseSelectTest, MovesWithoutTheCaptureAreIgnoredWhileAButtonOrAltIsDown) {
  list->m_CurrentPoint = POINT{1, 2};
  Drag(POINT{150, 140});
  EXPECT_EQ(list->m_CurrentPoint, (POINT{1, 2}));
  win::SetKeyDownForTesting(VK_MENU, true);
  Hover(POINT{150, 140});
  EXPECT_EQ(list->m_CurrentPoint, (POINT{1, 2}));
  win::SetKeyDownForTesting(VK_MENU, false);
  Hover(POINT{150, 140});
  EXPECT_EQ(list->m_CurrentPoint, (POINT{150, 140}));
}

}  // namespace
}  // namespace diagkit_test
