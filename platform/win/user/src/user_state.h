// Process-wide state of the windows part: classes, windows and their
// handles, and the lock that guards them. Window procedures are always
// called with the lock released.
#pragma once

#include <cairo.h>
#include <win/display.h>
#include <win/user.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace winuser {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  std::vector<BYTE> extra;
};

struct ScrollBarState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabledArrows = 0;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  HWND owner = nullptr;
  HMENU menuOrId = nullptr;
  HINSTANCE instance = nullptr;
  std::string text;
  LONG_PTR userData = 0;
  std::vector<BYTE> extra;
  DWORD threadId = 0;
  // Window rectangle in the parent's client coordinates (screen for a
  // top-level window) and client rectangle inside the window.
  RECT rect{};
  RECT client{};
  std::vector<HWND> children;  // top of the order first
  // Update region in client coordinates.
  cairo_region_t* update = nullptr;
  bool erasePending = false;
  bool ncPending = false;
  bool created = false;  // WM_CREATE answered
  bool destroying = false;
  bool minimized = false;
  bool maximized = false;
  RECT restoreRect{};
  std::array<ScrollBarState, 2> bars{};
  // Pixels of a top-level window.
  cairo_surface_t* surface = nullptr;
  ~Window();
};

using WindowPtr = std::shared_ptr<Window>;

// The lock of all window state.
std::recursive_mutex& Lock();
using Guard = std::lock_guard<std::recursive_mutex>;

// Reads a value at `index` of extra bytes; false when it does not fit.
template <class T>
bool ReadExtra(const std::vector<BYTE>& bytes, int index, T& value) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > bytes.size()) return false;
  std::memcpy(&value, bytes.data() + index, sizeof(T));
  return true;
}
// Replaces the value at `index`, giving the old one back.
template <class T>
bool SwapExtra(std::vector<BYTE>& bytes, int index, T value, T& old) {
  if (!ReadExtra(bytes, index, old)) return false;
  std::memcpy(bytes.data() + index, &value, sizeof(T));
  return true;
}

// Window of the handle, NULL when there is none in this process.
WindowPtr Find(HWND handle);
// Handles of this process: the process tag in the high 16 bits, a window
// number in the low 16.
HWND AllocateHandle(const WindowPtr& window);
void ReleaseHandle(HWND handle);
// The process tag of this process's handles (claimed on first use).
DWORD ProcessTag();
DWORD TagOfHandle(HWND handle);
// Every window of this process, creation order.
std::vector<WindowPtr> AllWindows();
// Top-level windows, top of the order first.
std::vector<HWND>& TopLevels();

std::shared_ptr<WindowClass> FindClass(const char* name, HINSTANCE instance);

// Geometry helpers (lock held).
HWND TopLevelHandle(const WindowPtr& window);
// Offset of the window's client origin in its top-level window's surface.
POINT ClientOriginInTop(const WindowPtr& window);
// Offset of the window's client origin on the screen.
POINT ClientOriginOnScreen(const WindowPtr& window);
RECT ClientRectLocal(const Window& window);

// Surfaces (lock held).
void EnsureSurface(Window& top);
// Tells the back end that part of a top-level window changed.
void NotifyDrawn(HWND top, const RECT& rect);

// Invalidation in client coordinates (lock held); children too unless
// the window clips them.
void InvalidateLocked(const WindowPtr& window, const cairo_region_t* area, bool erase, bool children);
void ValidateLocked(Window& window, const cairo_region_t* area);
// Non-client size calculation (sends WM_NCCALCSIZE; lock released inside).
void RecalcClient(HWND handle);

// Client rectangle (parent coordinates) the default WM_NCCALCSIZE gives.
RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& windowRect);
// Moves a top-level window as the back end reports, without telling it back.
void PlaceFromBackend(HWND top, const RECT& rect);

// The thumb of a window scroll bar `length` pixels long with arrows of
// `arrow` pixels at its ends: where it starts, -1 when the bar shows none.
int ThumbStart(const SCROLLINFO& info, int length, int arrow);
// The position of a thumb that starts at `start`.
int PositionOfThumb(const SCROLLINFO& info, int length, int arrow, int start);

// Calls the window's procedure without the lock.
LRESULT CallProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam);

// Display back end, asked for at first use.
win::DisplayBackend* Backend();

// Wakes the thread's waiting GetMessage.
void WakeThread(DWORD threadId);
// Drops every timer of the window.
void KillWindowTimers(HWND handle);
// Clears focus, capture, activation and caret that point at the window.
void ForgetWindowInput(HWND handle);
// Screen size.
int ScreenWidth();
int ScreenHeight();

}  // namespace winuser
