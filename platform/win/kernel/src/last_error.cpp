// Per-thread last error, as GetLastError/SetLastError report it.
#include <win/kernel.h>

namespace {
thread_local DWORD lastError = NO_ERROR;
}

extern "C" DWORD GetLastError(void) { return lastError; }
extern "C" void SetLastError(DWORD code) { lastError = code; }
