// Block transfers (PatBlt, BitBlt, StretchBlt) with ternary raster
// operations, rectangle fills and frames, and bitmap bits.
#include <algorithm>
#include <cstring>
#include <vector>

#include "mapping.h"
#include "metafile.h"
#include "pixels.h"
#include "raster.h"

namespace wingdi {
namespace {

// Default colours of the system colour indices (brush handles 1 to 31
// stand for system colour index + 1).
constexpr COLORREF kSystemColors[31] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128), RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255),
    RGB(192, 192, 192), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192), RGB(255, 255, 255),
    RGB(64, 64, 64),    RGB(223, 223, 223), RGB(0, 0, 0),       RGB(255, 255, 225), RGB(192, 192, 192),
    RGB(0, 0, 255),     RGB(16, 132, 208),  RGB(181, 181, 181), RGB(0, 0, 128),     RGB(192, 192, 192),
    RGB(0, 0, 0)};

// Accepts the two kinds of brush argument. A small number is a system colour index plus one, so
// COLOR_WINDOW + 1 is 6 and takes kSystemColors[5], white. Anything else goes to BrushFill as a
// real handle.
Fill FillOfBrush(const DeviceContext& dc, HBRUSH brush) {
  uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= 31) return SolidFill(dc, kSystemColors[value - 1]);
  return BrushFill(dc, brush);
}

// The source pixels of a block transfer, converted to the destination's format.
struct SourceBlock {
  // Size in device pixels of the source. It differs from the destination's size when the transfer
  // stretches.
  int width = 0, height = 0;
  // Row by row without padding, so pixel (x, y) is at y * width + x.
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> present;  // 1 where the source has a pixel
  bool complete = false;         // the source has every pixel
};

// Copies the rectangle r, in device coordinates of the source, into a block of its own. Parts of r
// outside the source are marked absent. The callers have already refused empty rectangles, which
// the allocation and the clamps below rely on.
SourceBlock ReadSource(DeviceContext& src, const DeviceContext& dest, RECT r) {
  SourceBlock block;
  block.width = r.right - r.left;
  block.height = r.bottom - r.top;
  block.pixels.assign(static_cast<size_t>(block.width) * block.height, 0xFF000000u);
  block.present.assign(block.pixels.size(), 0);
  // Cairo may hold back drawing, so it is flushed before the pixels are read directly.
  cairo_surface_flush(src.surface);
  // Quantized to the source's depth, because it is compared with pixels that were stored at that
  // depth.
  uint32_t srcBk = ToPixel(Quantize(src.state.bkColor, src.targetBits)) & kPixelMask;
  uint32_t destText = ToPixel(Quantize(dest.state.textColor, dest.targetBits));
  uint32_t destBk = ToPixel(Quantize(dest.state.bkColor, dest.targetBits));
  // Between monochrome and colour the DC colours decide. Going to colour, 0 becomes the
  // destination's text colour and 1 its background colour. Going to monochrome, pixels equal to
  // the source's background colour become white and all others black.
  bool monoToColor = src.targetBits == 1 && dest.targetBits != 1;
  bool colorToMono = src.targetBits != 1 && dest.targetBits == 1;
  // At 24 bits and more a colour is stored as it is, so no conversion for each pixel is needed.
  bool sameFormat = !monoToColor && !colorToMono && dest.targetBits >= 24;
  // The columns the source has.
  const int first = std::clamp(-r.left, 0, block.width);
  const int last = std::clamp(src.areaWidth - r.left, first, block.width);
  int rows = 0;
  for (int y = 0; y < block.height; ++y) {
    int sy = r.top + y;
    // Rows outside the source keep their presence marks at 0 and are not counted.
    if (sy < 0 || sy >= src.areaHeight) continue;
    ++rows;
    const uint32_t* row = PixelRow(src.surface, sy + src.areaY);
    // areaX and areaY move from device coordinates to the surface the pixels lie on.
    const int offset = r.left + src.areaX;
    uint32_t* out = &block.pixels[static_cast<size_t>(y) * block.width];
    std::memset(&block.present[static_cast<size_t>(y) * block.width + first], 1, last - first);
    if (sameFormat) {
      for (int x = first; x < last; ++x) out[x] = row[offset + x] | 0xFF000000u;
      continue;
    }
    for (int x = first; x < last; ++x) {
      uint32_t p = row[offset + x] & kPixelMask;
      if (monoToColor)
        p = p ? destBk : destText;
      else if (colorToMono)
        p = p == srcBk ? 0xFFFFFFu : 0;
      else
        p = ToPixel(Quantize(FromPixel(p), dest.targetBits));
      out[x] = p | 0xFF000000u;
    }
  }
  // Complete only if no row was skipped and the columns span the full width, which ApplyRaster
  // needs for its fast path.
  block.complete = rows == block.height && first == 0 && last == block.width;
  return block;
}

// Combines pattern, source and destination pixel by pixel inside the visible part of d. A null
// source means that the operation uses none. The rectangle s serves only for its size, since the
// block already starts at its top left corner.
void ApplyRaster(DeviceContext& dest, RECT d, const SourceBlock* source, RECT s, DWORD rop) {
  // The third byte of a raster operation is its code: SRCCOPY, 0x00CC0020, gives 0xCC.
  uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  Fill pattern = UsesPattern(rop) ? FillOfBrush(dest, dest.state.brush) : Fill();
  int dw = d.right - d.left, dh = d.bottom - d.top;
  int sw = s.right - s.left, sh = s.bottom - s.top;
  // From here on, coordinates are those of the surface and no longer of the device context.
  RECT surfaceRect{d.left + dest.areaX, d.top + dest.areaY, d.right + dest.areaX, d.bottom + dest.areaY};
  cairo_region_t* visible = dest.VisibleRegion();
  cairo_rectangle_int_t box{surfaceRect.left, surfaceRect.top, dw, dh};
  // Clipping to the target box also guarantees that the offsets from surfaceRect below are never
  // negative and stay within dw and dh. The region is changed in place and released at the end.
  cairo_region_intersect_rectangle(visible, &box);
  cairo_surface_flush(dest.surface);
  int n = cairo_region_num_rectangles(visible);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(visible, i, &r);
    const bool sameSize = sw == dw && sh == dh;
    // Whole rows can be copied only when nothing has to be scaled, combined or left out. A block
    // with absent pixels must take the slow path, or its filler would overwrite the destination.
    if (source && sameSize && source->complete && code == 0xCC) {
      // A plain copy: the block's pixels already carry their full alpha.
      for (int y = r.y; y < r.y + r.height; ++y)
        std::memcpy(PixelRow(dest.surface, y) + r.x,
                    &source->pixels[static_cast<size_t>(y - surfaceRect.top) * source->width +
                                    (r.x - surfaceRect.left)],
                    static_cast<size_t>(r.width) * sizeof(uint32_t));
      continue;
    }
    for (int y = r.y; y < r.y + r.height; ++y) {
      uint32_t* row = PixelRow(dest.surface, y);
      // Picks the nearest source row by integer division: 2 rows stretched over 4 give 0, 0, 1, 1.
      // The product is formed in 64 bits so that large sizes do not overflow, and the result stays
      // below sh.
      int by = !source    ? 0
               : sameSize ? y - surfaceRect.top
                          : static_cast<int>(static_cast<long long>(y - surfaceRect.top) * sh / dh);
      for (int x = r.x; x < r.x + r.width; ++x) {
        uint32_t srcPixel = 0;
        if (source) {
          int bx = sameSize ? x - surfaceRect.left
                            : static_cast<int>(static_cast<long long>(x - surfaceRect.left) * sw / dw);
          size_t index = static_cast<size_t>(by) * source->width + bx;
          // Where the source has no pixel, the destination keeps its own.
          if (!source->present[index]) continue;
          srcPixel = source->pixels[index];
        }
        uint32_t patPixel = 0;
        // Where the pattern yields no pixel, the destination's pixel stands in for it, so a plain
        // pattern copy leaves that spot as it was.
        if (UsesPattern(rop) && !pattern.At(x, y, &patPixel)) patPixel = row[x];
        row[x] = Rop3(code, patPixel, srcPixel, row[x]);
      }
    }
  }
  cairo_region_destroy(visible);
  // Tells Cairo that the surface was changed behind its back, so that it does not keep using older
  // contents.
  cairo_surface_mark_dirty(dest.surface);
}

// Vector destinations: the source block becomes an image painted with the
// Cairo operator closest to the raster operation.
void PaintVector(DeviceContext& dest, RECT d, const SourceBlock& source, DWORD rop) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, source.width, source.height);
  cairo_surface_flush(image);
  for (int y = 0; y < source.height; ++y) {
    uint32_t* row = PixelRow(image, y);
    for (int x = 0; x < source.width; ++x) {
      size_t i = static_cast<size_t>(y) * source.width + x;
      uint32_t p = source.pixels[i];
      // Inverting flips the alpha byte as well, so it is set to opaque again.
      if (rop == NOTSRCCOPY) p = ~p | 0xFF000000u;
      // Absent pixels become fully transparent and leave the page below visible.
      row[x] = source.present[i] ? p : 0;
    }
  }
  cairo_surface_mark_dirty(image);
  cairo_t* cr = dest.BeginCairo();
  cairo_translate(cr, d.left, d.top);
  // The image is one unit for each source pixel, so this factor stretches it over the target: 50
  // pixels into a width of 100 gives 2.
  cairo_scale(cr, static_cast<double>(d.right - d.left) / source.width,
              static_cast<double>(d.bottom - d.top) / source.height);
  cairo_set_source_surface(cr, image, 0, 0);
  // Keeps hard pixel edges when enlarging, like the raster path, where Cairo would otherwise blend
  // neighbours.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  // Multiplying matches AND at the extremes: white leaves the page alone and black gives black.
  // Lightening does the same for OR, where black changes nothing and white gives white. Colours in
  // between are only approximated.
  if (rop == SRCAND)
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
  else if (rop == SRCPAINT)
    cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN);
  cairo_paint(cr);
  dest.EndCairo();
  cairo_surface_destroy(image);
}

// Returns FALSE only when the context cannot draw; an empty rectangle is a success with nothing to
// do.
BOOL PatBltDevice(DeviceContext& dc, RECT d, DWORD rop) {
  if (!dc.canDraw()) return FALSE;
  if (d.left >= d.right || d.top >= d.bottom) return TRUE;
  if (dc.raster()) {
    ApplyRaster(dc, d, nullptr, {}, rop);
    return TRUE;
  }
  // A vector surface has no pixels to combine with, so only the operations that ignore the
  // destination become fills. Any other operation paints nothing and still returns TRUE.
  if (rop == PATCOPY)
    FillRectPixels(dc, d, FillOfBrush(dc, dc.state.brush), R2_COPYPEN);
  else if (rop == BLACKNESS)
    FillRectPixels(dc, d, SolidFill(dc, 0), R2_COPYPEN);
  else if (rop == WHITENESS)
    FillRectPixels(dc, d, SolidFill(dc, RGB(255, 255, 255)), R2_COPYPEN);
  return TRUE;
}

// Turns a logical position and size into a device rectangle by converting two corners, so that the
// mapping applies to both.
RECT DeviceBox(const DcState& s, int x, int y, int w, int h) { return ToDeviceRect(s, x, y, x + w, y + h); }

}  // namespace
}  // namespace wingdi

using namespace wingdi;

extern "C" {

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  // Recording comes before the checks and keeps logical values. The replay calls PatBlt again, so
  // the mapping and the checks are those of the target at that time.
  if (dc->recording) {
    RecordCall(*dc, META_PATBLT, Words({x, y, width, height}, {rop}),
               [=](HDC target) { PatBlt(target, x, y, width, height, rop); });
    return TRUE;
  }
  // There is no source here, so an operation that needs one is refused.
  if (UsesSource(rop)) return FALSE;
  return PatBltDevice(*dc, DeviceBox(dc->state, x, y, width, height), rop);
}

BOOL StretchBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sx, int sy, int sw,
                int sh, DWORD rop) {
  DeviceContext* dest = FindDC(destHandle);
  if (!dest) return FALSE;
  // Without a need for source pixels the source handle is not even looked up, so it may be null.
  if (!UsesSource(rop)) return PatBlt(destHandle, x, y, width, height, rop);
  DeviceContext* src = FindDC(sourceHandle);
  // Pixels can be read back only from a raster context, so a vector or unknown source fails.
  if (!src || !src->raster()) return FALSE;
  RECT d = DeviceBox(dest->state, x, y, width, height);
  RECT s = DeviceBox(src->state, sx, sy, sw, sh);
  // Also protects what follows: ReadSource needs positive sizes, and ApplyRaster divides by the
  // target's width and height.
  if (d.left >= d.right || d.top >= d.bottom || s.left >= s.right || s.top >= s.bottom) return TRUE;
  if (dest->recording) {
    // A metafile keeps a copy of the source pixels.
    auto copy = std::make_shared<SourceBlock>(ReadSource(*src, *src, s));
    RecordCall(*dest, META_STRETCHBLT, Words({x, y, width, height, copy->width, copy->height}, {rop}),
               [=](HDC target) {
                 // Replay rebuilds a 32-bit bitmap from the saved pixels and blits from it, so the
                 // metafile does not depend on the original source DC. The source size is now the
                 // block's size in pixels, because a new memory DC maps one unit to one pixel.
                 HDC memory = CreateCompatibleDC(nullptr);
                 HBITMAP bitmap = CreateBitmap(copy->width, copy->height, 1, 32, nullptr);
                 HGDIOBJ old = SelectObject(memory, bitmap);
                 DeviceContext* m = FindDC(memory);
                 cairo_surface_flush(m->surface);
                 for (int row = 0; row < copy->height; ++row)
                   std::memcpy(PixelRow(m->surface, row),
                               &copy->pixels[static_cast<size_t>(row) * copy->width], copy->width * 4);
                 cairo_surface_mark_dirty(m->surface);
                 StretchBlt(target, x, y, width, height, memory, 0, 0, copy->width, copy->height, rop);
                 // The old bitmap goes back in first, as a bitmap should not be deleted while it
                 // is selected.
                 SelectObject(memory, old);
                 DeleteObject(bitmap);
                 DeleteDC(memory);
               });
    return TRUE;
  }
  if (!dest->canDraw()) return FALSE;
  // The whole source is copied before the destination is touched, so a blit within one surface,
  // such as scrolling, never reads pixels it has just written.
  SourceBlock block = ReadSource(*src, *dest, s);
  if (dest->raster())
    ApplyRaster(*dest, d, &block, s, rop);
  else
    PaintVector(*dest, d, block, rop);
  return TRUE;
}

// Works out the source size that covers as many device pixels as the target, then leaves the work
// to StretchBlt, which finds equal sizes and does not scale.
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  DeviceContext* dc = FindDC(dest);
  DeviceContext* src = FindDC(source);
  if (dc && src && UsesSource(rop)) {
    // Same device size on both sides, whatever the two mappings.
    RECT d = DeviceBox(dc->state, x, y, width, height);
    POINT origin = ToDevice(src->state, sx, sy);
    // If the target maps one unit to 2 pixels and the source one to 1, a width of 10 covers 20
    // pixels, so 20 source units are read.
    POINT end = ToLogical(src->state, origin.x + (d.right - d.left), origin.y + (d.bottom - d.top));
    return StretchBlt(dest, x, y, width, height, source, sx, sy, end.x - sx, end.y - sy, rop);
  }
  // Reached with no source in play or with an unknown handle. StretchBlt then sorts out which and
  // fails where it must.
  return StretchBlt(dest, x, y, width, height, source, sx, sy, width, height, rop);
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !rect) return FALSE;
  if (dc->recording) {
    // The caller's rectangle may be gone by the time the metafile is played, so the recording
    // holds a copy. The brush is held as a handle only, so it must still exist at replay.
    RECT copy = *rect;
    RecordCall(*dc, META_FILLRECT, Words({copy.left, copy.top, copy.right, copy.bottom}),
               [copy, brush](HDC target) { FillRect(target, &copy, brush); });
    return TRUE;
  }
  RECT d = ToDeviceRect(dc->state, rect->left, rect->top, rect->right, rect->bottom);
  FillRectPixels(*dc, d, FillOfBrush(*dc, brush), R2_COPYPEN);
  return TRUE;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !rect) return FALSE;
  if (dc->recording) {
    RECT copy = *rect;
    RecordCall(*dc, META_FRAMERECT, Words({copy.left, copy.top, copy.right, copy.bottom}),
               [copy, brush](HDC target) { FrameRect(target, &copy, brush); });
    return TRUE;
  }
  RECT d = ToDeviceRect(dc->state, rect->left, rect->top, rect->right, rect->bottom);
  // An empty rectangle has no border; past this point the strips below have at least one pixel
  // each way to start from.
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  Fill fill = FillOfBrush(*dc, brush);
  // The border is one device pixel wide whatever the mapping. Top and bottom take the corners, and
  // the sides start one row in: a frame of 4 by 3 fills rows 0 and 2, then columns 0 and 3 of row
  // 1.
  FillRectPixels(*dc, {d.left, d.top, d.right, d.top + 1}, fill, R2_COPYPEN);
  FillRectPixels(*dc, {d.left, d.bottom - 1, d.right, d.bottom}, fill, R2_COPYPEN);
  FillRectPixels(*dc, {d.left, d.top + 1, d.left + 1, d.bottom - 1}, fill, R2_COPYPEN);
  FillRectPixels(*dc, {d.right - 1, d.top + 1, d.right, d.bottom - 1}, fill, R2_COPYPEN);
  return TRUE;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
  if (!rect) return FALSE;
  // Goes through PatBlt, so a metafile records it as a pattern block transfer.
  return PatBlt(handle, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, DSTINVERT);
}

// Draws a dotted border with XOR, so a second call with the same rectangle removes it. For that to
// work each dot may be plotted only once, since two XORs in one call would cancel out.
BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !rect) return FALSE;
  RECT d = ToDeviceRect(dc->state, rect->left, rect->top, rect->right, rect->bottom);
  if (d.right <= d.left || d.bottom <= d.top) return TRUE;
  std::vector<POINT> dots;
  for (int x = d.left; x < d.right; ++x) {
    // Dots sit where x + y is even in device coordinates, so the pattern runs on around the
    // corners. A rectangle from 0, 0 to 4, 3 gets columns 0 and 2 in rows 0 and 2, and the single
    // side dot 3, 1.
    if ((x + d.top) % 2 == 0) dots.push_back({x, d.top});
    // In a rectangle one pixel high the bottom row is the top row, so it is skipped. The side loop
    // does the same for a width of one.
    if (d.bottom - 1 > d.top && (x + d.bottom - 1) % 2 == 0) dots.push_back({x, d.bottom - 1});
  }
  // The corner rows are left out because the loop above has covered them.
  for (int y = d.top + 1; y < d.bottom - 1; ++y) {
    if ((d.left + y) % 2 == 0) dots.push_back({d.left, y});
    if (d.right - 1 > d.left && (d.right - 1 + y) % 2 == 0) dots.push_back({d.right - 1, y});
  }
  PlotPixels(*dc, dots, SolidFill(*dc, RGB(255, 255, 255)), R2_XORPEN);
  return TRUE;
}

// Converts the surface's 32-bit pixels to the bitmap's nominal depth and returns the number of
// bytes written, never more than count. Bad arguments give 0.
LONG GetBitmapBits(HBITMAP handle, LONG count, LPVOID bits) {
  Bitmap* bitmap = FindBitmap(handle);
  if (!bitmap || count < 0 || !bits) return 0;
  int stride = WidthBytes(bitmap->width, bitmap->bitsPerPixel);
  LONG total = std::min<LONG>(count, stride * bitmap->height);
  auto* out = static_cast<uint8_t*>(bits);
  // Clears the bytes at the end of each line that no pixel fills, and the monochrome case needs it
  // because it only sets bits.
  std::memset(out, 0, total);
  cairo_surface_flush(bitmap->surface);
  for (int y = 0; y < bitmap->height && (y + 1) * stride <= total + stride; ++y) {
    const uint32_t* row = PixelRow(bitmap->surface, y);
    uint8_t* line = out + y * stride;
    // Drops bytes beyond the count, so the buffer may end in the middle of a pixel.
    auto put = [&](int offset, uint8_t v) {
      if (y * stride + offset < total) line[offset] = v;
    };
    for (int x = 0; x < bitmap->width; ++x) {
      uint32_t p = row[x];
      uint8_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      switch (bitmap->bitsPerPixel) {
        case 1:
          // The leftmost pixel is the highest bit: pixel 10 is in byte 1 with mask 0x80 >> 2,
          // which is 0x20.
          if (p & kPixelMask && y * stride + x / 8 < total)
            line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
          break;
        case 8:
          // Index into a colour cube with 6 levels for each channel, 51 apart: pure red is 5 * 36
          // = 180 and white is 180 + 30 + 5 = 215.
          put(x, static_cast<uint8_t>((r / 51) * 36 + (g / 51) * 6 + b / 51));
          break;
        case 16: {
          // Five bits of red, six of green and five of blue, stored low byte first: pure red is
          // 0xF800, written as 00 F8.
          uint16_t v = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
          put(x * 2, v & 0xFF);
          put(x * 2 + 1, v >> 8);
          break;
        }
        case 24:
          put(x * 3, b);
          put(x * 3 + 1, g);
          put(x * 3 + 2, r);
          break;
        default:
          put(x * 4, b);
          put(x * 4 + 1, g);
          put(x * 4 + 2, r);
          put(x * 4 + 3, 0);
          break;
      }
    }
  }
  return total;
}

// The reverse of GetBitmapBits. Pixels that the count does not fully reach keep their old colour,
// and the result is the number of bytes taken into account.
LONG SetBitmapBits(HBITMAP handle, DWORD count, const void* bits) {
  Bitmap* bitmap = FindBitmap(handle);
  if (!bitmap || !bits) return 0;
  int stride = WidthBytes(bitmap->width, bitmap->bitsPerPixel);
  LONG total = static_cast<LONG>(std::min<DWORD>(count, static_cast<DWORD>(stride * bitmap->height)));
  const auto* in = static_cast<const uint8_t*>(bits);
  cairo_surface_flush(bitmap->surface);
  for (int y = 0; y < bitmap->height; ++y) {
    uint32_t* row = PixelRow(bitmap->surface, y);
    const uint8_t* line = in + y * stride;
    if (bitmap->bitsPerPixel == 32) {
      // Whole pixels the count reaches on this line: blue, green, red, unused.
      const LONG left = total - static_cast<LONG>(y) * stride;
      // A line of 10 pixels takes 40 bytes, so a count of 50 leaves 10 bytes for the second line,
      // which is two whole pixels.
      const int pixels = left <= 0 ? 0 : static_cast<int>(std::min<LONG>(bitmap->width, left / 4));
      for (int x = 0; x < pixels; ++x) {
        uint32_t p;
        // Copied with memcpy since the caller's buffer may have any alignment. On a little-endian
        // machine the bytes blue, green, red, unused then already form the stored layout, and the
        // mask drops the unused one.
        std::memcpy(&p, line + x * 4, sizeof p);
        row[x] = 0xFF000000u | (p & kPixelMask);
      }
      continue;
    }
    for (int x = 0; x < bitmap->width; ++x) {
      // Offset of the last byte of this pixel, so that a pixel is set only when all of it was
      // supplied: at 24 bits, pixel 2 ends at byte 8.
      int bytes = bitmap->bitsPerPixel == 1 ? x / 8 : (x + 1) * (bitmap->bitsPerPixel / 8) - 1;
      if (y * stride + bytes >= total) break;
      uint32_t r = 0, g = 0, b = 0;
      switch (bitmap->bitsPerPixel) {
        case 1:
          r = g = b = (line[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
          break;
        case 8: {
          // The cube has 216 colours, so higher values are taken as the last one, white. Index 180
          // splits into 5, 0, 0 and gives red 255.
          int v = line[x] < 216 ? line[x] : 215;
          r = (v / 36) * 51, g = ((v / 6) % 6) * 51, b = (v % 6) * 51;
          break;
        }
        case 16: {
          // Takes the fields apart and moves each to the top of its channel. The bytes E0 07 hold
          // green 7 * 8 + 7 = 63, which becomes 252. Quantize then treats the colour as a 16-bit
          // one, as it does for pixels copied in ReadSource.
          COLORREF c = Quantize(
              RGB(((line[x * 2 + 1] >> 3) & 0x1F) << 3,
                  (((line[x * 2 + 1] & 7) << 3) | (line[x * 2] >> 5)) << 2, (line[x * 2] & 0x1F) << 3),
              16);
          r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
          break;
        }
        case 24:
          b = line[x * 3], g = line[x * 3 + 1], r = line[x * 3 + 2];
          break;
        default:
          b = line[x * 4], g = line[x * 4 + 1], r = line[x * 4 + 2];
          break;
      }
      // The surface stores opaque pixels whatever the bitmap's depth, so alpha is always set.
      row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty(bitmap->surface);
  return total;
}

}  // extern "C"
