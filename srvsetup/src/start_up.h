// Start-up decisions taken from the command line and the data files.
#pragma once

namespace srvsetup {

// Safe mode: the command line holds "safe" or "SAFE" anywhere.
bool SafeModeRequested(const char* commandLine);

}  // namespace srvsetup
