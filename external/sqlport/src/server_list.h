// The servers of FreeTDS's client configuration (freetds.conf).
#pragma once

#include <string>
#include <vector>

namespace sqlport {

struct ServerEntry {
  std::string name;
  std::string host;
  std::string port;
};

// Path of the configuration in use: $FREETDSCONF, else ~/.freetds.conf when
// it exists, else the system file.
std::string ConfigurationPath();
// The server sections of the configuration file, in file order.
std::vector<ServerEntry> ReadServers(const std::string& path);
// The entry named `name` (case-insensitively), or null.
const ServerEntry* FindServer(const std::vector<ServerEntry>& servers, const std::string& name);

}  // namespace sqlport
