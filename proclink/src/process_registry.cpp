// The list of process entries that starts at the section's first field.
#include "process_registry.h"

#include <strings.h>
#include <win/kernel.h>
#include <win/process.h>

#include <algorithm>
#include <cstring>

#include "heap_repair.h"
#include "shared_heap.h"

namespace proclink {
namespace {

// Keeps the registered processes as a linked list in shared memory, where links are section
// offsets and 0 ends the list. Lookups and changes first collect the list into a vector of checked
// offsets, then work on the entries through it. A process is recognised by its id together with
// its start time. The functions take no process lock themselves; the call code holds Lock::Process
// around them, and link changes go through StoreInOrder.
uint64_t StartTimeOf(const sComProcess& entry) {
  return (uint64_t{entry.startTimeHigh} << 32) | entry.startTimeLow;
}

// The id alone is not enough, because the system can give it to a new process after the old one
// ends.
bool IsOwn(const sComProcess& entry) {
  return entry.processId == OwnProcessId() && StartTimeOf(entry) == OwnStartTime();
}

// True when an entry can begin at `offset`: the data of a heap block.
bool CanHoldEntry(uint32_t offset) {
  return offset >= kHeapStart + kBlockHeader && offset <= kHeapEnd - sizeof(sComProcess) &&
         (offset - kHeapStart) % 4 == 0;
}

}  // namespace

sComProcess* EntryAt(uint32_t offset) { return static_cast<sComProcess*>(com_offset2ptr(offset)); }

// Stops at the first link that is out of range, misaligned or already visited, so a damaged or
// circular list still ends. brokenLink then receives the offset of the entry holding that link, or
// 0 for the section's first field; it is left untouched when the list is whole.
std::vector<uint32_t> ListedEntries(uint32_t* brokenLink) {
  std::vector<uint32_t> entries;
  std::vector<bool> seen(kHeapSize / 4);
  uint32_t link = 0;  // the section's first field
  for (uint32_t at = MappedSection()->firstProcess; at; at = EntryAt(at)->next) {
    if (!CanHoldEntry(at) || seen[(at - kHeapStart) / 4]) {
      if (brokenLink) *brokenLink = link;
      break;
    }
    seen[(at - kHeapStart) / 4] = true;
    entries.push_back(at);
    link = at;
  }
  return entries;
}

// Entries left out of the vector drop off the list, but their heap blocks are not freed here.
void RelinkEntries(const std::vector<uint32_t>& entries) {
  StoreInOrder(MappedSection()->firstProcess, entries.empty() ? 0 : entries.front());
  for (size_t i = 0; i < entries.size(); ++i)
    StoreInOrder(EntryAt(entries[i])->next, i + 1 < entries.size() ? entries[i + 1] : 0);
}

bool NameMatches(const sComProcess& entry, const char* name) {
  // A name of full length has no terminating null in the entry; the extra byte supplies it.
  char own[kNameLength + 1] = {};
  memcpy(own, entry.name, kNameLength);
  return name && strcasecmp(own, name) == 0;
}

void RemoveEntry(uint32_t offset) {
  std::vector<uint32_t> entries = ListedEntries();
  auto found = std::find(entries.begin(), entries.end(), offset);
  if (found == entries.end()) return;
  // Unlinking comes before freeing, so the list never leads to a freed block. An offset that is
  // not listed is ignored, which also prevents a second free.
  EntryAt(offset)->removed = 1;
  uint32_t after = found + 1 != entries.end() ? found[1] : 0;
  if (found != entries.begin())
    StoreInOrder(EntryAt(found[-1])->next, after);
  else
    StoreInOrder(MappedSection()->firstProcess, after);
  com_sharedfree(EntryAt(offset));
}

void RemoveDeadEntries() {
  // The offsets were collected beforehand, so removing an entry does not disturb the loop.
  for (uint32_t at : ListedEntries()) {
    const sComProcess& entry = *EntryAt(at);
    if (!IsOwn(entry) && !win::IsSameProcessRunning(entry.processId, StartTimeOf(entry))) RemoveEntry(at);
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
  std::vector<uint32_t> entries = ListedEntries();
  if (!entries.empty())
    StoreInOrder(EntryAt(entries.back())->next, offset);
  else
    StoreInOrder(MappedSection()->firstProcess, offset);
  return true;
}

uint32_t OwnEntry() {
  for (uint32_t at : ListedEntries())
    if (IsOwn(*EntryAt(at))) return at;
  return 0;
}

uint32_t NthEntryNamed(const char* name, long n) {
  if (n < 0) return 0;
  // The count drops only on a name match: with n = 1 the first match lowers it to 0 and the second
  // is returned.
  for (uint32_t at : ListedEntries())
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
  for (uint32_t at : ListedEntries()) {
    const sComProcess& entry = *EntryAt(at);
    // The offset alone would not do, since a freed block can be reused for another process's
    // entry.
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
