// Display back ends for the windows of the Windows layer. Linking this
// library makes the first window choose one: "x11" when $DISPLAY is set
// (and $CORVANT_DISPLAY does not say "headless"), else "headless", where
// windows stay off-screen. A program may also choose one itself before it
// creates its first window.
#pragma once

#include <win/user.h>
#include <windisplay/windisplay_export.h>

namespace win {

// Shows windows on the X server `displayName` (NULL: $DISPLAY); false when
// it cannot be opened, and the display stays as it was.
WINDISPLAY_EXPORT bool UseX11Display(const char* displayName);
// Keeps windows off-screen.
WINDISPLAY_EXPORT void UseHeadlessDisplay();
// The X window of a top-level window, 0 when it has none.
WINDISPLAY_EXPORT unsigned long X11WindowOf(HWND topLevel);
// Whether the X server has mapped and exposed the window.
WINDISPLAY_EXPORT bool X11WindowShown(HWND topLevel);

}  // namespace win
