// Window creation and destruction, window values, texts and the tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <win/kernel.h>

#include "recording_window.h"

using namespace winuser_test;
using ::testing::ElementsAre;

// Windows are created through RecordingWindows, which logs the messages their procedure gets and
// lets a test answer one through handlers. The tests then compare that log, or what the query
// functions return, with the expected order, sizes and handles. Where creation messages would blur
// the result, the log is cleared before the call under test. The last test registers a plain class
// of its own instead, as it needs only positions and visibility.
TEST(CreateWindow, SendsCreationMessagesInOrderWithTheCreateParameters) {
  RecordingWindows windows;
  int cookie = 7;
  void* seen = nullptr;
  windows.handlers[WM_CREATE] = [&](HWND, WPARAM, LPARAM lp) -> LRESULT {
    seen = reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams;
    return 0;
  };
  HWND w = windows.Create(WS_OVERLAPPED, 10, 20, 200, 100, nullptr, 0, &cookie, "Title");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(seen, &cookie);
  EXPECT_THAT(windows.Sequence(w), ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE));
  // Handles fit in 32 bits.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(w) >> 32, 0u);
  char text[16];
  // The returned length leaves out the terminating null.
  EXPECT_EQ(GetWindowText(w, text, sizeof text), 5);
  EXPECT_STREQ(text, "Title");
  EXPECT_EQ(GetWindowText(w, text, 3), 2);  // cut to size - 1
  EXPECT_STREQ(text, "Ti");
}

TEST(CreateWindow, MinusOneFromWmCreateFailsAndDestroysTheWindow) {
  RecordingWindows windows;
  windows.handlers[WM_CREATE] = [](HWND, WPARAM, LPARAM) -> LRESULT { return -1; };
  EXPECT_EQ(windows.Create(WS_OVERLAPPED, 0, 0, 50, 50), nullptr);
  // Creation returned no handle, so the recorded WM_DESTROY is the one place to learn which window
  // was made and destroyed.
  ASSERT_EQ(windows.Of(WM_DESTROY).size(), 1u);
  EXPECT_FALSE(IsWindow(windows.Of(WM_DESTROY)[0].window));
}

TEST(CreateWindow, RefusesUnknownClassesAndChildrenWithoutParent) {
  RecordingWindows windows;
  EXPECT_EQ(CreateWindowEx(0, "NO_SUCH_CLASS", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
  // The recording class exists, so the missing parent is what makes this fail, as the error code
  // confirms.
  EXPECT_EQ(windows.Create(WS_CHILD, 0, 0, 1, 1), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_TLW_WITH_WSCHILD);
}

TEST(RegisterClass, SecondRegistrationOfANameFails) {
  RecordingWindows windows("TWICE");
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "twice";  // names compare case-insensitively
  EXPECT_EQ(RegisterClass(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // The refused attempt must not raise the count.
  EXPECT_EQ(win::ClassRegistrationsForTesting("TWICE"), 1);
}

TEST(DestroyWindow, DestroysParentFirstAndFreesChildrenFirst) {
  RecordingWindows windows;
  HWND parent = windows.Create(WS_OVERLAPPED, 0, 0, 100, 100);
  HWND child = windows.Create(WS_CHILD, 0, 0, 10, 10, parent, 5);
  HWND grandchild = windows.Create(WS_CHILD, 0, 0, 5, 5, child, 6);
  // Drops the creation messages of all three windows, so that only the destruction is compared.
  windows.Clear();
  ASSERT_TRUE(DestroyWindow(parent));
  std::vector<std::pair<HWND, UINT>> order;
  // Collects by message and not by time: first each WM_DESTROY, then each WM_NCDESTROY. The
  // comparison therefore checks the order of windows within each message, parent to grandchild for
  // the first and the reverse for the second.
  for (UINT m : {WM_DESTROY, WM_NCDESTROY})
    for (const auto& r : windows.Of(m)) order.push_back({r.window, m});
  EXPECT_THAT(order, ElementsAre(std::pair{parent, WM_DESTROY}, std::pair{child, WM_DESTROY},
                                 std::pair{grandchild, WM_DESTROY}, std::pair{grandchild, WM_NCDESTROY},
                                 std::pair{child, WM_NCDESTROY}, std::pair{parent, WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_FALSE(IsWindow(child));
  // The child went with its parent, so its old handle is refused.
  EXPECT_FALSE(DestroyWindow(child));
}

TEST(WindowLong, ExtraBytesAndStandardValues) {
  // The 16 extra bytes hold a 32-bit value at offset 0 and a pointer at offsets 8 to 15.
  RecordingWindows windows("EXTRA", 0, 16);
  HWND parent = windows.Create(WS_OVERLAPPED, 0, 0, 100, 100);
  HWND w = windows.Create(WS_CHILD | WS_BORDER, 1, 2, 30, 40, parent, 42);
  // The return value is the previous content, and extra bytes start as zero.
  EXPECT_EQ(SetWindowLong(w, 0, 0x12345678), 0);
  EXPECT_EQ(GetWindowLong(w, 0), 0x12345678);
  int block = 0;
  SetWindowLongPtr(w, 8, reinterpret_cast<LONG_PTR>(&block));
  EXPECT_EQ(GetWindowLongPtr(w, 8), reinterpret_cast<LONG_PTR>(&block));
  // Past the extra bytes: refused, nothing written.
  EXPECT_EQ(SetWindowLong(w, 13, 1), 0);
  // A return of 0 can also be a previous value of 0, as in the first call above, so the error code
  // is what shows the refusal.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetWindowLong(w, GWL_ID), 42);
  EXPECT_EQ(GetDlgItem(parent, 42), w);
  EXPECT_EQ(GetDlgCtrlID(w), 42);
  // GetWindowLong returns a signed value; the cast keeps the comparison with the unsigned style
  // bits unsigned.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLong(w, GWL_STYLE)) & WS_BORDER, WS_BORDER);
  EXPECT_EQ(GetParent(w), parent);
  EXPECT_EQ(GetWindow(parent, GW_CHILD), w);
}

TEST(WindowPlacement, ClientAreaExcludesFrameAndCaption) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPEDWINDOW, 100, 50, 300, 200);
  RECT client, window;
  GetClientRect(w, &client);
  GetWindowRect(w, &window);
  const int frame = GetSystemMetrics(SM_CXFRAME);
  // The frame takes its width on both sides, while the caption is subtracted once from the height.
  EXPECT_EQ(client.right, 300 - 2 * frame);
  EXPECT_EQ(client.bottom, 200 - 2 * frame - GetSystemMetrics(SM_CYCAPTION));
  EXPECT_EQ(window.left, 100);
  // AdjustWindowRect gives back the window size for that client size.
  RECT adjusted = client;
  AdjustWindowRect(&adjusted, WS_OVERLAPPEDWINDOW, FALSE);
  // The client rectangle starts at 0,0, so the adjusted one begins at negative coordinates; only
  // the differences give the window size.
  EXPECT_EQ(adjusted.right - adjusted.left, 300);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
  POINT p{0, 0};
  ClientToScreen(w, &p);
  // The client origin lies one frame width inside the window's left edge at 100.
  EXPECT_EQ(p.x, 100 + frame);
  ScreenToClient(w, &p);
  EXPECT_EQ(p.x, 0);
}

TEST(WindowPlacement, MoveWindowSendsMoveAndSize) {
  RecordingWindows windows;
  HWND parent = windows.Create(WS_OVERLAPPED, 0, 0, 400, 400);
  HWND child = windows.Create(WS_CHILD, 10, 10, 50, 50, parent);
  windows.Clear();
  MoveWindow(child, 20, 30, 60, 70, TRUE);
  auto sizes = windows.Of(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  // WM_SIZE carries the client size, width in the low word and height in the high word. The child
  // has no border, so this equals the window size of 60 by 70.
  EXPECT_EQ(LOWORD(sizes[0].lParam), 60);
  EXPECT_EQ(HIWORD(sizes[0].lParam), 70);
  auto moves = windows.Of(WM_MOVE);
  ASSERT_EQ(moves.size(), 1u);
  // WM_MOVE gives the position within the parent's client area.
  EXPECT_EQ(LOWORD(moves[0].lParam), 20);
  RECT r;
  GetWindowRect(child, &r);
  // GetWindowRect answers in screen coordinates. They match the child's own position because the
  // parent stands at 0,0 and its client area is expected to start there too.
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 30);
}

TEST(ShowWindow, VisibilityFollowsAncestors) {
  RecordingWindows windows;
  HWND parent = windows.Create(WS_OVERLAPPED, 0, 0, 100, 100);
  HWND child = windows.Create(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent);
  // The child has WS_VISIBLE itself, but its parent has not been shown yet.
  EXPECT_FALSE(IsWindowVisible(child));
  // ShowWindow returns whether the window was visible before, not whether the call worked.
  EXPECT_FALSE(ShowWindow(parent, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(GetActiveWindow(), parent);
  ShowWindow(parent, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(parent));
  ASSERT_FALSE(windows.Of(WM_SIZE).empty());
  // Showing the window may have recorded sizes as well, so the latest one is checked.
  EXPECT_EQ(windows.Of(WM_SIZE).back().wParam, SIZE_MINIMIZED);
  ShowWindow(parent, SW_RESTORE);
  EXPECT_FALSE(IsIconic(parent));
}

TEST(WindowText, SetTextGoesThroughWmSetText) {
  RecordingWindows windows;
  HWND w = windows.Create(WS_OVERLAPPED, 0, 0, 10, 10);
  ASSERT_TRUE(SetWindowText(w, "caf\xe9"));  // bytes pass through unchanged
  // The log was not cleared after creation, so a count of one also shows that creating the window
  // sent no WM_SETTEXT.
  EXPECT_EQ(windows.Of(WM_SETTEXT).size(), 1u);
  char text[8];
  GetWindowText(w, text, sizeof text);
  EXPECT_STREQ(text, "caf\xe9");
  // The length counts bytes: three letters and the single byte 0xe9.
  EXPECT_EQ(GetWindowTextLength(w), 4);
}

TEST(WindowsAtAPoint, TheDeepestVisibleWindowUnderThePointIsFound) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "POINTTEST";
  RegisterClass(&wc);
  HWND top = CreateWindow("POINTTEST", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr,
                          nullptr, nullptr);
  HWND child =
      CreateWindow("POINTTEST", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, top, nullptr, nullptr, nullptr);
  HWND hidden = CreateWindow("POINTTEST", "", WS_CHILD, 100, 10, 50, 50, top, nullptr, nullptr, nullptr);
  // The child covers 110 to 159 on the screen in both directions, its offset of 10 added to the
  // popup's 100.
  EXPECT_EQ(WindowFromPoint(POINT{115, 115}), child);
  // The hidden child spans 200 to 249 across, so this point lies inside it.
  EXPECT_EQ(WindowFromPoint(POINT{205, 115}), top);  // the hidden child is passed over
  // This holds only while no other visible window covers the point, so tests must not leave one
  // behind.
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);
  // Here the point is relative to the parent's client area: 15,15 is the same spot as 115,115 on
  // the screen.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 15}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{105, 15}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{500, 15}), nullptr);  // outside the parent
  (void)hidden;
  // Destroys both children too; the class stays registered.
  DestroyWindow(top);
}
