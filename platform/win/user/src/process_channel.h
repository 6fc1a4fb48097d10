// The per-process message channel: every process that has windows holds a
// Unix datagram socket named after its handle tag, in a directory that only
// its user can enter, so that a message posted to its window from another
// process of the same user reaches its queue.
#pragma once

#include <win/user.h>

namespace winuser {

// Claims a free tag for this process's handles and starts listening.
DWORD ClaimProcessTag();
// 0 when this process's channel listens, else the error that kept it from
// listening (the cause is reported on standard error once).
DWORD ChannelError();
// Posts to a window of the process with that tag; FALSE when none of this
// user listens.
BOOL PostToProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the process owning the handle whether the window exists.
BOOL RemoteWindowExists(HWND window);

}  // namespace winuser
