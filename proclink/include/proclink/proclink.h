// Registry of the suite's running processes by short name, with their main
// window and life-cycle state, a heap shared by all of them and calls that
// hand a request block from one process to another. The processes of one
// user share one section, a POSIX shared-memory object readable and writable
// by that user only; the setting CORVANT_PROCLINK_SECTION names another one.
#pragma once

#include <proclink/proclink_export.h>
#include <win/types.h>

extern "C" {

// The message of a call, posted to the target's registered window: wParam is
// the caller's name and lParam the request block, both as addresses in the
// target. Both 0 when a second instance of a unique program started.
constexpr UINT PROCLINK_CALLMESSAGE = 0x0400 + 999;

// Entry states.
constexpr DWORD PROCLINK_REGISTERED = 1;
constexpr DWORD PROCLINK_WINDOWREGISTERED = 2;
constexpr DWORD PROCLINK_WINDOWUNREGISTERED = 3;
constexpr DWORD PROCLINK_ENDING = 4;

// What proclink_getprocessinfo reports of one entry.
struct sComProcessInfo {
  DWORD dwProcessId;
  DWORD hWnd;  // the registered window's handle value, 0 for none
  DWORD dwState;
  DWORD dwTick;  // tick count of the last state change
};

// Registers the calling process under `name` (at most 8 characters kept);
// non-zero on success, 0 when the shared heap is full.
PROCLINK_EXPORT BOOL proclink_registerprocess(LPCSTR name);
// Registers unless a live instance of `name` runs; then that instance's
// window gets PROCLINK_CALLMESSAGE with both parameters 0 and 0 is returned.
PROCLINK_EXPORT BOOL proclink_registeruniqueprocess(LPCSTR name);
// Marks the calling process as ending; 0 when it is not registered.
PROCLINK_EXPORT BOOL proclink_unregisterprocess(void);
// Records the calling process's main window; 0 when it is not registered.
PROCLINK_EXPORT BOOL proclink_registerwindow(HWND window);
// Forgets the calling process's main window; 0 when it is not registered.
PROCLINK_EXPORT BOOL proclink_unregisterwindow(void);
// Number of entries registered under `name` (case-insensitive).
PROCLINK_EXPORT LONG proclink_getprocesscount(LPCSTR name);
// Fills `info` (when not NULL) from the n-th entry of `name`, counted from 0
// in registration order; 1 when there is one, else 0.
PROCLINK_EXPORT BOOL proclink_getprocessinfo(LPCSTR name, LONG n, sComProcessInfo* info);
// A block of the shared heap, or NULL.
PROCLINK_EXPORT LPVOID proclink_allocsharedmemory(DWORD size);
// The largest size that proclink_allocsharedmemory can still give.
PROCLINK_EXPORT DWORD proclink_getmaxfreesizesharedmemory(void);
// Ends a call: frees the request block and, when it is the pending call's
// block, clears the pending call. Also frees a block whose call failed.
// Returns 0.
PROCLINK_EXPORT LONG proclink_endcallprocedure(WPARAM callerName, LPVOID block);
// Posts `block` to the program of `commandLine`, starting it when it is not
// running; 1 when the request was posted, else 0.
PROCLINK_EXPORT BOOL proclink_callapplication(LPCSTR commandLine, LPVOID block, DWORD reserved);

}  // extern "C"
