// The pixels of top-level windows: one Cairo image surface each.
#include <cstring>

#include "user_state.h"

namespace winuser {

// Top-level windows keep their pixels in an image surface, and children are found in it by the
// offset of their client origin. EnsureSurface fits the surface to the window, at least 1 by 1,
// and carries the old pixels over a white ground. It replaces the surface when the size changes,
// so a pointer obtained from WindowSurface must not be kept across a resize. The two readers take
// the lock and flush the surface before they copy from it.
void EnsureSurface(Window& top) {
  const int width = std::max(1, static_cast<int>(top.rect.right - top.rect.left));
  const int height = std::max(1, static_cast<int>(top.rect.bottom - top.rect.top));
  if (top.surface && cairo_image_surface_get_width(top.surface) == width &&
      cairo_image_surface_get_height(top.surface) == height)
    return;
  cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(fresh);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (top.surface) {
    cairo_set_source_surface(cr, top.surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(top.surface);
  }
  cairo_destroy(cr);
  top.surface = fresh;
}

void NotifyDrawn(HWND top, const RECT& rect) {
  if (win::DisplayBackend* backend = Backend()) backend->windowDrawn(top, rect);
}

}  // namespace winuser

using namespace winuser;

cairo_surface_t* win::WindowSurface(HWND topLevel) {
  auto w = Find(topLevel);
  if (!w || (w->style & WS_CHILD)) return nullptr;
  // The pointer is lent without a new reference, so the caller must not destroy it.
  return w->surface;
}

HWND win::TopLevelOf(HWND window) {
  auto w = Find(window);
  return w ? TopLevelHandle(w) : nullptr;
}

bool win::SaveWindowPng(HWND window, const char* path, bool withFrame) {
  auto w = Find(window);
  if (!w || !path) return false;
  Guard guard(Lock());
  auto top = Find(TopLevelHandle(w));
  if (!top || !top->surface) return false;
  POINT origin = ClientOriginInTop(w);
  RECT area = ClientRectLocal(*w);
  if (withFrame) {
    // Stepping back by the client offset reaches the window's corner: a client origin of (104,123)
    // with an offset of (4,23) gives (100,100).
    origin.x -= w->client.left;
    origin.y -= w->client.top;
    area = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  }
  cairo_surface_flush(top->surface);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, int(area.right)),
                                                    std::max(1, int(area.bottom)));
  cairo_t* cr = cairo_create(out);
  cairo_set_source_surface(cr, top->surface, -origin.x, -origin.y);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(out, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return written;
}

uint32_t win::WindowPixel(HWND window, int x, int y) {
  auto w = Find(window);
  // 0xFFFFFFFF cannot be a pixel, because real results are masked to 24 bits.
  if (!w) return 0xFFFFFFFF;
  Guard guard(Lock());
  auto top = Find(TopLevelHandle(w));
  const RECT c = ClientRectLocal(*w);
  if (!top || !top->surface || x < 0 || y < 0 || x >= c.right || y >= c.bottom) return 0xFFFFFFFF;
  const POINT origin = ClientOriginInTop(w);
  const int px = origin.x + x, py = origin.y + y;
  // A child can reach beyond its top-level window, so a point inside its client area may still lie
  // outside the surface.
  if (px < 0 || py < 0 || px >= cairo_image_surface_get_width(top->surface) ||
      py >= cairo_image_surface_get_height(top->surface))
    return 0xFFFFFFFF;
  cairo_surface_flush(top->surface);
  const unsigned char* data = cairo_image_surface_get_data(top->surface);
  uint32_t pixel;
  // Rows are stride bytes apart, which may be more than width * 4. The unused high byte is masked
  // off, leaving 0xRRGGBB.
  std::memcpy(&pixel, data + py * cairo_image_surface_get_stride(top->surface) + px * 4, 4);
  return pixel & 0xFFFFFF;
}
