// Diagram coordinates: logical units of 0.1 mm at a zoom in per mille, on
// the screen (the display resolution InitGraphics read) or on a device at
// its own resolution (printers, metafiles: own-resolution flag non-zero).
// A zoom of 0, or a resolution of 0, changes nothing.
#pragma once

#include <gdikit/gdikit_export.h>
#include <mfc/dc.h>

extern "C" {

// Device offsets added to every object origin and every line drawn in
// device units (off-screen drawing).
GDIKIT_EXPORT extern int nXBmpOffset;
GDIKIT_EXPORT extern int nYBmpOffset;

// MM_ANISOTROPIC with the zoom's scale and the viewport origin at (0, 0).
GDIKIT_EXPORT void InitMappingMode(CDC* dc, unsigned zoom, int ownResolution);
// Convert points in place between logical and device units.
GDIKIT_EXPORT void LPtoDPEx(CDC* dc, POINT* points, unsigned count, unsigned zoom, int offsetX, int offsetY,
                            int ownResolution);
GDIKIT_EXPORT void DPtoLPEx(CDC* dc, POINT* points, unsigned count, unsigned zoom, int offsetX, int offsetY,
                            int ownResolution);
// Puts the viewport origin at the logical point; 0 (origin unchanged) when
// the device origin falls outside -30000..30000.
GDIKIT_EXPORT int SetObjectOrg(CDC* dc, int x, int y, unsigned zoom, int offsetX, int offsetY,
                               int ownResolution);
// Plays the metafile with its origin at the logical point.
GDIKIT_EXPORT void DrawMetaFile(CDC* dc, HMETAFILE metafile, int x, int y, unsigned zoom, int offsetX,
                                int offsetY, int ownResolution);
// The device offsets of a diagram window: -8 times its scroll positions.
GDIKIT_EXPORT void GetViewportOffsets(HWND window, int* x, int* y);
// Sets the scroll ranges of a diagram window for the zoom; positions are
// kept (keepPositions non-zero) or rescaled, then clamped.
GDIKIT_EXPORT void ComputeScrollingRanges(HWND window, unsigned zoom, int keepPositions);
// Device units and the stock font, pen and brush selected.
GDIKIT_EXPORT void ResetDCA(CDC* dc);
// The bitmap's logical size at the zoom on the display.
GDIKIT_EXPORT void GetBitmapDimensions(HBITMAP bitmap, int* width, int* height, unsigned zoom);
// Draws the bitmap at the logical point in its logical size.
GDIKIT_EXPORT void DrawBitmap(HDC dc, int x, int y, HBITMAP bitmap, unsigned zoom, int printing);
// The default printer's printable size in 0.1 mm; A4 (2100 x 2970) without one.
GDIKIT_EXPORT void GetDefaultPrinterFormat(int* width, int* height);
}
