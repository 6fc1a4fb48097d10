// Device contexts of windows. Until the drawing part provides device
// contexts on window surfaces, windows paint nothing and get no DC.
#include "window_dc.h"

namespace winuser {

HDC CreateWindowDc(HWND, bool, const cairo_region_t*) { return nullptr; }
bool ReleaseWindowDc(HDC) { return false; }
HWND WindowOfDc(HDC) { return nullptr; }
void FillWithBrush(HDC, const RECT&, HBRUSH) {}
HBRUSH SystemColourBrush(int) { return nullptr; }
void PaintNonClient(HWND) {}
cairo_region_t* RegionFromHrgn(HRGN) { return nullptr; }
void StoreRegionInHrgn(const cairo_region_t*, HRGN) {}

}  // namespace winuser
