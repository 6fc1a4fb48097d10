// System metrics, the screen size and system colours.
#include <win/gdi_surface.h>

#include "user_state.h"
#include "window_dc.h"

namespace winuser {
namespace {

// Answers queries for system metrics and colours. Most metrics are fixed pixel values, while the
// screen size is read from the drawing part at each call. Colours live in one table, which
// GetSysColor reads and SetSysColors changes under the lock before telling the top-level windows.
// Entries are packed with red in the low byte, so Rgb(0, 128, 128) is 0x808000.
constexpr COLORREF Rgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

// Indexed by the COLOR_ constants, so the order must not change: entry 5, COLOR_WINDOW, is white.
COLORREF g_colours[25] = {
    Rgb(192, 192, 192), Rgb(0, 128, 128),   Rgb(0, 0, 128),     Rgb(128, 128, 128), Rgb(192, 192, 192),
    Rgb(255, 255, 255), Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(255, 255, 255),
    Rgb(192, 192, 192), Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(0, 0, 128),     Rgb(255, 255, 255),
    Rgb(192, 192, 192), Rgb(128, 128, 128), Rgb(128, 128, 128), Rgb(0, 0, 0),       Rgb(192, 192, 192),
    Rgb(255, 255, 255), Rgb(0, 0, 0),       Rgb(223, 223, 223), Rgb(0, 0, 0),       Rgb(255, 255, 225)};

}  // namespace

// The screen is the drawing part's.
int ScreenWidth() {
  int width = 0;
  win::GetScreenFormat(&width, nullptr, nullptr, nullptr);
  return width;
}

int ScreenHeight() {
  int height = 0;
  win::GetScreenFormat(nullptr, &height, nullptr, nullptr);
  return height;
}

}  // namespace winuser

using namespace winuser;

extern "C" int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
      return ScreenWidth();
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED:
      return ScreenHeight();
    case SM_CYFULLSCREEN:
      // Takes off the 19 pixels of SM_CYCAPTION: a 768 pixel screen gives 749.
      return ScreenHeight() - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION:
      return 19;
    case SM_CYMENU:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    default:
      // An unknown index gives 0, which a caller cannot tell from a real zero.
      return 0;
  }
}

extern "C" DWORD GetSysColor(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(g_colours))) return 0;
  Guard guard(Lock());
  return g_colours[index];
}

extern "C" HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(g_colours))) return nullptr;
  return SystemColourBrush(index);
}

extern "C" BOOL SetSysColors(int count, const INT* elements, const COLORREF* colours) {
  // The arrays may be null only when the count is 0.
  if (count < 0 || (count && (!elements || !colours))) return FALSE;
  {
    Guard guard(Lock());
    // Indexes out of range are skipped and the others still applied. The mask keeps just the three
    // colour bytes.
    for (int i = 0; i < count; ++i)
      if (elements[i] >= 0 && elements[i] < static_cast<int>(std::size(g_colours)))
        g_colours[elements[i]] = colours[i] & 0xFFFFFF;
  }
  // Posted after the guard's scope ends, and even if no entry changed.
  PostMessage(reinterpret_cast<HWND>(0xFFFF), WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

extern "C" UINT GetDoubleClickTime(void) { return 500; }
