// Maps the named shared-memory object that holds the section: created
// zero-filled by the first process, readable and writable by its user only.
// A section of another layout or whose records do not hold together is
// refused and reported.
#include "shared_section.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <win/kernel.h>
#include <win/process.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "section_check.h"

namespace proclink {
namespace {

sComArea* section = nullptr;
std::once_flag mapOnce;
std::atomic<DWORD> ownProcessId{0};
std::atomic<uint64_t> ownStartTime{0};

// Takes this process's identity when it is not yet known or belongs to the
// parent of a forked child.
void TakeOwnIdentity() {
  auto pid = static_cast<DWORD>(getpid());
  if (ownProcessId.load() == pid) return;
  uint64_t start = 0;
  win::ProcessStartTime(pid, &start);
  ownStartTime.store(start);
  ownProcessId.store(pid);
}

// The object's name: $CORVANT_PROCLINK_SECTION, else one per user.
std::string SectionName() {
  const char* setting = getenv("CORVANT_PROCLINK_SECTION");
  std::string name = setting && *setting ? setting : "corvant-proclink-" + std::to_string(getuid());
  if (name[0] != '/') name.insert(0, "/");
  return name;
}

// Maps `size` bytes of `fd` at an address aligned to 1 << kBaseShift.
void* MapAligned(int fd, size_t size) {
  const size_t alignment = size_t{1} << kBaseShift;
  void* reserved =
      mmap(nullptr, size + alignment, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(reserved);
  uintptr_t aligned = (start + alignment - 1) & ~(alignment - 1);
  void* mapped =
      mmap(reinterpret_cast<void*>(aligned), size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
  if (mapped == MAP_FAILED) {
    munmap(reserved, size + alignment);
    return nullptr;
  }
  if (aligned > start) munmap(reserved, aligned - start);
  size_t tail = start + size + alignment - (aligned + size);
  if (tail) munmap(reinterpret_cast<void*>(aligned + size), tail);
  return mapped;
}

void MapSection() {
  TakeOwnIdentity();
  std::string name = SectionName();
  int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    fprintf(stderr, "proclink: cannot open shared section %s\n", name.c_str());
    return;
  }
  struct stat status {};
  bool usable = fstat(fd, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
  if (!usable) {
    fprintf(stderr, "proclink: shared section %s is not this user's own\n", name.c_str());
    close(fd);
    return;
  }
  // A new object is empty; growing it fills it with zeros. Every process
  // asks for the same size, so a second ftruncate changes nothing. An object
  // of another size holds another layout.
  if (status.st_size != 0 && static_cast<size_t>(status.st_size) != sizeof(sComArea)) {
    fprintf(stderr, "proclink: shared section %s has another layout (%lld bytes)\n", name.c_str(),
            static_cast<long long>(status.st_size));
    close(fd);
    return;
  }
  if (status.st_size == 0 && ftruncate(fd, sizeof(sComArea)) != 0) {
    close(fd);
    return;
  }
  auto* area = static_cast<sComArea*>(MapAligned(fd, sizeof(sComArea)));
  close(fd);
  if (!area) return;
  section = area;
  std::string fault = AdoptSection(area);
  if (!fault.empty()) {
    fprintf(stderr, "proclink: shared section %s refused: %s\n", name.c_str(), fault.c_str());
    section = nullptr;
    munmap(area, sizeof(sComArea));
  }
}

}  // namespace

sComArea* Section() {
  std::call_once(mapOnce, MapSection);
  return section;
}

sComArea* MappedSection() { return section; }

void* com_offset2ptr(uint32_t offset) {
  return offset ? reinterpret_cast<uint8_t*>(section) + offset : nullptr;
}

uint32_t com_ptr2offset(const void* address) {
  return address ? static_cast<uint32_t>(static_cast<const uint8_t*>(address) -
                                         reinterpret_cast<const uint8_t*>(section))
                 : 0;
}

bool IsInHeap(const void* address) {
  auto at = reinterpret_cast<uintptr_t>(address);
  auto base = reinterpret_cast<uintptr_t>(section);
  return section && at >= base + kHeapStart + 12 && at <= base + kHeapEnd;
}

uint32_t SectionBaseUnits() {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(section) >> kBaseShift);
}

uintptr_t AddressInProcess(uint32_t baseUnits, uint32_t offset) {
  return (static_cast<uintptr_t>(baseUnits) << kBaseShift) + offset;
}

DWORD OwnProcessId() {
  TakeOwnIdentity();
  return ownProcessId.load();
}

uint64_t OwnStartTime() {
  TakeOwnIdentity();
  return ownStartTime.load();
}

}  // namespace proclink
