// The scripted headless install: the wizard's full-install road through
// the real pages, answered by a built-in script, with every page and box
// printed on standard output.
#pragma once

#include <cstdio>
#include <string>

namespace srvsetup {

struct ScriptedLogin {
  std::string server, user, password;
};

// Exit statuses of the scripted install.
enum ScriptedOutcome { kScriptInstalled = 0, kScriptFailed = 1, kScriptUnexpected = 2 };

// Runs the program with the script answering every page and box; the
// outcome is the process's exit status.
int RunScriptedInstall(const ScriptedLogin& login, const char* programName, FILE* out);

}  // namespace srvsetup
