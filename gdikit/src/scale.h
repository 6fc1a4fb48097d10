// The scale of a zoom and the resolution a conversion uses, shared by the
// mapping, line and frame modules.
#pragma once

#include <mfc/dc.h>

namespace gdikit {

// Logical units per inch at a zoom and the resolution in pixels per inch;
// valid() is false when a conversion would divide by zero.
struct Scale {
  long long f = 0;
  long long resolutionX = 0;
  long long resolutionY = 0;
  bool valid() const { return f > 0 && resolutionX > 0 && resolutionY > 0; }
  // Logical to device, rounded to the nearest unit.
  int ToDeviceX(long long x) const { return static_cast<int>((resolutionX * x + f / 2) / f); }
  int ToDeviceY(long long y) const { return static_cast<int>((resolutionY * y + f / 2) / f); }
};

// The scale of `zoom` on the display (ownResolution 0) or on the DC itself.
Scale ScaleFor(CDC* dc, unsigned zoom, int ownResolution);

// Device coordinates beyond which an origin is refused.
constexpr int kCoordinateLimit = 30000;

}  // namespace gdikit
