// The default printer of the Windows profile and the application's
// printer settings, for the program's two print paths.
#pragma once

#include <string>

namespace srvsetup {

struct DefaultPrinter {
  std::string device, driver, port;
};

// The profile's "device" of "windows": device, driver and port separated
// by commas; false when there is none.
bool ReadDefaultPrinter(DefaultPrinter* printer);
// Locks the application's device-mode block (null when it has none).
void* LockApplicationDevMode();
// Unlocks it again.
void UnlockApplicationDevMode();

}  // namespace srvsetup
