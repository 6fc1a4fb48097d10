// Update regions, WM_PAINT, device contexts of windows and scrolling.
#include <win/kernel.h>

#include <cstring>

#include "user_state.h"
#include "window_dc.h"

namespace winuser {
namespace {

// Keeps for each window a region of client pixels that need repainting, and hands that region out
// through paint calls, queries and device contexts. Invalidation adds to the region and wakes the
// window's thread; validation takes away from it. BeginPaint snapshots the region and empties it
// before the handler draws. Scrolling shifts existing pixels on the top-level window's surface,
// moves the pending region along with them and reports the strip left uncovered. The shared window
// state is mostly read and changed under Lock(), while messages are sent after the guard is gone,
// because window procedures may call back into these functions.
constexpr int kNullRegion = 1;
constexpr int kSimpleRegion = 2;
constexpr int kComplexRegion = 3;

int KindOf(const cairo_region_t* region) {
  if (!region || cairo_region_is_empty(region)) return kNullRegion;
  return cairo_region_num_rectangles(region) == 1 ? kSimpleRegion : kComplexRegion;
}

// A null rect means the whole client area. The caller owns the returned region and must destroy
// it.
cairo_region_t* RegionOfRect(LPCRECT rect, const Window& w) {
  const RECT c = ClientRectLocal(w);
  const RECT r = rect ? *rect : c;
  cairo_rectangle_int_t box{r.left, r.top, r.right - r.left, r.bottom - r.top};
  // An inverted rectangle counts as empty: left 50 and right 10 give width -40, so both sizes
  // become 0.
  if (box.width < 0 || box.height < 0) box.width = box.height = 0;
  return cairo_region_create_rectangle(&box);
}

// Caret of a window being painted is hidden meanwhile.
void HideCaretOf(HWND window) {
  if (win::GetCaretStateForTesting().window == window) HideCaret(window);
}
void ShowCaretOf(HWND window) {
  if (win::GetCaretStateForTesting().window == window) ShowCaret(window);
}

}  // namespace

// The caller holds the lock. The area is in client coordinates of w, null means the whole client
// area, and the caller keeps ownership because only a copy is clipped and changed.
void InvalidateLocked(const WindowPtr& w, const cairo_region_t* area, bool erase, bool children) {
  const RECT c = ClientRectLocal(*w);
  cairo_rectangle_int_t all{0, 0, c.right, c.bottom};
  cairo_region_t* part = area ? cairo_region_copy(area) : cairo_region_create_rectangle(&all);
  cairo_region_intersect_rectangle(part, &all);
  if (!cairo_region_is_empty(part)) {
    const bool wasEmpty = cairo_region_is_empty(w->update);
    cairo_region_union(w->update, part);
    if (erase) w->erasePending = true;
    // Waking is needed only when the region goes from empty to non-empty; later additions join an
    // update that is already pending.
    if (wasEmpty) WakeThread(w->threadId);
  }
  if (children && !(w->style & WS_CLIPCHILDREN)) {
    for (HWND child : w->children) {
      auto cw = Find(child);
      if (!cw || !(cw->style & WS_VISIBLE)) continue;
      cairo_region_t* inChild = cairo_region_copy(part);
      // The child's rect is relative to the parent's client area and its client rect to its own
      // window, so both offsets come off. With rect.left 10 and client.left 2, parent x 30 becomes
      // child x 18. The recursive call then clips the part to the child.
      cairo_region_translate(inChild, -(cw->rect.left + cw->client.left), -(cw->rect.top + cw->client.top));
      InvalidateLocked(cw, inChild, erase, true);
      cairo_region_destroy(inChild);
    }
  }
  cairo_region_destroy(part);
}

// The caller holds the lock. Null drops everything pending, the frame included, while an area
// leaves ncPending alone and clears the erase flag only once nothing invalid remains.
void ValidateLocked(Window& w, const cairo_region_t* area) {
  if (!area) {
    cairo_region_destroy(w.update);
    w.update = cairo_region_create();
    w.erasePending = false;
    w.ncPending = false;
    return;
  }
  cairo_region_subtract(w.update, area);
  if (cairo_region_is_empty(w.update)) w.erasePending = false;
}

}  // namespace winuser

using namespace winuser;

extern "C" BOOL InvalidateRect(HWND window, LPCRECT rect, BOOL erase) {
  if (!window) {
    // Child windows are skipped here because InvalidateLocked reaches them through their parents.
    for (const auto& w : AllWindows())
      if (!(w->style & WS_CHILD)) InvalidateRect(w->handle, nullptr, erase);
    return TRUE;
  }
  auto w = Find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Guard guard(Lock());
  cairo_region_t* area = RegionOfRect(rect, *w);
  InvalidateLocked(w, area, erase != FALSE, true);
  cairo_region_destroy(area);
  return TRUE;
}

extern "C" BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  if (!region) return InvalidateRect(window, nullptr, erase);
  auto w = Find(window);
  if (!w) return FALSE;
  cairo_region_t* area = RegionFromHrgn(region);
  if (!area) return FALSE;
  Guard guard(Lock());
  InvalidateLocked(w, area, erase != FALSE, true);
  cairo_region_destroy(area);
  return TRUE;
}

extern "C" BOOL ValidateRect(HWND window, LPCRECT rect) {
  auto w = Find(window);
  if (!w) return FALSE;
  Guard guard(Lock());
  if (!rect) {
    ValidateLocked(*w, nullptr);
    return TRUE;
  }
  cairo_region_t* area = RegionOfRect(rect, *w);
  ValidateLocked(*w, area);
  cairo_region_destroy(area);
  return TRUE;
}

extern "C" BOOL ValidateRgn(HWND window, HRGN region) {
  if (!region) return ValidateRect(window, nullptr);
  auto w = Find(window);
  cairo_region_t* area = RegionFromHrgn(region);
  if (!w || !area) return FALSE;
  Guard guard(Lock());
  ValidateLocked(*w, area);
  cairo_region_destroy(area);
  return TRUE;
}

// Reports the bounding box without validating, so the region is still there for a later
// BeginPaint.
extern "C" BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  auto w = Find(window);
  if (!w) return FALSE;
  bool needErase;
  cairo_rectangle_int_t box{};
  {
    Guard guard(Lock());
    cairo_region_get_extents(w->update, &box);
    needErase = w->erasePending;
  }
  if (rect) *rect = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
  if (box.width == 0 || box.height == 0) {
    if (rect) *rect = RECT{0, 0, 0, 0};
    return FALSE;
  }
  if (erase && needErase) {
    HDC dc = GetDC(window);
    SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(window, dc);
    // With the flag cleared, the next BeginPaint does not erase the same background again.
    w->erasePending = false;
  }
  return TRUE;
}

extern "C" int GetUpdateRgn(HWND window, HRGN region, BOOL) {
  auto w = Find(window);
  if (!w || !region) return 0;
  Guard guard(Lock());
  StoreRegionInHrgn(w->update, region);
  // An empty region gives 1, so 0 is left to mean a missing window or a null region handle.
  return KindOf(w->update);
}

extern "C" BOOL UpdateWindow(HWND window) {
  auto w = Find(window);
  if (!w) return FALSE;
  bool invalid;
  {
    Guard guard(Lock());
    invalid = !cairo_region_is_empty(w->update) || w->ncPending;
  }
  // The message goes straight to the window procedure. A pending frame alone is enough to send it,
  // but a window hidden itself or through an ancestor gets nothing.
  if (invalid && IsWindowVisible(window)) SendMessage(window, WM_PAINT, 0, 0);
  return TRUE;
}

extern "C" HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  auto w = Find(window);
  if (!w || !paint) return nullptr;
  std::memset(paint, 0, sizeof *paint);
  HideCaretOf(window);
  bool nc;
  {
    Guard guard(Lock());
    nc = w->ncPending;
    // The flag is cleared before sending, so a frame change made while WM_NCPAINT is handled stays
    // pending for the next paint.
    w->ncPending = false;
  }
  if (nc) SendMessage(window, WM_NCPAINT, 1, 0);
  cairo_region_t* area;
  bool erase;
  {
    Guard guard(Lock());
    area = cairo_region_copy(w->update);
    erase = w->erasePending;
    // The region is emptied before the handler draws. Whatever gets invalidated during erasing or
    // painting then starts a new update instead of being wiped out at the end.
    ValidateLocked(*w, nullptr);
  }
  cairo_rectangle_int_t box;
  cairo_region_get_extents(area, &box);
  // This is only the bounding box: invalid squares {0,0,10,10} and {90,90,100,100} give
  // {0,0,100,100}.
  paint->rcPaint = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
  paint->hdc = CreateWindowDc(window, false, area);
  cairo_region_destroy(area);
  paint->fErase = erase ? TRUE : FALSE;
  // A non-zero answer means the handler erased the background. Otherwise fErase stays TRUE and
  // tells the painter to do it.
  if (erase && paint->hdc && SendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0))
    paint->fErase = FALSE;
  return paint->hdc;
}

// Must follow each successful BeginPaint, since it releases that call's device context and shows
// the caret hidden there. The update region was already emptied in BeginPaint.
extern "C" BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (paint && paint->hdc) ReleaseWindowDc(paint->hdc);
  ShowCaretOf(window);
  return TRUE;
}

extern "C" HDC GetDC(HWND window) {
  if (window && !IsWindow(window)) return nullptr;
  return CreateWindowDc(window, false, nullptr);
}

extern "C" HDC GetWindowDC(HWND window) {
  if (window && !IsWindow(window)) return nullptr;
  return CreateWindowDc(window, true, nullptr);
}

extern "C" int ReleaseDC(HWND, HDC dc) { return ReleaseWindowDc(dc) ? 1 : 0; }

extern "C" HWND WindowFromDC(HDC dc) { return WindowOfDc(dc); }

extern "C" BOOL RedrawWindow(HWND window, LPCRECT rect, HRGN region, UINT flags) {
  auto w = Find(window);
  if (!w) return FALSE;
  {
    Guard guard(Lock());
    // A region takes precedence over the rectangle; with neither, the whole client area is meant.
    cairo_region_t* area = region ? RegionFromHrgn(region) : RegionOfRect(rect, *w);
    if (!area) return FALSE;
    const bool children =
        (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
    if (flags & RDW_INVALIDATE) {
      InvalidateLocked(w, area, (flags & RDW_ERASE) != 0, children);
      if (flags & RDW_FRAME) w->ncPending = true;
    }
    if (flags & RDW_VALIDATE) ValidateLocked(*w, area);
    cairo_region_destroy(area);
  }
  if (flags & RDW_UPDATENOW) {
    UpdateWindow(window);
    if (!(flags & RDW_NOCHILDREN)) {
      std::vector<HWND> children;
      {
        Guard guard(Lock());
        // The handles are copied because painting a child runs its window procedure, which may
        // change the list.
        children = w->children;
      }
      // RDW_UPDATENOW alone invalidates nothing, so children paint only what is already pending,
      // and the call recurses into their own children.
      for (HWND child : children) RedrawWindow(child, nullptr, nullptr, RDW_UPDATENOW);
    }
  } else if (flags & RDW_ERASENOW) {
    GetUpdateRect(window, nullptr, TRUE);
  }
  return TRUE;
}

namespace {

// Moves pixels of the window's client area inside `area` by dx, dy.
void MovePixels(const WindowPtr& w, const cairo_rectangle_int_t& area, int dx, int dy,
                const cairo_rectangle_int_t& clip) {
  auto top = Find(TopLevelHandle(w));
  if (!top || !top->surface) return;
  const POINT origin = ClientOriginInTop(w);
  // Source and destination overlap on the same surface, so the pixels go through a temporary
  // image. The negative offset puts the area's top left corner at 0,0 of that image.
  cairo_surface_t* copy =
      cairo_image_surface_create(cairo_image_surface_get_format(top->surface), area.width, area.height);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, top->surface, -(origin.x + area.x), -(origin.y + area.y));
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cr = cairo_create(top->surface);
  cairo_rectangle(cr, origin.x + clip.x, origin.y + clip.y, clip.width, clip.height);
  cairo_clip(cr);
  // With origin.y 25, area.y 10 and dy -16, the copy lands at surface y 19.
  cairo_set_source_surface(cr, copy, origin.x + area.x + dx, origin.y + area.y + dy);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(copy);
  cairo_surface_flush(top->surface);
  NotifyDrawn(top->handle, RECT{origin.x + clip.x, origin.y + clip.y, origin.x + clip.x + clip.width,
                                origin.y + clip.y + clip.height});
}

}  // namespace

extern "C" int ScrollWindowEx(HWND window, int dx, int dy, LPCRECT rect, LPCRECT clip, HRGN update,
                              LPRECT updateRect, UINT flags) {
  auto w = Find(window);
  if (!w) return 0;
  std::vector<HWND> moveChildren;
  cairo_region_t* uncovered;
  {
    Guard guard(Lock());
    const RECT c = ClientRectLocal(*w);
    RECT scroll = c, limit = c;
    if (rect) IntersectRect(&scroll, rect, &c);
    if (clip) IntersectRect(&limit, clip, &c);
    cairo_rectangle_int_t area{scroll.left, scroll.top, scroll.right - scroll.left,
                               scroll.bottom - scroll.top};
    cairo_rectangle_int_t bounds{limit.left, limit.top, limit.right - limit.left, limit.bottom - limit.top};
    if (area.width > 0 && area.height > 0 && IsWindowVisible(window)) MovePixels(w, area, dx, dy, bounds);
    // What was covered by the area and no moved pixel now covers.
    uncovered = cairo_region_create_rectangle(&area);
    cairo_region_intersect_rectangle(uncovered, &bounds);
    cairo_region_t* moved = cairo_region_create_rectangle(&area);
    cairo_region_translate(moved, dx, dy);
    // Scrolling a 100 by 100 area by dy -16 moves it to y -16 to 84, which leaves the strip y 84
    // to 100 uncovered.
    cairo_region_subtract(uncovered, moved);
    cairo_region_destroy(moved);
    // The invalid part inside the area moves with the pixels.
    cairo_region_t* inside = cairo_region_copy(w->update);
    cairo_region_intersect_rectangle(inside, &area);
    cairo_region_subtract_rectangle(w->update, &area);
    cairo_region_translate(inside, dx, dy);
    cairo_region_intersect_rectangle(inside, &bounds);
    cairo_region_union(w->update, inside);
    cairo_region_destroy(inside);
    // This must come after the old invalid part has moved, or the fresh strip would be shifted
    // too.
    if (flags & SW_INVALIDATE) InvalidateLocked(w, uncovered, (flags & SW_ERASE) != 0, true);
    if (flags & SW_SCROLLCHILDREN) moveChildren = w->children;
  }
  // Children move only when the whole client area scrolls. This waits until the lock is released
  // because SetWindowPos sends messages, and SWP_NOREDRAW keeps it from invalidating child or
  // parent.
  if (!rect && (flags & SW_SCROLLCHILDREN)) {
    for (HWND child : moveChildren) {
      auto cw = Find(child);
      if (!cw) continue;
      SetWindowPos(child, nullptr, cw->rect.left + dx, cw->rect.top + dy, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  // The uncovered region is reported even without SW_INVALIDATE, so a caller can repaint it
  // itself.
  if (update) StoreRegionInHrgn(uncovered, update);
  cairo_rectangle_int_t box;
  cairo_region_get_extents(uncovered, &box);
  if (updateRect) *updateRect = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
  const int kind = KindOf(uncovered);
  cairo_region_destroy(uncovered);
  return kind;
}

extern "C" BOOL ScrollWindow(HWND window, int dx, int dy, LPCRECT rect, LPCRECT clip) {
  const UINT flags = SW_INVALIDATE | SW_ERASE | (rect ? 0 : SW_SCROLLCHILDREN);
  // A scroll that uncovers nothing returns 1 and still counts as success; only a missing window
  // gives 0.
  return ScrollWindowEx(window, dx, dy, rect, clip, nullptr, nullptr, flags) != 0;
}
