// Case-blind search of the data-file folders.
#include "data_files.h"

#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace srvsetup {
namespace {

// Turns a bare file name into a path by listing up to three folders in turn and comparing names
// without regard to case. ProgramDirectory locates the running program through /proc, Match scans
// one folder, and FindDataFile returns the first hit.
std::string ProgramDirectory() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}

std::string Match(const std::filesystem::path& folder, const char* name) {
  std::error_code error;
  // An error ends the scan and counts as no match, so an absent folder just passes the search on
  // to the next.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file(error) && strcasecmp(it->path().filename().c_str(), name) == 0) return it->path();
  return {};
}

}  // namespace

std::string FindDataFile(const char* name) {
  // A name with a slash is refused, which keeps the search inside the listed folders.
  if (!name || !*name || std::strchr(name, '/')) return {};
  const std::string program = ProgramDirectory();
  const std::filesystem::path folders[] = {
      std::filesystem::current_path(),
      program,
      std::filesystem::path(program) / ".." / "share" / "corvant" / "srvsetup",
  };
  for (const auto& folder : folders)
    if (!folder.empty())
      if (std::string found = Match(folder, name); !found.empty()) return found;
  return {};
}

}  // namespace srvsetup
