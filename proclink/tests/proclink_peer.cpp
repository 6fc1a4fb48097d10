// A process of the registry for the tests: runs the commands of its command
// line in order and prints one line per command on standard output.
//   register NAME | unregister | count NAME | alloc SIZE TEXT
//   churn ROUNDS | free-all | wait (prints "waiting", then reads a line from standard input)
#include <proclink/proclink.h>
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<void*> blocks;

void Say(const std::string& line) {
  printf("%s\n", line.c_str());
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string command = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (command == "register") {
      Say("register " + std::to_string(proclink_registerprocess(next())));
    } else if (command == "unregister") {
      Say("unregister " + std::to_string(proclink_unregisterprocess()));
    } else if (command == "count") {
      Say("count " + std::to_string(proclink_getprocesscount(next())));
    } else if (command == "alloc") {
      DWORD size = static_cast<DWORD>(atoi(next()));
      const char* text = next();
      auto* block = static_cast<char*>(proclink_allocsharedmemory(size));
      if (block) snprintf(block, size, "%s", text);
      if (block) blocks.push_back(block);
      Say(block ? "alloc ok" : "alloc failed");
    } else if (command == "churn") {
      // Allocates, fills, checks and frees blocks while other processes do too.
      int rounds = atoi(next());
      bool intact = true;
      for (int round = 0; round < rounds; ++round) {
        DWORD size = 16 + static_cast<DWORD>(round % 7) * 24;
        auto* block = static_cast<unsigned char*>(proclink_allocsharedmemory(size));
        if (!block) {
          intact = false;
          break;
        }
        const unsigned char mark = static_cast<unsigned char>(getpid() + round);
        memset(block, mark, size);
        sched_yield();
        for (DWORD k = 0; k < size; ++k) intact = intact && block[k] == mark;
        proclink_endcallprocedure(0, block);
      }
      Say(intact ? "churn ok" : "churn broken");
    } else if (command == "free-all") {
      for (void* block : blocks) proclink_endcallprocedure(0, block);
      blocks.clear();
      Say("freed");
    } else if (command == "wait") {
      Say("waiting");
      char line[256];
      if (!fgets(line, sizeof line, stdin)) return 0;
    } else {
      Say("unknown " + command);
      return 2;
    }
  }
  return 0;
}
