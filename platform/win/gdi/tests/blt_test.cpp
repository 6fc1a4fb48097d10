/*
 * Checks block transfers, bitmap storage, PNG saving and device contexts placed on a caller's
 * cairo surface, by comparing single pixels with values worked out by hand or from a simple model.
 * Most tests draw on a Canvas, whose pixels start out white, and read it back through at(); the
 * surface tests read cairo's pixel memory directly. Bitmaps and brushes are taken out of their
 * device context before they are deleted, and a context is deleted before the surface it draws on.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <win/gdi.h>
#include <win/gdi_surface.h>

#include <cstdio>
#include <string>

#include "canvas.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(Blt, BitBltCopiesAndStretchBltScales) {
  Canvas source(4, 2), dest(8, 4);
  SetPixel(source.dc(), 0, 0, kRed);
  SetPixel(source.dc(), 3, 1, kBlue);
  // The offset of (1, 1) carries source pixel (3, 1) to (4, 2) and leaves (0, 0) untouched.
  EXPECT_TRUE(BitBlt(dest.dc(), 1, 1, 4, 2, source.dc(), 0, 0, SRCCOPY));
  EXPECT_EQ(dest.at(1, 1), kRed);
  EXPECT_EQ(dest.at(4, 2), kBlue);
  EXPECT_EQ(dest.at(0, 0), kWhite);
  // At twice the size each source pixel covers a 2 by 2 block: (0, 0) fills columns and rows 0 to
  // 1, and (3, 1) fills columns 6 to 7 of rows 2 to 3. Checking (1, 1) and (6, 2) tests the far
  // and near corners of those blocks.
  EXPECT_TRUE(StretchBlt(dest.dc(), 0, 0, 8, 4, source.dc(), 0, 0, 4, 2, SRCCOPY));
  EXPECT_EQ(dest.at(1, 1), kRed);
  EXPECT_EQ(dest.at(2, 0), kWhite);
  EXPECT_EQ(dest.at(7, 3), kBlue);
  EXPECT_EQ(dest.at(6, 2), kBlue);
  // Shrinking picks every other pixel.
  Canvas small(2, 1);
  StretchBlt(small.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 4, 2, SRCCOPY);
  EXPECT_EQ(small.at(0, 0), kRed);
}

// The classic transparent-bitmap composition: a mask made from the image's
// background colour, then SRCAND with the mask and SRCPAINT with the image.
TEST(Blt, MaskCompositionKeepsTheBackgroundWhereTheMaskIsWhite) {
  Canvas image(3, 1), scene(3, 1);
  SetPixel(image.dc(), 0, 0, kRed);
  SetPixel(image.dc(), 1, 0, kWhite);  // transparent colour
  SetPixel(image.dc(), 2, 0, kBlue);
  for (int x = 0; x < 3; ++x) SetPixel(scene.dc(), x, 0, RGB(0, 128, 0));

  HDC maskDC = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);
  // In a colour to monochrome copy, source pixels equal to the source's background colour become 1
  // and the others 0. This must be set before the copy, since it selects the transparent colour.
  SetBkColor(image.dc(), kWhite);
  BitBlt(maskDC, 0, 0, 3, 1, image.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(maskDC, 0, 0), kBlack);
  EXPECT_EQ(GetPixel(maskDC, 1, 0), kWhite);
  WORD bits = 0;
  // Rows of a monochrome bitmap are padded to 16 bits, so this 3-pixel row takes two bytes.
  GetBitmapBits(mask, 2, &bits);
  // The leftmost pixel is the highest bit, so only pixel 1 being set reads 0100 0000.
  EXPECT_EQ(bits & 0xFF, 0x40);

  // The image with its transparent pixels made black.
  SetBkColor(image.dc(), kBlack);
  SetTextColor(image.dc(), kWhite);
  // Mask bits of 0 arrive as white and keep the image under AND; bits of 1 arrive as black and
  // clear it.
  BitBlt(image.dc(), 0, 0, 3, 1, maskDC, 0, 0, SRCAND);
  EXPECT_EQ(image.at(1, 0), kBlack);
  EXPECT_EQ(image.at(0, 0), kRed);

  // Mono to colour: 0 -> text colour, 1 -> background colour.
  SetTextColor(scene.dc(), kBlack);
  SetBkColor(scene.dc(), kWhite);
  // The colours are now the other way round: the scene is blackened where the image will go and
  // kept where the mask is 1.
  BitBlt(scene.dc(), 0, 0, 3, 1, maskDC, 0, 0, SRCAND);
  // OR with black changes nothing, so the image's black pixel leaves the green scene as it was,
  // while red and blue land on cleared pixels.
  BitBlt(scene.dc(), 0, 0, 3, 1, image.dc(), 0, 0, SRCPAINT);
  EXPECT_EQ(scene.at(0, 0), kRed);
  EXPECT_EQ(scene.at(1, 0), RGB(0, 128, 0));
  EXPECT_EQ(scene.at(2, 0), kBlue);
  // The mask has to leave the context before it is deleted, because a bitmap that is still
  // selected cannot be deleted.
  SelectObject(maskDC, oldMask);
  DeleteObject(mask);
  DeleteDC(maskDC);
}

TEST(Blt, PatBltOperations) {
  Canvas canvas(4, 1);
  SetPixel(canvas.dc(), 0, 0, RGB(0x10, 0x20, 0x30));
  PatBlt(canvas.dc(), 0, 0, 1, 1, DSTINVERT);
  // Each channel is subtracted from 0xFF: 0x10 gives 0xEF, 0x20 gives 0xDF and 0x30 gives 0xCF.
  EXPECT_EQ(canvas.at(0, 0), RGB(0xEF, 0xDF, 0xCF));
  PatBlt(canvas.dc(), 1, 0, 1, 1, BLACKNESS);
  EXPECT_EQ(canvas.at(1, 0), kBlack);
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(canvas.dc(), red);
  PatBlt(canvas.dc(), 2, 0, 2, 1, PATCOPY);
  EXPECT_EQ(canvas.at(3, 0), kRed);
  // The pixel is already red, and red XOR red is black.
  PatBlt(canvas.dc(), 2, 0, 1, 1, PATINVERT);
  EXPECT_EQ(canvas.at(2, 0), kBlack);
  // Selecting a stock brush releases the red one so that it can be deleted.
  SelectObject(canvas.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

// Copies and inversions of a source partly outside its bitmap, into a
// clipped destination, against a pixel-by-pixel model: a destination pixel
// changes only inside the box, the clip and the source.
TEST(Blt, CopiesMatchAPixelModelAtTheEdgesOfSourceAndClip) {
  constexpr int kW = 7, kH = 5;
  struct Case {
    int sourceBits;
    int sx, sy;  // source origin of the box; negative or past the edge in places
    DWORD rop;
  } cases[] = {{32, 0, 0, SRCCOPY},     {32, -2, 1, SRCCOPY},  {32, 3, -1, SRCCOPY}, {24, 4, 2, SRCCOPY},
               {32, -1, -1, SRCINVERT}, {32, 0, 0, SRCINVERT}, {16, 1, 1, SRCCOPY}};
  for (const Case& c : cases) {
    Canvas source(kW, kH, c.sourceBits), dest(12, 9);
    // The colour varies with both coordinates, so a copy that is off by one row or column shows up
    // as a mismatch.
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) SetPixel(source.dc(), x, y, RGB(x * 30, y * 40, 200 - x * y * 5));
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x) SetPixel(dest.dc(), x, y, RGB(10, x * 20, y * 25));
    // Both bitmaps are read back before the transfer and the model uses those values, because a
    // 16-bit source does not keep the exact colours written to it.
    COLORREF before[9][12], sourcePixel[kH][kW];
    for (int y = 0; y < 9; ++y)
      for (int x = 0; x < 12; ++x) before[y][x] = dest.at(x, y);
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) sourcePixel[y][x] = source.at(x, y);
    HRGN clip = CreateRectRgn(2, 1, 9, 8);
    SelectClipRgn(dest.dc(), clip);
    // The context works with its own copy of the clip region, so the handle can go at once.
    DeleteObject(clip);
    ASSERT_TRUE(BitBlt(dest.dc(), 1, 2, 6, 5, source.dc(), c.sx, c.sy, c.rop));
    SelectClipRgn(dest.dc(), nullptr);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 12; ++x) {
        // Maps a destination pixel back to its source pixel; the box starts at (1, 2). With sx =
        // -2, column 2 maps to -1, outside the source, and column 3 to 0.
        const int fx = c.sx + x - 1, fy = c.sy + y - 2;
        // Box and clip together leave columns 2 to 6 and rows 2 to 6. For the source origin (-2,
        // 1) the source bounds narrow this to columns 3 to 6 and rows 2 to 5.
        const bool changed = x >= 1 && x < 7 && y >= 2 && y < 7 && x >= 2 && x < 9 && y >= 1 && y < 8 &&
                             fx >= 0 && fx < kW && fy >= 0 && fy < kH;
        COLORREF expected = before[y][x];
        // SRCINVERT is the XOR of source and destination, so the model needs the old destination
        // pixel as well.
        if (changed) expected = c.rop == SRCCOPY ? sourcePixel[fy][fx] : (sourcePixel[fy][fx] ^ expected);
        ASSERT_EQ(dest.at(x, y), expected)
            << c.sourceBits << " bits, from " << c.sx << "," << c.sy << " at " << x << "," << y;
      }
    }
  }
}

TEST(Bitmaps, BitsSetStopAtTheCountInTheMiddleOfARow) {
  Canvas canvas(4, 3);
  std::string bytes(4 * 4 * 3, '\0');
  // The first byte of each 4-byte pixel is blue, and it gets its own offset as value, so a pixel's
  // colour tells which bytes it came from.
  for (size_t i = 0; i < bytes.size(); i += 4) bytes[i] = static_cast<char>(i);  // blue
  // A count that ends inside the second row's third pixel.
  EXPECT_EQ(SetBitmapBits(canvas.bitmap(), 16 + 9, bytes.data()), 16 + 9);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // The 25 bytes cover the 16 of row 0, two whole pixels of row 1 and one byte of the third.
      // That incomplete pixel is expected to stay white.
      const bool set = y == 0 || (y == 1 && x < 2);
      // Pixel (1, 1) starts at byte 1 * 16 + 1 * 4 = 20, so its blue is 20.
      EXPECT_EQ(canvas.at(x, y), set ? RGB(0, 0, (y * 16 + x * 4) & 0xFF) : RGB(255, 255, 255))
          << x << "," << y;
    }
  }
}

TEST(Bitmaps, BitsRoundTripInEachFormat) {
  // `stored` is what the format can hold of `color`. The 16-bit row keeps 5, 6 and 5 bits and
  // refills the low bits from the high ones: 0x56 is cut to 10 in 5 bits and reads back as 80 + 2
  // = 0x52.
  struct Case {
    int bits;
    COLORREF color;
    COLORREF stored;
  } cases[] = {{32, RGB(1, 2, 3), RGB(1, 2, 3)},
               {24, RGB(1, 2, 3), RGB(1, 2, 3)},
               {16, RGB(0x12, 0x34, 0x56), RGB(0x10, 0x34, 0x52)},
               {1, RGB(200, 200, 200), kWhite}};
  for (const Case& c : cases) {
    Canvas canvas(3, 2, c.bits);
    EXPECT_EQ(SetPixel(canvas.dc(), 1, 1, c.color), c.stored) << c.bits;
    EXPECT_EQ(canvas.at(1, 1), c.stored) << c.bits;
    BITMAP bm;
    GetObject(canvas.bitmap(), sizeof bm, &bm);
    // The buffer is sized from bmWidthBytes, which includes row padding, and not from the pixel
    // width.
    std::string bytes(bm.bmWidthBytes * bm.bmHeight, '\0');
    EXPECT_EQ(GetBitmapBits(canvas.bitmap(), static_cast<LONG>(bytes.size()), bytes.data()),
              static_cast<LONG>(bytes.size()));
    // Rebuilding a bitmap from the bytes just read shows that reading and creating agree on the
    // layout.
    HBITMAP copy = CreateBitmap(3, 2, 1, c.bits, bytes.data());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, copy);
    EXPECT_EQ(GetPixel(dc, 1, 1), c.stored) << c.bits;
    // An untouched pixel must come through as well, still white.
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite) << c.bits;
    SelectObject(dc, old);
    DeleteObject(copy);
    DeleteDC(dc);
  }
}

TEST(Bitmaps, CompatibleBitmapOfAFreshMemoryDCIsMonochrome) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP colour = CreateCompatibleBitmap(screen, 5, 5);
  // A new memory context holds a one-bit bitmap until another is selected, and a compatible bitmap
  // takes its depth from that. Colour bitmaps therefore have to be created from the screen
  // context.
  HBITMAP mono = CreateCompatibleBitmap(memory, 5, 5);
  BITMAP a, b;
  GetObject(colour, sizeof a, &a);
  GetObject(mono, sizeof b, &b);
  EXPECT_EQ(a.bmBitsPixel, GetDeviceCaps(screen, BITSPIXEL));
  EXPECT_EQ(b.bmBitsPixel, 1);
  DeleteObject(colour);
  DeleteObject(mono);
  DeleteDC(memory);
  DeleteDC(screen);
}

TEST(Png, SavedBitmapReadsBackWithItsPixels) {
  Canvas canvas(5, 4);
  SetPixel(canvas.dc(), 2, 3, RGB(10, 20, 30));
  std::string path = testing::TempDir() + "gdi_png_test.png";
  ASSERT_TRUE(win::SaveBitmapPng(canvas.bitmap(), path.c_str()));
  cairo_surface_t* read = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(read), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(read), 5);
  EXPECT_EQ(cairo_image_surface_get_height(read), 4);
  // Rows are stride bytes apart, which may exceed the width times 4, so row 3 is found through the
  // stride.
  auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(read) +
                                          3 * cairo_image_surface_get_stride(read));
  // The mask drops the top byte, which is not colour. 10, 20 and 30 are 0x0A, 0x14 and 0x1E.
  EXPECT_EQ(row[2] & 0xFFFFFF, 0x0A141Eu);
  EXPECT_EQ(row[0] & 0xFFFFFF, 0xFFFFFFu);
  cairo_surface_destroy(read);
  std::remove(path.c_str());
}

TEST(SurfaceDC, DrawsIntoItsAreaOfTheCallersSurface) {
  // A new cairo image surface is all zero, so pixels the context never touches read as 0.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
  HDC dc = win::CreateSurfaceDC(surface, 5, 5, 10, 10);
  // Larger than the 10 by 10 area on all sides, so the fill would spill over if the context did
  // not confine it.
  RECT all{-5, -5, 30, 30};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetPixel(dc, 0, 0, kRed);
  // Pending drawing has to reach the pixel memory before it is read directly.
  cairo_surface_flush(surface);
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                       y * cairo_image_surface_get_stride(surface))[x] &
           0xFFFFFF;
  };
  // The context's (0, 0) is the surface's (5, 5), and its area ends at 14; the pixels just
  // outside, at 4 and 15, must stay 0.
  EXPECT_EQ(pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(pixel(14, 14), 0xFFFFFFu);
  EXPECT_EQ(pixel(15, 15), 0u);
  EXPECT_EQ(pixel(4, 4), 0u);
  // The window layer's limit (an update region) confines later drawing.
  HRGN limit = CreateRectRgn(0, 0, 2, 2);
  win::SetSurfaceDCLimit(dc, limit);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  cairo_surface_flush(surface);
  // The limit is in the context's coordinates: its 2 by 2 pixels are the surface's 5 to 6, so (6,
  // 6) turns black and (7, 7) stays white.
  EXPECT_EQ(pixel(6, 6), 0u);
  EXPECT_EQ(pixel(7, 7), 0xFFFFFFu);
  DeleteObject(limit);
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

TEST(SurfaceDC, RegionsConvertToAndFromCairoRegions) {
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  cairo_rectangle_int_t box{2, 3, 4, 5};
  cairo_region_t* rectangles = cairo_region_create_rectangle(&box);
  ASSERT_TRUE(win::SetRegionRectangles(region, rectangles));
  // Destroyed before the region is examined, so the region must hold its own copy of the
  // rectangles.
  cairo_region_destroy(rectangles);
  RECT r;
  EXPECT_EQ(GetRgnBox(region, &r), SIMPLEREGION);
  EXPECT_EQ(r.left, 2);
  // Top 3 plus height 5. The bottom edge is exclusive, so (5, 7), checked next, is the last pixel
  // inside.
  EXPECT_EQ(r.bottom, 8);
  EXPECT_TRUE(cairo_region_contains_point(win::GetRegionRectangles(region), 5, 7));
  EXPECT_EQ(win::GetRegionRectangles(nullptr), nullptr);
  DeleteObject(region);
}

TEST(SurfaceDC, SurfaceIsReachable) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
  HDC dc = win::CreateSurfaceDC(surface, 0, 0, 4, 4);
  // The very surface passed in is expected back, not a copy or a wrapper.
  EXPECT_EQ(win::GetDCSurface(dc), surface);
  DeleteDC(dc);
  cairo_surface_destroy(surface);
}

}  // namespace
