// The runs' shared state and their error boxes.
#include "install_state.h"

#include <win/kernel.h>

#include "program_strings.h"
#include "session.h"

namespace srvsetup {

InstallState& TheInstallState() {
  static InstallState state;
  return state;
}

void ShowEngineError(const char* text) {
  ::MessageBox(TheSession().backdrop, text, kBoxCaption, MB_OK | MB_ICONERROR);
}

}  // namespace srvsetup
