// Entries of the drawing layer for the window layer and for tests:
// device contexts over a caller's Cairo surface, surfaces of bitmaps and
// DCs, PNG files, the screen's format and object counts.
#pragma once

#include <win/gdi.h>

#include <cstddef>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;

namespace win {

// A DC drawing on `surface` (an image surface), with device (0, 0) at
// (x, y) of the surface and drawing confined to width by height pixels.
// The surface must outlive the DC; DeleteDC releases the DC only.
WINGDI_EXPORT HDC CreateSurfaceDC(cairo_surface_t* surface, int x, int y, int width, int height);
// Moves or resizes the DC's area on its surface.
WINGDI_EXPORT BOOL SetSurfaceDCArea(HDC dc, int x, int y, int width, int height);
// Limits drawing to `region` (device coordinates of the DC) on top of the
// DC's own clipping, as a window's update region does; NULL lifts it.
WINGDI_EXPORT BOOL SetSurfaceDCLimit(HDC dc, HRGN region);
// The surface a DC draws on (NULL for information contexts).
WINGDI_EXPORT cairo_surface_t* GetDCSurface(HDC dc);
// The image surface holding a bitmap's pixels.
WINGDI_EXPORT cairo_surface_t* GetBitmapSurface(HBITMAP bitmap);
// Writes the bitmap, or the DC's drawing area, as a PNG file.
WINGDI_EXPORT BOOL SaveBitmapPng(HBITMAP bitmap, const char* path);
WINGDI_EXPORT BOOL SaveDCPng(HDC dc, const char* path);

// The region's rectangles (owned by the region; NULL for an invalid handle).
WINGDI_EXPORT const cairo_region_t* GetRegionRectangles(HRGN region);
// Replaces the region's rectangles with a copy of `rectangles`.
WINGDI_EXPORT BOOL SetRegionRectangles(HRGN region, const cairo_region_t* rectangles);

// The screen that display and memory DCs are compatible with.
WINGDI_EXPORT void SetScreenFormat(int width, int height, int bitsPerPixel, int dpi);
WINGDI_EXPORT void GetScreenFormat(int* width, int* height, int* bitsPerPixel, int* dpi);

// Number of live pens, brushes, fonts, bitmaps, regions and metafiles
// (stock objects not counted).
WINGDI_EXPORT size_t LiveGdiObjects();
// Whether the handle names a live drawing object.
WINGDI_EXPORT bool IsGdiObject(HGDIOBJ object);

}  // namespace win
