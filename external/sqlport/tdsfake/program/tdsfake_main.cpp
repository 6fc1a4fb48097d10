// tdsfake as a program: serves the rules of a script on a loopback port
// until interrupted, then prints the requests it received.
#include <signal.h>
#include <tdsfake/tdsfake.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// A volatile sig_atomic_t is what a signal handler may portably write while main reads it.
volatile sig_atomic_t g_stop = 0;

void Stop(int) { g_stop = 1; }

const char* KindName(tdsfake::Request::Kind kind) {
  switch (kind) {
    case tdsfake::Request::Kind::Login:
      return "login";
    case tdsfake::Request::Kind::Language:
      return "language";
    case tdsfake::Request::Kind::Rpc:
      return "rpc";
    case tdsfake::Request::Kind::Cancel:
      return "cancel";
  }
  return "?";
}

int Usage() {
  // Usage mistakes exit with 2, while failures at run time exit with 1.
  std::fprintf(stderr, "usage: tdsfake [--port N] [--config FILE [--name SERVER]] SCRIPT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0;
  const char* config = nullptr;
  const char* name = "TDSFAKE";
  const char* scriptPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    // An option given last, without its value, fails this test and ends in the usage text.
    if (!std::strcmp(argv[i], "--port") && i + 1 < argc) {
      port = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--config") && i + 1 < argc) {
      config = argv[++i];
    } else if (!std::strcmp(argv[i], "--name") && i + 1 < argc) {
      name = argv[++i];
    } else if (argv[i][0] != '-' && !scriptPath) {
      // Only one script is taken; a second plain argument leads to the usage text.
      scriptPath = argv[i];
    } else {
      return Usage();
    }
  }
  // The range is checked here because the cast to uint16_t below would wrap, turning 65536 into 0.
  if (!scriptPath || port < 0 || port > 65535) return Usage();
  std::ifstream file(scriptPath);
  if (!file) {
    std::fprintf(stderr, "tdsfake: cannot read %s\n", scriptPath);
    return 1;
  }
  std::stringstream script;
  script << file.rdbuf();
  tdsfake::Server server;
  std::string error;
  // Rules are in place before the port opens, so the first client already meets the whole script.
  if (!tdsfake::LoadScript(server, script.str(), &error)) {
    std::fprintf(stderr, "tdsfake: %s: %s\n", scriptPath, error.c_str());
    return 1;
  }
  if (!server.Start(static_cast<uint16_t>(port))) {
    std::fprintf(stderr, "tdsfake: cannot listen on port %d\n", port);
    return 1;
  }
  // Written after Start because the file holds the bound port, which port 0 leaves open until
  // then.
  if (config && !server.WriteConfig(config, name)) {
    std::fprintf(stderr, "tdsfake: cannot write %s\n", config);
    return 1;
  }
  std::printf("listening on 127.0.0.1:%u\n", server.port());
  // Output to a pipe is buffered, so without the flush a waiting parent process would not see the
  // port.
  std::fflush(stdout);
  signal(SIGINT, Stop);
  signal(SIGTERM, Stop);
  while (!g_stop) pause();
  // Stop joins the session threads, so the list printed below is complete.
  server.Stop();
  for (const tdsfake::Request& request : server.Requests())
    std::printf("%d %s %s\n", request.connection, KindName(request.kind), request.text.c_str());
  return 0;
}
