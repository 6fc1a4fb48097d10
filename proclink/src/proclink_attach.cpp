// Load and unload of the library: the random generator is seeded when it
// loads, and the process's own entries leave the registry when it unloads.
#include <win/kernel.h>

#include "process_registry.h"
#include "spin_lock.h"

namespace proclink {
namespace {

__attribute__((constructor)) void AttachProcess() { SeedRandom(GetTickCount()); }

__attribute__((destructor)) void DetachProcess() {
  if (!MappedSection()) return;
  LockGuard guard(Lock::Process);
  while (uint32_t own = OwnEntry()) RemoveEntry(own);
}

}  // namespace
}  // namespace proclink
