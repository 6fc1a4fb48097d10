// The string table compiled into the program.
#include "program_strings.h"

#include <win/kernel.h>

#include "server_kind.h"

namespace srvsetup {

// Registers the string table once and reads entries back with LoadString; ProgramString registers
// first, so it needs no earlier setup.
void RegisterProgramStrings() {
  static const bool registered = [] {
    static const win::StringEntry entries[] = {
        {2, "Corvant Server Side Install"},
        {kRepositoryExistsString, kRepositoryExistsQuery},
        {kReleaseLabelString, "1.0"},
        {kWelcomeReleaseString, "1.0"},
    };
    win::RegisterStrings(GetModuleHandle(nullptr), entries);
    return true;
  }();
  (void)registered;
}

std::string ProgramString(unsigned id) {
  RegisterProgramStrings();
  // Zero-filled, so an unknown id yields an empty string.
  char buffer[256] = {};
  LoadString(GetModuleHandle(nullptr), id, buffer, sizeof buffer);
  return buffer;
}

}  // namespace srvsetup
