// The display back end and the input it delivers.
#include <win/kernel.h>

#include "input_state.h"
#include "menu_state.h"
#include "user_state.h"

namespace winuser {
namespace {

// Holds the display back end and turns its raw input into window messages. Backend creates it on
// first use from the registered factory, unless one was set directly. DeliverMouse and DeliverKey
// first update the asynchronous key state, then choose a target window and post the message, so
// flags computed on the way already include the current event. The last button press is kept here
// between calls, because a double click is recognized only by comparing two presses.
struct Link {
  win::DisplayBackend* backend = nullptr;
  win::DisplayFactory factory = nullptr;
  bool asked = false;
  // Last button press, for double clicks.
  HWND lastDownWindow = nullptr;
  UINT lastDownMessage = 0;
  DWORD lastDownTime = 0;
  POINT lastDownPoint{};
};

Link& TheLink() {
  static auto* link = new Link;
  return *link;
}

// Reads the asynchronous state, which DeliverMouse has just updated: a left press carries
// MK_LBUTTON, its release does not.
WPARAM MouseKeyFlags() {
  WPARAM flags = 0;
  if (GetAsyncKeyState(VK_LBUTTON) < 0) flags |= MK_LBUTTON;
  if (GetAsyncKeyState(VK_RBUTTON) < 0) flags |= MK_RBUTTON;
  if (GetAsyncKeyState(VK_MBUTTON) < 0) flags |= MK_MBUTTON;
  if (GetAsyncKeyState(VK_SHIFT) < 0) flags |= MK_SHIFT;
  if (GetAsyncKeyState(VK_CONTROL) < 0) flags |= MK_CONTROL;
  return flags;
}

int ButtonKey(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return VK_MBUTTON;
    default:
      // 0 means no button changed, as for a mouse move, and leaves the key state alone.
      return 0;
  }
}

bool IsDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Deepest visible, enabled window under the screen point inside `top`.
HWND Target(HWND top, POINT screen) {
  HWND current = top;
  for (;;) {
    // The child list is copied under the lock and examined without it. Only visibility and
    // rectangle count here; DeliverMouse drops the event if the window found is disabled.
    std::vector<HWND> children;
    {
      Guard guard(Lock());
      auto w = Find(current);
      if (!w) return current;
      children = w->children;
    }
    HWND next = nullptr;
    for (HWND child : children) {
      RECT r;
      if (IsWindowVisible(child) && GetWindowRect(child, &r) && PtInRect(&r, screen)) {
        next = child;
        break;
      }
    }
    if (!next) return current;
    current = next;
  }
}

}  // namespace

win::DisplayBackend* Backend() {
  Link& link = TheLink();
  win::DisplayFactory factory = nullptr;
  {
    Guard guard(Lock());
    if (link.backend || link.asked) return link.backend;
    // Set before the factory runs, so a nested call from inside it returns null instead of
    // starting it again, and a factory that yields nothing is not asked twice.
    link.asked = true;
    factory = link.factory;
  }
  if (factory) {
    win::DisplayBackend* made = factory();
    Guard guard(Lock());
    // A back end set while the factory was running takes precedence.
    if (!link.backend) link.backend = made;
  }
  return link.backend;
}

}  // namespace winuser

using namespace winuser;

void win::SetDisplayBackend(DisplayBackend* backend) {
  Guard guard(Lock());
  TheLink().backend = backend;
  // Keeps the factory from being asked afterwards, even when the back end set is null.
  TheLink().asked = true;
}

win::DisplayBackend* win::CurrentDisplayBackend() { return Backend(); }

void win::SetDisplayFactory(DisplayFactory factory) {
  Guard guard(Lock());
  TheLink().factory = factory;
  // Gives the new factory its chance, but only while there is no back end; an existing one stays
  // in use.
  TheLink().asked = false;
}

void win::DeliverMouse(HWND topLevel, UINT message, int x, int y) {
  RECT windowRect;
  if (!GetWindowRect(topLevel, &windowRect)) return;
  // The incoming point counts from the top left corner of the whole window, not of its client
  // area.
  const POINT screen{windowRect.left + x, windowRect.top + y};
  SetCursorPos(screen.x, screen.y);
  if (const int key = ButtonKey(message)) {
    SetAsyncKey(key, IsDown(message));
  }
  // A window holding the capture gets the event wherever the pointer is, as client input and
  // without a hit test.
  HWND target = GetCapture();
  LRESULT hit = HTCLIENT;
  if (!target) {
    target = Target(topLevel, screen);
    hit = SendMessage(target, WM_NCHITTEST, 0,
                      MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
  }
  if (!IsWindow(target) || !IsWindowEnabled(target)) return;
  if (IsDown(message) && GetActiveWindow() != TopLevelOf(target)) {
    const LRESULT answer = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(TopLevelOf(target)),
                                       MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
    if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) SetActiveWindow(TopLevelOf(target));
    // The two EAT answers swallow the press: nothing is posted, and it does not count toward a
    // double click.
    if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
  }
  if (IsDown(message)) NoteInputForMenuKeys(false, true);
  // A click in a document window of an MDI frame activates it.
  if (IsDown(message))
    for (HWND w = target; w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD); w = GetParent(w))
      if (GetWindowLong(w, GWL_EXSTYLE) & WS_EX_MDICHILD) SendMessage(w, WM_CHILDACTIVATE, 0, 0);
  if (!GetCapture())
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
                MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(message)));
  UINT posted = message;
  if (IsDown(message)) {
    Link& link = TheLink();
    auto w = Find(target);
    const DWORD now = GetTickCount();
    const bool dbl = w && (w->cls->style & CS_DBLCLKS) && link.lastDownWindow == target &&
                     link.lastDownMessage == message && now - link.lastDownTime <= GetDoubleClickTime() &&
                     std::abs(screen.x - link.lastDownPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
                     std::abs(screen.y - link.lastDownPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
    if (dbl) {
      posted = message + 2;  // the DBLCLK message of that button
      // Forgotten so that a third quick press starts a new pair instead of making a second double
      // click.
      link.lastDownWindow = nullptr;
    } else {
      link.lastDownWindow = target;
      link.lastDownMessage = message;
      link.lastDownTime = now;
      link.lastDownPoint = screen;
    }
  }
  if (hit == HTCLIENT) {
    POINT p = screen;
    ScreenToClient(target, &p);
    PostMessage(target, posted, MouseKeyFlags(), MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  } else if (hit != HTNOWHERE && hit != HTTRANSPARENT && hit != HTERROR) {
    // Both message families run in the same order, so moving the base suffices: 0x201 - 0x200 +
    // 0xA0 is 0xA1, WM_NCLBUTTONDOWN. These messages carry the hit code and screen coordinates.
    PostMessage(target, posted - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
  }
}

void win::DeliverKey(HWND topLevel, int key, bool down, char character) {
  // Must be read before SetAsyncKey: it tells a fresh press from a repeat, for the menu keys and
  // for bit 30 below.
  const bool wasDown = GetAsyncKeyState(key) < 0;
  if (down && !wasDown && (key == VK_MENU || key == VK_LMENU || key == VK_RMENU))
    NoteInputForMenuKeys(true, false);
  // Only the current state changes now; GetKeyState follows as the
  // messages are read.
  SetAsyncKey(key, down);
  HWND target = GetFocus();
  // The focus counts only if it lies in the window that got the key; otherwise the active window
  // receives it, and failing that the top-level window.
  if (!target || TopLevelOf(target) != topLevel) target = GetActiveWindow();
  if (!target) target = topLevel;
  const bool alt = GetAsyncKeyState(VK_MENU) < 0;
  // Alt together with Ctrl is no system key, because AltGr arrives as that pair and types
  // characters.
  const bool system = (alt && GetAsyncKeyState(VK_CONTROL) >= 0) || key == VK_F10 || key == VK_MENU;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count 1 in the low word; the character travels in bits 16 to 23. Bit 29 then tells that
  // Alt is down, bit 30 that the key was down before, bit 31 that it is released.
  LPARAM lParam = 1 | (static_cast<LPARAM>(static_cast<BYTE>(character)) << 16);
  if (alt) lParam |= 1 << 29;
  if (wasDown) lParam |= 1 << 30;
  if (!down) lParam |= (1 << 30) | (static_cast<LPARAM>(1) << 31);
  PostMessage(target, message, static_cast<WPARAM>(key), lParam);
}

void win::DeliverActivation(HWND topLevel, bool active) {
  if (active) {
    SetActiveWindow(topLevel);
  } else if (GetActiveWindow() == topLevel) {
    SetActiveWindow(nullptr);
  }
}

void win::DeliverPlacement(HWND topLevel, const RECT& rect) { PlaceFromBackend(topLevel, rect); }

// Posted as the system menu's Close command, so the window handles it in its own message loop and
// may decline.
void win::DeliverClose(HWND topLevel) { PostMessage(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0); }
