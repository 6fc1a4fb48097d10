// Which data files the install and uninstall runs use on each server kind.
#pragma once

#include <string>
#include <vector>

namespace srvsetup {

// One data file of a step: a procedure set or a script.
struct StepFile {
  const char* name;
  bool script;
};

// The file of repository set `number` (1 to 11).
std::string RepositorySetFile(int number, int kind);
// The system procedures of the repository, in the order they run: the
// system set first, then the reference parts with their scripts.
std::vector<StepFile> SystemProcedureFiles(int kind);
// The Querion procedure sets, in order.
std::vector<const char*> QuerionFiles(int kind);
// The Stavemark procedure set the install runs.
const char* StavemarkInstallFile(int kind);

// What the uninstall drops: the system set, then reference parts 1 and 2,
// and the Stavemark set whose names it drops.
std::vector<const char*> RepositoryDropFiles(int kind);
const char* StavemarkDropFile(int kind);

}  // namespace srvsetup
