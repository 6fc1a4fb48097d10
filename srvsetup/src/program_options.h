// The program's command line: the wizard, the headless plan or the
// scripted headless install.
#pragma once

#include <string>

namespace srvsetup {

enum ProgramMode { kWizardMode, kPlanMode, kScriptedInstallMode };

struct ProgramOptions {
  ProgramMode mode = kWizardMode;
  std::string server, user;
  bool passwordFromInput = false;
};

// Reads the arguments; false with `problem` set when they make no sense.
// `displaySet` tells whether DISPLAY names an X display.
bool ParseProgramOptions(int argc, char** argv, bool displaySet, ProgramOptions* options,
                         std::string* problem);
// The usage text.
const char* ProgramUsage();

}  // namespace srvsetup
