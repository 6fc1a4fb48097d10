// The standard output of a command that a test runs (pdfinfo, pdftotext).
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace win::testing {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  char buffer[512];
  while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

}  // namespace win::testing
