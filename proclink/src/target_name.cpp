/*
 * Reduces a command line to a name that fits a registry entry by cutting away the path, the
 * extension and the excess length.
 */
#include "target_name.h"

#include <win/process.h>

#include <cstring>
#include <vector>

#include "process_registry.h"

namespace proclink {

std::string TargetName(const char* commandLine) {
  std::vector<char> words(strlen(commandLine) + 2);
  if (win::SplitCommandLine(commandLine, words.data(), words.size()) < 1) return {};
  std::string program = words.data();
  size_t separator = program.find_last_of("\\/");
  if (separator == std::string::npos) separator = program.find_last_of(':');
  if (separator != std::string::npos) program.erase(0, separator + 1);
  // Without a dot, `find` gives npos and the whole name stays; "proclink.test.exe" becomes
  // "proclink".
  program = program.substr(0, program.find('.'));
  return program.substr(0, kNameLength);
}

}  // namespace proclink
