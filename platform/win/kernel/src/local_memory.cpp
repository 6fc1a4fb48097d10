// Fixed local memory blocks, as FormatMessage hands them out.
#include <win/formatting.h>
#include <win/kernel.h>

#include <cstdlib>

#include "live_handles.h"

namespace {

// Hands out plain heap blocks and records each address, so that a pointer is freed only while it
// is on record.
win::detail::LiveHandles<void>& Blocks() {
  static auto* blocks = new win::detail::LiveHandles<void>();
  return *blocks;
}

}  // namespace

extern "C" HLOCAL LocalAlloc(UINT flags, size_t bytes) {
  void* data = (flags & LMEM_ZEROINIT) ? calloc(1, bytes ? bytes : 1) : malloc(bytes ? bytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Blocks().Add(data);
  return data;
}

extern "C" HLOCAL LocalFree(HLOCAL block) {
  if (!block) return nullptr;
  // Taking the address off the record first makes a second LocalFree fail without reaching free.
  if (!Blocks().Remove(block)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return block;
  }
  free(block);
  return nullptr;
}
