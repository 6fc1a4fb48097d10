// What the rest of the windows part asks of MDI clients.
#pragma once

#include <win/mdi.h>

namespace winuser {

// Maximises a document window inside its client, its frame outside the
// client's area.
void MaximizeMdiChild(HWND child);

}  // namespace winuser
