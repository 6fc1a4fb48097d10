// Bitmaps at a zoom and the default printer's page size.
#include <gdikit/mapping.h>
#include <win/kernel.h>

#include <cstring>
#include <string>

#include "cache_state.h"

namespace {

// Converts bitmap sizes from pixels to logical units, draws bitmaps at that size and reads the
// default printer's page size. DrawBitmap takes its target size from GetBitmapDimensions, where 0
// means unknown, and then either stretches directly or goes through a bitmap in the printer's
// format. The sizes depend on the display resolution, so InitGraphics must have run first.
constexpr int kA4Width = 2100;
constexpr int kA4Height = 2970;
constexpr int kProfileTextSize = 512;

// An inch is 254 units and the zoom is per mille, hence 254000. At 96 dpi, 96 pixels give 255 at
// zoom 1000 and 509 at zoom 500. The added 1 keeps a known size from being 0. Zoom and resolution
// must not be 0.
int LogicalSize(long long pixels, unsigned zoom, long long resolution) {
  return static_cast<int>(pixels * 254000 / (static_cast<long long>(zoom) * resolution) + 1);
}

// Stretches the bitmap of a memory DC onto the target through a device
// bitmap of the target's format, for printers that only copy pixels.
void CopyThroughDeviceBitmap(HDC target, int x, int y, int width, int height, HDC source,
                             const BITMAP& info) {
  HBITMAP device = CreateBitmap(width, height, static_cast<UINT>(GetDeviceCaps(target, PLANES)),
                                static_cast<UINT>(GetDeviceCaps(target, BITSPIXEL)), nullptr);
  HDC staging = CreateCompatibleDC(target);
  HGDIOBJ previous = SelectObject(staging, device);
  // One unit per pixel with both origins at zero makes the stretched image cover the staging
  // bitmap exactly.
  SetMapMode(staging, MM_TEXT);
  SetViewportOrgEx(staging, 0, 0, nullptr);
  SetWindowOrgEx(staging, 0, 0, nullptr);
  StretchBlt(staging, 0, 0, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  BitBlt(target, x, y, width, height, staging, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while selected, so the previous one goes back first.
  SelectObject(staging, previous);
  DeleteDC(staging);
  DeleteObject(device);
}

}  // namespace

void GetBitmapDimensions(HBITMAP bitmap, int* width, int* height, unsigned zoom) {
  BITMAP info{};
  const int resolutionX = gdikit::DisplayResolutionX();
  const int resolutionY = gdikit::DisplayResolutionY();
  const bool known =
      bitmap && zoom && resolutionX > 0 && resolutionY > 0 && GetObject(bitmap, sizeof info, &info);
  if (width) *width = known ? LogicalSize(info.bmWidth, zoom, resolutionX) : 0;
  if (height) *height = known ? LogicalSize(info.bmHeight, zoom, resolutionY) : 0;
}

void DrawBitmap(HDC dc, int x, int y, HBITMAP bitmap, unsigned zoom, int printing) {
  BITMAP info{};
  if (!dc || !bitmap || !GetObject(bitmap, sizeof info, &info)) return;
  int width = 0;
  int height = 0;
  GetBitmapDimensions(bitmap, &width, &height, zoom);
  // Also ends the call for zoom 0 or an unread display resolution.
  if (width == 0 || height == 0) return;
  const int caps = GetDeviceCaps(dc, RASTERCAPS);
  const bool stretch = !printing || (caps & RC_STRETCHBLT);
  if (!stretch && !(caps & RC_BITBLT)) return;

  HDC source = CreateCompatibleDC(stretch ? dc : nullptr);
  HGDIOBJ previous = SelectObject(source, bitmap);
  if (stretch)
    StretchBlt(dc, x, y, width, height, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  else
    CopyThroughDeviceBitmap(dc, x, y, width, height, source, info);
  SelectObject(source, previous);
  DeleteDC(source);
}

void GetDefaultPrinterFormat(int* width, int* height) {
  int w = kA4Width;
  int h = kA4Height;
  char device[kProfileTextSize + 1] = {};
  GetProfileString("windows", "device", "", device, kProfileTextSize);
  if (device[0]) {
    // "device,driver,port"
    std::string fields[3];
    int field = 0;
    // "Laser,drv,LPT1:" splits into device, driver and port; CreateDC takes the driver first. A
    // third comma ends the loop, and missing parts stay empty.
    for (const char* p = device; *p && field < 3; ++p) {
      if (*p == ',')
        ++field;
      else
        fields[field] += *p;
    }
    if (HDC printer = CreateDC(fields[1].c_str(), fields[0].c_str(), fields[2].c_str(), nullptr)) {
      const int dpiX = GetDeviceCaps(printer, LOGPIXELSX);
      const int dpiY = GetDeviceCaps(printer, LOGPIXELSY);
      if (dpiX > 0 && dpiY > 0) {
        // Pixels to 0.1 mm: 4800 pixels at 600 dpi give 2032.
        w = static_cast<int>(static_cast<long long>(GetDeviceCaps(printer, HORZRES)) * 254 / dpiX);
        h = static_cast<int>(static_cast<long long>(GetDeviceCaps(printer, VERTRES)) * 254 / dpiY);
      }
      DeleteDC(printer);
    }
  }
  if (width) *width = w;
  if (height) *height = h;
}
