// The exported registry and heap functions.
#include <proclink/proclink.h>
#include <win/kernel.h>

#include "process_registry.h"
#include "shared_heap.h"
#include "spin_lock.h"

using namespace proclink;

// Entries of ended processes are freed first, so the new entry can use their heap space.
extern "C" BOOL proclink_registerprocess(LPCSTR name) {
  if (!Section()) return FALSE;
  LockGuard guard(Lock::Process);
  RemoveDeadEntries();
  return AppendOwnEntry(name) ? TRUE : FALSE;
}

extern "C" BOOL proclink_unregisterprocess(void) {
  if (!Section()) return FALSE;
  LockGuard guard(Lock::Process);
  // The entry stays listed with its window untouched. A unique registration of the same name
  // counts its ten seconds from the tick set here.
  return SetOwnState(PROCLINK_ENDING, false, 0) ? TRUE : FALSE;
}

extern "C" BOOL proclink_registerwindow(HWND window) {
  if (!Section()) return FALSE;
  LockGuard guard(Lock::Process);
  return SetOwnState(PROCLINK_WINDOWREGISTERED, true,
                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window)))
             ? TRUE
             : FALSE;
}

extern "C" BOOL proclink_unregisterwindow(void) {
  if (!Section()) return FALSE;
  LockGuard guard(Lock::Process);
  return SetOwnState(PROCLINK_WINDOWUNREGISTERED, true, 0) ? TRUE : FALSE;
}

extern "C" LONG proclink_getprocesscount(LPCSTR name) {
  if (!Section()) return 0;
  LockGuard guard(Lock::Process);
  RemoveDeadEntries();
  // The count doubles as the next index to try: with two entries of the name, indexes 0 and 1 give
  // offsets, index 2 gives 0 and the result is 2.
  LONG count = 0;
  while (NthEntryNamed(name, count)) ++count;
  return count;
}

extern "C" BOOL proclink_getprocessinfo(LPCSTR name, LONG n, sComProcessInfo* info) {
  if (!Section()) return FALSE;
  LockGuard guard(Lock::Process);
  RemoveDeadEntries();
  EntryCopy found = CopyEntry(NthEntryNamed(name, n));
  if (!found.offset) return FALSE;
  // A null `info` turns the call into a test of whether the entry exists.
  if (info)
    *info = sComProcessInfo{found.entry.processId, found.entry.window, found.entry.state, found.entry.tick};
  return TRUE;
}

extern "C" LPVOID proclink_allocsharedmemory(DWORD size) {
  // The heap lock is taken inside the allocator. In a fresh heap, 64 bytes need 76 with the
  // header, so the block starts at 48 + 1048576 - 76 = 1048548.
  return Section() ? com_sharedalloc(size, true) : nullptr;
}

extern "C" DWORD proclink_getmaxfreesizesharedmemory(void) { return Section() ? com_sharedmaxfree() : 0; }
