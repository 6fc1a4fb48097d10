/*
 * Turns the face texture and drawing colours into raw pixel values of the screen, so that faces
 * can be drawn by plain memory writes. LoadFaceBitmaps empties the store, records the screen's
 * format and, for the fast path, has GDI draw each needed colour and reads back what the device
 * stored. Other formats keep just the bitmap and the brush. SetTextureModule has to run before a
 * load for the bitmap to come from that module. CheckScreenMode reloads after a format change,
 * which frees the old copies, so pointers into them must not be kept across it.
 */
#include "cube_face_store.h"

#include <win/bitmap_resources.h>
#include <win/user.h>

#include <cstring>
#include <vector>

namespace spinner {
namespace {

HINSTANCE g_textureModule = nullptr;

// Ramp of level k: 0 for dark, 1 for silver, 2 for white texels.
int RampOf(COLORREF colour) {
  // The mask drops the low four bits of each channel, so RGB(0xC7, 0xC2, 0xCF) becomes 0xC0C0C0
  // and gives 1. Channels with unequal high digits fall through to 0.
  switch (colour & 0xF0F0F0) {
    case 0xE0E0E0:
    case 0xF0F0F0:
      return 2;
    case 0xB0B0B0:
    case 0xC0C0C0:
    case 0xD0D0D0:
      return 1;
    default:
      return 0;
  }
}

void WriteValue(uint8_t* bits, int bytesPerRow, int bitsPerPixel, int x, int y, uint32_t value) {
  uint8_t* p = bits + y * bytesPerRow + x * (bitsPerPixel / 8);
  std::memcpy(p, &value, static_cast<size_t>(bitsPerPixel / 8));
}

// Colours drawn into a small bitmap of the screen's format and read back
// as device values, `width` by `height`, colours by rows.
std::vector<uint32_t> DeviceValues(HDC screen, int width, int height, const std::vector<COLORREF>& colours,
                                   int bitsPerPixel) {
  // Stays all zero when the bitmap or the DC can't be made, so there is still one value per
  // colour.
  std::vector<uint32_t> values(colours.size(), 0);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  if (bitmap && dc) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (size_t i = 0; i < colours.size(); ++i)
      SetPixel(dc, static_cast<int>(i) % width, static_cast<int>(i) / width, colours[i]);
    // Deselected first, because DeleteObject fails on a bitmap still selected into a DC.
    SelectObject(dc, old);
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    std::vector<uint8_t> bits(static_cast<size_t>(info.bmWidthBytes) * height * info.bmPlanes);
    GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data());
    for (size_t i = 0; i < colours.size(); ++i)
      values[i] = DeviceValue(bits.data(), info.bmWidthBytes, bitsPerPixel, static_cast<int>(i) % width,
                              static_cast<int>(i) / width);
  }
  if (dc) DeleteDC(dc);
  if (bitmap) DeleteObject(bitmap);
  return values;
}

uint8_t* AllocateCopy(CubeFaceStore& store, int level, size_t size) {
  // The block stays locked while the store holds it. The store was cleared before loading, so a
  // level that fails here has both handle and pointer null.
  store.copies[level] = GlobalAlloc(GMEM_MOVEABLE, size + 64);
  if (!store.copies[level]) return nullptr;
  store.copyBits[level] = static_cast<uint8_t*>(GlobalLock(store.copies[level]));
  if (!store.copyBits[level]) {
    GlobalFree(store.copies[level]);
    store.copies[level] = nullptr;
  }
  return store.copyBits[level];
}

}  // namespace

CubeFaceStore& FaceStore() {
  static CubeFaceStore store;
  return store;
}

void SetTextureModule(HINSTANCE module) { g_textureModule = module; }

uint32_t DeviceValue(const uint8_t* bits, int bytesPerRow, int bitsPerPixel, int x, int y) {
  // Starting from zero keeps the upper bytes clear when fewer than four are copied.
  uint32_t value = 0;
  std::memcpy(&value, bits + y * bytesPerRow + x * (bitsPerPixel / 8), static_cast<size_t>(bitsPerPixel / 8));
  return value;
}

void ScreenMode(int& planes, int& bitsPerPixel) {
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  planes = GetDeviceCaps(screen, PLANES);
  bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
  DeleteDC(screen);
}

int LoadFaceBitmaps(CubeFaceStore& store) {
  FreeFaceBitmaps(store);
  ScreenMode(store.planes, store.bitsPerPixel);
  const int bpp = store.bitsPerPixel;
  // Other formats, such as 24 bits per pixel, are drawn through GDI calls instead.
  store.fastPath = store.planes == 1 && (bpp == 8 || bpp == 16 || bpp == 32);
  store.greenBrush = CreateSolidBrush(RGB(0, 128, 0));
  store.texture = LoadBitmap(g_textureModule, MAKEINTRESOURCE(kTextureBitmap));
  if (!store.fastPath) return store.texture != nullptr;
  if (!store.texture) return 0;
  BITMAP info{};
  GetObject(store.texture, sizeof info, &info);
  store.textureBytesPerRow = info.bmWidthBytes;
  const size_t size = static_cast<size_t>(info.bmWidthBytes) * info.bmHeight * info.bmPlanes;
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  bool complete = true;
  if (bpp == 8) {
    // One unchanged copy, used as level 3, the only level at this depth.
    if (uint8_t* copy = AllocateCopy(store, 3, size))
      GetBitmapBits(store.texture, static_cast<LONG>(size), copy);
    else
      complete = false;
  } else {
    // Three ramps of eight greys in steps of 10: silver at level 5 is 112 + 50 = 162, and the
    // brightest, 175 + 70 = 245, still fits a byte.
    std::vector<COLORREF> ramps;
    for (int ramp : {48, 112, 175})
      for (int k = 0; k < kLightLevels; ++k) {
        const auto g = static_cast<BYTE>(ramp + 10 * k);
        ramps.push_back(RGB(g, g, g));
      }
    const std::vector<uint32_t> rampValues = DeviceValues(screen, 8, 4, ramps, bpp);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, store.texture);
    // Texels are classified once, so the slow GetPixel calls aren't repeated for each of the eight
    // copies.
    std::vector<int> rampOfTexel(static_cast<size_t>(info.bmWidth) * info.bmHeight);
    for (int y = 0; y < info.bmHeight; ++y)
      for (int x = 0; x < info.bmWidth; ++x)
        rampOfTexel[static_cast<size_t>(y) * info.bmWidth + x] = RampOf(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteDC(dc);
    for (int k = 0; k < kLightLevels; ++k) {
      uint8_t* copy = AllocateCopy(store, k, size);
      if (!copy) {
        complete = false;
        // The other levels are still built; RenderFast leaves out the texture where a copy is
        // null.
        continue;
      }
      std::memset(copy, 0, size);
      for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
          const int ramp = rampOfTexel[static_cast<size_t>(y) * info.bmWidth + x];
          // A silver texel (ramp 1) at level 5 takes entry 1 * 8 + 5 = 13.
          WriteValue(copy, info.bmWidthBytes, bpp, x, y, rampValues[ramp * kLightLevels + k]);
        }
    }
  }
  std::vector<COLORREF> colours{RGB(0, 0, 0), RGB(128, 128, 128)};
  for (int k = 0; k < kLightLevels; ++k) colours.push_back(RGB(0, static_cast<BYTE>(96 + 16 * k), 0));
  // One row of ten pixels: black, grey, then the greens from 96 to 208.
  const std::vector<uint32_t> values = DeviceValues(screen, 10, 1, colours, bpp);
  store.black = values[0];
  store.grey = values[1];
  for (int k = 0; k < kLightLevels; ++k) store.greens[k] = values[2 + k];
  DeleteDC(screen);
  return complete ? 1 : 0;
}

void FreeFaceBitmaps(CubeFaceStore& store) {
  if (store.texture) DeleteObject(store.texture);
  for (int k = 0; k < kLightLevels; ++k) {
    if (store.copies[k]) {
      GlobalUnlock(store.copies[k]);
      GlobalFree(store.copies[k]);
    }
  }
  if (store.greenBrush) DeleteObject(store.greenBrush);
  // Clears the dangling handles and sets planes to 0, so the next CheckScreenMode sees a
  // difference and loads again.
  store = CubeFaceStore{};
}

int CheckScreenMode(CubeFaceStore& store) {
  int planes = 0, bitsPerPixel = 0;
  ScreenMode(planes, bitsPerPixel);
  if (planes == store.planes && bitsPerPixel == store.bitsPerPixel) return 0;
  LoadFaceBitmaps(store);
  // Reports the change, not the load's success. The new format is recorded even if loading fails,
  // so the next call doesn't retry.
  return 1;
}

}  // namespace spinner
