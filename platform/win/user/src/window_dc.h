// The windows part's use of the drawing part: device contexts on window
// surfaces, background brushes and the non-client frame.
#pragma once

#include "user_state.h"

namespace winuser {

// A device context on the window's client area (or whole window), its
// origin at that area's top left, clipped to what of it is visible and,
// when `clip` is given, to that region (client coordinates).
HDC CreateWindowDc(HWND window, bool wholeWindow, const cairo_region_t* clip);
// Releases a device context of CreateWindowDc; false when it is not one.
bool ReleaseWindowDc(HDC dc);
HWND WindowOfDc(HDC dc);
// Fills the rectangle with the brush, where a value of 1 to 31 stands for
// the system colour one below it.
void FillWithBrush(HDC dc, const RECT& rect, HBRUSH brush);
// Stock brush of a system colour.
HBRUSH SystemColourBrush(int index);
// Draws the frame, caption and scroll bars of the window.
void PaintNonClient(HWND window);
// Inverts the caret's rectangle in its window's client area.
void InvertCaret(HWND window, int x, int y, int width, int height);
// Region handles of the drawing part to and from Cairo regions.
cairo_region_t* RegionFromHrgn(HRGN region);
void StoreRegionInHrgn(const cairo_region_t* from, HRGN region);

}  // namespace winuser
