// Numbered memory handlers. Every block is given out by one handler, which
// counts its live blocks (the balance) and their bytes, and can list them in
// a leak report. Handler numbers start at 1; -1 is never a live handler.
#pragma once

#include <heapkeep/heapkeep_export.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// A new handler; its number, or -1 when none can be made. The sizing hint is
// accepted for compatibility and does not limit the handler.
HEAPKEEP_EXPORT int32_t HeapKeepDLL_AllocMemoryHandler(int32_t sizingHint);
// Non-zero when the number names a live handler.
HEAPKEEP_EXPORT int32_t HeapKeepDLL_GoodMemHandlerNo(int32_t handler);
// A block of `size` bytes (zero-filled) from the handler, or null for a bad
// handler or no memory. `flags` must be 0; `tag` (may be null) is a text
// shown for the block in the leak report and must outlive the block.
HEAPKEEP_EXPORT void* HeapKeepDLL_BytesAlloc(int32_t handler, size_t size, uint32_t flags, const char* tag);
// Gives a block back to the handler that gave it; non-zero on success, 0
// for a null block, a bad handler or a block the handler does not hold.
HEAPKEEP_EXPORT int32_t HeapKeepDLL_BytesFree(int32_t handler, void* block, uint32_t flags, const char* tag);
// Number of the handler's blocks not yet given back; 0 for a bad handler.
HEAPKEEP_EXPORT int32_t HeapKeepDLL_GetBalance(int32_t handler);
// Bytes held by the handler's live blocks; 0 for a bad handler.
HEAPKEEP_EXPORT int32_t HeapKeepDLL_RAMusage(int32_t handler);
// Writes the handler's live blocks to the named file (replaced); 1 when the
// file was written, 0 for a bad handler, no file name or a write failure.
HEAPKEEP_EXPORT int32_t HeapKeepDLL_ReportCheks(int32_t handler, const char* fileName);
// Releases the handler and every block it still holds; 1 on success, 0 for
// a bad handler.
HEAPKEEP_EXPORT int32_t HeapKeepDLL_FreeMemoryHandler(int32_t handler);

}  // extern "C"

namespace heapkeep {

// The largest block that takes a memory chunk of its own (blocks of 12 KB up
// to this size do): a client that carves many small objects out of larger
// blocks loses least with blocks of this size.
inline constexpr size_t kChunkBlockBytes = 16 * 1024 - 32;

// Shortens a live block that has a chunk of its own to its first `size`
// bytes; the chunk's whole pages past them go back to the system until they
// are written again. 1 on success; 0 for a bad handler, a block that is not
// such a block of the handler, or a larger size.
HEAPKEEP_EXPORT int32_t TrimBlock(int32_t handler, void* block, size_t size);

// Test hook: the next `count` block allocations of any handler fail.
HEAPKEEP_EXPORT void FailAllocationsForTesting(int count);

}  // namespace heapkeep
