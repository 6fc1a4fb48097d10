// Key state, focus, activation, capture, caret and cursors.
#include "input_state.h"

#include <win/icons.h>
#include <win/kernel.h>

#include <cstring>

#include "user_state.h"
#include "window_dc.h"

namespace winuser {
namespace {

// Holds the keyboard, focus, activation, capture, caret and cursor state in one shared object.
// Messages caused by a change are sent after the state is stored and the guard released, because
// window procedures may call back into these functions. There are two key tables: one follows the
// key messages as they are read, the other the keys as they are now. SetFocus activates the
// top-level window first, and deactivating everything drops the focus. The caret is drawn by
// inverting pixels, so caretDrawn has to match what is on the window.
struct InputState {
  BYTE asyncKeys[256] = {};
  BYTE keys[256] = {};  // as of the messages read: 0x80 down, 0x01 toggled
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  win::CaretState caret{};
  bool caretDrawn = false;  // its pixels are inverted on the window now
  UINT caretBlink = 530;
  HCURSOR cursor = nullptr;
  int cursorCount = 0;
  POINT cursorPos{};
};

// Allocated once and never deleted, so it can still be used while static objects are destroyed at
// exit.
InputState& State() {
  static auto* state = new InputState;
  return *state;
}

// The toggle bit flips only on the step from up to down, so auto-repeat leaves it alone. From 0x00
// a press gives 0x81, repeats keep 0x81, the release gives 0x01 and the next press 0x80.
void SetKey(BYTE* table, int key, bool down) {
  if (key < 0 || key > 255) return;
  if (down && !(table[key] & 0x80)) table[key] ^= 0x01;
  table[key] = static_cast<BYTE>(down ? (table[key] | 0x80) : (table[key] & ~0x80));
}

// Left and right forms of shift, control and alt follow the generic key.
void SetKeyBoth(BYTE* table, int key, bool down) {
  SetKey(table, key, down);
  if (key == VK_LSHIFT || key == VK_RSHIFT) SetKey(table, VK_SHIFT, down);
  if (key == VK_LCONTROL || key == VK_RCONTROL) SetKey(table, VK_CONTROL, down);
  if (key == VK_LMENU || key == VK_RMENU) SetKey(table, VK_MENU, down);
}

// Null when the handle is no window, which SetActiveWindow uses as its validity check.
HWND TopOf(HWND window) {
  auto w = Find(window);
  return w ? TopLevelHandle(w) : nullptr;
}

}  // namespace

// Driven by the message and not by the key itself, so GetKeyState fits the message being handled
// even if the key has been released since.
void NoteKeyMessageRead(const MSG& msg) {
  const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool up = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
  if (down || up) SetKeyBoth(State().keys, static_cast<int>(msg.wParam & 0xFF), down);
}

void SetAsyncKey(int key, bool down) {
  Guard guard(Lock());
  SetKeyBoth(State().asyncKeys, key, down);
  // Mouse buttons have no messages of their own that GetKeyState follows.
  if (key == VK_LBUTTON || key == VK_RBUTTON || key == VK_MBUTTON) SetKeyBoth(State().keys, key, down);
}

// Sends no messages and inverts nothing. caretDrawn is cleared with the caret; left set, it would
// make SyncCaretPixels take the next caret as already drawn.
void ForgetWindowInput(HWND handle) {
  Guard guard(Lock());
  InputState& s = State();
  if (s.focus == handle) s.focus = nullptr;
  if (s.active == handle) s.active = nullptr;
  if (s.capture == handle) s.capture = nullptr;
  if (s.caret.window == handle) {
    s.caret = {};
    s.caretDrawn = false;
  }
}

// Shows or removes the caret's pixels so that they follow its state.
void SyncCaretPixels() {
  InputState& s = State();
  // Inverting the same rectangle twice restores it, so nothing may be done when the pixels already
  // match. To remove a caret, its window, position and size must still be those it was drawn with.
  const bool wanted = s.caret.window && s.caret.hideCount == 0;
  if (wanted == s.caretDrawn) return;
  s.caretDrawn = wanted;
  InvertCaret(s.caret.window, s.caret.x, s.caret.y, s.caret.width, s.caret.height);
}

}  // namespace winuser

using namespace winuser;

extern "C" SHORT GetKeyState(int key) {
  Guard guard(Lock());
  if (key < 0 || key > 255) return 0;
  const BYTE v = State().keys[key];
  // 0xFF80 makes the result negative while the key is down, so callers can test for less than
  // zero. A table value of 0x81 gives 0xFF81, which is -127.
  return static_cast<SHORT>(((v & 0x80) ? 0xFF80 : 0) | (v & 0x01));
}

extern "C" SHORT GetAsyncKeyState(int key) {
  Guard guard(Lock());
  if (key < 0 || key > 255) return 0;
  // The toggle bit is kept in this table too but not reported.
  return static_cast<SHORT>((State().asyncKeys[key] & 0x80) ? 0x8000 : 0);
}

extern "C" BOOL GetKeyboardState(LPBYTE state) {
  if (!state) return FALSE;
  Guard guard(Lock());
  std::memcpy(state, State().keys, 256);
  return TRUE;
}

extern "C" BOOL SetKeyboardState(LPBYTE state) {
  if (!state) return FALSE;
  Guard guard(Lock());
  // Changes only what GetKeyState reports; GetAsyncKeyState keeps its own table.
  std::memcpy(State().keys, state, 256);
  return TRUE;
}

void win::SetKeyDownForTesting(int key, bool down) {
  Guard guard(Lock());
  SetKeyBoth(State().keys, key, down);
  SetKeyBoth(State().asyncKeys, key, down);
}

void win::ReleaseAllKeysForTesting() {
  Guard guard(Lock());
  std::memset(State().keys, 0, 256);
  std::memset(State().asyncKeys, 0, 256);
}

extern "C" HWND GetFocus(void) {
  Guard guard(Lock());
  return State().focus;
}

extern "C" HWND GetActiveWindow(void) {
  Guard guard(Lock());
  return State().active;
}

extern "C" HWND GetForegroundWindow(void) { return GetActiveWindow(); }
extern "C" BOOL SetForegroundWindow(HWND window) {
  // The result of SetActiveWindow is dropped because it is the previous window, which may be null
  // on success.
  return IsWindow(window) ? (SetActiveWindow(window), TRUE) : FALSE;
}

// A child's handle activates its top-level window. Null is returned both for a bad handle and when
// nothing was active before; only the bad handle sets the last error.
extern "C" HWND SetActiveWindow(HWND window) {
  const HWND top = window ? TopOf(window) : nullptr;
  if (window && !top) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old;
  {
    Guard guard(Lock());
    old = State().active;
    // Ends the recursion when a WM_ACTIVATE handler activates the same window again.
    if (old == top) return old;
    State().active = top;
  }
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
  }
  if (top) {
    SendMessage(top, WM_NCACTIVATE, TRUE, 0);
    SendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  } else {
    SetFocus(nullptr);
  }
  return old;
}

extern "C" HWND SetFocus(HWND window) {
  if (window && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND old;
  {
    Guard guard(Lock());
    old = State().focus;
  }
  if (old == window) return old;
  if (window) {
    const HWND top = TopOf(window);
    if (GetActiveWindow() != top) {
      // The top-level window has to be active before a window inside it gets the focus. The focus
      // is read again afterwards so that WM_KILLFOCUS goes to the window that has it now.
      SetActiveWindow(top);
      // Activation may have moved the focus already.
      Guard guard(Lock());
      old = State().focus;
      if (old == window) return old;
    }
  }
  {
    Guard guard(Lock());
    State().focus = window;
  }
  // Both windows are checked again, since a handler of an earlier message may have destroyed
  // either one.
  if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window && IsWindow(window)) SendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

extern "C" HWND SetCapture(HWND window) {
  HWND old;
  {
    Guard guard(Lock());
    // A null window is accepted and ends the capture, while an unknown handle leaves the current
    // capture in place.
    if (window && !Find(window)) return nullptr;
    old = State().capture;
    State().capture = window;
  }
  if (old && old != window && IsWindow(old))
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return old;
}

extern "C" BOOL ReleaseCapture(void) {
  HWND old;
  {
    Guard guard(Lock());
    old = State().capture;
    // Cleared before the message goes out, so the handler sees no capture and may set a new one.
    State().capture = nullptr;
  }
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

extern "C" HWND GetCapture(void) {
  Guard guard(Lock());
  return State().capture;
}

extern "C" BOOL CreateCaret(HWND window, HBITMAP, int width, int height) {
  if (!IsWindow(window)) return FALSE;
  Guard guard(Lock());
  win::CaretState& c = State().caret;
  // Raising the count while the old window and rectangle are still stored lets SyncCaretPixels
  // remove exactly what was drawn. Storing the new values first would leave the old caret on the
  // screen.
  c.hideCount = 1;
  SyncCaretPixels();  // an earlier caret leaves the screen
  c.window = window;
  c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  // A new caret starts hidden and needs one ShowCaret to appear.
  c.hideCount = 1;
  return TRUE;
}

extern "C" BOOL DestroyCaret(void) {
  Guard guard(Lock());
  if (!State().caret.window) return FALSE;
  State().caret.hideCount = 1;
  SyncCaretPixels();
  State().caret = {};
  return TRUE;
}

extern "C" BOOL ShowCaret(HWND window) {
  Guard guard(Lock());
  win::CaretState& c = State().caret;
  // A null window stands for whichever window owns the caret; another window's handle is refused.
  if (!c.window || (window && window != c.window)) return FALSE;
  // Hides add up: after two HideCaret calls on a shown caret, two ShowCaret calls are needed. The
  // count stops at 0, so extra shows are not saved up.
  if (c.hideCount > 0) --c.hideCount;
  SyncCaretPixels();
  return TRUE;
}

extern "C" BOOL HideCaret(HWND window) {
  Guard guard(Lock());
  win::CaretState& c = State().caret;
  if (!c.window || (window && window != c.window)) return FALSE;
  ++c.hideCount;
  SyncCaretPixels();
  return TRUE;
}

extern "C" BOOL SetCaretPos(int x, int y) {
  Guard guard(Lock());
  win::CaretState& c = State().caret;
  if (!c.window) return FALSE;
  // A drawn caret is inverted away at the old place and drawn at the new one; a hidden caret only
  // has its position stored.
  const bool drawn = State().caretDrawn;
  if (drawn) InvertCaret(c.window, c.x, c.y, c.width, c.height);
  c.x = x;
  c.y = y;
  if (drawn) InvertCaret(c.window, c.x, c.y, c.width, c.height);
  return TRUE;
}

extern "C" BOOL GetCaretPos(LPPOINT point) {
  if (!point) return FALSE;
  Guard guard(Lock());
  point->x = State().caret.x;
  point->y = State().caret.y;
  return TRUE;
}

extern "C" UINT GetCaretBlinkTime(void) {
  Guard guard(Lock());
  return State().caretBlink;
}

extern "C" BOOL SetCaretBlinkTime(UINT ms) {
  Guard guard(Lock());
  State().caretBlink = ms;
  return TRUE;
}

win::CaretState win::GetCaretStateForTesting() {
  Guard guard(Lock());
  return State().caret;
}

namespace {
// Lifts cursor handles above the 16-bit resource numbers: cursor 32512 (0x7F00) becomes handle
// 0x17F00.
constexpr uintptr_t kCursorBase = 0x10000;

bool IsSystemCursor(uintptr_t id) {
  return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646) || id == 32648;
}
}  // namespace

extern "C" HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (instance || !IS_INTRESOURCE(name) || !IsSystemCursor(id)) return nullptr;
  return reinterpret_cast<HCURSOR>(kCursorBase + id);
}

extern "C" HICON LoadIcon(HINSTANCE instance, LPCSTR name) { return win::FindIcon(instance, name); }

extern "C" HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old;
  {
    Guard guard(Lock());
    old = State().cursor;
    State().cursor = cursor;
  }
  // The back end hears only of real changes, and outside the guard.
  if (old != cursor)
    if (win::DisplayBackend* backend = Backend()) backend->cursorChanged(cursor);
  return old;
}

extern "C" HCURSOR GetCursor(void) {
  Guard guard(Lock());
  return State().cursor;
}

extern "C" int ShowCursor(BOOL show) {
  Guard guard(Lock());
  // Only the count is kept here, and it may go below zero.
  return show ? ++State().cursorCount : --State().cursorCount;
}

extern "C" BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  Guard guard(Lock());
  *point = State().cursorPos;
  return TRUE;
}

extern "C" BOOL SetCursorPos(int x, int y) {
  Guard guard(Lock());
  State().cursorPos = {x, y};
  return TRUE;
}
