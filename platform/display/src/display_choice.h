// The back ends of this library and the choice made at the first window.
#pragma once

#include <win/display.h>

namespace windisplay {

win::DisplayBackend* HeadlessBackend();
// The X11 back end on `displayName`, NULL when it cannot be opened.
win::DisplayBackend* OpenX11Backend(const char* displayName);

}  // namespace windisplay
