// Focus, activation, capture, caret, cursors and double clicks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <win/display.h>
#include <win/kernel.h>

#include "recording_window.h"

using namespace winuser_test;

TEST(Focus, KillFocusNamesTheNewWindowAndSetFocusTheOld) {
  RecordingWindows windows;
  HWND top = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND a = windows.Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top);
  HWND b = windows.Create(WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, top);
  SetFocus(a);
  // Drops the messages of creation and of the first SetFocus, so that exactly one of each kind is
  // expected.
  windows.Clear();
  EXPECT_EQ(SetFocus(b), a);
  auto kills = windows.Of(WM_KILLFOCUS);
  auto sets = windows.Of(WM_SETFOCUS);
  ASSERT_EQ(kills.size(), 1u);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(kills[0].window, a);
  EXPECT_EQ(kills[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(sets[0].window, b);
  EXPECT_EQ(sets[0].wParam, reinterpret_cast<WPARAM>(a));
  EXPECT_EQ(GetFocus(), b);
  // Focus isn't handed on to the sibling or the parent when its window goes away.
  DestroyWindow(b);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST(Focus, FocusInAnotherTopLevelWindowActivatesIt) {
  RecordingWindows windows;
  HWND one = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  // Created without WS_VISIBLE, so it doesn't take activation from the first window.
  HWND two = windows.Create(WS_POPUP, 0, 0, 100, 100);
  HWND child = windows.Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, two);
  EXPECT_EQ(GetActiveWindow(), one);
  windows.Clear();
  SetFocus(child);
  EXPECT_EQ(GetActiveWindow(), two);
  auto activations = windows.Of(WM_ACTIVATE);
  ASSERT_EQ(activations.size(), 2u);
  // The order matters: the old window is told it is inactive before the new one is told it is
  // active.
  EXPECT_EQ(activations[0].window, one);
  EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
  EXPECT_EQ(activations[1].window, two);
  EXPECT_EQ(GetFocus(), child);
}

TEST(Capture, MouseGoesToTheCaptureWindowWherever) {
  RecordingWindows windows;
  HWND top = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND left = windows.Create(WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top);
  HWND right = windows.Create(WS_CHILD | WS_VISIBLE, 100, 0, 50, 50, top);
  // First without capture: x = 120 lies in the right child, which spans 100 to 150. The same point
  // is used again under capture, so only the capture can explain the different receiver.
  win::DeliverMouse(top, WM_MOUSEMOVE, 120, 10);
  win::DispatchPendingMessages();
  ASSERT_FALSE(windows.Of(WM_MOUSEMOVE).empty());
  EXPECT_EQ(windows.Of(WM_MOUSEMOVE).back().window, right);
  EXPECT_EQ(SetCapture(left), nullptr);
  windows.Clear();
  win::DeliverMouse(top, WM_MOUSEMOVE, 120, 10);
  win::DispatchPendingMessages();
  auto moves = windows.Of(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].window, left);
  // The left child starts at 0, so x stays 120, well outside its width of 50; measured from the
  // right child it would be 20.
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 120);  // left's own coordinates
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  ASSERT_EQ(windows.Of(WM_CAPTURECHANGED).size(), 1u);
  EXPECT_EQ(windows.Of(WM_CAPTURECHANGED)[0].window, left);
}

TEST(Mouse, SecondQuickClickIsADoubleClickOnlyForDblclkClasses) {
  // A clock moved by hand makes the time between the clicks exact, however slowly the test runs.
  win::SetTickCountForTesting(5000);
  for (UINT style : {UINT{0}, CS_DBLCLKS}) {
    // The style belongs to the window class, so each round needs a class of its own name.
    RecordingWindows windows(style ? "DBL" : "SINGLE", style);
    HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
    for (int i = 0; i < 2; ++i) {
      win::DeliverMouse(w, WM_LBUTTONDOWN, 5, 5);
      win::DeliverMouse(w, WM_LBUTTONUP, 5, 5);
      // The presses are 100 ms apart, close enough for a double click. With CS_DBLCLKS the second
      // press arrives as WM_LBUTTONDBLCLK instead of another WM_LBUTTONDOWN.
      win::AdvanceTickCountForTesting(100);
    }
    win::DispatchPendingMessages();
    EXPECT_EQ(windows.Of(WM_LBUTTONDOWN).size(), style ? 1u : 2u);
    EXPECT_EQ(windows.Of(WM_LBUTTONDBLCLK).size(), style ? 1u : 0u);
    // The left button was down during the press.
    EXPECT_EQ(windows.Of(WM_LBUTTONDOWN)[0].wParam & MK_LBUTTON, MK_LBUTTON);
    DestroyWindow(w);
  }
  // The test clock is shared by the process, so it must be given back before other tests run.
  win::UseRealClock();
}

TEST(Cursor, ClassCursorIsSetOverTheClientArea) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // With no cursor set, an arrow found afterwards must come from the mouse move.
  SetCursor(nullptr);
  win::DeliverMouse(w, WM_MOUSEMOVE, 10, 10);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_NE(LoadCursor(nullptr, IDC_IBEAM), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 10);
}

TEST(Caret, StartsHiddenAndIsHiddenWhilePainting) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  // A width of 0 asks for the system's border width, which is checked below.
  ASSERT_TRUE(CreateCaret(w, nullptr, 0, 16));
  auto caret = win::GetCaretStateForTesting();
  EXPECT_EQ(caret.window, w);
  EXPECT_EQ(caret.width, GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(caret.height, 16);
  // Hides are counted: a new caret starts at 1, and one ShowCaret brings it to 0, where it is
  // visible.
  EXPECT_EQ(caret.hideCount, 1);
  ShowCaret(w);
  SetCaretPos(7, 8);
  EXPECT_EQ(win::GetCaretStateForTesting().hideCount, 0);
  // -1 isn't a possible count, so it would show that the paint handler never ran.
  int hiddenWhilePainting = -1;
  windows.handlers[WM_PAINT] = [&](HWND hwnd, WPARAM, LPARAM) -> LRESULT {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    // Read between BeginPaint and EndPaint, since the first hides the caret and the second shows
    // it again.
    hiddenWhilePainting = win::GetCaretStateForTesting().hideCount;
    EndPaint(hwnd, &ps);
    return 0;
  };
  InvalidateRect(w, nullptr, FALSE);
  // Sends WM_PAINT before it returns, so the handler has run by the next line.
  UpdateWindow(w);
  EXPECT_EQ(hiddenWhilePainting, 1);
  EXPECT_EQ(win::GetCaretStateForTesting().hideCount, 0);
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 8);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(win::GetCaretStateForTesting().window, nullptr);
}
