// Lock words in the section. Taking a lock swaps 0 for the own process id;
// the holder's start time goes beside it so that a recycled process id is
// never taken for the holder.
#include "spin_lock.h"

#include <win/kernel.h>
#include <win/process.h>

namespace proclink {
namespace {

std::atomic<uint32_t> randomState{1};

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

// True when the process `holderId` that holds the lock has ended.
bool HolderHasDied(int32_t holderId, LockHolder holder) {
  uint64_t start = 0;
  if (!win::ProcessStartTime(static_cast<DWORD>(holderId), &start)) return true;
  // The start time is known only once the holder wrote it.
  return static_cast<int32_t>(holder >> 32) == holderId &&
         static_cast<uint32_t>(holder) != static_cast<uint32_t>(start);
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
  while (true) {
    int32_t seen = 0;
    if (word.compare_exchange_strong(seen, own)) break;
    if (seen != own && HolderHasDied(seen, holder.load()) && word.compare_exchange_strong(seen, own)) break;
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
