// srvsetup: the server setup program: the wizard on an X display, or
// headless the plan of what it would do or a scripted full install.
#include <mfc/app.h>
#include <stdlib.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "headless_install.h"
#include "headless_plan.h"
#include "program_options.h"
#include "setup_app.h"

// The program's one application object.
srvsetup::CSetupApp theApp;

namespace {

// The first line of standard input, without its line end.
bool ReadPassword(std::string* password) {
  if (!std::getline(std::cin, *password)) return false;
  if (!password->empty() && password->back() == '\r') password->pop_back();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const char* display = getenv("DISPLAY");
  srvsetup::ProgramOptions options;
  std::string problem;
  if (!srvsetup::ParseProgramOptions(argc, argv, display && *display, &options, &problem)) {
    std::fprintf(stderr, "srvsetup: %s\n%s", problem.c_str(), srvsetup::ProgramUsage());
    return 2;
  }
  switch (options.mode) {
    case srvsetup::kPlanMode:
      return srvsetup::WritePlan(std::cout) ? 0 : 1;
    case srvsetup::kScriptedInstallMode: {
      srvsetup::ScriptedLogin login{options.server, options.user, {}};
      if (!ReadPassword(&login.password)) {
        std::fprintf(stderr, "srvsetup: no password on standard input\n");
        return 2;
      }
      unsetenv("DISPLAY");
      return srvsetup::RunScriptedInstall(login, argv[0], stdout);
    }
    case srvsetup::kWizardMode:
      break;
  }
  return AfxWinMain(argc, argv);
}
