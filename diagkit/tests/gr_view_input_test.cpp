// CGrBaseView's mouse and keys: what the diagram and its objects receive,
// the scroll and clear commands the keys post, and the document marked
// modified with the other views repainted inside the changed area.
#include <win/gdi_surface.h>

#include <utility>

#include "diagram_fixture.h"
#include "host_fixture.h"

namespace diagkit_test {
namespace {

constexpr UINT kEditClear = 57632;

// A box that notes the mouse messages and keys it is given and answers
// with `answer`; a changing answer leaves its area in the context.
class AnsweringBox : public TestBox {
 public:
  using TestBox::TestBox;
  int HandleMouse(CGraphContext* context, unsigned message, int value) override {
    mouse.emplace_back(message, value);
    if (answer && changed.right > changed.left) {
      context->m_RefreshRect = changed;
      context->m_bRefresh = 1;
    }
    return answer;
  }
  int HandleKeyboard(CGraphContext*, unsigned message, unsigned key, unsigned, unsigned) override {
    keys.emplace_back(message, key);
    return keyAnswer;
  }
  std::vector<std::pair<unsigned, int>> mouse;
  std::vector<std::pair<unsigned, unsigned>> keys;
  int answer = 0, keyAnswer = 0;
  RECT changed{0, 0, 0, 0};
};

class ViewInputTest : public DiagramHostTest {
 protected:
  void SetUp() override {
    DiagramHostTest::SetUp();
    view_ = OpenDiagram();
    ASSERT_NE(view_, nullptr);
    other_ = OpenSecondView(view_);
    ASSERT_NE(other_, nullptr);
    for (CGrBaseView* v : {static_cast<CGrBaseView*>(view_), static_cast<CGrBaseView*>(other_)}) {
      v->m_GraphContext.m_nZoom = 1000;
      v->m_GraphContext.m_nXOrigin = v->m_GraphContext.m_nYOrigin = 0;
    }
    win::GetScreenFormat(nullptr, nullptr, nullptr, &dpi_);
  }
  AnsweringBox* AddBox(int x, int y, int cx, int cy, bool select) {
    auto* box = new AnsweringBox(&DiagramOf(view_));
    box->AddToGraphList();
    box->SetPosition(POINT{x, y});
    box->SetSize(POINT{cx, cy});
    if (select) view_->m_GraphContext.m_SelectList.AddTail(box);
    return box;
  }
  // The messages posted to the view, taken off its queue.
  std::vector<std::pair<UINT, WPARAM>> Posted() {
    std::vector<std::pair<UINT, WPARAM>> posted;
    MSG msg;
    while (PeekMessage(&msg, view_->GetSafeHwnd(), 0, 0, PM_REMOVE))
      if (msg.message != WM_PAINT) posted.emplace_back(msg.message, msg.wParam);
    return posted;
  }
  void Clean() {
    view_->GetDocument()->SetModifiedFlag(FALSE);
    view_->hints.clear();
    other_->hints.clear();
    view_->ValidateRect(nullptr);
    other_->ValidateRect(nullptr);
  }
  // The device point of a diagram point.
  LPARAM At(int x, int y) const { return MAKELPARAM(x * dpi_ / 254, y * dpi_ / 254); }

  HostDiagramView* view_ = nullptr;
  HostDiagramView* other_ = nullptr;
  int dpi_ = 96;
};

TEST_F(ViewInputTest, EnterActsAsADoubleClickOnlyOnTheOneSelectedObject) {
  AnsweringBox* a = AddBox(0, 0, 254, 254, true);
  AnsweringBox* b = AddBox(500, 0, 254, 254, true);
  a->answer = b->answer = 1;
  Clean();
  view_->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_TRUE(a->mouse.empty());
  EXPECT_TRUE(b->mouse.empty());
  EXPECT_FALSE(view_->GetDocument()->IsModified());
  view_->m_GraphContext.m_SelectList.RemoveHead();
  view_->m_GraphContext.m_bRefresh = 1;
  view_->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_TRUE(a->mouse.empty());
  EXPECT_EQ(b->mouse, (std::vector<std::pair<unsigned, int>>{{WM_LBUTTONDBLCLK, 1}}));
  EXPECT_TRUE(view_->GetDocument()->IsModified());
  // The other view repaints entirely; the refresh request is dropped.
  EXPECT_TRUE(view_->hints.empty());
  ASSERT_EQ(other_->hints.size(), 1u);
  EXPECT_FALSE(other_->hints[0].has_value());
  EXPECT_EQ(view_->m_GraphContext.m_bRefresh, 0);
  // An object that changes nothing leaves the document as it was.
  b->answer = 0;
  Clean();
  view_->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(b->mouse.size(), 2u);
  EXPECT_FALSE(view_->GetDocument()->IsModified());
  EXPECT_TRUE(other_->hints.empty());
}

TEST_F(ViewInputTest, KeysPostTheirScrollAndClearCommands) {
  struct Case {
    UINT key;
    std::vector<std::pair<UINT, WPARAM>> down, up;
  };
  const Case cases[] = {
      {VK_PRIOR, {{WM_VSCROLL, SB_PAGEUP}}, {}},
      {VK_NEXT, {{WM_VSCROLL, SB_PAGEDOWN}}, {}},
      {VK_LEFT, {{WM_HSCROLL, SB_LINEUP}}, {{WM_HSCROLL, SB_ENDSCROLL}}},
      {VK_RIGHT, {{WM_HSCROLL, SB_LINEDOWN}}, {{WM_HSCROLL, SB_ENDSCROLL}}},
      {VK_UP, {{WM_VSCROLL, SB_LINEUP}}, {{WM_VSCROLL, SB_ENDSCROLL}}},
      {VK_DOWN, {{WM_VSCROLL, SB_LINEDOWN}}, {{WM_VSCROLL, SB_ENDSCROLL}}},
      {VK_DELETE, {{WM_COMMAND, kEditClear}}, {}},
      {'A', {}, {}},
  };
  Posted();
  for (const Case& c : cases) {
    view_->SendMessage(WM_KEYDOWN, c.key, 1);
    EXPECT_EQ(Posted(), c.down) << c.key;
    view_->SendMessage(WM_KEYUP, c.key, 0xC0000001);
    EXPECT_EQ(Posted(), c.up) << c.key;
  }
}

TEST_F(ViewInputTest, KeysGoFirstToTheSelectedObject) {
  AnsweringBox* box = AddBox(0, 0, 254, 254, true);
  box->keyAnswer = 1;
  Posted();
  view_->SendMessage(WM_KEYDOWN, VK_LEFT, 1);
  view_->SendMessage(WM_CHAR, 'x', 1);
  view_->SendMessage(WM_KEYUP, VK_LEFT, 0xC0000001);
  EXPECT_EQ(box->keys, (std::vector<std::pair<unsigned, unsigned>>{
                           {WM_KEYDOWN, VK_LEFT}, {WM_CHAR, 'x'}, {WM_KEYUP, VK_LEFT}}));
  // A key the object took scrolls nothing, but its release still ends scrolling.
  EXPECT_EQ(Posted(), (std::vector<std::pair<UINT, WPARAM>>{{WM_HSCROLL, SB_ENDSCROLL}}));
}

TEST_F(ViewInputTest, AMouseChangeRepaintsTheOtherViewInsideItsArea) {
  AnsweringBox* box = AddBox(0, 0, 2540, 2540, false);
  box->answer = 1;
  box->changed = RECT{0, 0, 254, 254};
  for (UINT message : {WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}) {
    Clean();
    view_->SendMessage(message, 0, At(100, 100));
    EXPECT_TRUE(view_->GetDocument()->IsModified()) << message;
    EXPECT_TRUE(view_->hints.empty()) << message;
    ASSERT_EQ(other_->hints.size(), 1u) << message;
    ASSERT_TRUE(other_->hints[0].has_value()) << message;
    EXPECT_EQ(*other_->hints[0], box->changed) << message;
    EXPECT_EQ(PendingPaint(other_), (RECT{0, 0, dpi_, dpi_})) << message;
    EXPECT_EQ(view_->m_GraphContext.m_bRefresh, 0) << message;
  }
  EXPECT_EQ(box->mouse.size(), 4u);
  EXPECT_EQ(box->mouse[0].first, static_cast<unsigned>(WM_LBUTTONDBLCLK));
  EXPECT_EQ(box->mouse[1].first, static_cast<unsigned>(WM_RBUTTONDOWN));
  // Without a refresh request the other view repaints entirely.
  box->changed = RECT{0, 0, 0, 0};
  Clean();
  view_->SendMessage(WM_RBUTTONUP, 0, At(100, 100));
  ASSERT_EQ(other_->hints.size(), 1u);
  EXPECT_FALSE(other_->hints[0].has_value());
  EXPECT_EQ(PendingPaint(other_), ClientRectOf(other_));
  // Nothing changed: nothing marked, nothing repainted.
  box->answer = 0;
  Clean();
  view_->SendMessage(WM_LBUTTONDBLCLK, 0, At(100, 100));
  EXPECT_FALSE(view_->GetDocument()->IsModified());
  EXPECT_TRUE(other_->hints.empty());
}

TEST_F(ViewInputTest, ADragMarksTheDocumentAndRepaintsTheOtherViewOnlyInsideTheMovedArea) {
  AnsweringBox* box = AddBox(254, 254, 254, 254, false);
  Clean();
  view_->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(380, 380));
  EXPECT_FALSE(view_->GetDocument()->IsModified());
  view_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(450, 400));
  view_->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(634, 380));
  other_->ValidateRect(nullptr);
  other_->hints.clear();
  view_->SendMessage(WM_LBUTTONUP, 0, At(634, 380));
  EXPECT_NEAR(box->GetPosition().x, 508, 3);
  EXPECT_NEAR(box->GetPosition().y, 254, 3);
  EXPECT_TRUE(view_->GetDocument()->IsModified());
  EXPECT_TRUE(view_->hints.empty());
  ASSERT_EQ(other_->hints.size(), 1u);
  ASSERT_TRUE(other_->hints[0].has_value());
  // The area before and after the move, grown by 2 mm on every side.
  const RECT area = *other_->hints[0];
  EXPECT_NEAR(area.left, 234, 3);
  EXPECT_NEAR(area.top, 234, 3);
  EXPECT_NEAR(area.right, box->GetPosition().x + 254 + 20, 3);
  EXPECT_NEAR(area.bottom, 528, 3);
  // Only that area of the other view waits to be painted.
  const RECT dirty = PendingPaint(other_);
  EXPECT_NEAR(dirty.left, area.left * dpi_ / 254, 1);
  EXPECT_NEAR(dirty.top, area.top * dpi_ / 254, 1);
  EXPECT_NEAR(dirty.right, area.right * dpi_ / 254, 1);
  EXPECT_NEAR(dirty.bottom, area.bottom * dpi_ / 254, 1);
  EXPECT_EQ(view_->m_GraphContext.m_bRefresh, 0);
}

}  // namespace
}  // namespace diagkit_test
