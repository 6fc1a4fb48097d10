// Reading back the script files that the tests write.
#pragma once

#include <cstdio>
#include <string>

namespace schemagen::testing {

// The whole file, or the empty text when it cannot be read.
inline std::string ReadFileContents(const char* path) {
  std::string all;
  FILE* file = fopen(path, "rb");
  if (!file) return all;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) all.append(buffer, n);
  fclose(file);
  return all;
}

}  // namespace schemagen::testing
