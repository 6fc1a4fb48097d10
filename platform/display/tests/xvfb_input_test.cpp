// Windows shown on a private X server: clicks and keys sent through XTest
// arrive as the messages of the window under them.
#include <X11/keysym.h>
#include <win/testing/xvfb.h>
#include <windisplay/windisplay.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One message as it arrived. An lParam that is a pointer is kept as a number and must not be
// followed later.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Null outside a test, so that the window procedure does not write to a fixture that is gone.
std::vector<Seen>* g_seen = nullptr;

// Records first and then leaves the default handling in place, so watching does not change how the
// window behaves.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_seen) g_seen->push_back({message, wParam, lParam});
  return DefWindowProc(window, message, wParam, lParam);
}

class XvfbInput : public win::testing::XvfbTest {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = "XVFBINPUT";
    RegisterClass(&wc);
    g_seen = &seen_;
  }
  void TearDown() override {
    g_seen = nullptr;
    XvfbTest::TearDown();
  }
  bool Saw(UINT message, WPARAM wParam) const {
    for (const Seen& s : seen_)
      if (s.message == message && s.wParam == wParam) return true;
    return false;
  }
  std::vector<Seen> seen_;
};

TEST_F(XvfbInput, ClicksArriveAtTheClientPointOfTheWindowUnderThem) {
  EXPECT_EQ(std::string(std::getenv("DISPLAY")), server().name());
  // The X window covers the whole of the first kind but just the client area of the second. The
  // same client point must come out of both, which exercises the offset.
  for (DWORD style : {WS_POPUP | WS_VISIBLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE}) {
    HWND window =
        CreateWindow("XVFBINPUT", "input", style, 50, 60, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(WaitUntilShown(window));
    // Drops the messages of creation and showing, so the button messages found below belong to
    // this click.
    seen_.clear();
    server().Click(window, 25, 35);
    POINT at{-1, -1};
    ASSERT_TRUE(win::testing::PumpMessagesUntil([&] {
      for (const Seen& s : seen_)
        if (s.message == WM_LBUTTONUP) {
          at = POINT{GET_X_LPARAM(s.lParam), GET_Y_LPARAM(s.lParam)};
          return true;
        }
      return false;
    })) << "style "
        << std::hex << style;
    EXPECT_EQ(at.x, 25);
    EXPECT_EQ(at.y, 35);
    // The press comes before the release already waited for, so no further wait is needed.
    EXPECT_TRUE(Saw(WM_LBUTTONDOWN, MK_LBUTTON));
    DestroyWindow(window);
  }
}

TEST_F(XvfbInput, KeysArriveAsKeyAndCharacterMessages) {
  HWND window = CreateWindow("XVFBINPUT", "keys", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_TRUE(WaitUntilShown(window));
  SetFocus(window);
  // SetFocus sets the focus among the windows here; this directs the X server's keys to the
  // window.
  server().Focus(window);
  server().Keys({XK_Shift_L, XK_b});
  EXPECT_TRUE(win::testing::PumpMessagesUntil([&] { return Saw(WM_CHAR, 'B'); }));
  // WM_KEYDOWN carries the key and WM_CHAR the character. Without Shift the key would still be 'B'
  // but the character 'b', so the wait above is what proves Shift.
  EXPECT_TRUE(Saw(WM_KEYDOWN, 'B'));
  DestroyWindow(window);
}

}  // namespace
