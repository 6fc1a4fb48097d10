// Invalidation, WM_PAINT, validation and scrolling of the update region.
#include <gtest/gtest.h>
#include <win/gdi.h>

#include "recording_window.h"

using namespace winuser_test;

namespace {

RECT Rect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }

// The message filter admits nothing but WM_PAINT, and PM_NOREMOVE leaves the window as it was, so
// this can be asked repeatedly. A window filter also matches messages of child windows, hence the
// comparison of msg.hwnd with w.
bool HasPaint(HWND w) {
  MSG msg;
  return PeekMessage(&msg, w, WM_PAINT, WM_PAINT, PM_NOREMOVE) && msg.hwnd == w;
}

}  // namespace

TEST(Paint, BeginPaintReportsTheUpdateBoxAndValidates) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 200, 100);
  // A window shown for the first time starts out invalid. Validating it empties the update region,
  // so the boxes read below come from the two rectangles of this test alone.
  ValidateRect(w, nullptr);
  EXPECT_FALSE(HasPaint(w));
  RECT a = Rect(10, 10, 20, 20), b = Rect(50, 40, 60, 90);
  InvalidateRect(w, &a, FALSE);
  // One request with TRUE is enough to mark the whole pending update for erasing, which is why
  // fErase is expected later although the first call passed FALSE.
  InvalidateRect(w, &b, TRUE);
  ASSERT_TRUE(HasPaint(w));
  RECT box;
  ASSERT_TRUE(GetUpdateRect(w, &box, FALSE));
  // The box is the smallest rectangle around both parts: left is min(10, 50) = 10 and bottom is
  // max(20, 90) = 90.
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 90);
  PAINTSTRUCT ps;
  // BeginPaint hands out the update box and empties the region, so after EndPaint neither a paint
  // message nor an update rectangle may be left.
  BeginPaint(w, &ps);
  EXPECT_EQ(ps.rcPaint.left, 10);
  EXPECT_EQ(ps.rcPaint.top, 10);
  EXPECT_EQ(ps.rcPaint.right, 60);
  EXPECT_EQ(ps.rcPaint.bottom, 90);
  EXPECT_TRUE(ps.fErase);  // the class has no brush to erase with
  EndPaint(w, &ps);
  EXPECT_FALSE(HasPaint(w));
  EXPECT_FALSE(GetUpdateRect(w, &box, FALSE));
}

TEST(Paint, InvalidationIsClippedToTheClientArea) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  ValidateRect(w, nullptr);
  // The rectangle starts at 60 while the client area ends at 50, so nothing remains after clipping
  // and no paint may become due.
  RECT outside = Rect(60, 60, 80, 80);
  InvalidateRect(w, &outside, TRUE);
  EXPECT_FALSE(HasPaint(w));
  // Clipping 40..80 by -10..10 to the 50 x 50 client area leaves 40..50 by 0..10.
  RECT partly = Rect(40, -10, 80, 10);
  InvalidateRect(w, &partly, TRUE);
  RECT box;
  GetUpdateRect(w, &box, FALSE);
  EXPECT_EQ(box.left, 40);
  EXPECT_EQ(box.top, 0);
  EXPECT_EQ(box.right, 50);
  EXPECT_EQ(box.bottom, 10);
}

TEST(Paint, AWindowThatDoesNotValidateIsPaintedAgain) {
  RecordingWindows windows;
  int paints = 0;
  // The handler replaces the default processing and calls neither BeginPaint nor ValidateRect, so
  // the window stays invalid after each dispatch.
  windows.handlers[WM_PAINT] = [&](HWND, WPARAM, LPARAM) -> LRESULT {
    ++paints;
    return 0;
  };
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  MSG msg;
  for (int i = 0; i < 3; ++i) {
    // PM_REMOVE does not use up a WM_PAINT: it is produced again for as long as the update region
    // is not empty, so three rounds give three paints.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
  }
  EXPECT_EQ(paints, 3);
  ValidateRect(w, nullptr);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST(Paint, UpdateWindowPaintsAtOnceAndHiddenWindowsAreNotPainted) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP, 0, 0, 50, 50);
  InvalidateRect(w, nullptr, TRUE);
  EXPECT_FALSE(HasPaint(w));
  // UpdateWindow sends WM_PAINT straight to the procedure without the queue, so the recorder would
  // show a paint here without any dispatching. For a hidden window there must be none.
  UpdateWindow(w);
  EXPECT_TRUE(windows.Of(WM_PAINT).empty());
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  EXPECT_EQ(windows.Of(WM_PAINT).size(), 1u);
  // No handler is installed, so the paint went to DefWindowProc, which validates the window.
  EXPECT_FALSE(HasPaint(w));
  UpdateWindow(w);  // nothing invalid: no second paint
  EXPECT_EQ(windows.Of(WM_PAINT).size(), 1u);
}

TEST(Paint, ParentInvalidationReachesChildrenUnlessItClipsThem) {
  RecordingWindows windows;
  for (DWORD clip : {DWORD{0}, WS_CLIPCHILDREN}) {
    HWND parent = windows.Create(WS_POPUP | WS_VISIBLE | clip, 0, 0, 100, 100);
    HWND child = windows.Create(WS_CHILD | WS_VISIBLE, 20, 20, 30, 30, parent);
    ValidateRect(parent, nullptr);
    ValidateRect(child, nullptr);
    // The child covers 20..50 of the parent, so it shares 40..50 with this rectangle. In the
    // child's own coordinates that is 20..30.
    RECT r = Rect(40, 40, 90, 90);
    InvalidateRect(parent, &r, FALSE);
    RECT box;
    // GetUpdateRect answers nonzero when there is something to update, so its result tells whether
    // the invalidation reached the child.
    const bool childInvalid = GetUpdateRect(child, &box, FALSE);
    EXPECT_EQ(childInvalid, clip == 0);
    if (childInvalid) {
      EXPECT_EQ(box.left, 20);  // 40 in the parent is 20 in the child
      EXPECT_EQ(box.right, 30);
    }
    DestroyWindow(parent);
  }
}

TEST(Paint, ScrollWindowInvalidatesTheUncoveredStripAndMovesTheUpdate) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  ValidateRect(w, nullptr);
  RECT pending = Rect(10, 10, 20, 20);
  InvalidateRect(w, &pending, FALSE);
  ScrollWindow(w, 0, -30, nullptr, nullptr);
  // Left: the pending part moved up by 30 (now above the top, so gone) and
  // the bottom strip that scrolled in.
  RECT box;
  ASSERT_TRUE(GetUpdateRect(w, &box, FALSE));
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 70);
  EXPECT_EQ(box.right, 100);
  EXPECT_EQ(box.bottom, 100);
  // Drops the strip left by the first scroll, so that the second case starts from the pending
  // rectangle alone.
  ValidateRect(w, nullptr);
  InvalidateRect(w, &pending, FALSE);
  ScrollWindow(w, 15, 0, nullptr, nullptr);
  GetUpdateRect(w, &box, FALSE);
  EXPECT_EQ(box.left, 0);    // the strip on the left ...
  EXPECT_EQ(box.right, 35);  // ... joined by the moved part 25..35
  // The uncovered strip is 0..15 wide but runs over the full height, so the box starts at 0 and
  // not at the pending part's 10.
  EXPECT_EQ(box.top, 0);
}

TEST(Paint, ScrollWindowMovesChildren) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND child = windows.Create(WS_CHILD | WS_VISIBLE, 10, 10, 5, 5, w);
  ScrollWindow(w, 0, 20, nullptr, nullptr);
  RECT r;
  GetWindowRect(child, &r);
  // GetWindowRect answers in screen coordinates. The popup sits at 0,0 without a frame, so the
  // child's top is simply 10 + 20.
  EXPECT_EQ(r.top, 30);
}

TEST(Paint, UpdateRegionGoesInAndOutAsARegion) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  ValidateRect(w, nullptr);
  // An L shape: two rectangles that no single rectangle equals.
  HRGN shape = CreateRectRgn(10, 10, 60, 20);
  HRGN leg = CreateRectRgn(10, 20, 20, 70);
  // The union replaces the content of shape, while leg stays as it was and serves below to
  // validate one arm of the L.
  CombineRgn(shape, shape, leg, RGN_OR);
  InvalidateRgn(w, shape, FALSE);
  // GetUpdateRgn fills a region that already exists, so an empty one is made first.
  HRGN update = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetUpdateRgn(w, update, FALSE), COMPLEXREGION);
  EXPECT_TRUE(EqualRgn(update, shape));
  // Taking the leg out leaves the horizontal arm, 10..60 by 10..20, which is what bar describes.
  ValidateRgn(w, leg);
  GetUpdateRgn(w, update, FALSE);
  HRGN bar = CreateRectRgn(10, 10, 60, 20);
  EXPECT_TRUE(EqualRgn(update, bar));
  // The window works on its own copy of the update region, so all four handles still belong to the
  // test.
  for (HRGN r : {shape, leg, update, bar}) DeleteObject(r);
}
