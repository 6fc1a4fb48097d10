// Pixel values of image surfaces and the Windows raster operations on them.
// Pixels are Cairo RGB24 words, 0xFFRRGGBB; COLORREF is 0x00BBGGRR.
#pragma once

#include <cairo.h>
#include <win/gdi.h>

#include <cstdint>

namespace wingdi {

constexpr uint32_t kPixelMask = 0x00FFFFFF;

inline uint32_t ToPixel(COLORREF c) {
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
         (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF FromPixel(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

// The colour a target of `bits` bits per pixel holds for `c`.
COLORREF Quantize(COLORREF c, int bits);
// Binary raster operation (R2_*) of pen `p` on destination `d`.
uint32_t Rop2(int mode, uint32_t p, uint32_t d);
// Ternary raster operation (the ROP's index byte) of pattern, source and destination.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d);
// Whether a ternary operation reads the source, the pattern.
inline bool UsesSource(DWORD rop) { return (((rop >> 2) ^ rop) & 0x330000) != 0; }
inline bool UsesPattern(DWORD rop) { return (((rop >> 4) ^ rop) & 0x0F0000) != 0; }

inline uint32_t* PixelRow(cairo_surface_t* s, int y) {
  return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
}
void ClearSurface(cairo_surface_t* surface, uint32_t pixel);
// A new RGB24 surface with the top-left width by height pixels of `source`.
cairo_surface_t* CopySurface(cairo_surface_t* source, int width, int height);

}  // namespace wingdi
