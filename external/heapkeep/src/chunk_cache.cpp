// The process's chunks, carved from large mapped regions. A region whose
// chunks are all given back stays mapped with its pages left to the system
// to reclaim when it needs them: a process that parses one large object
// after another reuses them without faulting its memory in again, four
// kilobytes at a time, for each parse.
#include "chunk_cache.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define HEAPKEEP_REGISTER_ROOT(base, size) __lsan_register_root_region(base, size)
#else
#define HEAPKEEP_REGISTER_ROOT(base, size) ((void)0)
#endif

namespace heapkeep {
namespace {

// A region is aligned to its size, so a chunk's region is its address masked.
constexpr size_t kRegionBytes = size_t{32} << 20;
constexpr size_t kChunksPerRegion = kRegionBytes / kChunkBytes;

struct FreeChunk {
  FreeChunk* next;
};

// One mapped region: the chunks from `fresh` on were never handed out since
// the region was mapped or last emptied; chunks given back wait in `freed`.
struct Region {
  char* base;
  size_t fresh;
  size_t live;       // chunks handed out and not given back
  FreeChunk* freed;  // given-back chunks, holding old data
  bool dirty;        // the chunks from `fresh` on may hold old data
  bool kept;         // empty, its pages kept from the system
  size_t touched;    // the first chunks, whose pages were had once
};

// Empty regions whose pages are kept, so that a process making and freeing
// small handlers neither asks the system again nor faults for each one.
constexpr size_t kMostKeptEmpty = 2;

// The regions by base address, the first that may have a chunk to give,
// and how many are empty with their pages kept.
std::vector<Region>* g_regions = nullptr;
size_t g_firstWithRoom = 0;
size_t g_keptEmpty = 0;

std::vector<Region>& Regions() {
  if (g_regions == nullptr) g_regions = new std::vector<Region>();
  return *g_regions;
}

// Maps a region aligned to its size; null when the system refuses.
char* MapRegion() {
  const size_t span = kRegionBytes * 2;
  void* mapped =
      mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(mapped);
  const uintptr_t base = (start + kRegionBytes - 1) & ~(uintptr_t{kRegionBytes} - 1);
  if (base > start) munmap(mapped, base - start);
  const uintptr_t end = start + span;
  if (end > base + kRegionBytes)
    munmap(reinterpret_cast<void*>(base + kRegionBytes), end - base - kRegionBytes);
  // Blocks may hold the only pointers to memory of the C library.
  HEAPKEEP_REGISTER_ROOT(reinterpret_cast<void*>(base), kRegionBytes);
  return reinterpret_cast<char*>(base);
}

// For growing handlers, the fresh part of a region is given its pages a step
// at a time, in one call each, rather than a fault for every page as the
// chunks are first written. A step the region had once is asked for again
// only when the system took some of its pages back: asking for pages that
// are there costs a walk over them all, and a region left to the system
// keeps most of its pages unless memory runs short or the system reclaims
// idle pages on its own. Small handlers keep only the pages they write.
constexpr size_t kStepBytes = size_t{256} << 10;
constexpr size_t kChunksPerStep = kStepBytes / kChunkBytes;
static_assert(kRegionBytes % kStepBytes == 0);

void Populate(char* step) {
#ifdef MADV_POPULATE_WRITE
  // A system without it faults the pages in as they are written.
  madvise(step, kStepBytes, MADV_POPULATE_WRITE);
#else
  (void)step;
#endif
}

// A growing handler's fresh steps are backed by huge pages where the system
// has them: a large parse spreads its chunks over hundreds of megabytes and
// reads them all again when it is released, and with small pages nearly
// every chunk it comes back to costs an address-translation miss. The
// advice is given a huge page's span at a time, as the handler reaches it,
// so that handlers that stay small keep only the small pages they write.
constexpr size_t kHugePageBytes = size_t{2} << 20;
constexpr size_t kChunksPerHugePage = kHugePageBytes / kChunkBytes;
static_assert(kRegionBytes % kHugePageBytes == 0 && kHugePageBytes % kStepBytes == 0);

void AdviseHugePages(char* span) {
#ifdef MADV_HUGEPAGE
  madvise(span, kHugePageBytes, MADV_HUGEPAGE);
#else
  (void)span;
#endif
}

// Populates a step the region had once when any of its pages is gone.
void PopulateMissing(char* step) {
  static const auto kPageBytes = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  unsigned char resident[kStepBytes / 4096];
  if (kPageBytes < 4096 || mincore(step, kStepBytes, resident) != 0) return;
  for (size_t page = 0; page < kStepBytes / kPageBytes; ++page) {
    if ((resident[page] & 1) == 0) {
      Populate(step);
      return;
    }
  }
}

bool HasRoom(const Region& region) { return region.freed != nullptr || region.fresh < kChunksPerRegion; }

// Hands out a chunk of a region that has room.
Chunk* TakeFrom(Region& region, bool& zeroed, bool growing) {
  if (region.live++ == 0 && region.kept) {
    region.kept = false;
    --g_keptEmpty;
  }
  if (FreeChunk* chunk = region.freed) {
    region.freed = chunk->next;
    zeroed = false;
    return reinterpret_cast<Chunk*>(chunk);
  }
  zeroed = !region.dirty;
  char* chunk = region.base + kChunkBytes * region.fresh;
  if (region.fresh % kChunksPerStep == 0 && growing) {
    if (region.fresh >= region.touched) {
      if (region.fresh % kChunksPerHugePage == 0) AdviseHugePages(chunk);
      Populate(chunk);
    } else {
      PopulateMissing(chunk);
    }
  }
  region.touched = std::max(region.touched, ++region.fresh);
  return reinterpret_cast<Chunk*>(chunk);
}

// The region holding the address, or null.
Region* RegionOf(const void* address) {
  auto& regions = Regions();
  auto* base = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(address) & ~(uintptr_t{kRegionBytes} - 1));
  auto at = std::lower_bound(regions.begin(), regions.end(), base,
                             [](const Region& region, char* address) { return region.base < address; });
  return at == regions.end() || at->base != base ? nullptr : &*at;
}

}  // namespace

Chunk* TakeChunk(bool& zeroed, bool growing) {
  auto& regions = Regions();
  for (; g_firstWithRoom < regions.size(); ++g_firstWithRoom)
    if (HasRoom(regions[g_firstWithRoom])) return TakeFrom(regions[g_firstWithRoom], zeroed, growing);
  try {
    regions.reserve(regions.size() + 1);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  char* base = MapRegion();
  if (base == nullptr) return nullptr;
  auto at = std::lower_bound(regions.begin(), regions.end(), base,
                             [](const Region& region, char* address) { return region.base < address; });
  at = regions.insert(at, Region{base, 0, 0, nullptr, false, false, 0});
  g_firstWithRoom = static_cast<size_t>(at - regions.begin());
  return TakeFrom(*at, zeroed, growing);
}

bool InChunkMemory(const void* address) { return RegionOf(address) != nullptr; }

void GiveBackChunk(Chunk* chunk) {
  Region* found = RegionOf(chunk);
  if (found == nullptr) return;
  Region& region = *found;
  g_firstWithRoom = std::min(g_firstWithRoom, static_cast<size_t>(found - Regions().data()));
  if (--region.live == 0) {
    // Nothing of the region is in use. Beyond the few kept as they are, the
    // system may take its pages back; until it does they serve the next
    // chunks without faults.
    if (g_keptEmpty < kMostKeptEmpty) {
      region.kept = true;
      ++g_keptEmpty;
    } else {
      madvise(region.base, kRegionBytes, MADV_FREE);
    }
    region.fresh = 0;
    region.freed = nullptr;
    region.dirty = true;
    return;
  }
  auto* freed = reinterpret_cast<FreeChunk*>(chunk);
  freed->next = region.freed;
  region.freed = freed;
}

}  // namespace heapkeep
