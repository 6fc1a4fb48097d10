// Lines, arrows and relief frames at a zoom (logical points, then zoom,
// device offsets and own-resolution flag as in mapping.h), their variants
// for metafiles recorded at the logical scale, and geometry tests.
#pragma once

#include <gdikit/gdikit_export.h>
#include <mfc/dc.h>

extern "C" {

// Draws the segment with the pen in device units (dashed and dotted pens on
// the screen are plotted pixel by pixel).
GDIKIT_EXPORT void DrawLine(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX, int offsetY,
                            int ownResolution);
// Paints over what DrawLine drew in the window colour.
GDIKIT_EXPORT void UndrawLine(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX,
                              int offsetY, int ownResolution);
// Plots the segment pixel by pixel in the pen's pattern.
GDIKIT_EXPORT void DrawLineEx(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX,
                              int offsetY, int ownResolution);
// Plots over what DrawLineEx drew in the window colour.
GDIKIT_EXPORT void UndrawLineEx(CDC* dc, POINT from, POINT to, HPEN pen, unsigned zoom, int offsetX,
                                int offsetY, int ownResolution);
// Inverts the segment's pixels; drawing it twice restores them.
GDIKIT_EXPORT void MoveLine(CDC* dc, POINT from, POINT to, unsigned zoom, int offsetX, int offsetY,
                            int ownResolution);
// Fills an arrow head with its tip at `tip` opening toward `toward`; returns
// the middle of its base, where a line to it should end.
GDIKIT_EXPORT POINT DrawArrow(CDC* dc, POINT tip, POINT toward, COLORREF color, unsigned zoom, int offsetX,
                              int offsetY, int ownResolution);
// A line with optional arrow heads at either end.
GDIKIT_EXPORT void DrawLineArrow(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond,
                                 HPEN pen, unsigned zoom, int offsetX, int offsetY, int ownResolution);
GDIKIT_EXPORT void UndrawLineArrow(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond,
                                   HPEN pen, unsigned zoom, int offsetX, int offsetY, int ownResolution);
GDIKIT_EXPORT void DrawLineArrowEx(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond,
                                   HPEN pen, unsigned zoom, int offsetX, int offsetY, int ownResolution);
GDIKIT_EXPORT void UndrawLineArrowEx(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond,
                                     HPEN pen, unsigned zoom, int offsetX, int offsetY, int ownResolution);
// Arrow head and arrowed line in the DC's own logical units, shifted by the
// offsets; colours come from the attribute DC, drawing goes to the output DC.
GDIKIT_EXPORT POINT MetaDrawArrow(CDC* dc, POINT tip, POINT toward, COLORREF color, int offsetX, int offsetY);
GDIKIT_EXPORT void MetaDrawLineArrow(CDC* dc, POINT first, int arrowAtFirst, POINT second, int arrowAtSecond,
                                     HPEN pen, int offsetX, int offsetY);
// A sunken frame of one-pixel lines around the rectangle.
GDIKIT_EXPORT void ReliefRect(CDC* dc, RECT* rect, unsigned zoom, int offsetX, int offsetY,
                              int ownResolution);
// The same frame in the DC's logical units, lines one device pixel wide.
GDIKIT_EXPORT void MetaReliefRect(CDC* dc, RECT* rect);

// 1 when p lies within `tolerance` of the segment a-b.
GDIKIT_EXPORT int IsPointNearLine(POINT a, POINT b, POINT p, int tolerance);
// The same for horizontal and vertical segments only (0 for others).
GDIKIT_EXPORT int IsPointNearSimpleLine(POINT a, POINT b, POINT p, int tolerance);
// Where the ray from the rectangle's centre toward p leaves the rectangle.
GDIKIT_EXPORT POINT GetNearPointFromRect(RECT* rect, POINT p);
// The part of the line between the two rectangles' centres outside both.
GDIKIT_EXPORT void GetLineFromTwoRects(RECT* first, RECT* second, POINT* out1, POINT* out2);
// 1 when the segment a-b meets the rectangle.
GDIKIT_EXPORT int LineInRect(POINT a, POINT b, RECT* rect);
}
