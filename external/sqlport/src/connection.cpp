// Opening and closing connections, their state, and texts given by number.
#include "connection.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <win/kernel.h>

#include <cstdlib>
#include <set>

#include "server_list.h"

namespace sqlport {
namespace {

// Each entry of /proc/self/fd is named after one open descriptor of this process. When the
// directory cannot be opened the set comes back empty.
std::set<int> OpenSockets() {
  std::set<int> sockets;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (dirent* item = readdir(dir)) {
      char* end = nullptr;
      long fd = std::strtol(item->d_name, &end, 10);
      struct stat info;
      // The end checks drop "." and "..", which hold no number. The descriptor of the directory
      // being read is listed too, but it is no socket and falls out at S_ISSOCK.
      if (end != item->d_name && *end == 0 && fstat(static_cast<int>(fd), &info) == 0 &&
          S_ISSOCK(info.st_mode))
        sockets.insert(static_cast<int>(fd));
    }
    closedir(dir);
  }
  return sockets;
}

// Gives -1 for a socket that has no peer or whose peer is neither IPv4 nor IPv6, so
// FindLoginSocket passes over listening and local sockets.
int PeerPort(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
  return -1;
}

// The socket that the login opened: among the sockets that appeared, the
// one whose peer is the configured port, or the only one.
int FindLoginSocket(const std::set<int>& before, const std::string& server) {
  std::vector<int> appeared;
  for (int fd : OpenSockets())
    if (!before.count(fd) && PeerPort(fd) >= 0) appeared.push_back(fd);
  std::vector<ServerEntry> servers = ReadServers(ConfigurationPath());
  const ServerEntry* entry = FindServer(servers, server);
  // Without an entry or a port this is -1. Sockets in `appeared` have a port of at least 0, so
  // none matches and the choice is left to the last line.
  int port = entry && !entry->port.empty() ? std::atoi(entry->port.c_str()) : -1;
  for (int fd : appeared)
    if (PeerPort(fd) == port) return fd;
  // With two or more candidates and no port match the answer is -1, rather than a guess at a
  // socket that may belong to other code.
  return appeared.size() == 1 ? appeared[0] : -1;
}

// The sockets open before the running login and its server's name.
std::set<int> g_socketsBeforeLogin;
// dbconnect fills both just before ct_connect, because CutLogin takes no arguments and has to find
// the socket while the login is still running.
std::string g_loginServer;

// A null text leaves the property at its default and counts as success, so callers of dbconnect
// may omit any of these arguments.
bool SetText(CS_CONNECTION* connection, CS_INT property, const char* text) {
  if (!text) return true;
  return ct_con_props(connection, CS_SET, property, const_cast<char*>(text), CS_NULLTERM, nullptr) ==
         CS_SUCCEED;
}

}  // namespace

// shutdown ends the traffic but keeps the descriptor open. CT-Library still owns it and closes it
// itself, so the number cannot be reused while the library holds it.
void CutLogin() {
  int fd = FindLoginSocket(g_socketsBeforeLogin, g_loginServer);
  if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

// A null handle is reported the same way as a dead connection, so entry points that call this
// first need no null check of their own.
bool RefuseDead(DBPROCESS* dbproc) {
  if (dbproc && !CheckDead(dbproc)) return false;
  ReportError(dbproc, EXPROGRAM, SYBEDDNE, "DBPROCESS is dead or not enabled.");
  return true;
}

bool CheckDead(DBPROCESS* dbproc) {
  if (!dbproc->dead) {
    CS_INT status = 0;
    // A status that cannot be read counts as dead, just like the CS_CONSTAT_DEAD bit. The mark
    // stays: once set, CT-Library is not asked again.
    if (ct_con_props(dbproc->connection, CS_GET, CS_CON_STATUS, &status, CS_UNUSED, nullptr) != CS_SUCCEED ||
        (status & CS_CONSTAT_DEAD))
      dbproc->dead = true;
  }
  // A dead connection has nothing left to read or cancel, so the pending call is dropped here and
  // later calls see an idle record.
  if (dbproc->dead) {
    dbproc->pending = dbprocess::Pending::None;
    dbproc->stage = dbprocess::Stage::Ended;
  }
  return dbproc->dead;
}

bool ResolveText(DBPROCESS* dbproc, const char* textOrId, std::string& text) {
  uintptr_t value = reinterpret_cast<uintptr_t>(textOrId);
  if (!textOrId) {
    ReportError(dbproc, EXPROGRAM, SYBEARG, "Bad argument: no text given.");
    return false;
  }
  // Values up to 0xFFFF are string numbers cast to a pointer, larger ones are real addresses. A
  // caller passing (const char*)101 gets string 101 of the program.
  if (value > 0xFFFF) {
    text = textOrId;
    return true;
  }
  std::vector<char> buffer(65536);
  // A null module name means the main executable, so the strings come from the program and not
  // from a library that contains this code.
  int length = LoadString(GetModuleHandle(nullptr), static_cast<UINT>(value), buffer.data(),
                          static_cast<int>(buffer.size()));
  // A length of 0 covers both a missing string and an empty one; both are reported as having no
  // text.
  if (length <= 0) {
    std::string message = "No text for string number " + std::to_string(value) + ".";
    ReportError(dbproc, EXPROGRAM, SYBENOSTR, message.c_str());
    return false;
  }
  text.assign(buffer.data(), static_cast<size_t>(length));
  return true;
}

}  // namespace sqlport

extern "C" {

// Allocates the record and its connection, sets the login properties, logs in, then allocates the
// command that later calls reuse. A failure on the way frees what exists, reports one error and
// returns null. The last three arguments are ignored.
DBPROCESS* dbconnect(const char* server, const char* user, const char* password, const char* host,
                     const char* application, int, int, int) {
  using namespace sqlport;
  CS_CONTEXT* context = Context();
  if (!context || !server) {
    ReportError(nullptr, EXCOMM, SYBECONN, "Unable to connect: SQL Server is unavailable or does not exist.");
    return nullptr;
  }
  auto* dbproc = new dbprocess;
  if (ct_con_alloc(context, &dbproc->connection) != CS_SUCCEED) {
    delete dbproc;
    ReportError(nullptr, EXRESOURCE, SYBECONN, "Unable to connect: out of memory.");
    return nullptr;
  }
  // The address of the local pointer is passed with the size of a pointer, so CT-Library stores
  // the record's address and not a copy of the record.
  ct_con_props(dbproc->connection, CS_SET, CS_USERDATA, &dbproc, sizeof dbproc, nullptr);
  // The chain stops at the first property that fails. The login is then skipped, and `connected`
  // keeps CS_FAIL and leads into the failure branch below.
  bool set =
      SetText(dbproc->connection, CS_USERNAME, user) && SetText(dbproc->connection, CS_PASSWORD, password) &&
      SetText(dbproc->connection, CS_APPNAME, application) && SetText(dbproc->connection, CS_HOSTNAME, host);
  // This has to be taken before ct_connect, since the login's socket is recognised by its absence
  // here. The local copy serves the search after the login, the global one serves CutLogin.
  std::set<int> before = OpenSockets();
  g_socketsBeforeLogin = before;
  g_loginServer = server;
  int loginErrors = 0;
  CS_RETCODE connected = CS_FAIL;
  if (set) {
    // Server errors during the login go to the handler as they come; the
    // count tells a refused login from an unreachable server.
    g_loginServerErrors = 0;
    g_loginTimedOut = false;
    dbproc->waitStarted = std::chrono::steady_clock::now();
    connected = ct_connect(dbproc->connection, const_cast<char*>(server), CS_NULLTERM);
    loginErrors = g_loginServerErrors;
    // The login is done: the library's copy of the password goes.
    ct_con_props(dbproc->connection, CS_SET, CS_PASSWORD, const_cast<char*>(""), 0, nullptr);
  }
  if (connected != CS_SUCCEED || ct_cmd_alloc(dbproc->connection, &dbproc->command) != CS_SUCCEED) {
    // The most specific cause wins: a time-out first, then errors sent by the server, then an
    // unreachable server. The handler gets a null connection because this record is deleted right
    // after.
    if (g_loginTimedOut)
      ReportError(nullptr, EXTIME, SYBETIME, "SQL Server connection timed out.");
    else if (loginErrors > 0)
      ReportError(nullptr, EXUSER, SYBEPWD, "Login incorrect.");
    else
      ReportError(nullptr, EXCOMM, SYBECONN,
                  "Unable to connect: SQL Server is unavailable or does not exist.");
    // Only a login that succeeded has something to close, which is the case when the command
    // allocation failed. An open connection cannot be dropped.
    if (connected == CS_SUCCEED) ct_close(dbproc->connection, CS_FORCE_CLOSE);
    ct_con_drop(dbproc->connection);
    delete dbproc;
    return nullptr;
  }
  dbproc->socket = FindLoginSocket(before, server);
  return dbproc;
}

// The order matters: pending results are discarded first, then the command goes, then the
// connection is closed, and only a closed connection can be dropped. The handle is invalid
// afterwards.
void dbdisconnect(DBPROCESS* dbproc) {
  if (!dbproc) return;
  if (!dbproc->dead) sqlport::DiscardPending(dbproc);
  if (dbproc->command) ct_cmd_drop(dbproc->command);
  // A dead connection goes straight to the forced close. A live one is closed in the ordinary way
  // first and forced only when that is refused.
  if (dbproc->dead || ct_close(dbproc->connection, CS_UNUSED) != CS_SUCCEED)
    ct_close(dbproc->connection, CS_FORCE_CLOSE);
  ct_con_drop(dbproc->connection);
  delete dbproc;
}

int dbisdead(DBPROCESS* dbproc) { return !dbproc || sqlport::CheckDead(dbproc); }

int dbgetconnectionstatus(DBPROCESS* dbproc) {
  if (!dbproc || sqlport::CheckDead(dbproc)) return DBSTATUS_DEAD;
  using Stage = dbprocess::Stage;
  int base;
  // A procedure call stays pending after its last result until dbendproc collects it, so it has an
  // ended status of its own. A finished request reads as idle.
  switch (dbproc->pending) {
    case dbprocess::Pending::Request:
      base = DBSTATUS_REQ_SENT;
      break;
    case dbprocess::Pending::Procedure:
      base = DBSTATUS_PROC_SENT;
      break;
    default:
      return DBSTATUS_IDLE;
  }
  switch (dbproc->stage) {
    case Stage::Sent:
      return base;
    case Stage::Rows:
      // This relies on the rows status being numbered one above the sent status, for requests and
      // for procedures alike.
      return base + 1;
    case Stage::Between:
      return dbproc->pending == dbprocess::Pending::Request ? DBSTATUS_REQ_BETWEEN : DBSTATUS_PROC_ROWS;
    case Stage::Ended:
      return dbproc->pending == dbprocess::Pending::Procedure ? DBSTATUS_PROC_ENDED : DBSTATUS_IDLE;
  }
  return DBSTATUS_IDLE;
}

// Zero and negative values both become 0, which means no limit. The value is global and holds for
// the logins of the whole process.
int dbsetlogintime(int seconds) {
  sqlport::g_loginSeconds = seconds > 0 ? seconds : 0;
  return 1;
}

int dbsettime(int seconds) {
  sqlport::g_requestSeconds = seconds > 0 ? seconds : 0;
  return 1;
}

// A null callback turns idle calls off. The connection has one slot, so a new callback replaces
// the previous one.
int dbsetidlecallback(DBPROCESS* dbproc, DBIDLECALLBACK callback, int, int) {
  if (!dbproc) return 0;
  dbproc->idle = callback;
  return 1;
}

}  // extern "C"
