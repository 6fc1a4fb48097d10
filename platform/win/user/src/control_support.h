// What the standard controls share: their font, text, parent brush and
// notifications, state kept behind a window's extra bytes, and their
// window procedures (registered as global classes when the library loads).
#pragma once

#include <win/controls.h>
#include <win/gdi.h>

#include <string>
#include <utility>
#include <vector>

namespace winuser {

// Extra bytes of every control class: the font at 0, the control's own
// values from 8.
constexpr int kControlFontIndex = 0;
constexpr int kControlStateIndex = 8;
constexpr int kControlExtra = 32;

// The font set by WM_SETFONT, else the default GUI font.
HFONT ControlFont(HWND control);
// The window text of a control through WM_GETTEXT.
std::string ControlText(HWND control);
// The text colours of `dc` set for the control and the brush its parent
// answers to `ctlColorMessage` (the system brush `fallbackColour` when it
// answers none).
HBRUSH ControlBrush(HWND control, HDC dc, UINT ctlColorMessage, int fallbackColour);
// WM_COMMAND with the control's id and `code` to its parent; the control
// may be gone afterwards.
void NotifyParent(HWND control, WORD code);
// The owner-draw request of a control to its parent (WM_DRAWITEM).
void SendDrawItem(HWND control, UINT type, UINT itemId, UINT action, UINT state, HDC dc, const RECT& rect,
                  ULONG_PTR data);
// WM_SETFONT, WM_GETFONT, WM_ENABLE and WM_ERASEBKGND as every control
// answers them; true when `message` was one.
bool CommonControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
// The text of `control` in its font.
void DrawControlText(HWND control, HDC dc, RECT rect, UINT format);
// The siblings in the group of `control`, in order: from the nearest
// sibling at or before it with WS_GROUP up to the next one with WS_GROUP.
std::vector<HWND> GroupOf(HWND control);
// Copies `text` into a caller's buffer of `size` bytes, cut to fit with a
// terminating zero; returns the bytes copied (without the zero).
int CopyToBuffer(const std::string& text, char* buffer, int size);

// The control's own state object, stored behind its extra bytes.
template <class State>
State* StateOf(HWND control) {
  return reinterpret_cast<State*>(GetWindowLongPtr(control, kControlStateIndex));
}
template <class State, class... Args>
State* CreateState(HWND control, Args&&... args) {
  auto* state = new State(std::forward<Args>(args)...);
  SetWindowLongPtr(control, kControlStateIndex, reinterpret_cast<LONG_PTR>(state));
  return state;
}
template <class State>
void DestroyState(HWND control) {
  delete StateOf<State>(control);
  SetWindowLongPtr(control, kControlStateIndex, 0);
}

// What a combo box's drop-down list tells the combo box when it closes:
// wParam TRUE when an item was chosen, FALSE when the choice was cancelled.
constexpr UINT kComboListClosed = WM_USER + 0x1000;
// What a combo box tells its list once made: wParam is the combo box, which
// gets the list's notifications.
constexpr UINT kComboListAttach = WM_USER + 0x1001;

// Case-blind comparison of texts as sorted lists order them.
int CompareWithoutCase(const std::string& a, const std::string& b);

LRESULT StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace winuser
