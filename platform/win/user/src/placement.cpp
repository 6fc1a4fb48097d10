// Showing, moving and sizing windows, the non-client area and coordinates.
#include <win/kernel.h>

#include "mdi_state.h"
#include "user_state.h"

namespace winuser {
namespace {

// Frame, caption and scroll bars around the client area.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool withScrollBars) {
  RECT in{0, 0, 0, 0};
  int frame = 0;
  // Only one frame width applies, and the sizing frame wins over the dialog frame, which wins over
  // the plain border.
  if (style & WS_THICKFRAME)
    frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    frame = GetSystemMetrics(SM_CXBORDER);
  in.left = in.top = in.right = in.bottom = frame;
  // WS_CAPTION consists of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the full mask keeps
  // a window that merely has a border from getting a caption.
  if ((style & WS_CAPTION) == WS_CAPTION) in.top += GetSystemMetrics(SM_CYCAPTION);
  if (exStyle & WS_EX_CLIENTEDGE) {
    in.left += 2;
    in.top += 2;
    in.right += 2;
    in.bottom += 2;
  }
  if (withScrollBars) {
    if (style & WS_VSCROLL) in.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  }
  return in;
}

// Region of the parent uncovered when a child leaves `rect` (parent client
// coordinates), or the top-level window itself when it is top-level.
void InvalidateParentArea(const WindowPtr& w, const RECT& rect) {
  // The caller holds the lock. Top-level windows have no parent area here, so nothing happens for
  // them.
  if (!(w->style & WS_CHILD)) return;
  auto parent = Find(w->parent);
  if (!parent) return;
  cairo_rectangle_int_t r{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  cairo_region_t* area = cairo_region_create_rectangle(&r);
  InvalidateLocked(parent, area, true, true);
  cairo_region_destroy(area);
}

// Set while a placement that came from the display backend is applied, so that SetWindowPos does
// not report it back to the backend.
bool SuppressBackend = false;

}  // namespace

// The result uses the same coordinates as windowRect, and scroll bars are subtracted as well. A
// window too small for its frame gets an empty client area: width 10 with insets of 8 gives left 8
// and right 2, so right is raised to 8.
RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& windowRect) {
  const RECT in = NonClientInsets(style, exStyle, true);
  RECT r{windowRect.left + in.left, windowRect.top + in.top, windowRect.right - in.right,
         windowRect.bottom - in.bottom};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

// Asks the window procedure for the client area through WM_NCCALCSIZE. It reads w->rect, so a new
// rectangle must be stored before the call, and the lock is free while the message runs.
void RecalcClient(HWND handle) {
  auto w = Find(handle);
  if (!w) return;
  NCCALCSIZE_PARAMS params{};
  {
    Guard guard(Lock());
    params.rgrc[0] = w->rect;
    params.rgrc[1] = w->rect;
    params.rgrc[2] = w->client;
    // The stored client rect is relative to the window, so it is shifted to the coordinates of the
    // other two rectangles.
    OffsetRect(&params.rgrc[2], w->rect.left, w->rect.top);
  }
  SendMessage(handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
  Guard guard(Lock());
  RECT c = params.rgrc[0];
  // The handler leaves the client area in rgrc[0], which is made relative to the window again. For
  // a window at {100,50,300,250}, an answer of {104,73,296,246} is stored as {4,23,196,196}.
  OffsetRect(&c, -w->rect.left, -w->rect.top);
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
  if (w->update) {
    const RECT local = ClientRectLocal(*w);
    cairo_rectangle_int_t all{0, 0, local.right, local.bottom};
    // After shrinking, no invalid area may remain beyond the new client edge.
    cairo_region_intersect_rectangle(w->update, &all);
  }
  w->ncPending = true;
}

void PlaceFromBackend(HWND top, const RECT& rect) {
  SuppressBackend = true;
  SetWindowPos(top, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SuppressBackend = false;
}

}  // namespace winuser

using namespace winuser;

// Works in stages: compute the rectangle and reorder siblings, store the geometry and notify, then
// change visibility and invalidate, and finally tell the backend. The lock is dropped between
// stages so that message handlers can call back in.
extern "C" BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  auto w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RECT oldRect, newRect;
  RECT oldClient;
  bool top;
  {
    Guard guard(Lock());
    oldRect = w->rect;
    oldClient = w->client;
    top = !(w->style & WS_CHILD);
    newRect = oldRect;
    if (!(flags & SWP_NOMOVE)) OffsetRect(&newRect, x - oldRect.left, y - oldRect.top);
    if (!(flags & SWP_NOSIZE)) {
      // Negative sizes are treated as 0, so the rectangle is never inverted by the caller's
      // values.
      newRect.right = newRect.left + std::max(cx, 0);
      newRect.bottom = newRect.top + std::max(cy, 0);
    }
    if (!(flags & SWP_NOZORDER)) {
      std::vector<HWND>* siblings = &TopLevels();
      if (!top)
        if (auto p = Find(w->parent)) siblings = &p->children;
      // The front of the list is the top of the order. Removing the window first avoids a
      // duplicate entry: in A, B, C, placing C after A gives A, B and then A, C, B.
      std::erase(*siblings, window);
      if (insertAfter == HWND_BOTTOM) {
        siblings->push_back(window);
      } else {
        auto at = std::find(siblings->begin(), siblings->end(), insertAfter);
        // The topmost and not-topmost values are handled like HWND_TOP, and a handle that is not
        // among the siblings also puts the window in front.
        if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST ||
            at == siblings->end())
          siblings->insert(siblings->begin(), window);
        else
          siblings->insert(at + 1, window);
      }
    }
  }
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  const bool sized = newRect.right - newRect.left != oldRect.right - oldRect.left ||
                     newRect.bottom - newRect.top != oldRect.bottom - oldRect.top;
  if (moved || sized || (flags & SWP_FRAMECHANGED)) {
    {
      Guard guard(Lock());
      // The rectangle and the surface must be in place before RecalcClient, which derives the
      // client area from w->rect.
      w->rect = newRect;
      if (top) EnsureSurface(*w);
    }
    RecalcClient(window);
    if (top && !SuppressBackend)
      if (win::DisplayBackend* backend = Backend()) backend->windowPlaced(window, newRect);
    WINDOWPOS pos{window,
                  insertAfter,
                  newRect.left,
                  newRect.top,
                  newRect.right - newRect.left,
                  newRect.bottom - newRect.top,
                  flags};
    // The handler learns what really changed: a move to the current position is reported with
    // SWP_NOMOVE even if the caller did not pass it.
    if (!moved) pos.flags |= SWP_NOMOVE;
    if (!sized) pos.flags |= SWP_NOSIZE;
    SendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  }
  bool shown = false, hidden = false;
  {
    Guard guard(Lock());
    // Only a real change of visibility sets shown or hidden, so repeating the request does not
    // notify the backend again.
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
      w->style |= WS_VISIBLE;
      shown = true;
    }
    if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
      w->style &= ~WS_VISIBLE;
      hidden = true;
    }
    if (!(flags & SWP_NOREDRAW)) {
      if (shown || (flags & SWP_FRAMECHANGED)) {
        InvalidateLocked(w, nullptr, true, true);
        w->ncPending = true;
      } else if (sized) {
        // Either redraw style of the class repaints the whole client area on any size change.
        // Otherwise growing from 100 by 100 to 120 by 100 invalidates only {100,0,120,100}.
        const bool whole = (w->cls->style & (CS_HREDRAW | CS_VREDRAW)) != 0;
        const RECT c = ClientRectLocal(*w);
        cairo_rectangle_int_t all{0, 0, c.right, c.bottom};
        cairo_region_t* area = cairo_region_create_rectangle(&all);
        if (!whole) {
          // Only what was not in the old client area.
          cairo_rectangle_int_t kept{0, 0, oldClient.right - oldClient.left,
                                     oldClient.bottom - oldClient.top};
          cairo_region_subtract_rectangle(area, &kept);
        }
        InvalidateLocked(w, area, true, true);
        cairo_region_destroy(area);
        w->ncPending = true;
      }
      // The parent has to repaint the place the child left. The new place is invalidated as well,
      // which also reaches visible children lying there unless the parent has WS_CLIPCHILDREN.
      if (hidden || ((moved || sized) && (w->style & WS_VISIBLE))) InvalidateParentArea(w, oldRect);
      if ((moved || sized) && !hidden) InvalidateParentArea(w, newRect);
    }
  }
  if (top && !SuppressBackend && (shown || hidden))
    if (win::DisplayBackend* backend = Backend()) backend->windowShown(window, shown);
  return TRUE;
}

extern "C" BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

extern "C" BOOL BringWindowToTop(HWND window) {
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns whether the window was visible before, not whether the command succeeded.
extern "C" BOOL ShowWindow(HWND window, int command) {
  auto w = Find(window);
  if (!w) return FALSE;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  const bool top = !(w->style & WS_CHILD);
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      // The message is sent while the window still has WS_VISIBLE; the style changes in
      // SetWindowPos below.
      SendMessage(window, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (top && GetActiveWindow() == window) SetActiveWindow(nullptr);
      return TRUE;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // Minimizing keeps w->rect as it is and only sets the state. The test avoids a second
      // WM_SIZE for a window that is already minimized.
      if (!w->minimized) {
        w->minimized = true;
        w->style |= WS_MINIMIZE;
        SendMessage(window, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      if (!wasVisible) {
        SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (top && GetActiveWindow() == window && command == SW_MINIMIZE) SetActiveWindow(nullptr);
      return wasVisible;
    case SW_MAXIMIZE: {
      if (w->exStyle & WS_EX_MDICHILD) {
        MaximizeMdiChild(window);
        return wasVisible;
      }
      // The rectangle is saved only on the first maximize; saving it again would overwrite the
      // normal size with the full-screen one.
      if (!w->maximized) {
        w->restoreRect = w->rect;
        w->maximized = true;
        w->style |= WS_MAXIMIZE;
      }
      w->minimized = false;
      w->style &= ~WS_MINIMIZE;
      if (!wasVisible) SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
      SetWindowPos(window, nullptr, 0, 0, ScreenWidth(), ScreenHeight(),
                   SWP_SHOWWINDOW | SWP_NOZORDER | SWP_FRAMECHANGED);
      RECT c;
      GetClientRect(window, &c);
      SendMessage(window, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(c.right, c.bottom));
      if (top) SetActiveWindow(window);
      return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    default: {
      // Both states are read before they are cleared, since the steps below depend on what the
      // window was.
      const bool wasMinimized = w->minimized;
      const bool wasMaximized = w->maximized;
      // Other commands, such as SW_SHOWNA, show the window in its present state and leave it
      // minimized or maximized.
      if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
        w->minimized = false;
        w->maximized = false;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      }
      if (!wasVisible) SendMessage(window, WM_SHOWWINDOW, TRUE, 0);
      UINT flags = SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE;
      RECT r = w->rect;
      if (wasMaximized && !w->maximized) {
        r = w->restoreRect;
        flags |= SWP_FRAMECHANGED;
      } else {
        flags |= SWP_NOMOVE | SWP_NOSIZE;
      }
      SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
      // Minimizing did not change the rectangle, so SetWindowPos may see no new size. WM_SIZE and
      // the full repaint are therefore issued here.
      if (wasMinimized && !w->minimized) {
        RECT c;
        GetClientRect(window, &c);
        SendMessage(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
        InvalidateRect(window, nullptr, TRUE);
      }
      const bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
      if (top && activate) SetActiveWindow(window);
      return wasVisible;
    }
  }
}

// A child is visible only if it and its ancestors up to the top-level window all have WS_VISIBLE;
// a missing parent gives FALSE. ScrollWindowEx calls this with the lock held, so the same thread
// must be able to take it twice.
extern "C" BOOL IsWindowVisible(HWND window) {
  Guard guard(Lock());
  auto w = Find(window);
  while (w) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (!(w->style & WS_CHILD)) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

extern "C" BOOL IsIconic(HWND window) {
  auto w = Find(window);
  return w && w->minimized;
}

extern "C" BOOL IsZoomed(HWND window) {
  auto w = Find(window);
  return w && w->maximized;
}

// Returns whether the window was disabled before, so FALSE can mean either that it was enabled or
// that it does not exist. WM_ENABLE is sent only on a change.
extern "C" BOOL EnableWindow(HWND window, BOOL enable) {
  auto w = Find(window);
  if (!w) return FALSE;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable == !wasDisabled) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    const HWND focus = GetFocus();
    // A disabled window must not keep input, so focus is dropped even when a descendant holds it,
    // and mouse capture is released.
    if (focus == window || IsChild(window, focus)) SetFocus(nullptr);
    if (GetCapture() == window) ReleaseCapture();
  }
  SendMessage(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

extern "C" BOOL IsWindowEnabled(HWND window) {
  auto w = Find(window);
  return w && !(w->style & WS_DISABLED);
}

extern "C" BOOL GetWindowRect(HWND window, LPRECT rect) {
  auto w = Find(window);
  if (!w || !rect) return FALSE;
  Guard guard(Lock());
  const POINT origin = ClientOriginOnScreen(w);
  *rect = w->rect;
  // A child's rect is relative to its parent, so the screen position is worked back from the
  // client origin. With rect.left 10, client.left 2 and origin.x 112, the shift is 100 and left
  // becomes 110.
  OffsetRect(rect, origin.x - w->client.left - w->rect.left, origin.y - w->client.top - w->rect.top);
  return TRUE;
}

extern "C" BOOL GetClientRect(HWND window, LPRECT rect) {
  auto w = Find(window);
  if (!w || !rect) return FALSE;
  Guard guard(Lock());
  *rect = ClientRectLocal(*w);
  return TRUE;
}

extern "C" BOOL ClientToScreen(HWND window, LPPOINT point) {
  auto w = Find(window);
  if (!w || !point) return FALSE;
  const POINT origin = ClientOriginOnScreen(w);
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

extern "C" BOOL ScreenToClient(HWND window, LPPOINT point) {
  auto w = Find(window);
  if (!w || !point) return FALSE;
  const POINT origin = ClientOriginOnScreen(w);
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

// A null window stands for the screen, whose origin is 0,0. An unknown handle returns 0 and leaves
// the points unchanged.
extern "C" int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) {
    auto w = Find(from);
    if (!w) return 0;
    a = ClientOriginOnScreen(w);
  }
  if (to) {
    auto w = Find(to);
    if (!w) return 0;
    b = ClientOriginOnScreen(w);
  }
  // With origins 100,50 and 30,20, each point moves by 70,30. The return value packs the same
  // shift, x in the low word and y in the high word, so 0 can also mean that both origins
  // coincide.
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int>(MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy)));
}

// Goes from a wanted client rectangle to the window rectangle, the reverse of DefaultClientRect
// except that scroll bars are left out and a menu row can be added. Insets of 4, 23, 4 and 4
// without a menu turn {0,0,200,100} into {-4,-23,204,104}.
extern "C" BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  const RECT in = NonClientInsets(style, exStyle, false);
  rect->left -= in.left;
  rect->top -= in.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

extern "C" BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}
