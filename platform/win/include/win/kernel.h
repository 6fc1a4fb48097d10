// The kernel part of the Windows layer: modules and their string tables,
// message boxes, moveable global memory, the tick clock, processes and
// profile (INI) files; files, text formatting, the wall clock, version
// information and resources come with it.
#pragma once

#include <win/error_codes.h>
#include <win/files.h>
#include <win/formatting.h>
#include <win/process.h>
#include <win/resources.h>
#include <win/types.h>
#include <win/version_info.h>
#include <win/wall_clock.h>
#include <winkernel/winkernel_export.h>

#include <cstdarg>

extern "C" {

// ---- errors --------------------------------------------------------------
// Last error of the calling thread.
WINKERNEL_EXPORT DWORD GetLastError(void);
// Sets the calling thread's last error.
WINKERNEL_EXPORT void SetLastError(DWORD code);

// ---- modules -------------------------------------------------------------
// NULL gives the main program; otherwise a loaded object whose file name
// (with or without directory and ".so"/"lib") matches.
WINKERNEL_EXPORT HMODULE GetModuleHandle(LPCSTR moduleName);
// Full path of the module's file; returns its length, 0 on failure.
WINKERNEL_EXPORT DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size);
// Exported symbol of the module, found with dlsym; NULL when absent.
WINKERNEL_EXPORT void* GetProcAddress(HMODULE module, LPCSTR name);
// Loads a shared object by name; NULL (with ERROR_MOD_NOT_FOUND) on failure.
WINKERNEL_EXPORT HMODULE LoadLibrary(LPCSTR fileName);
// Releases a module loaded by LoadLibrary.
WINKERNEL_EXPORT BOOL FreeLibrary(HMODULE module);

// ---- string tables -------------------------------------------------------
// Copies string `id` of the module's table into `buffer`, cut to size-1
// characters and terminated; returns the characters copied, 0 when the id
// has no text or an empty one.
WINKERNEL_EXPORT int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);

// ---- message boxes -------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a message box and returns the button chosen. Goes to the installed
// hook; without one it is written to standard error and the default button
// answers.
WINKERNEL_EXPORT int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
WINKERNEL_EXPORT BOOL MessageBeep(UINT type);

// ---- global memory -------------------------------------------------------
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_SHARE = GMEM_DDESHARE;

// Allocates a block; NULL (ERROR_NOT_ENOUGH_MEMORY) on failure.
WINKERNEL_EXPORT HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Resizes an unlocked or locked block, keeping its contents; NULL on failure.
WINKERNEL_EXPORT HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, UINT flags);
// Increments the lock count and returns the data; NULL on failure.
WINKERNEL_EXPORT LPVOID GlobalLock(HGLOBAL block);
// Decrements the lock count: non-zero while still locked; zero with
// NO_ERROR once unlocked, zero with ERROR_NOT_LOCKED or another error
// otherwise.
WINKERNEL_EXPORT BOOL GlobalUnlock(HGLOBAL block);
// Size of the block in bytes, 0 for an invalid handle.
WINKERNEL_EXPORT size_t GlobalSize(HGLOBAL block);
// Lock count in the low byte, as GlobalFlags reports it.
WINKERNEL_EXPORT UINT GlobalFlags(HGLOBAL block);
// Frees the block: NULL on success, the handle on failure.
WINKERNEL_EXPORT HGLOBAL GlobalFree(HGLOBAL block);
// The block whose data starts at `data`, NULL when none.
WINKERNEL_EXPORT HGLOBAL GlobalHandle(LPCVOID data);

// ---- time and processes --------------------------------------------------
// Milliseconds since the clock started; 32 bits, wraps.
WINKERNEL_EXPORT DWORD GetTickCount(void);
// Blocks for `ms` milliseconds (advances the test clock when one is set).
WINKERNEL_EXPORT void Sleep(DWORD ms);
WINKERNEL_EXPORT DWORD GetCurrentProcessId(void);
WINKERNEL_EXPORT DWORD GetCurrentThreadId(void);
// Current directory without a trailing slash; returns its length, or the
// size needed (with the terminator) when the buffer is too small.
WINKERNEL_EXPORT DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
WINKERNEL_EXPORT BOOL SetCurrentDirectory(LPCSTR path);
// The "Windows directory" that holds win.ini and bare-named profile files.
WINKERNEL_EXPORT UINT GetWindowsDirectory(LPSTR buffer, UINT size);
// The directory for temporary files, with a trailing slash.
WINKERNEL_EXPORT DWORD GetTempPath(DWORD size, LPSTR buffer);

// ---- profile files -------------------------------------------------------
// Profile file names without a directory live in the Windows directory.
// Section and key names compare case-insensitively; a NULL section lists
// the sections and a NULL key lists the section's keys (each ended by a
// zero, the list by a second zero).
WINKERNEL_EXPORT DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                               DWORD size, LPCSTR fileName);
// Writes or replaces one key, keeping every other key and section; a NULL
// value deletes the key and a NULL key deletes the section.
WINKERNEL_EXPORT BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName);
WINKERNEL_EXPORT UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, INT defaultValue, LPCSTR fileName);
// The same on the Windows profile, win.ini.
WINKERNEL_EXPORT DWORD GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer,
                                        DWORD size);
WINKERNEL_EXPORT BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value);
WINKERNEL_EXPORT UINT GetProfileInt(LPCSTR section, LPCSTR key, INT defaultValue);

// ---- interlocked counters ------------------------------------------------
WINKERNEL_EXPORT LONG InterlockedIncrement(volatile LONG* target);
WINKERNEL_EXPORT LONG InterlockedDecrement(volatile LONG* target);
WINKERNEL_EXPORT LONG InterlockedExchange(volatile LONG* target, LONG value);
WINKERNEL_EXPORT LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);

}  // extern "C"

// Facilities of this layer that Windows has in another form: module
// registration of compiled-in resources, the message-box hook and the clock.
namespace win {

// One entry of a module's compiled-in string table.
struct StringEntry {
  UINT id;
  const char* text;
};

// Module handle of the shared object (or program) that holds `address`.
WINKERNEL_EXPORT HINSTANCE ModuleFromAddress(const void* address);

// Registers a module's string table; a later registration of the same id
// replaces the text. Called from the module's load constructor.
WINKERNEL_EXPORT void RegisterStrings(HINSTANCE module, const StringEntry* entries, size_t count);
template <size_t N>
inline void RegisterStrings(HINSTANCE module, const StringEntry (&entries)[N]) {
  RegisterStrings(module, entries, N);
}
// The text of string `id`, or NULL when the module has none.
WINKERNEL_EXPORT const char* FindString(HINSTANCE module, UINT id);

// Receives every message box; returns the button chosen.
using MessageBoxHook = int (*)(void* context, HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
// Installs a hook (NULL removes it); returns the previous one.
WINKERNEL_EXPORT MessageBoxHook SetMessageBoxHook(MessageBoxHook hook, void* context);
// Number of MessageBeep calls since the process started.
WINKERNEL_EXPORT int MessageBeepsForTesting();
// The default button of a box with these flags.
WINKERNEL_EXPORT int DefaultMessageBoxButton(UINT flags);
// Shows a box for real when windows show on a display; returns the button
// chosen, 0 when it cannot show one. Asked when no hook is installed.
using MessageBoxPresenter = int (*)(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
// Installs the presenter (the windows part does at load); returns the previous one.
WINKERNEL_EXPORT MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The tick clock: real monotonic time unless a test sets it.
WINKERNEL_EXPORT void SetTickCountForTesting(DWORD ms);
WINKERNEL_EXPORT void AdvanceTickCountForTesting(DWORD ms);
// Back to real time.
WINKERNEL_EXPORT void UseRealClock();
WINKERNEL_EXPORT bool IsClockSetForTesting();

// Failure injection: the next `count` calls of the named operation fail.
enum class GlobalOp { Alloc, ReAlloc, Lock, Unlock, Free };
WINKERNEL_EXPORT void FailGlobalMemoryForTesting(GlobalOp op, int count);
// Number of global blocks alive (for leak checks in tests).
WINKERNEL_EXPORT size_t LiveGlobalBlocks();

// Path of the Windows directory ($CORVANT_HOME, else $XDG_CONFIG_HOME/corvant,
// else ~/.config/corvant), created on first use.
WINKERNEL_EXPORT const char* WindowsDirectory();

}  // namespace win
