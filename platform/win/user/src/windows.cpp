// Creating and destroying windows, the window tree, window values and texts.
#include <strings.h>
#include <win/hooks.h>
#include <win/kernel.h>

#include <cstring>

#include "process_channel.h"
#include "user_state.h"

namespace winuser {

// Creates and destroys windows, links them into a tree and serves their values, texts and
// relations. CreateWindowEx finds the class, fills in a Window, gets a handle, links it and then
// sends the creation messages. DestroyWindow hides the window, destroys the ones it owns and takes
// the tree down in two passes, WM_DESTROY first and WM_NCDESTROY second. The child and top-level
// lists are used under Lock(), but creation and destruction messages go out after those guards
// end, so a handler can change or destroy windows and the code looks handles up again afterwards.
HWND TopLevelHandle(const WindowPtr& window) {
  Guard guard(Lock());
  WindowPtr w = window;
  while (w && (w->style & WS_CHILD) && w->parent) {
    WindowPtr up = Find(w->parent);
    // If a parent is gone, the highest window reached so far stands in for the top.
    if (!up) break;
    w = up;
  }
  return w ? w->handle : nullptr;
}

RECT ClientRectLocal(const Window& w) {
  return RECT{0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// Adds position and client offset level by level, leaving out the top-level window's own position.
// A child at 10,10 with client offset 2,2 in a top-level window with client offset 4,24 gives
// 16,36.
POINT ClientOriginInTop(const WindowPtr& window) {
  Guard guard(Lock());
  POINT p{window->client.left, window->client.top};
  WindowPtr w = window;
  while ((w->style & WS_CHILD) && w->parent) {
    p.x += w->rect.left;
    p.y += w->rect.top;
    w = Find(w->parent);
    if (!w) break;
    p.x += w->client.left;
    p.y += w->client.top;
  }
  return p;
}

POINT ClientOriginOnScreen(const WindowPtr& window) {
  Guard guard(Lock());
  POINT p = ClientOriginInTop(window);
  // Only the top-level rectangle is in screen coordinates, so its corner is the last part of the
  // sum.
  if (auto top = Find(TopLevelHandle(window))) {
    p.x += top->rect.left;
    p.y += top->rect.top;
  }
  return p;
}

namespace {

// Default placement of a top-level window given CW_USEDEFAULT.
void DefaultPlacement(int& x, int& y, int& width, int& height) {
  static int cascade = 0;
  if (x == CW_USEDEFAULT) {
    // A default x replaces y as well, whatever y holds. Positions step by 24 and start over after
    // eight windows: 8, 32 and so on to 176, then 8 again.
    x = 8 + 24 * (cascade % 8);
    y = 8 + 24 * (cascade % 8);
    ++cascade;
  }
  if (width == CW_USEDEFAULT) {
    width = ScreenWidth() * 3 / 4;
    height = ScreenHeight() * 3 / 4;
  }
}

// Works from the top down: a window gets WM_DESTROY before its children do.
void DestroyTreeMessages(HWND handle) {
  SendMessage(handle, WM_DESTROY, 0, 0);
  std::vector<HWND> children;
  {
    // The list is copied after the send, so it reflects what the handler changed, and the walk
    // below holds no guard.
    Guard guard(Lock());
    if (auto w = Find(handle)) children = w->children;
  }
  for (HWND child : children) {
    // Marked first, so that a handler calling DestroyWindow on this child returns at once and
    // starts no second teardown.
    if (auto c = Find(child)) c->destroying = true;
    DestroyTreeMessages(child);
  }
}

// Works from the bottom up: the children are gone before their parent gets WM_NCDESTROY and loses
// its handle.
void FreeTree(HWND handle) {
  std::vector<HWND> children;
  {
    Guard guard(Lock());
    if (auto w = Find(handle)) children = w->children;
  }
  for (HWND child : children) FreeTree(child);
  SendMessage(handle, WM_NCDESTROY, 0, 0);
  KillWindowTimers(handle);
  ForgetWindowInput(handle);
  bool top = false;
  {
    Guard guard(Lock());
    // Looked up again, since the message and the calls above ran without the guard.
    auto w = Find(handle);
    if (!w) return;
    top = !(w->style & WS_CHILD);
    if (auto parent = Find(w->parent); parent && (w->style & WS_CHILD)) std::erase(parent->children, handle);
  }
  if (top) {
    // The back end and the menu calls work with the handle, so they come before ReleaseHandle.
    if (win::DisplayBackend* backend = Backend()) backend->windowDestroyed(handle);
    // The menu bar and the system menu go with the window.
    if (HMENU menu = GetMenu(handle)) DestroyMenu(menu);
    GetSystemMenu(handle, TRUE);
  }
  ReleaseHandle(handle);
}

}  // namespace
}  // namespace winuser

using namespace winuser;

extern "C" HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                               int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                               LPVOID param) {
  // The class, parent and style checks come first, so a refused call has made no window yet.
  auto cls = FindClass(className, instance);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  WindowPtr parentWindow = parent ? Find(parent) : nullptr;
  if (parent && !parentWindow) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((style & WS_CHILD) && !parentWindow) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return nullptr;
  }
  Backend();  // the back end is chosen before the first window exists
  const bool child = (style & WS_CHILD) != 0;
  if (child) {
    // Children do not take part in the cascade: a default x puts them at 0,0 and a default width
    // gives them no size.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  } else {
    DefaultPlacement(x, y, width, height);
  }
  // Keeps right and bottom from falling below left and top in the rectangles built further down.
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  // A top-level window without a menu of its own gets its class's.
  if (!child && !menu && !cls->menuName.empty()) menu = LoadMenu(cls->instance, cls->menuName.c_str());

  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  // The window counts as hidden while it is being created; the ShowWindow call at the end looks at
  // the style argument.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->menuOrId = menu;
  w->threadId = GetCurrentThreadId();
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  w->rect = RECT{x, y, x + width, y + height};
  // A starting value covering the whole window, until RecalcClient runs after WM_NCCREATE.
  w->client = RECT{0, 0, width, height};
  w->update = cairo_region_create();
  if (child) {
    w->parent = parent;
  } else if (parentWindow) {
    // An owner is a top-level window, so a child passed as parent is replaced by the top of its
    // tree.
    w->owner = TopLevelHandle(parentWindow);
  }
  const HWND handle = AllocateHandle(w);
  // Nothing is linked to the window yet, so the shared pointer alone disposes of it.
  if (!handle) return nullptr;
  {
    Guard guard(Lock());
    if (child) {
      // A new child goes behind its siblings, while a new top-level window goes to the front of
      // the order.
      parentWindow->children.push_back(handle);
    } else {
      TopLevels().insert(TopLevels().begin(), handle);
      EnsureSurface(*w);
    }
  }
  if (!child)
    if (win::DisplayBackend* backend = Backend()) backend->windowCreated(handle);

  // Handlers see the resolved position and size and any menu taken from the class, but the style
  // as the caller gave it, including WS_VISIBLE.
  CREATESTRUCT cs{param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
                  windowName, className, exStyle};
  // The hooks are asked first, and a refusal by them means WM_NCCREATE is not sent.
  if (CreationRefusedByHooks(handle, &cs) || !SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    DestroyWindow(handle);
    return nullptr;
  }
  RecalcClient(handle);
  if (!child)
    if (win::DisplayBackend* backend = Backend()) backend->windowPlaced(handle, w->rect);
  // Only -1 refuses the creation; other results let it go on.
  if (SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // The handler may have destroyed the window. The shared pointer keeps the object alive, so only
  // the handle can tell.
  if (!IsWindow(handle)) return nullptr;
  w->created = true;
  RECT client = ClientRectLocal(*w);
  SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  SendMessage(handle, WM_MOVE, 0,
              MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left),
                         static_cast<WORD>(w->rect.top + w->client.top)));
  // Tested before and after showing, because the size, move and show handlers can each destroy the
  // window.
  if ((style & WS_VISIBLE) && IsWindow(handle)) ShowWindow(handle, child ? SW_SHOWNA : SW_SHOW);
  return IsWindow(handle) ? handle : nullptr;
}

extern "C" HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                             int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}

extern "C" BOOL DestroyWindow(HWND window) {
  auto w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A second call, for example from a WM_DESTROY handler, reports success without starting over.
  if (w->destroying) return TRUE;
  w->destroying = true;
  if (w->style & WS_VISIBLE)
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Owned windows go first.
  for (const auto& other : AllWindows())
    if (other->owner == window && !other->destroying) DestroyWindow(other->handle);
  // Capture, focus and activation are given up while the window and its children can still be
  // found.
  if (GetCapture() == window || IsChild(window, GetCapture())) ReleaseCapture();
  const HWND focus = GetFocus();
  if (focus == window || IsChild(window, focus)) SetFocus(nullptr);
  if (GetActiveWindow() == window) SetActiveWindow(nullptr);
  // The whole tree gets WM_DESTROY before any part of it is freed, so a handler can still reach
  // its children.
  DestroyTreeMessages(window);
  FreeTree(window);
  return TRUE;
}

extern "C" BOOL IsWindow(HWND window) {
  if (!window) return FALSE;
  // The own table comes first. A handle with this process's tag that is not in it is gone, and no
  // other process is asked.
  if (Find(window)) return TRUE;
  // A handle of another process is asked of that process.
  if (TagOfHandle(window) != ProcessTag()) return RemoteWindowExists(window);
  return FALSE;
}

extern "C" BOOL IsChild(HWND parent, HWND window) {
  Guard guard(Lock());
  auto w = Find(window);
  while (w && (w->style & WS_CHILD) && w->parent) {
    // The walk starts with the parent, so grandchildren count but a window is not its own child.
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

extern "C" HWND GetParent(HWND window) {
  auto w = Find(window);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  // An owned window without WS_POPUP gives null here; GetWindow with GW_OWNER still tells its
  // owner.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

extern "C" HWND SetParent(HWND window, HWND newParent) {
  auto w = Find(window);
  auto p = newParent ? Find(newParent) : nullptr;
  if (!w || (newParent && !p)) return nullptr;
  Guard guard(Lock());
  const HWND old = w->parent;
  // Unlinked from the old parent before it is linked anew, so it does not stay in two child lists.
  if (auto oldParent = Find(old)) std::erase(oldParent->children, window);
  if (p) {
    w->parent = newParent;
    w->style |= WS_CHILD;
    p->children.push_back(window);
    std::erase(TopLevels(), window);
  } else {
    w->parent = nullptr;
    w->style &= ~WS_CHILD;
    TopLevels().insert(TopLevels().begin(), window);
    // It no longer draws on its former parent's surface, so it needs one of its own.
    EnsureSurface(*w);
  }
  InvalidateLocked(w, nullptr, true, true);
  // A former top-level window reports the desktop, which leaves null to mean failure.
  return old ? old : GetDesktopWindow();
}

extern "C" HWND GetDesktopWindow(void) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x10010)); }

extern "C" HWND GetWindow(HWND window, UINT relation) {
  Guard guard(Lock());
  auto w = Find(window);
  if (!w) return nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (relation == GW_OWNER) return w->owner;
  // Top-level windows are one another's siblings; a child with a live parent uses that parent's
  // list instead.
  const std::vector<HWND>* siblings = &TopLevels();
  if ((w->style & WS_CHILD) && w->parent)
    if (auto p = Find(w->parent)) siblings = &p->children;
  auto it = std::find(siblings->begin(), siblings->end(), window);
  if (it == siblings->end()) return nullptr;
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings->front();
    case GW_HWNDLAST:
      return siblings->back();
    case GW_HWNDNEXT:
      // The list runs from top to bottom, so next means the one below, and both ends give null.
      return it + 1 == siblings->end() ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == siblings->begin() ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

extern "C" HWND GetTopWindow(HWND parent) {
  Guard guard(Lock());
  if (!parent || parent == GetDesktopWindow()) return TopLevels().empty() ? nullptr : TopLevels().front();
  return GetWindow(parent, GW_CHILD);
}

extern "C" HWND GetDlgItem(HWND dialog, int id) {
  Guard guard(Lock());
  auto d = Find(dialog);
  if (!d) return nullptr;
  // Looks at direct children only, in list order, and takes the first match. For a child, the menu
  // argument of its creation holds the id.
  for (HWND child : d->children)
    if (auto c = Find(child); c && static_cast<int>(reinterpret_cast<intptr_t>(c->menuOrId)) == id)
      return child;
  return nullptr;
}

extern "C" int GetDlgCtrlID(HWND window) {
  auto w = Find(window);
  // A window that is not a child keeps a menu in the same field, so it has no id to return.
  if (!w || !(w->style & WS_CHILD)) return 0;
  return static_cast<int>(reinterpret_cast<intptr_t>(w->menuOrId));
}

extern "C" LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, message, wParam, lParam) : 0;
}

extern "C" BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!proc) return FALSE;
  // Handles are gathered first and the callback runs after the guard ends, so it may create or
  // destroy windows.
  std::vector<HWND> all;
  {
    Guard guard(Lock());
    std::vector<HWND> stack;
    // Pushed in reverse, so the first child is popped first and its descendants come before its
    // next sibling. With children A and B, and A1 inside A, the order is A, A1, B.
    if (auto p = Find(parent)) stack.assign(p->children.rbegin(), p->children.rend());
    while (!stack.empty()) {
      const HWND h = stack.back();
      stack.pop_back();
      all.push_back(h);
      if (auto c = Find(h)) stack.insert(stack.end(), c->children.rbegin(), c->children.rend());
    }
  }
  // Windows destroyed by an earlier callback are skipped, and a false result from the callback
  // ends the walk.
  for (HWND h : all)
    if (IsWindow(h) && !proc(h, lParam)) break;
  return TRUE;
}

extern "C" HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  Guard guard(Lock());
  // Runs from the front, so the topmost match wins. A null class or title matches anything; the
  // class ignores case, the title does not.
  for (HWND top : TopLevels()) {
    auto w = Find(top);
    if (!w) continue;
    if (className && strcasecmp(w->cls->name.c_str(), className) != 0) continue;
    if (windowName && w->text != windowName) continue;
    return top;
  }
  return nullptr;
}

extern "C" DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId) {
  auto w = Find(window);
  if (!w) return 0;
  // Find knows only this process's windows, so the id is its own. An unknown handle leaves the
  // output untouched.
  if (processId) *processId = GetCurrentProcessId();
  return w->threadId;
}

extern "C" LONG_PTR GetWindowLongPtr(HWND window, int index) {
  auto w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  Guard guard(Lock());
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(GetParent(window));
    case GWLP_ID:
      return reinterpret_cast<LONG_PTR>(w->menuOrId);
    case GWL_STYLE:
      // The cast carries the sign along, so a style with WS_POPUP, the top bit, comes out
      // negative.
      return static_cast<LONG>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    case GWLP_USERDATA:
      return w->userData;
    default:
      break;
  }
  LONG_PTR value = 0;
  if (!ReadExtra(w->extra, index, value)) SetLastError(ERROR_INVALID_PARAMETER);
  return value;
}

extern "C" LONG_PTR SetWindowLongPtr(HWND window, int index, LONG_PTR value) {
  auto w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  Guard guard(Lock());
  LONG_PTR old = GetWindowLongPtr(window, index);
  switch (index) {
    case GWLP_WNDPROC:
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT:
      // Changes the owner only; moving a child to another parent is the work of SetParent.
      w->owner = reinterpret_cast<HWND>(value);
      return old;
    case GWLP_ID:
      w->menuOrId = reinterpret_cast<HMENU>(value);
      return old;
    case GWL_STYLE: {
      const DWORD was = w->style;
      w->style = static_cast<DWORD>(value);
      // The exclusive or keeps just the bits that changed, so other style changes cause no repaint
      // here.
      if ((was ^ w->style) & WS_VISIBLE) InvalidateLocked(w, nullptr, true, true);
      return old;
    }
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      return old;
    case GWLP_USERDATA:
      w->userData = value;
      return old;
    default:
      break;
  }
  if (!SwapExtra(w->extra, index, value, old)) SetLastError(ERROR_INVALID_PARAMETER);
  return old;
}

namespace {

// A 4- or 2-byte value of the window's extra bytes.
template <class T>
T ExchangeExtra(HWND window, int index, const T* value) {
  auto w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  Guard guard(Lock());
  T old = 0;
  // A null value pointer means read only; otherwise the new value goes in and the former one comes
  // back.
  const bool fits = value ? SwapExtra(w->extra, index, *value, old) : ReadExtra(w->extra, index, old);
  if (!fits) SetLastError(ERROR_INVALID_PARAMETER);
  return fits ? old : 0;
}

}  // namespace

extern "C" LONG GetWindowLong(HWND window, int index) {
  // Offsets from 0 up read a LONG from the extra bytes; negative indexes name fields and are cut
  // down from the pointer-sized value.
  if (index >= 0) return ExchangeExtra<LONG>(window, index, nullptr);
  return static_cast<LONG>(GetWindowLongPtr(window, index));
}

extern "C" LONG SetWindowLong(HWND window, int index, LONG value) {
  if (index >= 0) return ExchangeExtra<LONG>(window, index, &value);
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) {
    // These hold pointers: only the pointer-sized form can set them.
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return static_cast<LONG>(SetWindowLongPtr(window, index, value));
}

extern "C" WORD GetWindowWord(HWND window, int index) { return ExchangeExtra<WORD>(window, index, nullptr); }

extern "C" WORD SetWindowWord(HWND window, int index, WORD value) {
  return ExchangeExtra<WORD>(window, index, &value);
}

extern "C" BOOL SetWindowText(HWND window, LPCSTR text) {
  if (!IsWindow(window)) return FALSE;
  // The text goes through a message, so the window procedure has a say in what is stored. Null
  // becomes an empty text.
  return SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

extern "C" int GetWindowText(HWND window, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Set before the check below, so an unknown window leaves an empty string in the buffer.
  buffer[0] = '\0';
  if (!IsWindow(window)) return 0;
  return static_cast<int>(
      SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

extern "C" int GetWindowTextLength(HWND window) {
  return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

extern "C" BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  // A missing item gives a null handle, which SetWindowText answers with FALSE.
  return SetWindowText(GetDlgItem(dialog, id), text);
}

extern "C" UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  // With no such item the buffer is left empty and the result is 0.
  return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), buffer, size));
}
