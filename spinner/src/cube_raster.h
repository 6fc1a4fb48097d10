// The cube's own scanline rasteriser over a bitmap's bits in the screen's
// format (8, 16 or 32 bits per pixel).
#pragma once

#include <cstdint>

namespace spinner {

struct RasterTarget {
  uint8_t* bits;
  int width;
  int height;
  int bitsPerPixel;
  int bytesPerRow;
};

// A shaded copy of the face texture, in the target's pixel format.
struct RasterTexture {
  const uint8_t* bits;
  int bytesPerRow;
};

struct ScreenPoint {
  int32_t x;
  int32_t y;
};

// Draws the polygon's edges in `edgeColour` and its inside in
// `fillColour`; one point draws a pixel and two a line.
void DrawFlatPolygon(const RasterTarget& target, const ScreenPoint* points, int count, uint32_t edgeColour,
                     uint32_t fillColour);
// Fills the quad with texels at (u >> 16) & 63, (v >> 16) & 63,
// interpolating the texture coordinates (in texels) of its vertices.
void DrawTexturedQuad(const RasterTarget& target, const ScreenPoint points[4], const int32_t texture[4][2],
                      const RasterTexture& copy);

// The textured fill through callbacks: `texel` gives the colour at a
// texture column and row, `put` writes a pixel (inside width x height).
using TexelFetch = uint32_t (*)(void* context, int column, int row);
using PixelPut = void (*)(void* context, int x, int y, uint32_t colour);
void DrawTexturedQuadWith(int width, int height, const ScreenPoint points[4], const int32_t texture[4][2],
                          TexelFetch texel, PixelPut put, void* context);

// Pixel access in the target's format.
void PutPixel(const RasterTarget& target, int x, int y, uint32_t value);
uint32_t GetPixelValue(const RasterTarget& target, int x, int y);
// Every pixel of the target set to `value`.
void FillPixels(const RasterTarget& target, uint32_t value);

}  // namespace spinner
