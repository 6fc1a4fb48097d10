// Colour quantisation and raster operations on pixel words.
#include "pixels.h"

#include <cstring>

namespace wingdi {

// Computes the colours and pixels a target ends up holding. Quantize rounds a colour to a target
// depth, Rop2 and Rop3 combine pixels bit by bit from a truth table and force the top byte to
// 0xFF, and the surface functions fill or copy image pixels directly, with Cairo's flush and
// mark-dirty calls around that access.
COLORREF Quantize(COLORREF c, int bits) {
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  switch (bits) {
    case 1:
      // The weights add up to 100, so pure green (15045 against 12800) turns white and pure red
      // (7650) black.
      return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case 16: {
      int r5 = r >> 3, g6 = g >> 2, b5 = b >> 3;
      // The top bits are repeated in the empty low ones, so that 31 becomes 255 and not 248.
      return RGB((r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2));
    }
    case 8: {
      // A 6 by 6 by 6 colour cube.
      auto level = [](int v) { return (v + 25) / 51 * 51; };
      return RGB(level(r), level(g), level(b));
    }
    default:
      return c & 0x00FFFFFF;
  }
}

uint32_t Rop2(int mode, uint32_t p, uint32_t d) {
  // The mode's four result bits, indexed by (pen bit << 1) | destination bit.
  unsigned table = static_cast<unsigned>(mode - 1) & 0xF;
  uint32_t result = 0;
  if (table & 1) result |= ~p & ~d;
  if (table & 2) result |= ~p & d;
  if (table & 4) result |= p & ~d;
  if (table & 8) result |= p & d;
  return 0xFF000000u | (result & kPixelMask);
}

uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0xCC:
      return s | 0xFF000000u;
    case 0xF0:
      return p | 0xFF000000u;
    case 0xAA:
      return d | 0xFF000000u;
    case 0x88:
      return (s & d) | 0xFF000000u;
    case 0xEE:
      return (s | d) | 0xFF000000u;
    case 0x66:
      return ((s ^ d) & kPixelMask) | 0xFF000000u;
    default:
      break;
  }
  uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(code & (1 << i))) continue;
    // Bit i of the code is the result for one mix of pattern, source and destination bits. Code
    // 0x5A has bits 1, 3, 4 and 6, which add up to p ^ d.
    uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    result |= term;
  }
  return 0xFF000000u | (result & kPixelMask);
}

void ClearSurface(cairo_surface_t* surface, uint32_t pixel) {
  cairo_surface_flush(surface);
  int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = PixelRow(surface, y);
    for (int x = 0; x < width; ++x) row[x] = pixel;
  }
  cairo_surface_mark_dirty(surface);
}

cairo_surface_t* CopySurface(cairo_surface_t* source, int width, int height) {
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_surface_flush(source);
  // The source must have at least this many rows and columns. Copying by row allows for different
  // strides.
  for (int y = 0; y < height; ++y) std::memcpy(PixelRow(copy, y), PixelRow(source, y), width * 4);
  cairo_surface_mark_dirty(copy);
  return copy;
}

}  // namespace wingdi
