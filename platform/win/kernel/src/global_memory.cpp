// Moveable global memory: a handle names a block record with its data and
// lock count, so that the data can move on GlobalReAlloc.
#include <win/kernel.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// Keeps each allocation as a Block whose own address is the handle, while the data sits in a
// separate heap buffer that can be replaced without changing the handle. Callers reach the data
// through GlobalLock, and the lock count lives in the block. One mutex guards the map of live
// blocks, the blocks themselves and the counters for injected failures. Handles are looked up in
// the map before use, so an unknown value is rejected without being read.
struct Block {
  void* data = nullptr;
  size_t size = 0;
  UINT flags = 0;
  int locks = 0;
};

struct Store {
  std::mutex mutex;
  std::unordered_map<HGLOBAL, Block*> blocks;
  int failures[5] = {0, 0, 0, 0, 0};
};

Store& TheStore() {
  static auto* store = new Store();
  return *store;
}

// True when an injected failure consumes this call.
bool InjectedFailure(Store& store, win::GlobalOp op) {
  // One counter per operation, indexed by the GlobalOp value. A count of 2 makes the next two
  // calls that get this far fail; the third goes through. The store's mutex must be held.
  int& left = store.failures[static_cast<int>(op)];
  if (left <= 0) return false;
  --left;
  return true;
}

Block* FindBlock(Store& store, HGLOBAL handle) {
  auto it = store.blocks.find(handle);
  return it == store.blocks.end() ? nullptr : it->second;
}

}  // namespace

namespace win {

void FailGlobalMemoryForTesting(GlobalOp op, int count) {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.failures[static_cast<int>(op)] = count;
}

size_t LiveGlobalBlocks() {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.blocks.size();
}

}  // namespace win

extern "C" HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (InjectedFailure(store, win::GlobalOp::Alloc)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* block = new (std::nothrow) Block();
  // A request for zero bytes still allocates one, so a null result means failure alone, while the
  // recorded size stays 0. The data starts zeroed whatever the flags say.
  void* data = block ? calloc(1, bytes ? bytes : 1) : nullptr;
  if (!data) {
    delete block;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  block->data = data;
  block->size = bytes;
  block->flags = flags;
  auto handle = reinterpret_cast<HGLOBAL>(block);
  store.blocks[handle] = block;
  return handle;
}

extern "C" HGLOBAL GlobalReAlloc(HGLOBAL handle, size_t bytes, UINT flags) {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  Block* block = FindBlock(store, handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The handle is checked first, so a call with an unknown handle does not use up an injected
  // failure.
  if (InjectedFailure(store, win::GlobalOp::ReAlloc)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // With GMEM_MODIFY only the stored flags change; bytes is ignored and the data stays put.
  if (flags & GMEM_MODIFY) {
    block->flags = flags & ~GMEM_MODIFY;
    return handle;
  }
  // A locked fixed block could not move on Windows; here data may move only
  // when unlocked or moveable.
  if (block->locks > 0 && !(block->flags & GMEM_MOVEABLE) && bytes > block->size) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The result goes into a local first: when realloc fails the old buffer is still valid and the
  // block keeps it. On success the data may have moved, so callers must fetch the pointer again.
  void* data = realloc(block->data, bytes ? bytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // Only the added tail is cleared: growing from 10 to 16 bytes zeroes bytes 10 to 15. The flag
  // counts from this call or from the stored ones.
  if (bytes > block->size && ((flags | block->flags) & GMEM_ZEROINIT))
    memset(static_cast<char*>(data) + block->size, 0, bytes - block->size);
  block->data = data;
  block->size = bytes;
  return handle;
}

extern "C" LPVOID GlobalLock(HGLOBAL handle) {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  Block* block = FindBlock(store, handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (InjectedFailure(store, win::GlobalOp::Lock)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // The count stops at 255, yet further locks still return the data.
  if (block->locks < 0xFF) ++block->locks;
  return block->data;
}

extern "C" BOOL GlobalUnlock(HGLOBAL handle) {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  Block* block = FindBlock(store, handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (InjectedFailure(store, win::GlobalOp::Unlock)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  // Releasing the last lock also returns FALSE, and NO_ERROR tells it from a failure. With two
  // locks the calls give TRUE, then FALSE with NO_ERROR, then FALSE with ERROR_NOT_LOCKED.
  if (--block->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

extern "C" size_t GlobalSize(HGLOBAL handle) {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  Block* block = FindBlock(store, handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return block->size;
}

extern "C" UINT GlobalFlags(HGLOBAL handle) {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  Block* block = FindBlock(store, handle);
  // The result for an unknown handle cannot be mistaken for a lock count, which never exceeds 255.
  return block ? static_cast<UINT>(block->locks) : 0x8000;
}

extern "C" HGLOBAL GlobalFree(HGLOBAL handle) {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  Block* block = FindBlock(store, handle);
  if (!block) {
    SetLastError(ERROR_INVALID_HANDLE);
    // Failure returns the handle itself and success returns null, the reverse of the allocating
    // calls.
    return handle;
  }
  if (InjectedFailure(store, win::GlobalOp::Free)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return handle;
  }
  store.blocks.erase(handle);
  free(block->data);
  delete block;
  return nullptr;
}

extern "C" HGLOBAL GlobalHandle(LPCVOID data) {
  auto& store = TheStore();
  std::lock_guard lock(store.mutex);
  // A linear search for the exact start of a block's data; a pointer into its middle is not found.
  for (auto& [handle, block] : store.blocks)
    if (block->data == data) return handle;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}
