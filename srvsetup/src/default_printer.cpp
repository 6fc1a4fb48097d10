// The default printer and the application's device-mode block.
#include "default_printer.h"

#include <mfc/app.h>
#include <win/kernel.h>

namespace srvsetup {

// Splits the profile's comma-separated printer text into device, driver and port, and locks or
// unlocks the global block whose handle the application object holds. GlobalLock counts its calls,
// so each successful lock needs one matching unlock.
bool ReadDefaultPrinter(DefaultPrinter* printer) {
  char text[512] = {};
  GetProfileString("windows", "device", "", text, sizeof text);
  const std::string value = text;
  const size_t first = value.find(',');
  if (value.empty() || first == std::string::npos || first == 0) return false;
  // For "A,B" there is no second comma: the driver is "B" and the port stays empty.
  const size_t second = value.find(',', first + 1);
  printer->device = value.substr(0, first);
  printer->driver =
      value.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  printer->port = second == std::string::npos ? std::string() : value.substr(second + 1);
  return true;
}

void* LockApplicationDevMode() {
  CWinApp* app = AfxGetApp();
  return app && app->m_hDevMode ? GlobalLock(app->m_hDevMode) : nullptr;
}

void UnlockApplicationDevMode() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_hDevMode) GlobalUnlock(app->m_hDevMode);
}

}  // namespace srvsetup
