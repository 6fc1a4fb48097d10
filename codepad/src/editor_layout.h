// Layout shared by the editor window, the editor view and its frame: the
// zone's rectangle inside a client area, in whole lines of its font.
#pragma once

#include <codepad/text_zone.h>
#include <win/types.h>

namespace codepad {

// Height of a line of the font, measured on a screen device context.
int LineHeightOf(HFONT font);
// Gives the zone the window's client area inset by 3 pixels, trimmed to whole lines, and the
// wrap width of that rectangle's width minus 10.
void LayOutZone(HWND window, CTextZone* zone);
// WM_NCCALCSIZE with valid rectangles, after the default calculation: the client rectangles inset as
// the zone's and trimmed to whole lines of the font (none: not trimmed); WVR_VALIDRECTS.
LRESULT KeepVisibleTextOnResize(LPARAM params, HFONT font, bool trim);

}  // namespace codepad
