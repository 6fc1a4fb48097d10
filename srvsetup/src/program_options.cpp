// Parsing of the program's command line.
#include "program_options.h"

#include <cstring>

namespace srvsetup {

// Turns the command line into one of three modes and supplies the usage text. The loop only
// collects flags and values; the checks after it combine them, first the scripted install, then
// the plain headless plan, and the wizard last. When parsing returns false, problem holds the
// reason and options may be partly filled, so they should not be used.
const char* ProgramUsage() {
  return "usage: srvsetup [safe]                  the wizard on the X display of DISPLAY\n"
         "       srvsetup --headless               print what the program would do\n"
         "       srvsetup --headless --server NAME --user USER --password-stdin\n"
         "                                         full install on server NAME, the password read from\n"
         "                                         standard input\n";
}

bool ParseProgramOptions(int argc, char** argv, bool displaySet, ProgramOptions* options,
                         std::string* problem) {
  bool headless = false, others = false;
  for (int i = 1; i < argc; ++i) {
    const char* argument = argv[i];
    const bool valued = !std::strcmp(argument, "--server") || !std::strcmp(argument, "--user");
    // Checked before the branches below, so that their argv[++i] stays inside the array. An empty
    // value is refused like a missing one.
    if (valued && (i + 1 >= argc || argv[i + 1][0] == '\0')) {
      *problem = std::string(argument) + " needs a value";
      return false;
    }
    // Whole strings are compared, so --password and --password-stdin stay apart. The test for a
    // leading "--" must follow the known options, or it would reject them.
    if (!std::strcmp(argument, "--headless")) {
      headless = true;
    } else if (!std::strcmp(argument, "--server")) {
      options->server = argv[++i];
    } else if (!std::strcmp(argument, "--user")) {
      options->user = argv[++i];
    } else if (!std::strcmp(argument, "--password-stdin")) {
      options->passwordFromInput = true;
    } else if (!std::strcmp(argument, "--password")) {
      *problem = "a password is never taken from the command line; use --password-stdin";
      return false;
    } else if (!std::strncmp(argument, "--", 2)) {
      *problem = std::string("unknown option ") + argument;
      return false;
    } else {
      // Words such as "safe" are only noted here; they matter below when there is no display.
      others = true;
    }
  }
  // One of the three is enough to ask for a scripted install, and then all are required:
  // --headless with only --server passes the first check and fails the second.
  const bool scripted = !options->server.empty() || !options->user.empty() || options->passwordFromInput;
  if (scripted) {
    if (!headless) {
      *problem = "--server, --user and --password-stdin go with --headless";
      return false;
    }
    if (options->server.empty() || options->user.empty() || !options->passwordFromInput) {
      *problem = "the scripted install needs --server, --user and --password-stdin";
      return false;
    }
    options->mode = kScriptedInstallMode;
    return true;
  }
  if (headless) {
    options->mode = kPlanMode;
    return true;
  }
  if (!displaySet) {
    // Without a display, a bare call falls back to the plan, but one with extra words is taken as
    // a request for the wizard and refused.
    if (others) {
      *problem = "no X display (DISPLAY is not set); the wizard needs one, or run with --headless";
      return false;
    }
    options->mode = kPlanMode;
    return true;
  }
  options->mode = kWizardMode;
  return true;
}

}  // namespace srvsetup
