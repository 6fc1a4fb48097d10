// The per-process message channel: every process that has windows holds an
// abstract Unix datagram socket named after its handle tag, so that a
// message posted to its window from another process of the same user
// reaches its queue.
#pragma once

#include <win/user.h>

namespace winuser {

// Claims a free tag for this process's handles and starts listening.
DWORD ClaimProcessTag();
// Posts to a window of the process with that tag; FALSE when none listens.
BOOL PostToProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the process owning the handle whether the window exists.
BOOL RemoteWindowExists(HWND window);

}  // namespace winuser
