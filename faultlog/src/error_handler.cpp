// The error store: a ring of record pointers, oldest to newest without gaps.
#include <faultlog/fault_log.h>

#include <cstring>

#include "heap.h"
#include "process_state.h"

namespace {

constexpr int kFirstRingSize = 64;
constexpr int kFirstNamesSize = 40;
// This mask skips the bit test in Matches, so even a record of severity 0 is found.
constexpr int kAnySeverity = 15;

}  // namespace

CErrorHandler::CErrorHandler() { AllocateRing(kFirstRingSize); }

// m_Destroying keeps CleanHandler from allocating a fresh ring. The record handed out last has
// already left the ring, so it needs its own delete.
CErrorHandler::~CErrorHandler() {
  m_Destroying = 1;
  CleanHandler(1);
  delete m_HandedOut;
  m_HandedOut = nullptr;
  m_Destroying = 0;
}

int CErrorHandler::NextIndex(int& index) const {
  index = (index + 1) % m_Capacity;
  return index;
}

// Adding the capacity before the modulo keeps the index from going negative: with 64 slots, 0
// steps back to 63.
int CErrorHandler::PrevIndex(int& index) const {
  index = (index + m_Capacity - 1) % m_Capacity;
  return index;
}

bool CErrorHandler::AllocateRing(int capacity) {
  m_RingA = faultlog::HeapAllocNullArray<CErrorDescription>(capacity);
  m_RingB = nullptr;
  m_Ring = m_RingA;
  m_Capacity = m_Ring != nullptr ? capacity : 0;
  m_OldestIndex = 0;
  // Starting at the last slot makes the first AddError, which steps forward before it writes, use
  // slot 0.
  m_NewestIndex = m_Capacity - 1;
  m_Count = 0;
  return m_Ring != nullptr;
}

// Moves the records, oldest first, into an array of twice the size. The
// old ring stays in place when the new one cannot be had.
bool CErrorHandler::GrowRing() {
  // Doubling a capacity of 2^30 would overflow int; 2^29 is the largest one that may still double.
  if (m_Capacity > (1 << 29)) return false;
  int capacity = m_Capacity * 2;
  CErrorDescription** grown = faultlog::HeapAllocNullArray<CErrorDescription>(capacity);
  if (grown == nullptr) return false;
  // Unrolls the wrap: a full ring of 64 whose oldest record is in slot 10 is copied as slots 10 to
  // 63, then 0 to 9, and the next record goes into slot 64. NextIndex wraps at the old size, so
  // m_Capacity may change only after this loop.
  int index = m_OldestIndex;
  for (int i = 0; i < m_Count; ++i) {
    grown[i] = m_Ring[index];
    NextIndex(index);
  }
  faultlog::ReplaceHeldArray(m_RingA, m_RingB, m_Ring, grown);
  m_OldestIndex = 0;
  m_NewestIndex = m_Count - 1;
  m_Capacity = capacity;
  return true;
}

// On 0 the record still belongs to the caller. The callback runs last, so it finds the record
// already in the ring and counted.
int CErrorHandler::AddError(CErrorDescription* record) {
  if (m_Ring == nullptr) return 0;
  if (record == nullptr) return 1;
  if (m_Count == m_Capacity && !GrowRing()) return 0;
  NextIndex(m_NewestIndex);
  m_Ring[m_NewestIndex] = record;
  ++m_Count;
  if (m_Callback != nullptr) m_Callback(record);
  return 1;
}

// Expects a path already cleaned, because records hold cleaned names. A record without a file name
// matches only when the path is null.
bool CErrorHandler::Matches(const CErrorDescription* record, const char* cleanedPath, int mask) const {
  if (mask != kAnySeverity && (record->GetSeverity() & mask) == 0) return false;
  if (cleanedPath == nullptr) return true;
  return record->GetHostFile() != nullptr && std::strcmp(record->GetHostFile(), cleanedPath) == 0;
}

// Empties the slot and closes the gap: the older records move one slot
// toward the newer end, so the order stays.
void CErrorHandler::RemoveAt(int index) {
  if (index == m_NewestIndex) {
    m_Ring[index] = nullptr;
    PrevIndex(m_NewestIndex);
  } else {
    // With records in slots 2 to 5, removing slot 4 moves 3 to 4 and 2 to 3, clears slot 2 and
    // makes 3 the oldest. When the oldest itself is removed, nothing moves.
    int slot = index;
    while (slot != m_OldestIndex) {
      int older = slot;
      PrevIndex(older);
      m_Ring[slot] = m_Ring[older];
      slot = older;
    }
    m_Ring[m_OldestIndex] = nullptr;
    NextIndex(m_OldestIndex);
  }
  --m_Count;
}

CErrorDescription* CErrorHandler::GetError(const char* path, int mask) {
  // Runs before every early return, so the previous record is gone even when this call finds
  // nothing. Process detach relies on this.
  delete m_HandedOut;
  m_HandedOut = nullptr;
  if (faultlog::IsDetaching() || m_Ring == nullptr) return nullptr;
  char* cleaned = CErrorDescription::AllocCleanedFileName(path);
  // Matches takes a null cleaned path as any file, so going on after a failed allocation could
  // hand out another file's record.
  if (path != nullptr && cleaned == nullptr) return nullptr;
  CErrorDescription* taken = nullptr;
  int index = m_OldestIndex;
  for (int i = 0; i < m_Count; ++i) {
    if (Matches(m_Ring[index], cleaned, mask)) {
      taken = m_Ring[index];
      RemoveAt(index);
      // The search must end here, since RemoveAt has changed the slots and the count that the loop
      // walks by.
      break;
    }
    NextIndex(index);
  }
  faultlog::HeapFree(cleaned);
  m_HandedOut = taken;
  return taken;
}

int CErrorHandler::GetErrorsCount(const char* path, int mask) {
  if (m_Ring == nullptr) return 0;
  if (path == nullptr && mask == kAnySeverity) return m_Count;
  char* cleaned = CErrorDescription::AllocCleanedFileName(path);
  if (path != nullptr && cleaned == nullptr) return 0;
  int matching = 0;
  int index = m_OldestIndex;
  for (int i = 0; i < m_Count; ++i) {
    if (Matches(m_Ring[index], cleaned, mask)) ++matching;
    NextIndex(index);
  }
  faultlog::HeapFree(cleaned);
  return matching;
}

bool CErrorHandler::GrowNames() {
  int capacity = m_NamesCapacity == 0 ? kFirstNamesSize : m_NamesCapacity * 2;
  char** grown = faultlog::HeapAllocNullArray<char>(capacity);
  if (grown == nullptr) return false;
  // Only the pointers move; the name texts keep their blocks, so just the old array is freed.
  for (int i = 0; i < m_NamesCount; ++i) grown[i] = m_Names[i];
  faultlog::HeapFree(m_Names);
  m_Names = grown;
  m_NamesCapacity = capacity;
  return true;
}

int CErrorHandler::RegisterTowardsHanlder(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  // Grows while one slot is still free: with 40 slots, the 40th name already triggers it. A file
  // registered twice is stored twice.
  if (m_NamesCount + 1 >= m_NamesCapacity && !GrowNames()) return 0;
  char* name = CErrorDescription::AllocCleanedFileName(path);
  if (name == nullptr) return 0;
  m_Names[m_NamesCount++] = name;
  return 1;
}

int CErrorHandler::IsFileRegistered(const char* path) {
  char* cleaned = CErrorDescription::AllocCleanedFileName(path);
  if (cleaned == nullptr) return 0;
  int found = 0;
  for (int i = 0; i < m_NamesCount && found == 0; ++i) {
    if (std::strcmp(m_Names[i], cleaned) == 0) found = 1;
  }
  faultlog::HeapFree(cleaned);
  return found;
}

void CErrorHandler::CleanHandler(int forgetNames) {
  if (m_Ring != nullptr) {
    // Covers the whole capacity, not just the records in use; free slots hold null, which delete
    // ignores. RemoveAt must therefore clear each slot it vacates, or a record would be deleted
    // twice.
    for (int i = 0; i < m_Capacity; ++i) delete m_Ring[i];
  }
  faultlog::HeapFree(m_RingA);
  faultlog::HeapFree(m_RingB);
  m_RingA = m_RingB = m_Ring = nullptr;
  m_Capacity = 0;
  m_OldestIndex = 0;
  m_NewestIndex = -1;
  m_Count = 0;
  if (forgetNames != 0) {
    for (int i = 0; i < m_NamesCount; ++i) faultlog::HeapFree(m_Names[i]);
    faultlog::HeapFree(m_Names);
    m_Names = nullptr;
    m_NamesCount = 0;
    m_NamesCapacity = 0;
  }
  // If this allocation fails, m_Ring stays null and AddError refuses records until a later clean
  // succeeds.
  if (m_Destroying == 0) AllocateRing(kFirstRingSize);
}
