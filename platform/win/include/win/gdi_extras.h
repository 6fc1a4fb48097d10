// Drawing facilities beside the core set: text with tab stops, scrolling a
// device context's pixels, and a hook for tests
// that sets a device context's capability values.
#pragma once

#include <win/gdi.h>

extern "C" {

// Text with tabs expanded to stops measured from `tabOrigin` (logical x):
// no stops give one every 8 average character widths, one stop a stop
// every that many units, more the stops themselves (a tab past the last
// one advances like a space). Returns the width in the low word and the
// height in the high word.
WINGDI_EXPORT LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int length, int tabCount,
                                 const INT* tabStops, int tabOrigin);
// The extent TabbedTextOut would draw, with the tab origin at 0.
WINGDI_EXPORT DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int length, int tabCount, const INT* tabStops);

// Moves the pixels of `scroll` (the whole drawing area when NULL) by dx, dy
// (logical rectangles, device distances), changing only pixels inside
// `clip` (the whole area when NULL). The part of the scroll rectangle inside
// the clip that no moved pixel covers goes to `update` and its bounding box
// to `updateRect`, both in device units.
WINGDI_EXPORT BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                            RECT* updateRect);

}  // extern "C"

namespace win {
// Makes GetDeviceCaps of the device context answer `value` for `index`
// from now on (tests: other resolutions, colour depths, raster abilities).
WINGDI_EXPORT bool SetDeviceCapsForTesting(HDC dc, int index, int value);
}  // namespace win
