// DCs over a caller's surface, surfaces of bitmaps and DCs, PNG files and
// the screen's format.
#include <win/gdi_surface.h>

#include "dc.h"
#include "pixels.h"

namespace win {

using namespace wingdi;

HDC CreateSurfaceDC(cairo_surface_t* surface, int x, int y, int width, int height) {
  // Only image surfaces are accepted, because raster painting writes their pixel rows directly. A
  // zero size is allowed.
  if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || width < 0 || height < 0)
    return nullptr;
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = DcKind::Surface;
  // The screen's values are copied, so a later SetScreenFormat does not change the caps of this
  // DC.
  dc->caps = ScreenCaps();
  dc->SetSurface(surface, false, x, y, width, height);
  dc->targetBits = dc->caps.bitsPerPixel;
  return AddDC(std::move(dc));
}

BOOL SetSurfaceDCArea(HDC handle, int x, int y, int width, int height) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || dc->kind != DcKind::Surface || width < 0 || height < 0) return FALSE;
  // A limit set by SetSurfaceDCLimit is stored in surface pixels and does not follow this move;
  // set it again after changing the area.
  dc->areaX = x;
  dc->areaY = y;
  dc->areaWidth = width;
  dc->areaHeight = height;
  return TRUE;
}

BOOL SetSurfaceDCLimit(HDC handle, HRGN regionHandle) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  Region* region = FindRegion(regionHandle);
  // An unknown handle is rejected before the old limit is dropped; a null handle removes the
  // limit.
  if (regionHandle && !region) return FALSE;
  if (dc->systemClip) cairo_region_destroy(dc->systemClip);
  dc->systemClip = nullptr;
  if (region) {
    dc->systemClip = cairo_region_copy(region->region);
    // The caller's region is relative to the area. With the area at 100, 50, a box from 0, 0 to
    // 10, 10 limits painting to 100, 50 to 110, 60.
    cairo_region_translate(dc->systemClip, dc->areaX, dc->areaY);
  }
  return TRUE;
}

// No reference is added, so the caller must not destroy the surface without taking one of its own.
cairo_surface_t* GetDCSurface(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc ? dc->surface : nullptr;
}

cairo_surface_t* GetBitmapSurface(HBITMAP handle) {
  Bitmap* bitmap = FindBitmap(handle);
  return bitmap ? bitmap->surface : nullptr;
}

namespace {

BOOL WritePng(cairo_surface_t* surface, int x, int y, int width, int height, const char* path) {
  if (!surface || !path || width <= 0 || height <= 0) return FALSE;
  // Copying into an RGB24 surface cuts out the wanted part and drops alpha, so the PNG is opaque.
  cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(part);
  // The negative offset brings source pixel x, y to 0, 0 of the copy.
  cairo_set_source_surface(cr, surface, -x, -y);
  cairo_paint(cr);
  cairo_destroy(cr);
  bool ok = cairo_surface_write_to_png(part, path) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(part);
  return ok;
}

}  // namespace

BOOL SaveBitmapPng(HBITMAP handle, const char* path) {
  Bitmap* bitmap = FindBitmap(handle);
  if (!bitmap) return FALSE;
  return WritePng(bitmap->surface, 0, 0, bitmap->width, bitmap->height, path);
}

BOOL SaveDCPng(HDC handle, const char* path) {
  DeviceContext* dc = FindDC(handle);
  // Vector DCs are refused, as they have no pixel area to copy.
  if (!dc || !dc->raster()) return FALSE;
  cairo_surface_flush(dc->surface);
  return WritePng(dc->surface, dc->areaX, dc->areaY, dc->areaWidth, dc->areaHeight, path);
}

// The result is borrowed and lasts only until the region is replaced, for example by SetRectRgn,
// or deleted.
const cairo_region_t* GetRegionRectangles(HRGN handle) {
  Region* region = FindRegion(handle);
  return region ? region->region : nullptr;
}

BOOL SetRegionRectangles(HRGN handle, const cairo_region_t* rectangles) {
  Region* region = FindRegion(handle);
  if (!region || !rectangles) return FALSE;
  cairo_region_destroy(region->region);
  region->region = cairo_region_copy(rectangles);
  return TRUE;
}

// Values that are not positive, and depths not listed here, leave the current setting alone: (0,
// 0, 16, 0) changes just the depth.
void SetScreenFormat(int width, int height, int bitsPerPixel, int dpi) {
  Caps& caps = ScreenCaps();
  if (width > 0) caps.width = width;
  if (height > 0) caps.height = height;
  if (bitsPerPixel == 1 || bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 ||
      bitsPerPixel == 32)
    caps.bitsPerPixel = bitsPerPixel;
  if (dpi > 0) caps.dpiX = caps.dpiY = dpi;
}

void GetScreenFormat(int* width, int* height, int* bitsPerPixel, int* dpi) {
  const Caps& caps = ScreenCaps();
  if (width) *width = caps.width;
  if (height) *height = caps.height;
  if (bitsPerPixel) *bitsPerPixel = caps.bitsPerPixel;
  // SetScreenFormat gives both axes the same value, so the horizontal one stands for both.
  if (dpi) *dpi = caps.dpiX;
}

}  // namespace win
