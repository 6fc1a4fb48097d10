// A table of fixed-size entries in a moveable, zero-filled, shareable global
// block that grows by 100 entries up to a maximum; locked only while it is
// read or written.
#pragma once

#include <win/types.h>

#include <cstddef>
#include <cstdint>

namespace codeaudit {

struct EntryTable {
  HGLOBAL block = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};

// How one table reports its limits.
struct EntryTableKind {
  size_t entryBytes;
  int32_t maxEntries;
  const char* fullText;  // box when the maximum is reached
  const char* lockText;  // box when the block cannot be locked
};

// Forgets the table without freeing its block.
inline void Forget(EntryTable& table) { table = EntryTable{}; }
// Frees the block and forgets the table.
void Free(EntryTable& table);

// Locks the block and returns its first entry; null (after the kind's lock
// box, with the error flag set) when it cannot be locked or there is none.
void* LockEntries(const EntryTable& table, const EntryTableKind& kind);
void UnlockEntries(const EntryTable& table);

// Appends a copy of `entry`, allocating or growing the block when it is
// full; false after a limit or memory box, with the error flag set.
bool AppendEntry(EntryTable& table, const EntryTableKind& kind, const void* entry);

}  // namespace codeaudit
