// Progress lines of the install runs: shown in the messages window, kept
// once more as a hidden record, and put on the open progress dialog.
#pragma once

namespace srvsetup {

void LogProgress(const char* text);

}  // namespace srvsetup
