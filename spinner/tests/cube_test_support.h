// Windows that tests put cubes in: a plain parent class and helpers.
#pragma once

#include <win/gdi_surface.h>
#include <win/kernel.h>
#include <win/user.h>

#include <string>
#include <vector>

namespace spinner_test {

// A top-level parent window of a plain class.
inline HWND CreateParent(int width, int height, DWORD style = WS_POPUP | WS_VISIBLE) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "CUBE_PARENT";
    RegisterClass(&wc);
    registered = true;
  }
  return CreateWindowEx(0, "CUBE_PARENT", "", style, 0, 0, width, height, nullptr, nullptr, nullptr, nullptr);
}

inline HWND CreateCube(HWND parent, const char* text, int width, int height, int x = 0, int y = 0) {
  return CreateWindowEx(0, "TAVREL_3D_CUBE", text, WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
                        nullptr, nullptr, nullptr);
}

// The window's client pixels, rows from the top.
inline std::vector<uint32_t> Pixels(HWND window) {
  RECT c;
  GetClientRect(window, &c);
  std::vector<uint32_t> out;
  for (int y = 0; y < c.bottom; ++y)
    for (int x = 0; x < c.right; ++x) out.push_back(win::WindowPixel(window, x, y));
  return out;
}

// Timer messages due now for `window`, dispatched.
inline int TimerMessagesFor(HWND window) {
  int count = 0;
  MSG msg;
  while (PeekMessage(&msg, window, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    ++count;
    DispatchMessage(&msg);
  }
  return count;
}

}  // namespace spinner_test
