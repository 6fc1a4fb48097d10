// The section that every process of the registry maps: its layout, where it
// lies in this process and the offsets that link its records.
#pragma once

#include <win/types.h>

#include <atomic>
#include <cstdint>

namespace proclink {

constexpr uint32_t kHeapStart = 0x30;
constexpr uint32_t kHeapSize = 0x100000;
constexpr uint32_t kHeapEnd = kHeapStart + kHeapSize;
constexpr uint32_t kCallerNameSize = 12;
// The mapping is aligned so that its base, in these units, fits 32 bits.
constexpr unsigned kBaseShift = 16;
// The section's layout word: a mark of this library's sections in the high
// half and the version of their layout in the low half.
constexpr uint64_t kSectionLayout = (uint64_t{0x50524C4B} << 32) | 1;

// Who holds a lock: process id in the high half, the low 32 bits of its
// start time in the low half; 0 when nobody wrote it.
using LockHolder = uint64_t;

// The section's layout; every link is an offset from the section's start
// (0 = none), the same in every process.
struct sComArea {
  uint32_t firstProcess;             // 0x00
  int32_t processLock;               // 0x04
  int32_t callLock;                  // 0x08
  uint32_t callPending;              // 0x0C
  uint32_t callTick;                 // 0x10
  uint32_t reserved;                 // 0x14
  char callerName[kCallerNameSize];  // 0x18
  uint32_t pendingBlock;             // 0x24: offset of the pending call's block
  uint32_t heapInitialised;          // 0x28
  int32_t heapLock;                  // 0x2C
  uint8_t heap[kHeapSize];           // 0x30
  uint64_t layout;                   // kSectionLayout once a process has mapped it
  // Holders of the three locks, so that a lock left by a dead process is
  // taken back.
  LockHolder processLockHolder;
  LockHolder callLockHolder;
  LockHolder heapLockHolder;
};
static_assert(offsetof(sComArea, pendingBlock) == 0x24);
static_assert(offsetof(sComArea, heap) == kHeapStart);
static_assert(offsetof(sComArea, layout) % 8 == 0);
static_assert(offsetof(sComArea, processLockHolder) % 8 == 0);

// The section mapped in this process, mapped on first use; NULL when it
// cannot be mapped.
sComArea* Section();
// The section if it is already mapped, else NULL.
sComArea* MappedSection();

// Address in this process of an offset (0 gives NULL).
void* com_offset2ptr(uint32_t offset);
// Offset of an address in the section (NULL gives 0).
uint32_t com_ptr2offset(const void* address);
// True when `address` can be the data address of a heap block: after a
// block header and at most at the heap's end (a 0-byte block at the top).
bool IsInHeap(const void* address);
// This process's section base in the units kept in process entries.
uint32_t SectionBaseUnits();
// Address in the process whose base is `baseUnits` of the section offset.
uintptr_t AddressInProcess(uint32_t baseUnits, uint32_t offset);

// This process's identity: id and start time, taken again in a child that
// was forked from a process that had mapped the section.
DWORD OwnProcessId();
uint64_t OwnStartTime();

// Atomic access to a 32-bit field of the section.
inline std::atomic_ref<uint32_t> Shared(uint32_t& field) { return std::atomic_ref<uint32_t>(field); }
inline std::atomic_ref<int32_t> Shared(int32_t& field) { return std::atomic_ref<int32_t>(field); }

}  // namespace proclink
