// Calls between registered processes: the request block is posted to the
// target's window, the target starts when it is not running, and the target
// ends the call by freeing the block. One call is in flight at a time.
#include <proclink/proclink.h>
#include <win/kernel.h>
#include <win/process.h>

#include <cstring>
#include <string>
#include <vector>

#include "process_registry.h"
#include "shared_heap.h"
#include "spin_lock.h"
#include "target_name.h"
#include "window_link.h"

using namespace proclink;

namespace {

constexpr DWORD kPendingLimit = 10000;
constexpr DWORD kPendingPoll = 500;
constexpr int kLeavingPolls = 100;
constexpr DWORD kLeavingPoll = 100;
constexpr int kStartPolls = 360;
constexpr DWORD kStartPoll = 500;
constexpr int kWindowPolls = 240;
constexpr DWORD kWindowPoll = 250;
constexpr WORD kShowNormal = 1;

bool IsLeaving(const sComProcess& entry) {
  return entry.state == PROCLINK_WINDOWUNREGISTERED || entry.state == PROCLINK_ENDING;
}

// The first entry named `name` that is closing its window or ending.
EntryCopy FindLeaving(const char* name) {
  LockGuard guard(Lock::Process);
  RemoveDeadEntries();
  for (long n = 0;; ++n) {
    uint32_t at = NthEntryNamed(name, n);
    if (!at || IsLeaving(*EntryAt(at))) return CopyEntry(at);
  }
}

EntryCopy FindFirst(const char* name) {
  LockGuard guard(Lock::Process);
  RemoveDeadEntries();
  return CopyEntry(NthEntryNamed(name, 0));
}

// The entry as it is now, empty when it has left the list.
EntryCopy Refresh(const EntryCopy& seen) {
  LockGuard guard(Lock::Process);
  RemoveDeadEntries();
  return FindSame(seen);
}

// Waits for a pending call to end; after 10 s it is dropped. Its block stays
// with the target, which frees it when it ends the call late.
void WaitForPendingCall(sComArea* area) {
  while (Shared(area->callPending).load()) {
    if (GetTickCount() - Shared(area->callTick).load() < kPendingLimit) {
      Sleep(kPendingPoll);
      continue;
    }
    Shared(area->pendingBlock).store(0);
    Shared(area->callPending).store(0);
  }
}

// Step 4: a target closing its window or ending gets 10 s, then it is ended
// and its entry removed.
void ClearLeavingTarget(const char* name) {
  for (EntryCopy leaving = FindLeaving(name); leaving.offset; leaving = FindLeaving(name)) {
    for (int i = 0; i < kLeavingPolls && leaving.offset && IsLeaving(leaving.entry); ++i) {
      Sleep(kLeavingPoll);
      leaving = Refresh(leaving);
    }
    if (!leaving.offset || !IsLeaving(leaving.entry)) continue;  // it went or came back
    LockGuard guard(Lock::Process);
    if (!FindSame(leaving).offset) continue;
    if (HANDLE process = win::OpenProcessStartedAt(leaving.entry.processId, leaving.StartTime())) {
      TerminateProcess(process, 0);
      CloseHandle(process);
    }
    RemoveEntry(leaving.offset);
  }
}

bool StartTarget(const char* commandLine) {
  std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);
  STARTUPINFO startup{};
  GetStartupInfo(&startup);
  startup.dwFlags |= STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
  startup.wShowWindow = kShowNormal;
  PROCESS_INFORMATION started{};
  if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE,
                     CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &started))
    return false;
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

// The call itself, under the call lock.
BOOL CallUnderLock(sComArea* area, LPCSTR commandLine, LPVOID block) {
  EntryCopy own;
  {
    LockGuard guard(Lock::Process);
    own = CopyEntry(OwnEntry());
  }
  if (!own.offset || own.entry.state != PROCLINK_WINDOWREGISTERED) return FALSE;
  if (!commandLine || !com_sharedinuse(block)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  WaitForPendingCall(area);

  std::string name = TargetName(commandLine);
  ClearLeavingTarget(name.c_str());
  EntryCopy target = FindFirst(name.c_str());
  if (!target.offset) {
    if (!StartTarget(commandLine)) return FALSE;
    for (int i = 0; i < kStartPolls && !target.offset; ++i) {
      Sleep(kStartPoll);
      target = FindFirst(name.c_str());
    }
  }
  for (int i = 0; i < kWindowPolls && target.offset && target.entry.state == PROCLINK_REGISTERED; ++i) {
    Sleep(kWindowPoll);
    target = Refresh(target);
  }
  if (target.offset && target.entry.state == PROCLINK_WINDOWREGISTERED && !target.entry.removed &&
      WindowExists(target.entry.window)) {
    uint32_t blockOffset = com_ptr2offset(block);
    Shared(area->pendingBlock).store(blockOffset);
    Shared(area->callTick).store(GetTickCount());
    memset(area->callerName, 0, kCallerNameSize);
    memcpy(area->callerName, own.entry.name, kNameLength);
    Shared(area->callPending).store(1);
    WPARAM callerName = AddressInProcess(target.entry.moduleBase, offsetof(sComArea, callerName));
    LPARAM request = static_cast<LPARAM>(AddressInProcess(target.entry.moduleBase, blockOffset));
    if (PostToWindow(target.entry.window, PROCLINK_CALLMESSAGE, callerName, request)) return TRUE;
    // Not delivered: nobody will end this call.
    uint32_t expected = blockOffset;
    if (Shared(area->pendingBlock).compare_exchange_strong(expected, 0)) Shared(area->callPending).store(0);
  }
  com_sharedfree(block);
  return FALSE;
}

}  // namespace

extern "C" BOOL proclink_callapplication(LPCSTR commandLine, LPVOID block, DWORD) {
  sComArea* area = Section();
  if (!area) return FALSE;
  LockGuard guard(Lock::Call);
  return CallUnderLock(area, commandLine, block);
}
