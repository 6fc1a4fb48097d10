// The scanline rasteriser on small buffers.
#include <gtest/gtest.h>

#include <vector>

#include "cube_raster.h"

using namespace spinner;

namespace {

struct Buffer {
  // Rows are packed without padding, so 20 pixels at 16 bits give a stride of 40 bytes. The vector
  // starts zeroed, which is why the tests can read 0 as "never drawn"; 64 spare bytes follow the
  // last row.
  Buffer(int w, int h, int bpp) : width(w), height(h), bpp(bpp), stride(w * bpp / 8), bits(stride * h + 64) {}
  RasterTarget target() { return {bits.data(), width, height, bpp, stride}; }
  uint32_t at(int x, int y) { return GetPixelValue(target(), x, y); }
  int count(uint32_t value) {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += at(x, y) == value;
    return n;
  }
  // Declaration order matters: stride must be initialised before bits, whose size is computed from
  // it.
  int width, height, bpp, stride;
  std::vector<uint8_t> bits;
};

// Both values are non-zero and fit in 8 bits, so they stay distinct from each other and from the
// background at every depth tested.
constexpr uint32_t kEdge = 0xE, kFill = 0xF;

}  // namespace

TEST(Raster, SquareCoversExactlyItsPixels) {
  for (int bpp : {8, 16, 32}) {
    Buffer b(20, 20, bpp);
    const ScreenPoint square[4] = {{2, 3}, {11, 3}, {11, 12}, {2, 12}};
    DrawFlatPolygon(b.target(), square, 4, kEdge, kFill);
    // Corner coordinates are inclusive: columns 2 to 11 and rows 3 to 12 are 10 x 10 pixels, of
    // which 36 form the outline.
    EXPECT_EQ(b.count(kEdge) + b.count(kFill), 100) << bpp;
    EXPECT_EQ(b.count(kFill), 64) << bpp;  // the inside 8 x 8
    EXPECT_EQ(b.at(2, 3), kEdge);
    EXPECT_EQ(b.at(11, 12), kEdge);
    EXPECT_EQ(b.at(5, 5), kFill);
    EXPECT_EQ(b.at(12, 5), 0u);
  }
}

TEST(Raster, TwoTrianglesSharingAnEdgeLeaveNoGap) {
  Buffer b(12, 12, 32);
  // Each triangle includes the diagonal and covers 55 pixels; the 10 diagonal pixels are shared,
  // so 55 + 55 - 10 = 100 are set.
  const ScreenPoint upper[3] = {{0, 0}, {9, 0}, {9, 9}};
  const ScreenPoint lower[3] = {{0, 0}, {9, 9}, {0, 9}};
  DrawFlatPolygon(b.target(), upper, 3, 1, 1);
  DrawFlatPolygon(b.target(), lower, 3, 1, 1);
  EXPECT_EQ(b.count(1), 100);
  EXPECT_EQ(b.at(10, 10), 0u);
}

TEST(Raster, EachRowOfADiamondIsOneRun) {
  Buffer b(12, 12, 32);
  const ScreenPoint diamond[4] = {{5, 0}, {10, 5}, {5, 10}, {0, 5}};
  DrawFlatPolygon(b.target(), diamond, 4, 1, 1);
  for (int y = 0; y <= 10; ++y) {
    int runs = 0;
    // A run starts at a set pixel whose left neighbour is clear or missing, so a hole inside a row
    // would count as a second run.
    for (int x = 0; x < 12; ++x) runs += b.at(x, y) && (x == 0 || !b.at(x - 1, y));
    EXPECT_EQ(runs, 1) << y;
    // The column reduces to |5 - y|, the diamond's left edge: row 2 must start at column 3.
    EXPECT_EQ(b.at(5 - (5 - std::abs(5 - y)), y), 1u) << y;
  }
}

TEST(Raster, PolygonsAreClippedAtEveryBorder) {
  Buffer b(10, 10, 16);
  // All four sides lie outside the buffer, so no edge pixel is visible and the 10 x 10 pixels are
  // all fill.
  const ScreenPoint big[4] = {{-5, -7}, {30, -7}, {30, 25}, {-5, 25}};
  DrawFlatPolygon(b.target(), big, 4, kEdge, kFill);
  EXPECT_EQ(b.count(kFill), 100);
  // Far above and left of the buffer: walked, nothing drawn.
  Buffer c(10, 10, 32);
  const ScreenPoint away[4] = {{-3000, -4000}, {-2000, -4000}, {-2000, -10}, {-3000, -10}};
  DrawFlatPolygon(c.target(), away, 4, kEdge, kFill);
  EXPECT_EQ(c.count(0), 100);
}

TEST(Raster, OneAndTwoPointPolygons) {
  Buffer b(10, 10, 32);
  const ScreenPoint same[4] = {{4, 4}, {4, 4}, {4, 4}, {4, 4}};
  DrawFlatPolygon(b.target(), same, 4, kEdge, kFill);
  EXPECT_EQ(b.count(kEdge), 1);
  EXPECT_EQ(b.at(4, 4), kEdge);
  // The point lies right of the 10-pixel row, so the count must stay at the one pixel drawn
  // before.
  const ScreenPoint outside[1] = {{40, 4}};
  DrawFlatPolygon(b.target(), outside, 1, kEdge, kFill);
  EXPECT_EQ(b.count(kEdge), 1);
  Buffer line(10, 10, 32);
  const ScreenPoint segment[2] = {{0, 0}, {5, 2}};
  DrawFlatPolygon(line.target(), segment, 2, kEdge, kFill);
  // The segment spans columns 0 to 5 and is flatter than 45 degrees, hence one pixel for each of
  // six columns.
  EXPECT_EQ(line.count(kEdge), 6);
  EXPECT_EQ(line.at(0, 0), kEdge);
  EXPECT_EQ(line.at(5, 2), kEdge);
}

TEST(Raster, TexturedQuadFetchesTheInterpolatedTexel) {
  // A texture whose texel holds its own column and row.
  std::vector<uint32_t> texels(64 * 64);
  // The 0x10000 bit keeps even texel 0, 0 different from an untouched pixel.
  for (int row = 0; row < 64; ++row)
    for (int column = 0; column < 64; ++column) texels[row * 64 + column] = 0x10000 | (row << 8) | column;
  const RasterTexture texture{reinterpret_cast<const uint8_t*>(texels.data()), 64 * 4};
  Buffer b(64, 64, 32);
  const ScreenPoint quad[4] = {{0, 0}, {63, 0}, {63, 63}, {0, 63}};
  // Texture and screen corners coincide, so each pixel must show the texel of its own position: at
  // 9, 17 that is 0x11109.
  const int32_t uv[4][2] = {{0, 0}, {63, 0}, {63, 63}, {0, 63}};
  DrawTexturedQuad(b.target(), quad, uv, texture);
  for (int y : {0, 17, 40, 63})
    for (int x : {0, 9, 33, 63}) EXPECT_EQ(b.at(x, y), 0x10000u | (y << 8) | x) << x << "," << y;
  // Twice the size: every texel covers two pixels; coordinates wrap at 64.
  Buffer wide(40, 4, 32);
  const ScreenPoint strip[4] = {{0, 0}, {39, 0}, {39, 3}, {0, 3}};
  // The column runs from 60 towards 80 and passes the texture's width; the last pixel is expected
  // at column 79, which wraps to 79 - 64 = 15. The row stays 0 throughout.
  const int32_t half[4][2] = {{60, 0}, {80, 0}, {80, 0}, {60, 0}};
  DrawTexturedQuad(wide.target(), strip, half, texture);
  EXPECT_EQ(wide.at(0, 1) & 0xFF, 60u);
  EXPECT_EQ(wide.at(39, 1) & 0xFF, (79u & 63));
}
