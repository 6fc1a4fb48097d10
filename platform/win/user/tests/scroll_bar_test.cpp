// Scroll bars of windows: range, page, position and the client area.
#include <gtest/gtest.h>
#include <win/display.h>

#include "recording_window.h"

using namespace winuser_test;

TEST(ScrollBar, PositionIsClampedToRangeLessPage) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VSCROLL, 0, 0, 100, 100);
  SetScrollRange(w, SB_VERT, 0, 50, FALSE);
  struct Case {
    int asked;
    int accepted;
  };
  // No page is set yet, so the whole range 0..50 is allowed and values beyond either end are
  // pulled to that end.
  for (const Case& c : {Case{25, 25}, Case{-5, 0}, Case{80, 50}}) {
    SetScrollPos(w, SB_VERT, c.asked, FALSE);
    EXPECT_EQ(GetScrollPos(w, SB_VERT), c.accepted) << c.asked;
  }
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 10, FALSE), 50);  // the previous position
  // The mask names page and position only, so the zeros given for minimum and maximum are ignored.
  // The range read back below is still 0..50.
  SCROLLINFO info{sizeof info, SIF_PAGE | SIF_POS, 0, 0, 11, 100, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &info, FALSE), 40);  // 50 - 11 + 1
  int lo, hi;
  GetScrollRange(w, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 50);
  // A narrower range pulls the position in.
  SetScrollRange(w, SB_VERT, 0, 20, FALSE);
  // The page of 11 is still in force, so the highest position is now 20 - 11 + 1 = 10, and the
  // former 40 drops to it.
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 10);
}

TEST(ScrollBar, ShowingABarNarrowsTheClientAreaAndSendsWmSize) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP, 0, 0, 100, 80);
  // Forgets the messages from creating the window, so a WM_SIZE found below was caused by
  // ShowScrollBar.
  windows.Clear();
  ShowScrollBar(w, SB_BOTH, TRUE);
  RECT c;
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(c.bottom, 80 - GetSystemMetrics(SM_CYHSCROLL));
  ASSERT_FALSE(windows.Of(WM_SIZE).empty());
  // The low word of WM_SIZE's lParam is the new client width, which must agree with what
  // GetClientRect reports.
  EXPECT_EQ(LOWORD(windows.Of(WM_SIZE).back().lParam), c.right);
  // An empty range hides the bar again.
  SetScrollRange(w, SB_VERT, 0, 0, FALSE);
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 100);
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL, 0);
  SetScrollRange(w, SB_VERT, 0, 10, FALSE);
  EXPECT_NE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL, 0);
}

TEST(ScrollBar, ClickingTheArrowsAndTroughSendsScrollCodes) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 200);
  SetScrollRange(w, SB_VERT, 0, 100, FALSE);
  const int x = 100 - 8;  // inside the bar
  struct Case {
    int y;
    WORD code;
  };
  // The bar is 200 high: 3 lies in the upper arrow, 197 in the lower one, and 150 in the trough
  // below the thumb, which is at the top for position 0.
  for (const Case& c : {Case{3, SB_LINEUP}, Case{197, SB_LINEDOWN}, Case{150, SB_PAGEDOWN}}) {
    windows.Clear();
    win::DeliverMouse(w, WM_LBUTTONDOWN, x, c.y);
    win::DeliverMouse(w, WM_LBUTTONUP, x, c.y);
    win::DispatchPendingMessages();
    auto scrolls = windows.Of(WM_VSCROLL);
    // One message for the press and one SB_ENDSCROLL for the release.
    ASSERT_EQ(scrolls.size(), 2u) << c.y;
    EXPECT_EQ(LOWORD(scrolls[0].wParam), c.code) << c.y;
    EXPECT_EQ(LOWORD(scrolls[1].wParam), SB_ENDSCROLL);
  }
}

TEST(ScrollBar, DraggingTheThumbTracksPositions) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, 100, 200);
  SetScrollRange(w, SB_VERT, 0, 100, FALSE);
  windows.Clear();
  // The thumb of position 0 lies just below the upper arrow, 16 .. 32.
  win::DeliverMouse(w, WM_LBUTTONDOWN, 92, 20);
  // The thumb was grabbed at 20, 4 below its top at 16, and that distance is kept, so the pointer
  // at 60 puts the top at 56. The divisor 152 is the way the thumb can travel: 200 less two arrows
  // and the thumb, 16 each.
  win::DeliverMouse(w, WM_MOUSEMOVE, 92, 60);
  win::DeliverMouse(w, WM_MOUSEMOVE, 92, 104);
  win::DeliverMouse(w, WM_LBUTTONUP, 92, 104);
  win::DispatchPendingMessages();
  std::vector<std::pair<WORD, WORD>> codes;
  // The low word of wParam is the scroll code and the high word the position. The release at 104
  // repeats the last tracked position as SB_THUMBPOSITION.
  for (const auto& r : windows.Of(WM_VSCROLL)) codes.push_back({LOWORD(r.wParam), HIWORD(r.wParam)});
  // The thumb's top moves to 56, then 100: (56 - 16) x 100 / 152 = 26 and
  // (100 - 16) x 100 / 152 = 55.
  EXPECT_EQ(codes, (std::vector<std::pair<WORD, WORD>>{
                       {SB_THUMBTRACK, 26}, {SB_THUMBTRACK, 55}, {SB_THUMBPOSITION, 55}, {SB_ENDSCROLL, 0}}));
  // The drag captures the mouse, and the release has to give it back.
  EXPECT_EQ(GetCapture(), nullptr);
}
