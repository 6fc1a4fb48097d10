// The scroll bars of windows (SB_HORZ, SB_VERT) and of scroll-bar
// controls (SB_CTL): range, page, position and visibility.
#include <win/kernel.h>

#include "user_state.h"

namespace winuser {
namespace {

// Range, page and position live in the two bars of each window, and the thumb functions turn them
// into pixels and back. A horizontal bar and a control's own bar share slot 0, a vertical one has
// slot 1, and other values, SB_BOTH among them, have no slot. Setters change the state under the
// lock and clamp the position, then release the lock before SetBarShown moves the frame, since
// that can call window procedures. Redraw invalidates a control but only marks a window's frame as
// pending.
ScrollBarState* BarOf(const WindowPtr& w, int bar) {
  if (bar == SB_HORZ || bar == SB_CTL) return &w->bars[0];
  if (bar == SB_VERT) return &w->bars[1];
  return nullptr;
}

DWORD StyleOf(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

// Highest position the bar accepts: the range end less the page.
int MaxPos(const ScrollBarState& s) {
  // With min 0, max 100 and page 10 the last position is 91, where the page covers 91 to 100. A
  // page as long as the range leaves only min.
  if (s.page == 0) return s.max;
  return std::max(s.min, s.max - static_cast<int>(s.page) + 1);
}

void Clamp(ScrollBarState& s) { s.pos = std::clamp(s.pos, s.min, MaxPos(s)); }

// Shows or hides a window's bar by the styles; the client area follows.
void SetBarShown(HWND window, int bar, bool show) {
  auto w = Find(window);
  if (!w) return;
  DWORD style;
  {
    Guard guard(Lock());
    style = w->style;
    DWORD bits = 0;
    if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
    if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
    w->style = show ? (style | bits) : (style & ~bits);
    // An unchanged style ends here, which spares the window a needless frame calculation.
    if (w->style == style) return;
  }
  // Nothing moves or changes size; SWP_FRAMECHANGED alone makes the window work out its client
  // area anew for the changed style.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Redraw(const WindowPtr& w, int bar) {
  Guard guard(Lock());
  if (bar == SB_CTL)
    InvalidateLocked(w, nullptr, true, false);
  else
    w->ncPending = true;
}

}  // namespace

// The thumb is one arrow long and moves over the trough between the arrows.
int ThumbStart(const SCROLLINFO& info, int length, int arrow) {
  const int travel = length - 3 * arrow;
  const int last = info.nPage ? std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1) : info.nMax;
  // -1 also covers a range with a single position, where a thumb could not move.
  if (travel <= 0 || last <= info.nMin) return -1;
  // Length 200 and arrows of 16 leave a travel of 152. In a range of 0 to 100 with page 10,
  // position 45 starts at 16 + 45 * 152 / 91 = 91. The product is taken in 64 bits because it can
  // exceed an int.
  return arrow + static_cast<int>(static_cast<int64_t>(info.nPos - info.nMin) * travel / (last - info.nMin));
}

int PositionOfThumb(const SCROLLINFO& info, int length, int arrow, int start) {
  const int travel = length - 3 * arrow;
  const int last = info.nPage ? std::max(info.nMin, info.nMax - static_cast<int>(info.nPage) + 1) : info.nMax;
  if (travel <= 0) return info.nMin;
  // The clamp turns a drag beyond either end into the first or last position. In the same bar a
  // start of 92 gives 76 * 91 / 152 = 45, and 168 or more gives 91.
  const int64_t offset = std::clamp(start - arrow, 0, travel);
  return info.nMin + static_cast<int>(offset * (last - info.nMin) / travel);
}

}  // namespace winuser

using namespace winuser;

extern "C" int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  auto w = Find(window);
  if (!w || !info) return 0;
  ScrollBarState* s = BarOf(w, bar);
  if (!s) return 0;
  bool show = false, hide = false;
  int pos;
  {
    Guard guard(Lock());
    // Range, page and position are stored in this order because the page is limited by the new
    // range and the position by both.
    if (info->fMask & SIF_RANGE) {
      s->min = info->nMin;
      s->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) {
      // A range of 0 to 100 holds 101 units, so a page of 500 is stored as 101.
      const int64_t span = static_cast<int64_t>(s->max) - s->min + 1;
      s->page = static_cast<UINT>(std::clamp<int64_t>(info->nPage, 0, std::max<int64_t>(span, 0)));
    }
    if (info->fMask & SIF_POS) s->pos = info->nPos;
    Clamp(*s);
    pos = s->pos;
    // Only a new range or page shows or hides a bar, and only a window's own; a control stays as
    // it is.
    if (bar != SB_CTL && (info->fMask & (SIF_RANGE | SIF_PAGE))) {
      // The bar is empty when everything fits: for 0 to 9 a page of 10 hides it, a page of 9 does
      // not.
      const bool empty =
          s->max <= s->min || (s->page && static_cast<int64_t>(s->page) > int64_t{s->max} - s->min);
      const bool has = (w->style & StyleOf(bar)) != 0;
      if (empty && has && !(info->fMask & SIF_DISABLENOSCROLL)) hide = true;
      if (!empty && !has) show = true;
    }
  }
  if (hide) SetBarShown(window, bar, false);
  if (show) SetBarShown(window, bar, true);
  if (redraw) Redraw(w, bar);
  // This is the position after clamping, whereas SetScrollPos returns the one before the change.
  return pos;
}

extern "C" BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  auto w = Find(window);
  if (!w || !info) return FALSE;
  ScrollBarState* s = BarOf(w, bar);
  if (!s) return FALSE;
  Guard guard(Lock());
  // Only the fields the mask names are written; the others keep the caller's values.
  if (info->fMask & SIF_RANGE) {
    info->nMin = s->min;
    info->nMax = s->max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s->page;
  if (info->fMask & SIF_POS) info->nPos = s->pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->trackPos;
  return TRUE;
}

extern "C" int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  auto w = Find(window);
  if (!w) return 0;
  ScrollBarState* s = BarOf(w, bar);
  if (!s) return 0;
  int old;
  {
    Guard guard(Lock());
    old = s->pos;
    s->pos = pos;
    Clamp(*s);
  }
  if (redraw) Redraw(w, bar);
  return old;
}

extern "C" int GetScrollPos(HWND window, int bar) {
  auto w = Find(window);
  if (!w) return 0;
  ScrollBarState* s = BarOf(w, bar);
  if (!s) return 0;
  Guard guard(Lock());
  return s->pos;
}

extern "C" BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
  // The difference is taken in 64 bits, since in an int it could overflow before the test.
  if (static_cast<int64_t>(maxPos) - minPos > 0x7FFF'FFFF) return FALSE;
  SCROLLINFO info{sizeof info, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  if (!IsWindow(window)) return FALSE;
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

extern "C" BOOL GetScrollRange(HWND window, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
  if (!GetScrollInfo(window, bar, &info)) return FALSE;
  if (minPos) *minPos = info.nMin;
  if (maxPos) *maxPos = info.nMax;
  return TRUE;
}

extern "C" BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  if (!IsWindow(window) || bar < SB_HORZ || bar > SB_BOTH) return FALSE;
  // The comma discards ShowWindow's result, which tells the earlier visibility and not success.
  if (bar == SB_CTL) return ShowWindow(window, show ? SW_SHOW : SW_HIDE), TRUE;
  SetBarShown(window, bar, show != FALSE);
  return TRUE;
}

extern "C" BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  auto w = Find(window);
  if (!w) return FALSE;
  Guard guard(Lock());
  // BarOf has no slot for SB_BOTH, so it is handled first.
  if (bar == SB_BOTH) {
    w->bars[0].disabledArrows = w->bars[1].disabledArrows = arrows;
  } else if (ScrollBarState* s = BarOf(w, static_cast<int>(bar))) {
    s->disabledArrows = arrows;
  }
  w->ncPending = true;
  return TRUE;
}
