// The "MDIClient" window class: document windows created, activated,
// maximised, restored, arranged and destroyed, the window menu that lists
// them, and the default processing of frames and document windows.
#include <win/kernel.h>

#include <algorithm>
#include <map>

#include "mdi_state.h"
#include "user_state.h"

namespace winuser {
namespace {

// Keeps one MdiClient record per client window in a map under the shared lock, and turns MDI
// messages into changes of that record. DefFrameProc, DefMDIChildProc and TranslateMDISysAccel
// pass much of their work as messages to the client, where ClientProc hands it to helpers such as
// Activate and DestroyChild. Those helpers take a copy with StateOf, work on windows with the lock
// released, and write fields back with Update. Activate stores a change before it sends the
// messages that announce it, because handlers re-enter this code and read the record.
constexpr char kClientClass[] = "MDIClient";
constexpr size_t kListedChildren = 9;

// A record exists from the client's WM_CREATE to its WM_NCDESTROY. Copies returned by StateOf can
// go stale as soon as a message is sent, so lasting changes go through Update.
struct MdiClient {
  HMENU windowMenu = nullptr;
  UINT firstChild = 0;
  std::vector<HWND> children;  // creation order
  HWND active = nullptr;
  bool maximized = false;
  int listedItems = 0;           // items this client added to the window menu
  std::string frameTitle;        // the frame's own title
  bool titleShowsChild = false;  // the frame's text names the maximised child
};

// Callers hold Lock() while they use the map. It is allocated once and not deleted, so window
// teardown during process exit still finds it.
std::map<HWND, MdiClient>& Clients() {
  static auto* clients = new std::map<HWND, MdiClient>;
  return *clients;
}

// A copy of the client's state with dead children dropped.
bool StateOf(HWND client, MdiClient& out) {
  Guard guard(Lock());
  auto it = Clients().find(client);
  if (it == Clients().end()) return false;
  std::erase_if(it->second.children, [](HWND child) { return !Find(child); });
  if (it->second.active && !Find(it->second.active)) it->second.active = nullptr;
  out = it->second;
  return true;
}

// Runs `change` on the stored record with the lock held; a client already gone is skipped without
// notice. The callback should touch just the record, since a message sent from it would run
// handlers under the lock.
template <class Change>
void Update(HWND client, Change&& change) {
  Guard guard(Lock());
  auto it = Clients().find(client);
  if (it != Clients().end()) change(it->second);
}

HWND ClientOf(HWND child) {
  const HWND parent = GetParent(child);
  Guard guard(Lock());
  return Clients().count(parent) ? parent : nullptr;
}

std::string TextOf(HWND window) {
  std::string text(static_cast<size_t>(GetWindowTextLength(window)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The frame shows "Frame - [Child]" while a child is maximised.
void UpdateFrameTitle(HWND client) {
  MdiClient state;
  if (!StateOf(client, state)) return;
  const HWND frame = GetParent(client);
  const bool show = state.maximized && state.active && IsZoomed(state.active);
  if (!frame || (!show && !state.titleShowsChild)) return;
  if (!state.titleShowsChild) state.frameTitle = TextOf(frame);
  Update(client, [&](MdiClient& s) {
    s.frameTitle = state.frameTitle;
    s.titleShowsChild = show;
  });
  std::string title = state.frameTitle;
  if (show) title += " - [" + TextOf(state.active) + "]";
  // Goes straight to DefWindowProc: a WM_SETTEXT sent to the frame would reach DefFrameProc, which
  // takes new text as the frame's own title.
  DefWindowProc(frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title.c_str()));
}

// Lists the children at the end of the window menu, the active one checked.
void RefreshWindowMenu(HWND client) {
  MdiClient state;
  if (!StateOf(client, state) || !IsMenu(state.windowMenu)) return;
  for (int i = 0; i < state.listedItems; ++i) {
    const int count = GetMenuItemCount(state.windowMenu);
    if (count > 0) DeleteMenu(state.windowMenu, static_cast<UINT>(count - 1), MF_BYPOSITION);
  }
  int listed = 0;
  if (!state.children.empty()) {
    AppendMenu(state.windowMenu, MF_SEPARATOR, 0, nullptr);
    ++listed;
  }
  for (size_t i = 0; i < state.children.size() && i < kListedChildren; ++i) {
    const HWND child = state.children[i];
    const std::string label = "&" + std::to_string(i + 1) + " " + TextOf(child);
    const UINT flags = MF_STRING | (child == state.active ? MF_CHECKED : MF_UNCHECKED);
    AppendMenu(state.windowMenu, flags, state.firstChild + i, label.c_str());
    ++listed;
  }
  Update(client, [&](MdiClient& s) { s.listedItems = listed; });
}

// Children take the ids of their place in the list.
void Renumber(HWND client) {
  MdiClient state;
  if (!StateOf(client, state)) return;
  for (size_t i = 0; i < state.children.size(); ++i)
    SetWindowLongPtr(state.children[i], GWLP_ID, static_cast<LONG_PTR>(state.firstChild + i));
}

// Sizes the child so that its own client area covers the MDI client's area and its frame falls
// outside. With insets of 4 left, 24 top, 4 right and 4 bottom in an 800 by 600 area, the window
// goes to (-4, -24) with size 808 by 628.
void PlaceMaximized(HWND client, HWND child) {
  auto w = Find(child);
  if (!w) return;
  RECT area;
  GetClientRect(client, &area);
  RECT insets;
  {
    Guard guard(Lock());
    const LONG width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
    insets = RECT{w->client.left, w->client.top, width - w->client.right, height - w->client.bottom};
  }
  SetWindowPos(child, HWND_TOP, -insets.left, -insets.top, area.right + insets.left + insets.right,
               area.bottom + insets.top + insets.bottom, SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

// Makes `child` the active one, or none when it is null; a window outside the list and the one
// already active are ignored. That early return also ends the recursion when a focus or activation
// handler asks for the same child again.
void Activate(HWND client, HWND child) {
  MdiClient state;
  if (!StateOf(client, state)) return;
  if (child && std::find(state.children.begin(), state.children.end(), child) == state.children.end()) return;
  const HWND old = state.active;
  if (old == child) return;
  // Stored before any message goes out, so MaximizeMdiChild and DefMDIChildProc, reached from the
  // calls below, already see the new active child and don't activate it again.
  Update(client, [&](MdiClient& s) { s.active = child; });
  if (old) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  if (child) {
    // A maximised child hands its state over to the one activated.
    if (state.maximized && old && IsZoomed(old)) {
      MaximizeMdiChild(child);
      ShowWindow(old, SW_RESTORE);
    }
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    const HWND focus = GetFocus();
    if (focus != child && !IsChild(child, focus)) SetFocus(child);
  }
  RefreshWindowMenu(client);
  UpdateFrameTitle(client);
}

int Default(int value, int fallback) { return value == CW_USEDEFAULT ? fallback : value; }

// Creates the window hidden, adds it to the list, shows it, then activates it and, if asked or if
// the active child was maximised, maximises it. Returns null for a missing structure, an unknown
// client or a failed creation.
HWND CreateChild(HWND client, const MDICREATESTRUCT* cs) {
  MdiClient state;
  if (!cs || !StateOf(client, state)) return nullptr;
  RECT area;
  GetClientRect(client, &area);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  const int n = static_cast<int>(state.children.size());
  const bool allStyles = GetWindowLong(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES;
  // WS_MAXIMIZE is held back because MaximizeMdiChild must first see the normal rectangle to save
  // it for a later restore.
  DWORD style = WS_CHILD | (cs->style & ~(WS_POPUP | WS_MAXIMIZE));
  if (!allStyles)
    style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_CAPTION | WS_THICKFRAME | WS_MINIMIZEBOX |
             WS_MAXIMIZEBOX | WS_VISIBLE;
  // Default positions step down diagonally and wrap at half the client area. With step 24, three
  // existing children and a width of 100, x is 72 % 50 = 22; the max keeps the divisor above zero
  // in an empty client.
  const int x = Default(cs->x, (n * step) % std::max(1, static_cast<int>(area.right) / 2));
  const int y = Default(cs->y, (n * step) % std::max(1, static_cast<int>(area.bottom) / 2));
  const int cx = Default(cs->cx, area.right * 3 / 4);
  const int cy = Default(cs->cy, area.bottom * 3 / 4);
  const UINT id = state.firstChild + static_cast<UINT>(n);
  // Listed before its WM_CREATE so that it counts as one of the client's.
  HWND child = CreateWindowEx(WS_EX_MDICHILD, cs->szClass, cs->szTitle, style & ~WS_VISIBLE, x, y, cx, cy,
                              client, reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)),
                              static_cast<HINSTANCE>(cs->hOwner), const_cast<MDICREATESTRUCT*>(cs));
  if (!child) return nullptr;
  Update(client, [&](MdiClient& s) { s.children.push_back(child); });
  // Worked out before Activate, which restores the old active child and would make IsZoomed false.
  const bool maximize =
      (cs->style & WS_MAXIMIZE) || (state.maximized && state.active && IsZoomed(state.active));
  if (style & WS_VISIBLE) ShowWindow(child, SW_SHOWNOACTIVATE);
  Activate(client, child);
  if (maximize) MaximizeMdiChild(child);
  RefreshWindowMenu(client);
  return child;
}

// Hands activation over while the child still exists, then drops it from the list, and only then
// destroys the window, so handlers run by DestroyWindow find a record without it.
void DestroyChild(HWND client, HWND child) {
  MdiClient state;
  if (!StateOf(client, state)) return;
  auto at = std::find(state.children.begin(), state.children.end(), child);
  if (at == state.children.end()) return;
  if (state.active == child) {
    HWND next = nullptr;
    // There is no break, so the last other child in creation order wins: closing C of A, B, C
    // picks B, closing A picks C.
    for (HWND other : state.children)
      if (other != child) next = other;  // the latest other one
    const bool keepMaximized = state.maximized && next;
    if (keepMaximized) MaximizeMdiChild(next);
    Activate(client, next);
    if (!next) Update(client, [](MdiClient& s) { s.maximized = false; });
  }
  Update(client, [&](MdiClient& s) {
    std::erase(s.children, child);
    if (s.active == child) s.active = nullptr;
    if (s.children.empty()) s.maximized = false;
  });
  DestroyWindow(child);
  Renumber(client);
  RefreshWindowMenu(client);
  UpdateFrameTitle(client);
}

void Restore(HWND client, HWND child) {
  if (IsZoomed(child) || IsIconic(child)) ShowWindow(child, SW_RESTORE);
  Update(client, [&](MdiClient& s) {
    if (s.active == child) s.maximized = false;
  });
  UpdateFrameTitle(client);
}

void Next(HWND client, HWND from, bool previous) {
  MdiClient state;
  if (!StateOf(client, state) || state.children.size() < 2) return;
  auto at = std::find(state.children.begin(), state.children.end(), from ? from : state.active);
  if (at == state.children.end()) return;
  const size_t count = state.children.size();
  size_t index = static_cast<size_t>(at - state.children.begin());
  // Adding count before subtracting keeps the unsigned index from wrapping below zero: from index
  // 0 of 3, previous gives (0 + 3 - 1) % 3 = 2.
  index = previous ? (index + count - 1) % count : (index + 1) % count;
  Activate(client, state.children[index]);
}

void Arrange(HWND client, UINT message, WPARAM how) {
  MdiClient state;
  if (!StateOf(client, state)) return;
  if (state.maximized && state.active) Restore(client, state.active);
  std::vector<HWND> shown;
  for (HWND child : state.children)
    if (IsWindowVisible(child) && !IsIconic(child) &&
        !((how & MDITILE_SKIPDISABLED) && !IsWindowEnabled(child)))
      shown.push_back(child);
  if (shown.empty() || message == WM_MDIICONARRANGE) return;
  RECT area;
  GetClientRect(client, &area);
  const int n = static_cast<int>(shown.size());
  if (message == WM_MDICASCADE) {
    const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    for (int i = 0; i < n; ++i)
      MoveWindow(shown[static_cast<size_t>(i)], i * step, i * step, area.right * 3 / 4, area.bottom * 3 / 4,
                 TRUE);
    return;
  }
  // Horizontal tiling stacks full-width rows, otherwise full-height columns stand side by side.
  // Division rounds down: height 100 for three windows gives rows of 33 and leaves one pixel free.
  const bool horizontal = how & MDITILE_HORIZONTAL;
  for (int i = 0; i < n; ++i) {
    if (horizontal) {
      const int h = area.bottom / n;
      MoveWindow(shown[static_cast<size_t>(i)], 0, i * h, area.right, h, TRUE);
    } else {
      const int w = area.right / n;
      MoveWindow(shown[static_cast<size_t>(i)], i * w, 0, w, area.bottom, TRUE);
    }
  }
}

LRESULT ClientProc(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND child = reinterpret_cast<HWND>(wParam);
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      auto* ccs = cs ? static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
      Guard guard(Lock());
      MdiClient& state = Clients()[client];
      if (ccs) {
        state.windowMenu = static_cast<HMENU>(ccs->hWindowMenu);
        state.firstChild = ccs->idFirstChild;
      }
      return 0;
    }
    case WM_NCDESTROY: {
      {
        Guard guard(Lock());
        Clients().erase(client);
      }
      return DefWindowProc(client, message, wParam, lParam);
    }
    case WM_MDICREATE:
      return reinterpret_cast<LRESULT>(CreateChild(client, reinterpret_cast<const MDICREATESTRUCT*>(lParam)));
    case WM_MDIDESTROY:
      DestroyChild(client, child);
      return 0;
    case WM_MDIACTIVATE:
      if (IsIconic(child)) ShowWindow(child, SW_RESTORE);
      Activate(client, child);
      return 0;
    case WM_MDIGETACTIVE: {
      MdiClient state;
      if (!StateOf(client, state)) return 0;
      if (auto* maximized = reinterpret_cast<BOOL*>(lParam))
        *maximized = state.maximized && state.active && IsZoomed(state.active);
      return reinterpret_cast<LRESULT>(state.active);
    }
    case WM_MDIMAXIMIZE:
      MaximizeMdiChild(child);
      return 0;
    case WM_MDIRESTORE:
      Restore(client, child);
      return 0;
    case WM_MDINEXT:
      Next(client, child, lParam != 0);
      return 0;
    case WM_MDICASCADE:
    case WM_MDITILE:
    case WM_MDIICONARRANGE:
      Arrange(client, message, wParam);
      return TRUE;
    case WM_MDISETMENU: {
      const HWND frame = GetParent(client);
      const HMENU old = GetMenu(frame);
      if (wParam) SetMenu(frame, reinterpret_cast<HMENU>(wParam));
      if (lParam) {
        MdiClient state;
        if (StateOf(client, state) && IsMenu(state.windowMenu))
          for (int i = 0; i < state.listedItems; ++i) {
            const int count = GetMenuItemCount(state.windowMenu);
            if (count > 0) DeleteMenu(state.windowMenu, static_cast<UINT>(count - 1), MF_BYPOSITION);
          }
        Update(client, [&](MdiClient& s) {
          s.windowMenu = reinterpret_cast<HMENU>(lParam);
          // Reset because the client has added nothing to the new menu yet; the old count would
          // make RefreshWindowMenu delete entries that belong to the application.
          s.listedItems = 0;
        });
        RefreshWindowMenu(client);
      }
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU:
      RefreshWindowMenu(client);
      return reinterpret_cast<LRESULT>(GetMenu(GetParent(client)));
    case WM_SIZE: {
      MdiClient state;
      if (StateOf(client, state) && state.maximized && state.active && IsZoomed(state.active))
        PlaceMaximized(client, state.active);
      return 0;
    }
    case WM_SETFOCUS: {
      MdiClient state;
      if (StateOf(client, state) && state.active && !IsIconic(state.active)) SetFocus(state.active);
      return 0;
    }
    default:
      return DefWindowProc(client, message, wParam, lParam);
  }
}

// Runs when the module is loaded, so the class exists before an application creates its first
// client window.
__attribute__((constructor)) void RegisterClientClass() {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = ClientProc;
  wc.hInstance = win::ModuleFromAddress(reinterpret_cast<const void*>(&RegisterClientClass));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1));
  wc.lpszClassName = kClientClass;
  RegisterClass(&wc);
}

}  // namespace

// Restores another maximised active child, saves this child's normal rectangle, sets the flags,
// then sizes and activates it. When Activate is the caller the child is already stored as active,
// so the two don't call each other endlessly.
void MaximizeMdiChild(HWND child) {
  const HWND client = ClientOf(child);
  auto w = Find(child);
  if (!client || !w) return;
  MdiClient state;
  StateOf(client, state);
  if (state.active && state.active != child && IsZoomed(state.active)) ShowWindow(state.active, SW_RESTORE);
  {
    Guard guard(Lock());
    // A child maximised already keeps its saved rectangle; saving again would store the oversized
    // one.
    if (!w->maximized) {
      w->restoreRect = w->rect;
      w->maximized = true;
      w->style |= WS_MAXIMIZE;
    }
    w->minimized = false;
    w->style &= ~WS_MINIMIZE;
  }
  Update(client, [](MdiClient& s) { s.maximized = true; });
  PlaceMaximized(client, child);
  if (state.active != child) Activate(client, child);
  UpdateFrameTitle(client);
}

}  // namespace winuser

using namespace winuser;

extern "C" LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  MdiClient state;
  const bool hasClient = client && StateOf(client, state);
  if (hasClient) {
    switch (message) {
      case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        // Covers each child, also those past the nine listed ones: with firstChild 100 and 12
        // children, ids 100 to 111 map to indices 0 to 11.
        if (id >= state.firstChild && id < state.firstChild + state.children.size()) {
          SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(state.children[id - state.firstChild]),
                      0);
          return 0;
        }
        // Ids this high are system commands, which a maximised document handles in place of the
        // frame.
        if (id >= 0xF000 && state.active && state.maximized) {
          SendMessage(state.active, WM_SYSCOMMAND, wParam, lParam);
          return 0;
        }
        break;
      }
      case WM_SIZE:
        MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
      case WM_SETFOCUS:
        SetFocus(client);
        return 0;
      case WM_SETTEXT:
        // While the frame shows a composed title, new text replaces just the frame's part: setting
        // "Viewer" with "a.txt" maximised displays "Viewer - [a.txt]".
        if (!state.titleShowsChild) break;
        Update(client,
               [&](MdiClient& s) { s.frameTitle = lParam ? reinterpret_cast<const char*>(lParam) : ""; });
        UpdateFrameTitle(client);
        return TRUE;
      default:
        break;
    }
  }
  return DefWindowProc(frame, message, wParam, lParam);
}

extern "C" LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND client = ClientOf(child);
  if (!client) return DefWindowProc(child, message, wParam, lParam);
  switch (message) {
    case WM_CHILDACTIVATE:
      SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
      return 0;
    case WM_SETFOCUS: {
      MdiClient state;
      // The test stops the loop in which activation sets focus and focus asks for activation.
      if (StateOf(client, state) && state.active != child)
        SendMessage(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), 0);
      return 0;
    }
    case WM_CLOSE:
      // WM_MDIDESTROY rather than DestroyWindow, so another child is activated and the ids and
      // menu are brought up to date.
      SendMessage(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(child), 0);
      return 0;
    case WM_SETTEXT: {
      const LRESULT done = DefWindowProc(child, message, wParam, lParam);
      RefreshWindowMenu(client);
      UpdateFrameTitle(client);
      return done;
    }
    case WM_SYSCOMMAND:
      // Win32 uses the low four bits of the command internally, so they are masked off before
      // comparing.
      switch (wParam & 0xFFF0) {
        case SC_MAXIMIZE:
          SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
          return 0;
        case SC_RESTORE:
          SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
          return 0;
        case SC_CLOSE:
          SendMessage(child, WM_CLOSE, 0, 0);
          return 0;
        case SC_NEXTWINDOW:
          SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), 0);
          return 0;
        case SC_PREVWINDOW:
          SendMessage(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), 1);
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(child, message, wParam, lParam);
}

// Returns TRUE when the key was used, and the caller should then not dispatch the message. Ctrl+F4
// closes, Ctrl+F6 and Ctrl+Tab go to the next child, and Shift turns them round; the command
// travels through the active child's WM_SYSCOMMAND.
extern "C" BOOL TranslateMDISysAccel(HWND client, LPMSG msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  MdiClient state;
  if (!StateOf(client, state) || !state.active || !IsWindowEnabled(state.active)) return FALSE;
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  WPARAM command;
  switch (msg->wParam) {
    case VK_F4:
      command = SC_CLOSE;
      break;
    case VK_F6:
    case VK_TAB:
      command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
      break;
    default:
      return FALSE;
  }
  SendMessage(state.active, WM_SYSCOMMAND, command, MAKELPARAM(static_cast<WORD>(msg->wParam), 0));
  return TRUE;
}
