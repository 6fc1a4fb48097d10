// The process-wide face store: colours and shaded copies of the face
// texture in the screen's pixel format.
#pragma once

#include <win/gdi.h>
#include <win/kernel.h>

#include <cstdint>

namespace spinner {

constexpr int kLightLevels = 8;
constexpr UINT kTextureBitmap = 101;

struct CubeFaceStore {
  HBRUSH greenBrush = nullptr;
  uint32_t black = 0;
  uint32_t greens[kLightLevels] = {};
  uint32_t grey = 0;
  HBITMAP texture = nullptr;
  HGLOBAL copies[kLightLevels] = {};
  uint8_t* copyBits[kLightLevels] = {};
  int textureBytesPerRow = 0;
  int planes = 0;
  int bitsPerPixel = 0;
  bool fastPath = false;
};

CubeFaceStore& FaceStore();
// The module whose bitmap 101 is the texture.
void SetTextureModule(HINSTANCE module);
// Loads the store for the screen's current format; non-zero on success.
int LoadFaceBitmaps(CubeFaceStore& store);
void FreeFaceBitmaps(CubeFaceStore& store);
// Reloads when the screen's planes or bits per pixel changed; 1 when it did.
int CheckScreenMode(CubeFaceStore& store);
// Planes and bits per pixel of the screen now.
void ScreenMode(int& planes, int& bitsPerPixel);

// Reads a pixel value of `bits` in a format of `bitsPerPixel`.
uint32_t DeviceValue(const uint8_t* bits, int bytesPerRow, int bitsPerPixel, int x, int y);

}  // namespace spinner
