// The list of process entries that starts at the section's first field.
#include "process_registry.h"

#include <strings.h>
#include <win/kernel.h>
#include <win/process.h>

#include <cstring>

#include "shared_heap.h"

namespace proclink {
namespace {

uint64_t StartTimeOf(const sComProcess& entry) {
  return (uint64_t{entry.startTimeHigh} << 32) | entry.startTimeLow;
}

bool IsOwn(const sComProcess& entry) {
  return entry.processId == OwnProcessId() && StartTimeOf(entry) == OwnStartTime();
}

// Offset of the entry after `offset`, 0 at the end or on a broken link.
uint32_t NextEntry(uint32_t offset) {
  uint32_t next = EntryAt(offset)->next;
  return next >= kHeapStart && next + sizeof(sComProcess) <= kHeapEnd ? next : 0;
}

uint32_t FirstEntry() {
  uint32_t first = MappedSection()->firstProcess;
  return first >= kHeapStart && first + sizeof(sComProcess) <= kHeapEnd ? first : 0;
}

}  // namespace

sComProcess* EntryAt(uint32_t offset) { return static_cast<sComProcess*>(com_offset2ptr(offset)); }

bool NameMatches(const sComProcess& entry, const char* name) {
  char own[kNameLength + 1] = {};
  memcpy(own, entry.name, kNameLength);
  return name && strcasecmp(own, name) == 0;
}

void RemoveEntry(uint32_t offset) {
  sComArea* area = MappedSection();
  uint32_t before = 0;
  for (uint32_t at = FirstEntry(); at; before = at, at = NextEntry(at)) {
    if (at != offset) continue;
    EntryAt(at)->removed = 1;
    if (before)
      EntryAt(before)->next = EntryAt(at)->next;
    else
      area->firstProcess = EntryAt(at)->next;
    com_sharedfree(EntryAt(at));
    return;
  }
}

void RemoveDeadEntries() {
  uint32_t at = FirstEntry();
  while (at) {
    uint32_t next = NextEntry(at);
    const sComProcess& entry = *EntryAt(at);
    if (!IsOwn(entry) && !win::IsSameProcessRunning(entry.processId, StartTimeOf(entry))) RemoveEntry(at);
    at = next;
  }
}

bool AppendOwnEntry(const char* name) {
  auto* entry = static_cast<sComProcess*>(com_sharedalloc(sizeof(sComProcess), false));
  if (!entry) return false;
  *entry = sComProcess{};
  if (name) std::memcpy(entry->name, name, strnlen(name, kNameLength));
  entry->processId = OwnProcessId();
  entry->state = 1;
  entry->tick = GetTickCount();
  entry->moduleBase = SectionBaseUnits();
  entry->startTimeLow = static_cast<uint32_t>(OwnStartTime());
  entry->startTimeHigh = static_cast<uint32_t>(OwnStartTime() >> 32);
  uint32_t offset = com_ptr2offset(entry);
  uint32_t last = 0;
  for (uint32_t at = FirstEntry(); at; at = NextEntry(at)) last = at;
  if (last)
    EntryAt(last)->next = offset;
  else
    MappedSection()->firstProcess = offset;
  return true;
}

uint32_t OwnEntry() {
  for (uint32_t at = FirstEntry(); at; at = NextEntry(at))
    if (IsOwn(*EntryAt(at))) return at;
  return 0;
}

uint32_t NthEntryNamed(const char* name, long n) {
  if (n < 0) return 0;
  for (uint32_t at = FirstEntry(); at; at = NextEntry(at))
    if (NameMatches(*EntryAt(at), name) && n-- == 0) return at;
  return 0;
}

bool SetOwnState(uint32_t state, bool setWindow, uint32_t window) {
  uint32_t own = OwnEntry();
  if (!own) return false;
  sComProcess* entry = EntryAt(own);
  if (setWindow) entry->window = window;
  entry->state = state;
  entry->tick = GetTickCount();
  return true;
}

EntryCopy FindSame(const EntryCopy& seen) {
  for (uint32_t at = FirstEntry(); at; at = NextEntry(at)) {
    const sComProcess& entry = *EntryAt(at);
    if (at == seen.offset && entry.processId == seen.entry.processId &&
        StartTimeOf(entry) == seen.StartTime())
      return CopyEntry(at);
  }
  return {};
}

EntryCopy CopyEntry(uint32_t offset) {
  EntryCopy copy;
  if (offset) {
    copy.offset = offset;
    copy.entry = *EntryAt(offset);
  }
  return copy;
}

}  // namespace proclink
