// What the cache keeps for the mapping and drawing modules: the display
// resolution and the window colour.
#pragma once

#include <win/types.h>

namespace gdikit {

// Pixels per inch of the display (0 before InitGraphics).
int DisplayResolutionX();
int DisplayResolutionY();

}  // namespace gdikit
