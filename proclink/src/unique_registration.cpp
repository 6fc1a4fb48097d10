// Registration of a program that runs once: a second instance is refused
// and brings the first instance's window a call message without a request.
#include <proclink/proclink.h>
#include <win/kernel.h>
#include <win/process.h>

#include "process_registry.h"
#include "spin_lock.h"
#include "window_link.h"

using namespace proclink;

namespace {

constexpr DWORD kEndingGrace = 10000;

// The first entry named `name` that a unique registration must respect:
// not removed and not ending for 10 s or less.
uint32_t LiveInstance(const char* name) {
  for (long n = 0;; ++n) {
    uint32_t at = NthEntryNamed(name, n);
    if (!at) return 0;
    const sComProcess& entry = *EntryAt(at);
    if (entry.removed) continue;
    if (entry.state == PROCLINK_ENDING && GetTickCount() - entry.tick <= kEndingGrace) continue;
    return at;
  }
}

}  // namespace

extern "C" BOOL proclink_registeruniqueprocess(LPCSTR name) {
  if (!Section()) return FALSE;
  while (true) {
    EntryCopy found;
    {
      LockGuard guard(Lock::Process);
      RemoveDeadEntries();
      found = CopyEntry(LiveInstance(name));
      if (!found.offset || found.entry.state == PROCLINK_WINDOWUNREGISTERED)
        return AppendOwnEntry(name) ? TRUE : FALSE;
      if (found.entry.state == PROCLINK_ENDING) {
        // Ending for more than 10 s: that instance is ended and forgotten.
        if (HANDLE process = win::OpenProcessStartedAt(found.entry.processId, found.StartTime())) {
          TerminateProcess(process, 1);
          CloseHandle(process);
        }
        RemoveEntry(found.offset);
        continue;
      }
    }
    if (found.entry.window) PostToWindow(found.entry.window, PROCLINK_CALLMESSAGE, 0, 0);
    return FALSE;
  }
}
