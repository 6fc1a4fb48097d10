// Test hooks of faultlog: heap failure injection, a count of live heap
// blocks and the work the library does at process detach.
#pragma once

#include <faultlog/faultlog_export.h>

#include <cstddef>

namespace faultlog {

// The next `count` allocations on faultlog's heap fail.
FAULTLOG_EXPORT void FailHeapAllocationsForTesting(int count);
// Blocks alive on faultlog's heap (records, texts, rings, names).
FAULTLOG_EXPORT size_t LiveHeapBlocksForTesting();
// Frees a block of faultlog's heap, such as a cleaned file name.
FAULTLOG_EXPORT void HeapFreeForTesting(void* block);
// Runs the process-detach duties: trace off, the record handed out last deleted.
FAULTLOG_EXPORT void RunProcessDetachForTesting();

}  // namespace faultlog
