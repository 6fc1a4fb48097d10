// A visible parent window for control tests that records the WM_COMMAND
// notifications its controls send and answers WM_CTLCOLOR* and WM_DRAWITEM
// from handlers the test sets.
#pragma once

#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/user.h>

#include <string>
#include <vector>

#include "recording_window.h"

namespace winuser_test {

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override { parent = windows.Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300); }
  void TearDown() override { DestroyWindow(parent); }

  HWND Make(const char* className, const char* text, DWORD style, int x, int y, int w, int h, int id) {
    return CreateWindowEx(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  // Notification codes the parent got from control `id`, in order.
  std::vector<WORD> Notifications(int id) const {
    std::vector<WORD> codes;
    for (const Received& r : windows.Of(WM_COMMAND))
      if (LOWORD(r.wParam) == id) codes.push_back(HIWORD(r.wParam));
    return codes;
  }
  static std::string Text(HWND window) {
    char buffer[512] = {};
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
  }
  // Paints what is pending and gives the colour (0x00RRGGBB) of a client
  // pixel of `control`.
  uint32_t PixelOf(HWND control, int x, int y) {
    UpdateWindow(parent);
    win::DispatchPendingMessages();
    POINT p{x, y};
    MapWindowPoints(control, parent, &p, 1);
    return win::WindowPixel(parent, p.x, p.y);
  }
  static uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

  RecordingWindows windows{"CONTROL_PARENT"};
  HWND parent = nullptr;
};

}  // namespace winuser_test
