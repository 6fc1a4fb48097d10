// Data files of the program: looked for in the current directory, the
// program's directory and the installed share/corvant/srvsetup folder,
// names compared without regard to case.
#pragma once

#include <string>

namespace srvsetup {

// The path of the first match, empty when there is none.
std::string FindDataFile(const char* name);

}  // namespace srvsetup
