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

}  // namespace
}  // namespace diagkit_test
