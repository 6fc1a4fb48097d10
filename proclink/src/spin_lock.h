// The section's three locks: a lock word holds its holder's process id,
// waiters sleep a random 0 to 50 ms between tries, and a lock whose holder
// has died is taken over.
#pragma once

#include "shared_section.h"

namespace proclink {

enum class Lock { Process, Call, Heap };

// Acquires a lock of the mapped section.
void com_spinlock(Lock lock);
// Releases a lock taken by this process.
void com_spinunlock(Lock lock);

// Seeds this process's random generator.
void SeedRandom(uint32_t seed);
// Next number 0..32767 of the generator (multiplier 214013, increment 2531011).
int NextRandom();

// Holds a lock for a scope.
class LockGuard {
 public:
  explicit LockGuard(Lock lock) : lock_(lock) { com_spinlock(lock_); }
  ~LockGuard() { com_spinunlock(lock_); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  Lock lock_;
};

}  // namespace proclink
