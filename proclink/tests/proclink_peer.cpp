// A process of the registry for the tests: runs the commands of its command
// line in order and prints one line per command on standard output.
//   report FILE (later lines go to FILE) | register NAME | unique NAME
//   unregister | count NAME | alloc SIZE TEXT | churn ROUNDS | free-all
//   wait (prints "waiting", then reads a line from standard input) | sleep MS
//   window (creates and registers a main window) | unregisterwindow
//   serve N [keep] (runs the message loop until N call messages came; each
//   prints "call NAME OFFSET TEXT", or "ping" without a request; ends the
//   call unless "keep" follows)
#include <proclink/proclink.h>
#include <sched.h>
#include <unistd.h>
#include <win/kernel.h>
#include <win/user.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<void*> blocks;
FILE* output = stdout;
HWND mainWindow = nullptr;
int callsToServe = 0;
bool keepCalls = false;

void Say(const std::string& line) {
  fprintf(output, "%s\n", line.c_str());
  fflush(output);
}

LRESULT PeerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != PROCLINK_CALLMESSAGE) return DefWindowProc(window, message, wParam, lParam);
  if (lParam == 0) {
    Say(wParam == 0 ? "ping" : "odd ping");
  } else {
    // The section's caller name lies 0x18 bytes after its start.
    const uintptr_t base = wParam - 0x18;
    Say("call " + std::string(reinterpret_cast<const char*>(wParam)) + " " +
        std::to_string(static_cast<uintptr_t>(lParam) - base) + " " + reinterpret_cast<const char*>(lParam));
    if (!keepCalls) proclink_endcallprocedure(wParam, reinterpret_cast<LPVOID>(lParam));
  }
  if (--callsToServe <= 0) PostQuitMessage(0);
  return 0;
}

HWND CreateMainWindow() {
  WNDCLASS windowClass{};
  windowClass.lpfnWndProc = &PeerProcedure;
  windowClass.hInstance = GetModuleHandle(nullptr);
  windowClass.lpszClassName = "ProclinkPeer";
  RegisterClass(&windowClass);
  return CreateWindow("ProclinkPeer", "peer", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                      GetModuleHandle(nullptr), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string command = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : ""; };
    if (command == "report") {
      output = fopen(next(), "a");
      if (!output) return 3;
    } else if (command == "register") {
      Say("register " + std::to_string(proclink_registerprocess(next())));
    } else if (command == "unique") {
      Say("unique " + std::to_string(proclink_registeruniqueprocess(next())));
    } else if (command == "window") {
      mainWindow = CreateMainWindow();
      Say(std::string("window ") + (mainWindow ? "1" : "0") + " " +
          std::to_string(proclink_registerwindow(mainWindow)));
    } else if (command == "unregisterwindow") {
      Say("unregisterwindow " + std::to_string(proclink_unregisterwindow()));
    } else if (command == "sleep") {
      Sleep(static_cast<DWORD>(atoi(next())));
    } else if (command == "serve") {
      callsToServe = atoi(next());
      if (i + 1 < argc && std::string(argv[i + 1]) == "keep") keepCalls = (++i, true);
      Say("serving");
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0) > 0) DispatchMessage(&msg);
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
