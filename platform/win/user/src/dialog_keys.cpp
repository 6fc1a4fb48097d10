// The dialog manager's keyboard handling: Tab order, Enter and Escape.
#include <win/dialogs.h>

#include <vector>

namespace {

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
  return window;
}

void Command(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
              reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Enter: the focused push button, else the default button, else IDOK.
int EnterCommand(HWND dialog) {
  HWND focus = ControlOf(dialog, GetFocus());
  if (focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    return GetDlgCtrlID(focus);
  const LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
  return HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
}

bool IsDialogKey(WPARAM key) {
  return key == static_cast<WPARAM>(VK_TAB) || key == static_cast<WPARAM>(VK_RETURN) ||
         key == static_cast<WPARAM>(VK_ESCAPE);
}

}  // namespace

extern "C" HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> stops = TabStops(dialog);
  if (stops.empty()) return nullptr;
  const HWND from = ControlOf(dialog, control);
  size_t at = stops.size();
  for (size_t i = 0; i < stops.size(); ++i)
    if (stops[i] == from) at = i;
  if (at == stops.size()) return previous ? stops.back() : stops.front();
  return previous ? stops[(at + stops.size() - 1) % stops.size()] : stops[(at + 1) % stops.size()];
}

extern "C" BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  const bool key = msg->message == WM_KEYDOWN || msg->message == WM_CHAR;
  if (key && IsDialogKey(msg->wParam)) {
    const LRESULT wants = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    const bool wantsTab = (wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) != 0;
    const bool wantsAll = (wants & DLGC_WANTALLKEYS) != 0;
    if (msg->wParam == static_cast<WPARAM>(VK_TAB) ? !wantsTab : !wantsAll) {
      if (msg->message == WM_CHAR) return TRUE;  // the key's character is eaten with it
      if (msg->wParam == static_cast<WPARAM>(VK_TAB)) {
        if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0)) SetFocus(next);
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
