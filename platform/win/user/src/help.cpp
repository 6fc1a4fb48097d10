// WinHelp: every request goes to the installed hook.
#include <win/help.h>
#include <win/kernel.h>

#include "user_state.h"

namespace winuser {
namespace {

// Keeps one help hook with its context for the whole process and turns each WinHelp call into a
// call of that hook.
constexpr DWORD kErrorFileNotFound = 2;

struct HelpHook {
  win::WinHelpHook hook = nullptr;
  void* context = nullptr;
};

HelpHook& TheHook() {
  static HelpHook hook;
  return hook;
}

}  // namespace
}  // namespace winuser

using namespace winuser;

win::WinHelpHook win::SetWinHelpHook(WinHelpHook hook, void* context) {
  Guard guard(Lock());
  const WinHelpHook previous = TheHook().hook;
  TheHook() = HelpHook{hook, context};
  return previous;
}

extern "C" BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  HelpHook hook;
  {
    // Hook and context are copied as a pair and called after this guard is gone, so the hook
    // doesn't run under it.
    Guard guard(Lock());
    hook = TheHook();
  }
  if (!hook.hook) {
    // No viewer to start.
    SetLastError(kErrorFileNotFound);
    return FALSE;
  }
  return hook.hook(hook.context, window, helpFile ? helpFile : "", command, data);
}
