// The build step that makes a setup data file:
//   make_data_file script OUTPUT SOURCE...   the sources' texts, one after
//                                            the other, scrambled
//   make_data_file procset OUTPUT SOURCE     a procedure set of the
//                                            source's create procedure
//                                            batches, scrambled
// A result above 65,535 bytes is refused.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data_file_formats.h"
#include "data_file_source.h"

namespace {

bool ReadText(const char* path, std::string* text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  text->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "make_data_file: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Fail("usage: make_data_file script|procset OUTPUT SOURCE...");
  const std::string kind = argv[1];
  std::string bytes;
  for (int i = 3; i < argc; ++i) {
    std::string text;
    if (!ReadText(argv[i], &text)) return Fail(std::string("cannot read ") + argv[i]);
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    bytes += text;
  }
  if (kind == "procset") {
    std::vector<srvsetup::NamedProcedure> procedures;
    std::string error;
    if (!srvsetup::ReadProcedureSource(bytes, &procedures, &error))
      return Fail(std::string(argv[3]) + ": " + error);
    bytes = srvsetup::BuildProcSet(procedures);
  } else if (kind != "script") {
    return Fail("unknown kind " + kind);
  }
  if (bytes.size() > srvsetup::kDataFileLimit)
    return Fail(std::string(argv[2]) + " would exceed 65,535 bytes");
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  const std::string scrambled = srvsetup::Scrambled(bytes);
  output.write(scrambled.data(), static_cast<std::streamsize>(scrambled.size()));
  if (!output) return Fail(std::string("cannot write ") + argv[2]);
  return 0;
}
