// Device contexts of windows over their top-level window's surface, and
// the few drawings of the windows part itself (background, frame).
#include "window_dc.h"

#include <win/gdi.h>
#include <win/gdi_surface.h>

#include <map>

namespace winuser {
namespace {

// Hands out drawing contexts on windows and uses them to paint frames, scroll bars and the caret.
// CreateWindowDc makes a context on the top-level window's surface, limits it to the visible part
// and records it in a map under Lock(). ReleaseWindowDc takes the record out, deletes the context
// and reports the drawn area, so a context made here has to go back through it. The region helpers
// translate between Cairo regions and HRGNs, and the visible limit passes through them.
struct WindowDc {
  HWND window;  // NULL for the screen
  HWND top;
  RECT area;  // in the top-level window
};

std::map<HDC, WindowDc>& Dcs() {
  static auto* dcs = new std::map<HDC, WindowDc>;
  return *dcs;
}

// The caller owns the returned region and deletes it.
HRGN ToHrgn(const cairo_region_t* region) {
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  StoreRegionInHrgn(region, out);
  return out;
}

// What of the window's area (in its own device coordinates) can be seen:
// inside every ancestor's client area, less clipped children.
cairo_region_t* VisibleArea(const WindowPtr& w, bool whole, POINT origin) {
  const RECT own =
      whole ? RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top} : ClientRectLocal(*w);
  cairo_rectangle_int_t box{0, 0, own.right, own.bottom};
  cairo_region_t* area = cairo_region_create_rectangle(&box);
  WindowPtr up = w;
  // Each ancestor's client area is moved into this window's coordinates before it cuts the area:
  // with origin.x 50 and an ancestor's client starting at 30, the limit starts at -20.
  while ((up->style & WS_CHILD) && up->parent) {
    up = Find(up->parent);
    if (!up) break;
    const POINT at = ClientOriginInTop(up);
    const RECT c = ClientRectLocal(*up);
    cairo_rectangle_int_t limit{at.x - origin.x, at.y - origin.y, c.right, c.bottom};
    cairo_region_intersect_rectangle(area, &limit);
  }
  // Child rectangles are relative to the client area, so they can be subtracted unchanged here but
  // would be off by the frame in whole-window coordinates.
  if (!whole && (w->style & WS_CLIPCHILDREN)) {
    for (HWND child : w->children) {
      auto cw = Find(child);
      if (!cw || !(cw->style & WS_VISIBLE)) continue;
      cairo_rectangle_int_t r{cw->rect.left, cw->rect.top, cw->rect.right - cw->rect.left,
                              cw->rect.bottom - cw->rect.top};
      cairo_region_subtract_rectangle(area, &r);
    }
  }
  return area;
}

}  // namespace

HDC CreateWindowDc(HWND window, bool wholeWindow, const cairo_region_t* clip) {
  Guard guard(Lock());
  if (!window) {
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // The null top makes ReleaseWindowDc skip the drawn notice for screen contexts.
    if (dc) Dcs()[dc] = WindowDc{nullptr, nullptr, {}};
    return dc;
  }
  auto w = Find(window);
  if (!w) return nullptr;
  auto top = Find(TopLevelHandle(w));
  if (!top) return nullptr;
  // Child windows draw on the surface of their top-level window, so that one is prepared before
  // the context is made.
  EnsureSurface(*top);
  POINT origin = ClientOriginInTop(w);
  RECT size = ClientRectLocal(*w);
  if (wholeWindow) {
    // Steps back from the client corner to the window corner: a client origin of 13,40 with a
    // client offset of 3,30 gives 10,10.
    origin.x -= w->client.left;
    origin.y -= w->client.top;
    size = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  }
  HDC dc = win::CreateSurfaceDC(top->surface, origin.x, origin.y, size.right, size.bottom);
  if (!dc) return nullptr;
  cairo_region_t* visible = VisibleArea(w, wholeWindow, origin);
  // The clip can only narrow the visible area.
  if (clip) cairo_region_intersect(visible, clip);
  HRGN limit = ToHrgn(visible);
  win::SetSurfaceDCLimit(dc, limit);
  DeleteObject(limit);
  cairo_region_destroy(visible);
  // The area is kept in top-level coordinates, so the release needs no look-up of the window,
  // which may be gone by then.
  Dcs()[dc] =
      WindowDc{window, top->handle, RECT{origin.x, origin.y, origin.x + size.right, origin.y + size.bottom}};
  return dc;
}

bool ReleaseWindowDc(HDC dc) {
  WindowDc entry;
  {
    // The record leaves the map before the context is deleted, so a second release of the handle
    // returns false. The guard ends here, and the notice below is sent without it.
    Guard guard(Lock());
    auto it = Dcs().find(dc);
    if (it == Dcs().end()) return false;
    entry = it->second;
    Dcs().erase(it);
  }
  DeleteDC(dc);
  if (entry.top) NotifyDrawn(entry.top, entry.area);
  return true;
}

HWND WindowOfDc(HDC dc) {
  Guard guard(Lock());
  auto it = Dcs().find(dc);
  // Null stands both for an unknown context and for one on the screen.
  return it == Dcs().end() ? nullptr : it->second.window;
}

HBRUSH SystemColourBrush(int index) {
  Guard guard(Lock());
  struct Cached {
    HBRUSH brush = nullptr;
    COLORREF colour = 0;
  };
  static auto* cache = new std::map<int, Cached>;
  // A first use creates an entry with a null brush, which forces the creation below. Later calls
  // make a new brush only when the system colour has changed.
  Cached& c = (*cache)[index];
  const COLORREF colour = GetSysColor(index);
  if (!c.brush || c.colour != colour) {
    // The old brush may still be selected somewhere: it is kept.
    c.brush = CreateSolidBrush(colour);
    c.colour = colour;
  }
  // The cache keeps the brush for further callers, so they must not delete it.
  return c.brush;
}

void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush) {
  const auto value = reinterpret_cast<uintptr_t>(brush);
  // The offset of one keeps colour 0 apart from a null brush; a value of 6 becomes index 5.
  if (value >= 1 && value <= 31) brush = SystemColourBrush(static_cast<int>(value) - 1);
  FillRect(dc, &rect, brush);
}

void PaintNonClient(HWND window) {
  auto w = Find(window);
  if (!w) return;
  RECT client, whole;
  DWORD style;
  std::string text;
  {
    // Takes a copy of the values under the lock, so the drawing below works on one consistent
    // state.
    Guard guard(Lock());
    client = w->client;
    whole = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
    style = w->style;
    text = w->text;
  }
  // A client area as large as the window leaves no frame to paint.
  if (EqualRect(&client, &whole)) return;
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  // Keeps the fills of the whole rectangle off the client area.
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  FillRect(dc, &whole, SystemColourBrush(COLOR_3DFACE));
  if (style & (WS_BORDER | WS_DLGFRAME | WS_THICKFRAME))
    FrameRect(dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // WS_CAPTION is made of WS_BORDER and WS_DLGFRAME, so both bits are required; a test for
  // non-zero would give a caption to a window with only a border.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    // The client's left offset serves as the frame width. With 4 and a caption height of 20, the
    // caption runs from 4 down to 24.
    const int frame = client.left;
    RECT caption{frame, frame, whole.right - frame, frame + GetSystemMetrics(SM_CYCAPTION)};
    const bool active = GetActiveWindow() == window;
    FillRect(dc, &caption, SystemColourBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT label = caption;
    label.left += 4;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &label,
             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  const int arrow = GetSystemMetrics(SM_CXVSCROLL);
  for (int bar : {SB_VERT, SB_HORZ}) {
    if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) continue;
    const bool vertical = bar == SB_VERT;
    // The bars lie just outside the client area, which must already leave room for them.
    RECT trough = vertical ? RECT{client.right, client.top, client.right + arrow, client.bottom}
                           : RECT{client.left, client.bottom, client.right, client.bottom + arrow};
    FillRect(dc, &trough, SystemColourBrush(COLOR_SCROLLBAR));
    const int length = vertical ? trough.bottom - trough.top : trough.right - trough.left;
    RECT first = trough, last = trough;
    if (vertical) {
      // Half the length is the limit, so the two arrow boxes cannot overlap: a bar of 20 with
      // arrows of 16 gets two boxes of 10.
      first.bottom = first.top + std::min(arrow, length / 2);
      last.top = last.bottom - std::min(arrow, length / 2);
    } else {
      first.right = first.left + std::min(arrow, length / 2);
      last.left = last.right - std::min(arrow, length / 2);
    }
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(window, bar, &info);
    const int start = ThumbStart(info, length, arrow);
    // A negative start means no thumb. Otherwise it is the distance from the start of the bar,
    // since the thumb is the first arrow box moved along.
    if (start >= 0) {
      RECT thumb = first;
      OffsetRect(&thumb, vertical ? 0 : start, vertical ? start : 0);
      FillRect(dc, &thumb, SystemColourBrush(COLOR_3DFACE));
      FrameRect(dc, &thumb, SystemColourBrush(COLOR_3DSHADOW));
    }
    for (RECT* box : {&first, &last}) {
      FillRect(dc, box, SystemColourBrush(COLOR_3DFACE));
      FrameRect(dc, box, SystemColourBrush(COLOR_3DSHADOW));
    }
  }
  ReleaseDC(window, dc);
}

void InvertCaret(HWND window, int x, int y, int width, int height) {
  HDC dc = GetDC(window);
  if (!dc) return;
  // Inverting twice restores the pixels, so the same call shows and hides the caret.
  PatBlt(dc, x, y, width, height, DSTINVERT);
  ReleaseDC(window, dc);
}

cairo_region_t* RegionFromHrgn(HRGN region) {
  RECT box;
  // A null or invalid handle gives null, while an empty region gives an empty Cairo region. The
  // caller destroys a non-null result.
  if (!region || GetRgnBox(region, &box) == 0) return nullptr;
  cairo_region_t* out = cairo_region_create();
  if (IsRectEmpty(&box)) return out;
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  HRGN part = CreateRectRgn(0, 0, 0, 0);
  // Splits the box until each piece is one rectangle of the region.
  std::vector<RECT> pending{box};
  while (!pending.empty()) {
    RECT r = pending.back();
    pending.pop_back();
    SetRectRgn(probe, r.left, r.top, r.right, r.bottom);
    const int kind = CombineRgn(part, probe, region, RGN_AND);
    if (kind == NULLREGION || kind == 0) continue;
    RECT b;
    GetRgnBox(part, &b);
    if (kind == SIMPLEREGION) {
      cairo_rectangle_int_t piece{b.left, b.top, b.right - b.left, b.bottom - b.top};
      cairo_region_union_rectangle(out, &piece);
      continue;
    }
    // Cuts across the longer side. The halves share mid as an exclusive and an inclusive edge, so
    // 0 to 10 becomes 0 to 5 and 5 to 10 with no pixel lost or doubled. A single pixel is a simple
    // region, so the splitting ends.
    if (b.right - b.left >= b.bottom - b.top) {
      const LONG mid = (b.left + b.right) / 2;
      pending.push_back(RECT{b.left, b.top, mid, b.bottom});
      pending.push_back(RECT{mid, b.top, b.right, b.bottom});
    } else {
      const LONG mid = (b.top + b.bottom) / 2;
      pending.push_back(RECT{b.left, b.top, b.right, mid});
      pending.push_back(RECT{b.left, mid, b.right, b.bottom});
    }
  }
  DeleteObject(probe);
  DeleteObject(part);
  return out;
}

void StoreRegionInHrgn(const cairo_region_t* from, HRGN region) {
  // The old content is dropped first, so a null source leaves the region empty.
  SetRectRgn(region, 0, 0, 0, 0);
  if (!from) return;
  const int count = cairo_region_num_rectangles(from);
  HRGN piece = CreateRectRgn(0, 0, 0, 0);
  for (int i = 0; i < count; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(from, i, &r);
    // Cairo stores a width where a region wants an exclusive edge: x 2 with width 3 becomes 2 to
    // 5.
    SetRectRgn(piece, r.x, r.y, r.x + r.width, r.y + r.height);
    CombineRgn(region, region, piece, RGN_OR);
  }
  DeleteObject(piece);
}

}  // namespace winuser
