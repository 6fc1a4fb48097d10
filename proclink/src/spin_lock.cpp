// Lock words in the section. Taking a lock swaps 0 for the own process id;
// the holder's start time goes beside it so that a recycled process id is
// never taken for the holder. A word that names no process, or a live one
// that never wrote its holder record, is taken back after a grace time.
#include "spin_lock.h"

#include <win/kernel.h>
#include <win/process.h>

namespace proclink {
namespace {

std::atomic<uint32_t> randomState{1};

// How long a lock word may name a process whose holder record is missing;
// a holder writes its record right after it took the word.
constexpr DWORD kHolderRecordGrace = 2000;

int32_t& Word(sComArea* area, Lock lock) {
  switch (lock) {
    case Lock::Process:
      return area->processLock;
    case Lock::Call:
      return area->callLock;
    case Lock::Heap:
      break;
  }
  return area->heapLock;
}

LockHolder& Holder(sComArea* area, Lock lock) {
  switch (lock) {
    case Lock::Process:
      return area->processLockHolder;
    case Lock::Call:
      return area->callLockHolder;
    case Lock::Heap:
      break;
  }
  return area->heapLockHolder;
}

LockHolder OwnHolder() {
  return (static_cast<uint64_t>(OwnProcessId()) << 32) | static_cast<uint32_t>(OwnStartTime());
}

// Watches one lock for a holder that never wrote its record.
struct HolderWatch {
  int32_t word = 0;
  DWORD since = 0;
};

// True when the process `holderId` that holds the lock has ended, is not a
// process at all, or has shown no holder record for the grace time.
bool HolderHasDied(int32_t holderId, LockHolder holder, HolderWatch& watch) {
  uint64_t start = 0;
  if (holderId <= 0 || !win::ProcessStartTime(static_cast<DWORD>(holderId), &start)) return true;
  if (static_cast<int32_t>(holder >> 32) == holderId) {
    watch.word = 0;
    return static_cast<uint32_t>(holder) != static_cast<uint32_t>(start);
  }
  if (watch.word != holderId) {
    watch = HolderWatch{holderId, GetTickCount()};
    return false;
  }
  return GetTickCount() - watch.since >= kHolderRecordGrace;
}

}  // namespace

void SeedRandom(uint32_t seed) { randomState = seed; }

int NextRandom() {
  uint32_t state = randomState.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = state * 214013u + 2531011u;
  } while (!randomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
  return static_cast<int>((next >> 16) & 0x7FFF);
}

void com_spinlock(Lock lock) {
  sComArea* area = MappedSection();
  std::atomic_ref<int32_t> word(Word(area, lock));
  std::atomic_ref<LockHolder> holder(Holder(area, lock));
  const auto own = static_cast<int32_t>(OwnProcessId());
  HolderWatch watch;
  while (true) {
    int32_t seen = 0;
    if (word.compare_exchange_strong(seen, own)) break;
    if (seen != own && HolderHasDied(seen, holder.load(), watch) && word.compare_exchange_strong(seen, own))
      break;
    Sleep(static_cast<DWORD>(NextRandom() * 50 / 32767));
  }
  holder.store(OwnHolder());
}

void com_spinunlock(Lock lock) {
  sComArea* area = MappedSection();
  std::atomic_ref<LockHolder>(Holder(area, lock)).store(0);
  std::atomic_ref<int32_t>(Word(area, lock)).store(0);
}

}  // namespace proclink
