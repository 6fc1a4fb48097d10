// Window hooks: the computer-based-training hook, which sees each window
// of its thread before the window receives its first message.
#pragma once

#include <win/types.h>
#include <winuser/winuser_export.h>

struct CREATESTRUCT;

extern "C" {

using HHOOK = struct HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_CBT = 5;
// Code of the call made for a window being created: wParam is the new
// window, lParam a CBT_CREATEWND; a non-zero answer refuses the window.
constexpr int HCBT_CREATEWND = 3;

struct CBT_CREATEWND {
  CREATESTRUCT* lpcs;
  HWND hwndInsertAfter;
};

// Installs a hook for the calling thread (threadId 0 or the caller's id;
// other threads cannot be hooked here). NULL for an unknown kind.
WINUSER_EXPORT HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
// Removes a hook; FALSE for an unknown one.
WINUSER_EXPORT BOOL UnhookWindowsHookEx(HHOOK hook);
// Passes the call to the hook installed before `hook` on the same thread.
WINUSER_EXPORT LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

}  // extern "C"

namespace winuser {
// Runs the thread's CBT hooks for a window being created; true when one refuses it.
bool CreationRefusedByHooks(HWND window, CREATESTRUCT* cs);
}  // namespace winuser
