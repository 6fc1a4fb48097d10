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
// Keeps windows off-screen and closes the connection to the X server.
WINDISPLAY_EXPORT void CloseX11Display();
// The X window of a top-level window, 0 when it has none.
WINDISPLAY_EXPORT unsigned long X11WindowOf(HWND topLevel);
// Whether the X server has mapped and exposed the window.
WINDISPLAY_EXPORT bool X11WindowShown(HWND topLevel);
// Where the client point `at` of `window` lies on the X root window; false
// when its top-level window has no X window.
WINDISPLAY_EXPORT bool X11RootPointOf(HWND window, POINT at, POINT* root);

}  // namespace win
