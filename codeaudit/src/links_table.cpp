// Growth, locking and appending of the host's entry tables.
#include "links_table.h"

#include <win/kernel.h>

#include <cstring>

#include "error_box.h"
#include "links_state.h"

namespace codeaudit {
namespace {

// Keeps arrays of fixed-size entries in movable global memory that the host can receive by handle.
// AppendEntry makes room, locks the block, copies the entry in and unlocks again, so no lock
// outlasts an append. Failures are reported through ReportCollectorError.
constexpr UINT kHostTableFlags = GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE;  // 0x2042
constexpr int32_t kTableGrowth = 100;

// Gives the table room for one more entry.
bool MakeRoom(EntryTable& table, const EntryTableKind& kind) {
  if (table.count < table.capacity) return true;
  if (table.capacity >= kind.maxEntries) {
    ReportCollectorError(kind.fullText);
    return false;
  }
  int32_t capacity = table.capacity + kTableGrowth;
  // A limit of 400 is reached in four steps of 100; the cap matters for limits that are not
  // multiples of 100.
  if (capacity > kind.maxEntries) capacity = kind.maxEntries;
  size_t bytes = static_cast<size_t>(capacity) * kind.entryBytes;
  HGLOBAL block = table.block == nullptr ? GlobalAlloc(kHostTableFlags, bytes)
                                         : GlobalReAlloc(table.block, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
  // When resizing fails the old block stays valid, and since the table is not yet changed its
  // entries survive.
  if (block == nullptr) {
    ReportCollectorError(kLowMemoryText);
    return false;
  }
  table.block = block;
  table.capacity = capacity;
  return true;
}

}  // namespace

void Free(EntryTable& table) {
  if (table.block != nullptr) GlobalFree(table.block);
  Forget(table);
}

void* LockEntries(const EntryTable& table, const EntryTableKind& kind) {
  void* entries = table.block != nullptr ? GlobalLock(table.block) : nullptr;
  if (entries == nullptr) ReportCollectorError(kind.lockText);
  return entries;
}

void UnlockEntries(const EntryTable& table) { GlobalUnlock(table.block); }

bool AppendEntry(EntryTable& table, const EntryTableKind& kind, const void* entry) {
  if (!MakeRoom(table, kind)) return false;
  auto* entries = static_cast<char*>(LockEntries(table, kind));
  if (entries == nullptr) return false;
  std::memcpy(entries + static_cast<size_t>(table.count) * kind.entryBytes, entry, kind.entryBytes);
  UnlockEntries(table);
  // Counted only after the copy, so a failed append leaves the count unchanged.
  ++table.count;
  return true;
}

}  // namespace codeaudit
