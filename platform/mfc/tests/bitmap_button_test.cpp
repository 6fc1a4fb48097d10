// CBitmapButton: bitmaps found by the control's text, the button sized to
// them, and the pressed state drawn with its own bitmap.
#include <gtest/gtest.h>
#include <mfc/controls.h>
#include <mfc/dialog.h>
#include <mfc/module_state.h>
#include <win/bitmap_resources.h>
#include <win/kernel.h>

#include <vector>

namespace {

// Runs an owner-drawn button through its life: bitmaps are registered under the test's own module,
// AutoLoad attaches to the control and picks them by its text, and pixels read from the window
// show which one was drawn. The resource handle must be set before AutoLoad searches for them.
HINSTANCE TestModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&TestModule)); }

constexpr int kButtonId = 500;
const std::vector<COLORREF> kUp(12 * 8, RGB(255, 0, 0));
const std::vector<COLORREF> kDown(12 * 8, RGB(0, 0, 255));

TEST(CBitmapButton, AutoLoadTakesTheBitmapsNamedAfterTheTextAndSizesTheButton) {
  AfxSetResourceHandle(TestModule());
  // The names are the button's text "GO" plus U for the normal and D for the pressed picture.
  const BitmapResource bitmaps[] = {{0, "GOU", 12, 8, kUp.data()}, {0, "GOD", 12, 8, kDown.data()}};
  win::RegisterBitmaps(TestModule(), bitmaps, 2);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 100,
                              nullptr, nullptr));
  const HWND button =
      CreateWindow("Button", "GO", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 50, 30, parent.m_hWnd,
                   reinterpret_cast<HMENU>(static_cast<uintptr_t>(kButtonId)), nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  CBitmapButton go;
  ASSERT_TRUE(go.AutoLoad(kButtonId, &parent));
  RECT r;
  go.GetClientRect(&r);
  // The control was created 50 by 30, so these sizes can only come from the bitmap.
  EXPECT_EQ(r.right, 12);
  EXPECT_EQ(r.bottom, 8);
  EXPECT_EQ(go.m_bitmapFocus.m_hObject, nullptr);  // "GOF" is not there: optional
  go.Invalidate();
  go.UpdateWindow();
  // WindowPixel has red in the high byte, unlike COLORREF, where RGB(255, 0, 0) is 0x0000FF.
  EXPECT_EQ(win::WindowPixel(button, 3, 3), 0xFF0000u);
  go.SendMessage(BM_SETSTATE, TRUE);
  go.UpdateWindow();
  EXPECT_EQ(win::WindowPixel(button, 3, 3), 0x0000FFu);
  CBitmapButton missing;
  EXPECT_FALSE(missing.LoadBitmaps("NOPE"));
}

}  // namespace
