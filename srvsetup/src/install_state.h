// The process-wide state of the install and uninstall runs.
#pragma once

namespace srvsetup {

struct InstallState {
  // Set by the failures of the data-file engine and by failed database
  // switches; while set, the runs skip their remaining steps.
  bool error = false;
  // 'allow updates' was off and the program switched it on.
  bool allowUpdatesSwitchedOn = false;
  // A request of the engine failed: the installation page that runs the
  // operation ends with OK once the run returns.
  bool requestFailed = false;
};

InstallState& TheInstallState();

// Shows `text` in an error box with the program's caption.
void ShowEngineError(const char* text);

}  // namespace srvsetup
