// What windows put on their surfaces: background erasing, painting through
// BeginPaint, clipping of children, scrolling pixels and PNG files.
#include <cairo.h>
#include <gtest/gtest.h>
#include <win/gdi.h>

#include <cstdio>

#include "recording_window.h"

using namespace winuser_test;

namespace {

// Builds the value that window pixels are compared with: red in bits 16 to 23, blue lowest, top
// byte zero. COLORREF has the opposite order, so RGB(10, 20, 30) is 0x1E140A but this gives
// 0x0A141E.
constexpr uint32_t Rrggbb(int r, int g, int b) { return static_cast<uint32_t>((r << 16) | (g << 8) | b); }

// A class with a solid background that paints `paint` over its client area.
class PaintedWindows {
 public:
  // Must run before Create, which relies on the registered class. After registration the brush
  // belongs to the class, so it is not deleted here. Proc consults the instance constructed last,
  // since current_ holds just one.
  PaintedWindows(COLORREF background, COLORREF paint) : paint_(paint) {
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.hbrBackground = CreateSolidBrush(background);
    wc.lpszClassName = "PAINTED";
    RegisterClass(&wc);
    current_ = this;
  }
  HWND Create(DWORD style, int x, int y, int w, int h, HWND parent = nullptr) {
    return CreateWindowEx(0, "PAINTED", "", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
  }
  // Windows that fill their paint box with the paint colour.
  bool fill = true;

 private:
  // A window procedure gets no object pointer, so it reaches the settings through current_.
  // WM_ERASEBKGND falls through to DefWindowProc, which uses the class brush; that is how the
  // background appears even when fill is false.
  static LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(w, &ps);
      if (current_->fill) {
        HBRUSH brush = CreateSolidBrush(current_->paint_);
        RECT c;
        GetClientRect(w, &c);
        // The whole client area is filled on purpose: the clipping of the DC from BeginPaint has
        // to confine it to the update region.
        FillRect(dc, &c, brush);
        DeleteObject(brush);
      }
      EndPaint(w, &ps);
      return 0;
    }
    return DefWindowProc(w, m, wp, lp);
  }
  COLORREF paint_;
  static PaintedWindows* current_;
};
PaintedWindows* PaintedWindows::current_ = nullptr;

}  // namespace

TEST(Pixels, BackgroundIsErasedWithTheClassBrush) {
  PaintedWindows windows(RGB(10, 20, 30), RGB(200, 0, 0));
  // Switched off before any message is dispatched, so the pixels show the erased background and
  // not the paint colour.
  windows.fill = false;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  win::DispatchPendingMessages();
  EXPECT_EQ(win::WindowPixel(w, 0, 0), Rrggbb(10, 20, 30));
  EXPECT_EQ(win::WindowPixel(w, 39, 29), Rrggbb(10, 20, 30));
  // The answer for a point outside the window cannot be mistaken for a colour, because Rrggbb
  // leaves the top byte zero.
  EXPECT_EQ(win::WindowPixel(w, 40, 0), 0xFFFFFFFFu);  // outside
}

TEST(Pixels, PaintingIsLimitedToTheUpdateRegion) {
  PaintedWindows windows(RGB(0, 0, 0), RGB(0, 0, 255));
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  // The first paint runs without filling and leaves the surface black. Filling is switched on
  // afterwards, so blue can only come from the second, partial paint.
  windows.fill = false;
  win::DispatchPendingMessages();
  windows.fill = true;
  RECT part{10, 10, 20, 20};
  InvalidateRect(w, &part, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(win::WindowPixel(w, 15, 15), Rrggbb(0, 0, 255));
  EXPECT_EQ(win::WindowPixel(w, 5, 5), Rrggbb(0, 0, 0));
  // Right and bottom of a rectangle are exclusive, so 20,20 is the first pixel beyond the part
  // 10..20.
  EXPECT_EQ(win::WindowPixel(w, 20, 20), Rrggbb(0, 0, 0));
}

TEST(Pixels, ChildrenAreDrawnAtTheirPlaceAndClippedByTheParent) {
  PaintedWindows windows(RGB(0, 0, 0), RGB(0, 255, 0));
  HWND parent = windows.Create(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 50, 50);
  // The child would reach from 40 to 70, but the parent ends at 50. The parent's pixel 45,45 is
  // 5,5 in the child.
  HWND child = windows.Create(WS_CHILD | WS_VISIBLE, 40, 40, 30, 30, parent);
  windows.fill = false;
  win::DispatchPendingMessages();  // all black
  windows.fill = true;
  InvalidateRect(child, nullptr, FALSE);
  UpdateWindow(child);
  EXPECT_EQ(win::WindowPixel(parent, 45, 45), Rrggbb(0, 255, 0));
  EXPECT_EQ(win::WindowPixel(parent, 39, 39), Rrggbb(0, 0, 0));
  // The parent's own painting leaves the child alone.
  HDC dc = GetDC(parent);
  // This rectangle covers the child's pixels too. The DC of a WS_CLIPCHILDREN window excludes
  // them, so 45,45 has to stay green while 10,10 turns white.
  RECT all{0, 0, 50, 50};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(parent, dc);
  EXPECT_EQ(win::WindowPixel(parent, 45, 45), Rrggbb(0, 255, 0));
  EXPECT_EQ(win::WindowPixel(parent, 10, 10), Rrggbb(255, 255, 255));
}

TEST(Pixels, ScrollWindowMovesThePixels) {
  PaintedWindows windows(RGB(0, 0, 0), RGB(0, 0, 0));
  windows.fill = false;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  win::DispatchPendingMessages();
  HDC dc = GetDC(w);
  // A single pixel. The scroll by 10,3 takes it from 5,5 to 15,8, and its old place lies in the
  // uncovered strip x < 10, which must read black.
  RECT dot{5, 5, 6, 6};
  FillRect(dc, &dot, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(w, dc);
  ScrollWindow(w, 10, 3, nullptr, nullptr);
  EXPECT_EQ(win::WindowPixel(w, 15, 8), Rrggbb(255, 255, 255));
  EXPECT_EQ(win::WindowPixel(w, 5, 5), Rrggbb(0, 0, 0));
}

TEST(Pixels, SaveWindowPngWritesTheClientArea) {
  PaintedWindows windows(RGB(1, 2, 3), RGB(250, 128, 7));
  HWND top = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 60, 50);
  // Both windows are painted alike, so the image size tells them apart: 20 x 15 is the child, 60 x
  // 50 would be the top window.
  HWND child = windows.Create(WS_CHILD | WS_VISIBLE, 10, 10, 20, 15, top);
  win::DispatchPendingMessages();
  const char* path = "child.png";
  ASSERT_TRUE(win::SaveWindowPng(child, path));
  cairo_surface_t* read = cairo_image_surface_create_from_png(path);
  ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(read), 20);
  EXPECT_EQ(cairo_image_surface_get_height(read), 15);
  const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(read));
  // Cairo stores such a pixel as one native 32-bit value with red in bits 16 to 23. The mask drops
  // the top byte, which is not part of the colour.
  EXPECT_EQ(px[0] & 0xFFFFFF, Rrggbb(250, 128, 7));
  cairo_surface_destroy(read);
  std::remove(path);
  // The directory does not exist, so the file cannot be created and the failure has to show in the
  // result.
  EXPECT_FALSE(win::SaveWindowPng(child, "/nonexistent-dir/x.png"));
}

TEST(Pixels, TheShownCaretInvertsItsRectangle) {
  PaintedWindows windows(RGB(0, 0, 0), RGB(0, 0, 0));
  windows.fill = false;
  HWND w = windows.Create(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  win::DispatchPendingMessages();
  // At 5,5 a caret of 2 x 10 covers x 5..6 and y 5..14. Below, 6,14 is its last pixel and 7,5 the
  // first one to its right; inverting black gives white.
  CreateCaret(w, nullptr, 2, 10);
  SetCaretPos(5, 5);
  EXPECT_EQ(win::WindowPixel(w, 5, 5), Rrggbb(0, 0, 0));  // hidden at first
  ShowCaret(w);
  EXPECT_EQ(win::WindowPixel(w, 6, 14), Rrggbb(255, 255, 255));
  EXPECT_EQ(win::WindowPixel(w, 7, 5), Rrggbb(0, 0, 0));
  // Moving a shown caret has to restore the pixels at the old place before inverting those at the
  // new one.
  SetCaretPos(20, 5);
  EXPECT_EQ(win::WindowPixel(w, 5, 5), Rrggbb(0, 0, 0));
  EXPECT_EQ(win::WindowPixel(w, 20, 5), Rrggbb(255, 255, 255));
  HideCaret(w);
  EXPECT_EQ(win::WindowPixel(w, 20, 5), Rrggbb(0, 0, 0));
  // Shown again first, so that DestroyCaret is tested on a visible caret and must restore the
  // pixels itself.
  ShowCaret(w);
  DestroyCaret();
  EXPECT_EQ(win::WindowPixel(w, 20, 5), Rrggbb(0, 0, 0));
}
