// Process entries in the section's heap and the operations on their list.
// Every function here expects the caller to hold the process lock.
#pragma once

#include <vector>

#include "shared_section.h"

namespace proclink {

constexpr uint32_t kNameLength = 8;

// One registered process, linked in registration order.
struct sComProcess {
  uint32_t next;           // 0: offset of the next entry, 0 for the last
  char name[kNameLength];  // 4: not zero-ended when 8 long
  uint32_t zero;           // 12: ends an 8-character name
  uint32_t processId;      // 16
  uint32_t window;         // 20: main window handle, 0 for none
  uint32_t state;          // 24
  uint32_t tick;           // 28: tick count of the last state change
  uint32_t moduleBase;     // 32: section base in that process (SectionBaseUnits)
  uint32_t removed;        // 36: set just before the entry is unlinked and freed
  uint32_t startTimeLow;   // 40: with the process id, names the process
  uint32_t startTimeHigh;  // 44
};
static_assert(sizeof(sComProcess) == 48);

// A copy of an entry taken under the lock, with the entry's offset.
struct EntryCopy {
  uint32_t offset = 0;
  sComProcess entry{};
  uint64_t StartTime() const { return (uint64_t{entry.startTimeHigh} << 32) | entry.startTimeLow; }
};

// The entry at `offset`.
sComProcess* EntryAt(uint32_t offset);
// Offsets of the listed entries in list order. A link to an offset that
// cannot hold an entry, or back to an entry already listed, ends the list;
// `brokenLink` (when given) is then set to the offset of the bad link.
std::vector<uint32_t> ListedEntries(uint32_t* brokenLink = nullptr);
// Makes `entries` (listed offsets, in order) the whole list.
void RelinkEntries(const std::vector<uint32_t>& entries);
// True when the entry's name equals `name` ignoring case.
bool NameMatches(const sComProcess& entry, const char* name);
// Unlinks, marks and frees every entry whose process has ended.
void RemoveDeadEntries();
// Unlinks the entry at `offset`, marks it removed and frees it.
void RemoveEntry(uint32_t offset);
// Appends an entry for this process; false when the heap is full.
bool AppendOwnEntry(const char* name);
// The first entry of this process, 0 when none.
uint32_t OwnEntry();
// The n-th entry (from 0) named `name`, 0 when none.
uint32_t NthEntryNamed(const char* name, long n);
// Sets the state (and tick) of this process's first entry; false when none.
bool SetOwnState(uint32_t state, bool setWindow, uint32_t window);
// A fresh copy of the entry `seen` when it is still listed, else empty.
EntryCopy FindSame(const EntryCopy& seen);
// Copies the entry at `offset`.
EntryCopy CopyEntry(uint32_t offset);

}  // namespace proclink
