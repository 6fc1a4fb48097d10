// Help requests of the windows part. There is no help viewer: requests go to
// a hook, which tests install to record them.
#pragma once

#include <win/user.h>

extern "C" {

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_SETINDEX = 0x0005;
constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
constexpr UINT HELP_FINDER = 0x000B;
constexpr UINT HELP_KEY = 0x0101;

// Asks for help on `data` (a context number for HELP_CONTEXT) in the help
// file; the hook's answer, FALSE when no hook is installed.
WINUSER_EXPORT BOOL WinHelp(HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);

}  // extern "C"

namespace win {

using WinHelpHook = BOOL (*)(void* context, HWND window, LPCSTR helpFile, UINT command, ULONG_PTR data);
// Installs the hook (NULL removes it); returns the previous one.
WINUSER_EXPORT WinHelpHook SetWinHelpHook(WinHelpHook hook, void* context);

}  // namespace win
