// The registry name of the program that a command line starts.
#pragma once

#include <string>

namespace proclink {

// The program word of `commandLine` (quotes grouping blanks), after its last
// directory separator ("\" or "/"; else after its last ":"), cut at the
// first "." and kept to 8 characters.
std::string TargetName(const char* commandLine);

}  // namespace proclink
