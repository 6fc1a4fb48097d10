// The tick clock (real or set by tests), process and thread ids, sleeping,
// directories and interlocked counters.
#include <win/kernel.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// While this is true, GetTickCount and Sleep work on testTicks. SetTickCountForTesting stores the
// ticks before it sets this flag, so a thread that sees true also sees ticks that have been set.
std::atomic<bool> testClock{false};
std::atomic<DWORD> testTicks{0};

DWORD RealTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  // The cast keeps the low 32 bits, so the count wraps to 0 after 2^32 ms, about 49.7 days.
  // Intervals must be taken by unsigned subtraction.
  return static_cast<DWORD>(ms);
}

DWORD CopyOut(const std::string& text, LPSTR buffer, DWORD size) {
  // The size must leave room for the terminator. For "/tmp/" a size of 5 writes nothing and
  // returns 6, the size needed; a size of 6 copies and returns the length 5.
  if (!buffer || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

void MakeDirectories(const std::string& path) {
  // Makes each prefix that ends before a slash, parents first: "/a/b" gives "/a" at i = 2 and
  // "/a/b" at i = 4. Starting at 1 skips the empty prefix before a leading slash. Results are
  // ignored, since mkdir also fails for folders that already exist.
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      mkdir(part.c_str(), 0700);
    }
  }
}

}  // namespace

namespace win {

void SetTickCountForTesting(DWORD ms) {
  testTicks = ms;
  testClock = true;
}
void AdvanceTickCountForTesting(DWORD ms) {
  // The first advance starts from the real ticks, so the clock doesn't jump backwards when it
  // changes over.
  if (!testClock) SetTickCountForTesting(RealTicks());
  testTicks += ms;
}
void UseRealClock() { testClock = false; }
bool IsClockSetForTesting() { return testClock; }

const char* WindowsDirectory() {
  // Worked out once, on the first call; later changes to the environment have no effect. The
  // string is never freed, so the returned pointer stays valid until the process ends.
  static const std::string* directory = [] {
    std::string path;
    if (const char* home = getenv("CORVANT_HOME"); home && *home) {
      path = home;
    } else if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
      path = std::string(xdg) + "/corvant";
    } else {
      const char* user = getenv("HOME");
      path = std::string(user && *user ? user : "/tmp") + "/.config/corvant";
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    MakeDirectories(path);
    return new std::string(path);
  }();
  return directory->c_str();
}

}  // namespace win

extern "C" DWORD GetTickCount(void) { return testClock ? testTicks.load() : RealTicks(); }

extern "C" void Sleep(DWORD ms) {
  if (testClock) {
    // No real waiting under the test clock: the sleep just moves the ticks on.
    testTicks += ms;
    return;
  }
  timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // nanosleep writes the time still left into `wait`, so after a signal the loop sleeps only for
  // the remainder.
  while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

extern "C" DWORD GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }
extern "C" DWORD GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }

extern "C" DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
  char path[PATH_MAX];
  if (!getcwd(path, sizeof path)) return 0;
  return CopyOut(path, buffer, size);
}

extern "C" BOOL SetCurrentDirectory(LPCSTR path) { return path && chdir(path) == 0; }

extern "C" UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
  return CopyOut(win::WindowsDirectory(), buffer, size);
}

extern "C" DWORD GetTempPath(DWORD size, LPSTR buffer) {
  const char* tmp = getenv("TMPDIR");
  std::string path = tmp && *tmp ? tmp : "/tmp";
  if (path.back() != '/') path += '/';
  return CopyOut(path, buffer, size);
}

extern "C" LONG InterlockedIncrement(volatile LONG* target) {
  return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST);
}
extern "C" LONG InterlockedDecrement(volatile LONG* target) {
  return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST);
}
extern "C" LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
extern "C" LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
  // On a mismatch the builtin stores the current value in `comparand`; on a match `comparand`
  // already equals the old value. Returning it therefore gives the value from before the call in
  // both cases.
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;
}
