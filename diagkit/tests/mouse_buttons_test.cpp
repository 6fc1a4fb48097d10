// Double clicks, the right button and keys, handed by the diagram to the
// object under the cursor or to the one selected object.
#include <vector>

#include "mouse_view_fixture.h"

namespace diagkit_test {
namespace {

// Checks which object, if any, receives double clicks, right-button messages and keys. The fixture
// puts two boxes in the diagram; each logs what it is handed as a Call and answers 7. A test sends
// a message to the view, then compares the returned value, the log and flags of the shared context
// and list. The logs grow through a whole test, so a later comparison includes the earlier calls.
struct Call {
  unsigned message;
  unsigned values[3];
  bool operator==(const Call& other) const {
    return message == other.message && values[0] == other.values[0] && values[1] == other.values[1] &&
           values[2] == other.values[2];
  }
};
// GoogleTest prints a Call through this when a comparison of logs fails.
std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << c.message << " (" << c.values[0] << ", " << c.values[1] << ", " << c.values[2] << ")";
}

// A box that records the mouse and key messages it is handed.
class InputBox : public TestBox {
 public:
  using TestBox::TestBox;
  int HandleMouse(CGraphContext*, unsigned message, int value) override {
    // A mouse message carries one value; the other two slots stay 0, so an expected entry may be
    // written as {message, {1}}.
    calls.push_back(Call{message, {static_cast<unsigned>(value), 0, 0}});
    return result;
  }
  int HandleKeyboard(CGraphContext*, unsigned message, unsigned key, unsigned repeat,
                     unsigned flags) override {
    calls.push_back(Call{message, {key, repeat, flags}});
    return result;
  }
  std::vector<Call> calls;
  // Any value but 0 would do: it tells the box's own answer from the 0 expected when nothing is
  // handed on.
  int result = 7;
};

class MouseButtonsTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    a = AddInput(100, 100);
    b = AddInput(250, 100);
  }
  // Box a covers x 100 to 200 and b x 250 to 350, both y 100 to 180, so the point at y 250 lies
  // below both.
  InputBox* AddInput(int x, int y) {
    auto* box = Add(new InputBox(list));
    box->SetPosition(POINT{x, y});
    box->SetSize(POINT{100, 80});
    return box;
  }
  InputBox* a = nullptr;
  InputBox* b = nullptr;
  const POINT onA{150, 140};
  const POINT empty{50, 250};
};

TEST_F(MouseButtonsTest, DoubleClickGoesToTheObjectUnderTheCursorWithTheOneSelectedFlag) {
  // Set beforehand so that the 0 after the message shows that handling cleared it.
  context->m_bRefresh = 1;
  EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON, onA), 7);
  EXPECT_EQ(context->m_bRefresh, 0);
  Select({a});
  EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON, onA), 7);
  Select({b});
  EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON, onA), 7);
  // The value is 1 only for the second click, when a itself is selected; with no selection or with
  // b selected it is 0.
  EXPECT_EQ(a->calls,
            (std::vector<Call>{{WM_LBUTTONDBLCLK, {0}}, {WM_LBUTTONDBLCLK, {1}}, {WM_LBUTTONDBLCLK, {0}}}));
  // Nothing under the cursor.
  context->m_bRefresh = 1;
  EXPECT_EQ(Send(WM_LBUTTONDBLCLK, MK_LBUTTON, empty), 0);
  EXPECT_EQ(context->m_bRefresh, 1);
  EXPECT_TRUE(b->calls.empty());
}

TEST_F(MouseButtonsTest, RightButtonMessagesGoToTheObjectAndAPressOnEmptySpaceSelects) {
  Select({a});
  for (UINT message : {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK}) {
    context->m_bRefresh = 1;
    EXPECT_EQ(Send(message, MK_RBUTTON, onA), 7) << message;
    EXPECT_EQ(context->m_bRefresh, 0);
  }
  EXPECT_EQ(a->calls, (std::vector<Call>{{516, {1}}, {517, {1}}, {518, {1}}}));

  // Releasing over empty space keeps the link tool; the press that follows ends it.
  list->SetWorkingMode(context, kModeLink);
  EXPECT_EQ(Send(WM_RBUTTONUP, 0, empty), 0);
  EXPECT_EQ(context->m_bLinkTool, 1);
  EXPECT_EQ(Send(WM_RBUTTONDOWN, MK_RBUTTON, empty), 0);
  EXPECT_EQ(context->m_bTool, 0);
  EXPECT_EQ(context->m_bLinkTool, 0);

  // While a window holds the mouse nothing is handed on.
  list->SetWorkingMode(context, kModeNewObject);
  SetCapture(view.m_hWnd);
  EXPECT_EQ(Send(WM_RBUTTONDOWN, MK_RBUTTON, onA), 0);
  EXPECT_EQ(Send(WM_RBUTTONDOWN, MK_RBUTTON, empty), 0);
  // The tool flag is still set, so the press on empty space did not switch to selecting.
  EXPECT_EQ(context->m_bTool, 1);
  EXPECT_EQ(a->calls.size(), 3u);
}

TEST_F(MouseButtonsTest, KeysGoToTheOneSelectedObjectOnly) {
  const auto key = [&](UINT message, WPARAM code) {
    // The low word is the repeat count 3 and the high word the flags 0x1E, which the box receives
    // as separate arguments.
    return view.SendMessage(message, code, MAKELPARAM(3, 0x1E));
  };
  EXPECT_EQ(key(WM_KEYDOWN, 'A'), 0);
  Select({a});
  EXPECT_EQ(key(WM_KEYDOWN, 'A'), 7);
  EXPECT_EQ(key(WM_CHAR, 'a'), 7);
  EXPECT_EQ(key(WM_KEYUP, 'A'), 7);
  EXPECT_EQ(a->calls,
            (std::vector<Call>{{256, {'A', 3, 0x1E}}, {258, {'a', 3, 0x1E}}, {257, {'A', 3, 0x1E}}}));
  // Box a stays selected here, so the 0 comes from the capture alone.
  SetCapture(view.m_hWnd);
  EXPECT_EQ(key(WM_KEYDOWN, 'B'), 0);
  ReleaseCapture();
  Select({b});
  EXPECT_EQ(key(WM_KEYDOWN, 'C'), 0);
  EXPECT_EQ(a->calls.size(), 3u);
  EXPECT_TRUE(b->calls.empty());
}

}  // namespace
}  // namespace diagkit_test
