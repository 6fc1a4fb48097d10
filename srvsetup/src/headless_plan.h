// The headless plan: what the program would do, without connecting to any
// server: the data files found and whether they read, the configured
// servers, and per server kind the steps and files of a full install and
// of an uninstall.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace srvsetup {

// What a data file is, found or not.
struct DataFileCheck {
  std::string name;
  bool found = false, reads = false;
  std::string what;  // "script", "procedure set of N procedures", or why it does not read
};

// Every data file the program uses, in a fixed order.
std::vector<std::string> ProgramDataFiles();
// Finds, reads and checks the format of data file `name`.
DataFileCheck CheckDataFile(const std::string& name);
// Writes the plan; true when every data file is found and reads.
bool WritePlan(std::ostream& out);

}  // namespace srvsetup
