// ExitProcess, which a test hook may receive instead.
#include <win/process.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex& HookMutex() {
  // Never destroyed, so ExitProcess can still lock it while static objects are being torn down.
  static auto* mutex = new std::mutex();
  return *mutex;
}

win::ExitProcessHook hook = nullptr;
void* hookContext = nullptr;

}  // namespace

namespace win {

ExitProcessHook SetExitProcessHook(ExitProcessHook newHook, void* context) {
  std::lock_guard lock(HookMutex());
  ExitProcessHook previous = hook;
  hook = newHook;
  hookContext = context;
  return previous;
}

}  // namespace win

extern "C" void ExitProcess(UINT exitCode) {
  win::ExitProcessHook current = nullptr;
  void* context = nullptr;
  {
    // The hook and its context are copied as a pair under the lock but called after it is
    // released, so a hook may itself call SetExitProcessHook without deadlock.
    std::lock_guard lock(HookMutex());
    current = hook;
    context = hookContext;
  }
  if (current) {
    current(context, exitCode);
    // With a hook set, ExitProcess returns to its caller.
    return;
  }
  fflush(nullptr);
  std::exit(static_cast<int>(exitCode));
}
