// Device contexts: their kinds, capabilities, state and the surface they
// draw on.
#pragma once

#include <cairo.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "objects.h"

namespace wingdi {

enum class DcKind { Display, Info, Memory, Surface, Printer, Metafile };

struct Caps {
  int technology = DT_RASDISPLAY;
  int width = 1024;  // HORZRES
  int height = 768;  // VERTRES
  int dpiX = 96;
  int dpiY = 96;
  int bitsPerPixel = 32;
  int planes = 1;
  // GetDeviceCaps answers set by tests, by index.
  std::map<int, int> overrides;
};

// The state that SaveDC keeps and RestoreDC brings back.
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int polyFillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  UINT textAlign = TA_LEFT | TA_TOP;
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  SIZE windowExt{1, 1};
  POINT viewportOrg{0, 0};
  SIZE viewportExt{1, 1};
  POINT current{0, 0};
  POINT brushOrg{0, 0};
  int justifyExtra = 0;  // device units
  int justifyCount = 0;
  // Clip region in device coordinates; NULL for none.
  cairo_region_t* clip = nullptr;
};

struct MetafileRecord;
struct PrintJob;

struct DeviceContext {
  DeviceContext();
  ~DeviceContext();
  DcKind kind = DcKind::Memory;
  Caps caps;
  DcState state;
  std::vector<DcState> saved;
  // The surface drawn on: the selected bitmap's, a window's or the printer's.
  cairo_surface_t* surface = nullptr;
  bool ownsSurface = false;
  // Device origin and size of the drawable area inside the surface.
  int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
  // Clip set by the window layer (device coordinates), on top of the DC's own.
  cairo_region_t* systemClip = nullptr;
  // Bits per pixel of the target (1 for a monochrome bitmap).
  int targetBits = 32;
  // Vector devices draw through Cairo with this scale from device pixels.
  double vectorScale = 1.0;
  cairo_t* cairo = nullptr;
  std::unique_ptr<MetafileRecord> recording;
  std::unique_ptr<PrintJob> job;

  bool raster() const { return surface && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE; }
  bool canDraw() const { return surface != nullptr && kind != DcKind::Info; }
  // A Cairo context with device pixels as units and the clip applied.
  cairo_t* BeginCairo();
  void EndCairo();
  // The visible area (area, system clip and DC clip) in surface pixels.
  cairo_region_t* VisibleRegion() const;
  void SetSurface(cairo_surface_t* surface, bool owns, int x, int y, int width, int height);
};

DeviceContext* FindDC(HDC dc);
HDC AddDC(std::unique_ptr<DeviceContext> dc);
// Resets the state to the defaults with the stock objects selected.
void ResetState(DeviceContext& dc);
// The screen's capabilities (changeable for tests).
Caps& ScreenCaps();

}  // namespace wingdi
