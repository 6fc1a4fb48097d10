// Processes of the Windows layer: starting a program from a command line
// without a shell, opening a running process by id and ending it. A process
// handle names one process by its id and its start time, so a recycled id
// never reaches an unrelated program.
#pragma once

#include <win/types.h>
#include <winkernel/winkernel_export.h>

extern "C" {

constexpr DWORD PROCESS_TERMINATE = 0x0001;
constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
constexpr DWORD PROCESS_ALL_ACCESS = 0x001F0FFF;

constexpr DWORD CREATE_DEFAULT_ERROR_MODE = 0x04000000;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;

constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
constexpr DWORD STARTF_FORCEONFEEDBACK = 0x00000040;

// Start-up settings of a new process; only what this layer honours.
struct STARTUPINFO {
  DWORD cb;
  DWORD dwFlags;
  WORD wShowWindow;
};

// What CreateProcess hands back: handles to close and the new process's id.
struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};

// The start-up settings the calling process was given.
WINKERNEL_EXPORT void GetStartupInfo(STARTUPINFO* info);

// Starts a program. Without an application name the program is the command
// line's first word, searched in PATH when it holds no slash; the line is
// split into arguments with the Windows quoting rules and never passed to a
// shell. Handles other than standard input, output and error are inherited
// only when `inheritHandles` is set. Unused parameters must be NULL.
WINKERNEL_EXPORT BOOL CreateProcess(LPCSTR applicationName, LPSTR commandLine, void* processAttributes,
                                    void* threadAttributes, BOOL inheritHandles, DWORD creationFlags,
                                    LPVOID environment, LPCSTR currentDirectory, STARTUPINFO* startupInfo,
                                    PROCESS_INFORMATION* processInformation);

// A handle to the running process `processId`; NULL (ERROR_INVALID_PARAMETER)
// when no such process runs.
WINKERNEL_EXPORT HANDLE OpenProcess(DWORD access, BOOL inheritHandle, DWORD processId);

// Ends the process at once. Linux cannot give another process an exit code:
// the process ends killed and `exitCode` is not used. Fails when the handle's
// process has already ended.
WINKERNEL_EXPORT BOOL TerminateProcess(HANDLE process, UINT exitCode);

// Closes a process, thread or file handle; a process itself runs on.
WINKERNEL_EXPORT BOOL CloseHandle(HANDLE object);

// Ends the calling process with `exitCode`. While an exit hook is installed
// the hook receives the code instead and ExitProcess returns.
WINKERNEL_EXPORT void ExitProcess(UINT exitCode);

}  // extern "C"

namespace win {

// Start time of the running process `processId` (clock ticks since boot);
// false when no such process runs or it has ended and is not yet reaped.
WINKERNEL_EXPORT bool ProcessStartTime(DWORD processId, uint64_t* startTime);

// True while the process `processId` that started at `startTime` runs.
WINKERNEL_EXPORT bool IsSameProcessRunning(DWORD processId, uint64_t startTime);

// A handle to the process `processId` only while it is the one that started
// at `startTime`; NULL otherwise.
WINKERNEL_EXPORT HANDLE OpenProcessStartedAt(DWORD processId, uint64_t startTime);

// Splits a command line into arguments with the Windows rules: blanks
// separate, double quotes group, 2n backslashes before a quote give n and
// the quote toggles grouping, 2n+1 give n and a literal quote. Writes the
// arguments one after another, each zero-ended, and returns their count;
// -1 when `size` is too small.
WINKERNEL_EXPORT int SplitCommandLine(LPCSTR commandLine, LPSTR buffer, size_t size);

// Receives the code of every ExitProcess call instead of the process ending.
using ExitProcessHook = void (*)(void* context, UINT exitCode);
// Installs a hook (NULL removes it); returns the previous one.
WINKERNEL_EXPORT ExitProcessHook SetExitProcessHook(ExitProcessHook hook, void* context);

}  // namespace win
