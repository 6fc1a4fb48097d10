// Process handles, start-up without a shell, termination by identity and the
// command-line splitting they use.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win/kernel.h>
#include <win/process.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "file_entries.h"
#include "live_handles.h"

// Starts, opens, kills and closes processes through handles that are heap objects listed in
// Live(), the state these functions share. A handle pairs a process id with the start time read
// from /proc, because the system hands out ids again after a process ends. CreateProcess and
// OpenProcess build the pair, TerminateProcess compares it with the running process before it
// sends a signal, and CloseHandle takes the object off the list and frees it. CreateProcess and
// SplitCommandLine share one splitter, so both see the same words.
extern char** environ;

namespace {

// What a process handle points to: the process's id and start time.
struct ProcessHandle {
  DWORD processId;
  // As /proc reports it, in clock ticks since boot; it is compared for equality and never
  // converted.
  uint64_t startTime;
};

// The handles not yet closed; anything else is no process handle.
win::detail::LiveHandles<ProcessHandle>& Live() {
  // Allocated once and never destroyed, so lookups still work while other static objects are torn
  // down at exit.
  static auto* live = new win::detail::LiveHandles<ProcessHandle>();
  return *live;
}

ProcessHandle* AsProcess(HANDLE handle) { return Live().Find(handle); }

// Each call makes a new object, even for a process that already has a handle, and each one needs
// its own CloseHandle.
HANDLE NewProcessHandle(DWORD processId, uint64_t startTime) {
  auto* process = new ProcessHandle{processId, startTime};
  Live().Add(process);
  return process;
}

// Splits on blanks outside quotes. Quotes are dropped but hold a word together, so a "b c" gives
// two words, and a lone "" gives an empty word because the word is pushed even without characters.
std::vector<std::string> SplitArguments(const char* line) {
  std::vector<std::string> words;
  const char* p = line;
  while (true) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    std::string word;
    bool quoted = false;
    while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
      // Backslashes are special only in front of a quote, so C:\dir\x stays as written. Before a
      // quote each pair gives one backslash: two leave the quote to open or close as usual, while
      // three give one backslash and a literal quote.
      if (*p == '\\') {
        size_t slashes = 0;
        while (*p == '\\') ++slashes, ++p;
        if (*p == '"') {
          word.append(slashes / 2, '\\');
          if (slashes % 2) {
            word += '"';
            ++p;
          }
        } else {
          word.append(slashes, '\\');
        }
      } else if (*p == '"') {
        if (quoted && p[1] == '"') {  // "" inside quotes is one quote
          word += '"';
          p += 2;
        } else {
          quoted = !quoted;
          // The quote itself is not copied; the word goes on, so ab"c d"e is the single word abc
          // de.
          ++p;
        }
      } else {
        word += *p++;
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

// The child runs on its own; a detached waiter reaps it when it ends so
// that no zombie stays behind.
void ReapWhenEnded(pid_t child) {
  // The exit status is read and dropped, so nothing here can report it later.
  std::thread([child] {
    int status = 0;
    // Only a wait interrupted by a signal is repeated; any other failure ends the thread.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

namespace win {

// Returns false for a process that is gone, unreadable or already a zombie, and then leaves
// startTime untouched. startTime may be null when only the check matters.
bool ProcessStartTime(DWORD processId, uint64_t* startTime) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%u/stat", processId);
  FILE* file = fopen(path, "r");
  if (!file) return false;
  char text[1024];
  size_t n = fread(text, 1, sizeof text - 1, file);
  fclose(file);
  // fread adds no terminator, and the read above left one byte free for it.
  text[n] = 0;
  // Fields after the command name, which ends with the last ')'.
  const char* rest = strrchr(text, ')');
  // Searching from the end matters because a command name may itself hold spaces and parentheses,
  // which would shift every field.
  if (!rest) return false;
  char state = 0;
  unsigned long long start = 0;
  // state is field 3, start time field 22.
  if (sscanf(rest + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %*u %*u %*d %*d %*d %*d %*d %*d %llu",
             &state, &start) != 2)
    return false;
  if (state == 'Z' || state == 'X') return false;
  if (startTime) *startTime = start;
  return true;
}

// Id 0 is refused first: it names no single process, and kill with 0 would signal the caller's
// whole process group.
bool IsSameProcessRunning(DWORD processId, uint64_t startTime) {
  uint64_t now = 0;
  return processId != 0 && ProcessStartTime(processId, &now) && now == startTime;
}

HANDLE OpenProcessStartedAt(DWORD processId, uint64_t startTime) {
  if (!IsSameProcessRunning(processId, startTime)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NewProcessHandle(processId, startTime);
}

// Packs the words one after another, each with its own zero, and returns their count. The line a
// "b c" needs 2 + 4 = 6 bytes and returns 2; with a size of 5 the second word does not fit and the
// result is -1, with the first word already in the buffer.
int SplitCommandLine(LPCSTR commandLine, LPSTR buffer, size_t size) {
  std::vector<std::string> words = SplitArguments(commandLine ? commandLine : "");
  size_t used = 0;
  for (const std::string& word : words) {
    if (used + word.size() + 1 > size) return -1;
    memcpy(buffer + used, word.c_str(), word.size() + 1);
    used += word.size() + 1;
  }
  return static_cast<int>(words.size());
}

}  // namespace win

extern "C" void GetStartupInfo(STARTUPINFO* info) {
  if (!info) return;
  info->cb = sizeof *info;
  info->dwFlags = 0;
  info->wShowWindow = 0;
}

extern "C" BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, void* processAttributes,
                              void* threadAttributes, BOOL inheritHandles, DWORD, LPVOID environment,
                              LPCSTR currentDirectory, STARTUPINFO*,
                              PROCESS_INFORMATION* processInformation) {
  // Security attributes and a custom environment are refused rather than ignored; the child gets
  // this process's environment.
  if (processAttributes || threadAttributes || environment || (!applicationName && !commandLine)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<std::string> words = SplitArguments(commandLine ? commandLine : "");
  // The application name decides what runs, while the command line still supplies every argument
  // including the first: /bin/ls with "ls -l" runs /bin/ls with the arguments ls and -l.
  std::string program = applicationName ? applicationName : (words.empty() ? "" : words.front());
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  if (words.empty()) words.push_back(program);
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so words must not grow or change from here
  // until the spawn has returned.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Without inheritance the child keeps only descriptors 0, 1 and 2, its standard streams.
  if (!inheritHandles) posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (currentDirectory) posix_spawn_file_actions_addchdir_np(&actions, currentDirectory);
  pid_t child = 0;
  // A name without a slash is searched for in PATH; one with a slash is used as a path.
  int failure = program.find('/') == std::string::npos
                    ? posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), environ)
                    : posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) {
    SetLastError(failure == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  ReapWhenEnded(child);
  uint64_t start = 0;
  // If the child has already ended, start stays 0 and the handle is still made, so the caller sees
  // a successful start.
  win::ProcessStartTime(static_cast<DWORD>(child), &start);
  if (processInformation) {
    // Two separate objects for the same process, so closing one handle leaves the other valid.
    processInformation->hProcess = NewProcessHandle(static_cast<DWORD>(child), start);
    processInformation->hThread = NewProcessHandle(static_cast<DWORD>(child), start);
    processInformation->dwProcessId = static_cast<DWORD>(child);
    processInformation->dwThreadId = static_cast<DWORD>(child);
  }
  return TRUE;
}

extern "C" HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
  uint64_t start = 0;
  if (processId == 0 || !win::ProcessStartTime(processId, &start)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return NewProcessHandle(processId, start);
}

extern "C" BOOL TerminateProcess(HANDLE process, UINT) {
  ProcessHandle* target = AsProcess(process);
  if (!target) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A process that has ended, or an id now held by a process with another start time, gets no
  // signal.
  if (!win::IsSameProcessRunning(target->processId, target->startTime) ||
      kill(static_cast<pid_t>(target->processId), SIGKILL) != 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL CloseHandle(HANDLE object) {
  // File handles are tried first; only what is not one of them is looked up as a process.
  if (win::detail::CloseFileHandle(object)) return TRUE;
  ProcessHandle* process = AsProcess(object);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Off the list before it is freed, so that no later lookup returns the freed object.
  Live().Remove(process);
  delete process;
  return TRUE;
}
