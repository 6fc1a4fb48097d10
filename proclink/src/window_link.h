// Windows of any process, as the registry keeps them: 32-bit handle values
// that the window layer reaches in whichever process owns them.
#pragma once

#include <win/types.h>

namespace proclink {

// Posts a message to the window, in this or another process.
bool PostToWindow(uint32_t window, UINT message, WPARAM wParam, LPARAM lParam);
// True while the window exists.
bool WindowExists(uint32_t window);

}  // namespace proclink
