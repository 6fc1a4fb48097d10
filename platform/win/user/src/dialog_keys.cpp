// The dialog manager's keyboard handling: Tab order, arrows within a group,
// Enter and Escape.
#include <win/controls.h>

#include <vector>

#include "control_support.h"

namespace {

// Routes keyboard messages of a dialog to focus moves and commands. IsDialogMessage first asks the
// receiving window through WM_GETDLGCODE whether it wants the key; if not, Tab goes to
// GetNextDlgTabItem, arrows to MoveInGroup, Escape and Enter to Command, and other messages are
// dispatched normally. Both searches first reduce a window to the dialog's direct child holding
// it, since tab stops and groups are looked up among those children. Nothing is cached: the stops
// are collected anew on each call, so style changes count at once.
std::vector<HWND> TabStops(HWND dialog) {
  std::vector<HWND> stops;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(child, GWL_STYLE));
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) stops.push_back(child);
  }
  return stops;
}

// The control of the dialog that holds `window` (the window or its parent chain).
HWND ControlOf(HWND dialog, HWND window) {
  while (window && GetParent(window) != dialog) window = GetParent(window);
  // Null when the climb runs out of parents, which is also the outcome for the dialog itself.
  return window;
}

// Sent, not posted, so the dialog has handled the command before the key message is finished. The
// id need not belong to a control; lParam then carries whatever GetDlgItem gives for a missing
// one.
void Command(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Enter: the focused push button, else the default button, else IDOK.
int EnterCommand(HWND dialog) {
  HWND focus = ControlOf(dialog, GetFocus());
  // A push button answers with one of these two codes whether or not it is the default, so a
  // focused button wins over the default one.
  if (focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    return GetDlgCtrlID(focus);
  // The answer packs two words: DC_HASDEFID in the high one marks the id in the low one as valid.
  const LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
}

bool IsArrowKey(WPARAM key) {
  return key == static_cast<WPARAM>(VK_LEFT) || key == static_cast<WPARAM>(VK_RIGHT) ||
         key == static_cast<WPARAM>(VK_UP) || key == static_cast<WPARAM>(VK_DOWN);
}

// Keys the dialog manager may take; arrows only as key presses (their
// numbers are printable characters).
bool IsDialogKey(const MSG& msg) {
  const WPARAM key = msg.wParam;
  return key == static_cast<WPARAM>(VK_TAB) || key == static_cast<WPARAM>(VK_RETURN) ||
         key == static_cast<WPARAM>(VK_ESCAPE) || (msg.message == WM_KEYDOWN && IsArrowKey(key));
}

// Looks at the control's own style bits only, not at those of its parents.
bool Usable(HWND control) {
  const DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// An arrow key moves the focus within the group; a radio button it reaches
// is clicked.
void MoveInGroup(HWND dialog, WPARAM key) {
  const bool previous = key == static_cast<WPARAM>(VK_LEFT) || key == static_cast<WPARAM>(VK_UP);
  HWND next = GetNextDlgGroupItem(dialog, GetFocus(), previous);
  if (!next) return;
  // The focus moves before the click, so the button's click handling already finds it focused.
  SetFocus(next);
  if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
}

}  // namespace

extern "C" HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> stops = TabStops(dialog);
  if (stops.empty()) return nullptr;
  const HWND from = ControlOf(dialog, control);
  // The size serves as "not found": a null control, or one that is no tab stop, starts at the
  // first stop, or at the last when going backwards.
  size_t at = stops.size();
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == from) at = i;
  if (at == stops.size()) return previous ? stops.back() : stops.front();
  // Adding the size before subtracting keeps the unsigned index from wrapping: with 3 stops, going
  // back from 0 gives (0 + 3 - 1) % 3 = 2.
  return previous ? stops[(at + stops.size() - 1) % stops.size()] : stops[(at + 1) % stops.size()];
}

extern "C" HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!dialog || !IsWindow(dialog)) return nullptr;
  HWND from = ControlOf(dialog, control);
  if (!from) from = GetWindow(dialog, GW_CHILD);
  if (!from) return nullptr;
  std::vector<HWND> group = winuser::GroupOf(from);
  size_t at = 0;
  for (size_t i = 0; i < group.size(); ++i)
    if (group[i] == from) at = i;
  // The last step lands on the starting control again, so it is returned when it is the only
  // usable one.
  for (size_t step = 1; step <= group.size(); ++step) {
    // Twice the size keeps the difference positive for every step: with 3 controls, back from 0,
    // the steps visit 2, 1 and 0.
    const size_t i = previous ? (at + group.size() * 2 - step) % group.size() : (at + step) % group.size();
    if (Usable(group[i])) return group[i];
  }
  return from;
}

// TRUE means the message is used up, dispatched or not, and the caller must not dispatch it again.
// FALSE leaves it untouched for the caller.
extern "C" BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  const bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR;
  if (key && IsDialogKey(*msg)) {
    const LRESULT wants = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const bool wantsTab = (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0;
    const bool wantsAll = (wants & DLGC_WANTALLKEYS) != 0;
    const bool arrow = msg->message == WM_KEYDOWN && IsArrowKey(msg->wParam);
    const bool wanted = msg->wParam == static_cast<WPARAM>(VK_TAB) ? wantsTab
                        : arrow ? (wants & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) != 0
                                : wantsAll;
    if (!wanted) {
      if (msg->message == WM_CHAR) return TRUE;  // the key's character is eaten with it
      if (arrow) {
        MoveInGroup(dialog, msg->wParam);
      } else if (msg->wParam == static_cast<WPARAM>(VK_TAB)) {
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0)) {
          SetFocus(next);
          // A control reached by Tab that takes a selection has all its text selected.
          if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(next, EM_SETSEL, 0, -1);
        }
      } else if (msg->wParam == static_cast<WPARAM>(VK_ESCAPE)) {
        Command(dialog, IDCANCEL);
      } else {
        Command(dialog, EnterCommand(dialog));
      }
      return TRUE;
    }
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
