// Start-up decisions.
#include "start_up.h"

#include <cstring>

namespace srvsetup {

// Searches for two exact spellings as substrings: "unsafe" matches, "Safe" does not, null gives
// false.
bool SafeModeRequested(const char* commandLine) {
  return commandLine && (std::strstr(commandLine, "safe") || std::strstr(commandLine, "SAFE"));
}

}  // namespace srvsetup
