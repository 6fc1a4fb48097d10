/*
 * Reads server sections from a FreeTDS configuration and hands them out one at a time through C
 * calls. dbgetfirstserver picks the path, reloads the list, rewinds the position and returns the
 * first entry through dbgetnextserver, which later calls continue from. The list and position
 * belong to the whole process, so another first call restarts an enumeration in progress.
 */
#include "server_list.h"

#include <sqlport/sqlport.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

namespace sqlport {
namespace {

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// One entry as dbgetfirstserver writes it.
void WriteEntry(const ServerEntry& server, char* entry) {
  // Each copy below stops one byte short of its part, so a zero from this fill ends it. Host "db1"
  // with port "5000" is stored as "tcp,db1,5000", after the name.
  std::memset(entry, 0, DBSERVER_ENTRY_SIZE);
  std::strncpy(entry, server.name.c_str(), DBSERVER_NAME_SIZE - 1);
  std::string text = "tcp,";
  text += server.host;
  if (!server.port.empty()) {
    text += ',';
    text += server.port;
  }
  std::strncpy(entry + DBSERVER_NAME_SIZE, text.c_str(), DBTEXT_SIZE - 1);
}

std::vector<ServerEntry> g_servers;
size_t g_next = 0;

}  // namespace

std::string ConfigurationPath() {
  // A variable set to an empty string counts as unset. This path is returned even when no such
  // file exists.
  if (const char* path = std::getenv("FREETDSCONF"); path && *path) return path;
  if (const char* home = std::getenv("HOME"); home && *home) {
    std::string user = std::string(home) + "/.freetds.conf";
    if (Exists(user)) return user;
  }
  return "/etc/freetds/freetds.conf";
}

std::vector<ServerEntry> ReadServers(const std::string& path) {
  std::vector<ServerEntry> servers;
  // A file that cannot be opened gives an empty list, because the first getline fails.
  std::ifstream file(path);
  std::string line;
  bool inServer = false;
  while (std::getline(file, line)) {
    std::string text = Trim(line);
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    if (text[0] == '[') {
      size_t close = text.find(']');
      // The name starts at index 1, so "[abc]" has its bracket at 4 and a length of 3. Without a
      // bracket the rest of the line is the name.
      std::string name = Trim(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      inServer = !name.empty() && strcasecmp(name.c_str(), "global") != 0;
      if (inServer) servers.push_back({name, "", ""});
      continue;
    }
    size_t equals = text.find('=');
    // inServer implies that an entry was pushed, which is what makes back() valid below.
    if (!inServer || equals == std::string::npos) continue;
    std::string key = Trim(text.substr(0, equals));
    std::string value = Trim(text.substr(equals + 1));
    if (strcasecmp(key.c_str(), "host") == 0) servers.back().host = value;
    if (strcasecmp(key.c_str(), "port") == 0) servers.back().port = value;
  }
  return servers;
}

const ServerEntry* FindServer(const std::vector<ServerEntry>& servers, const std::string& name) {
  // The first match wins, and the result points into the caller's vector.
  for (const ServerEntry& server : servers)
    if (strcasecmp(server.name.c_str(), name.c_str()) == 0) return &server;
  return nullptr;
}

}  // namespace sqlport

extern "C" {

int dbgetfirstserver(char* entry, int* source, int, char* path) {
  std::string file = sqlport::ConfigurationPath();
  sqlport::g_servers = sqlport::ReadServers(file);
  sqlport::g_next = 0;
  if (source) *source = DBSERVERS_FROM_FILE;
  if (path) {
    std::strncpy(path, file.c_str(), MAX_PATH - 1);
    // strncpy adds no terminator when the path fills the buffer.
    path[MAX_PATH - 1] = 0;
  }
  return dbgetnextserver(entry);
}

int dbgetnextserver(char* entry) {
  if (!entry || sqlport::g_next >= sqlport::g_servers.size()) return 0;
  sqlport::WriteEntry(sqlport::g_servers[sqlport::g_next++], entry);
  return 1;
}

}  // extern "C"
