// faultlog's own heap: every record, text, ring and name array lives here,
// so that faultlog can free what other libraries allocated through it.
#pragma once

#include <cstddef>

namespace faultlog {

// A block of `size` bytes, or null when memory runs out.
void* HeapAlloc(size_t size);
// Releases a block of HeapAlloc (null is ignored).
void HeapFree(void* block);
// A copy of `text` on the heap; null for null or no memory.
char* HeapCopyText(const char* text);
// An array of `count` null pointers, or null.
template <typename T>
T** HeapAllocNullArray(int count) {
  auto** array = static_cast<T**>(HeapAlloc(sizeof(T*) * static_cast<size_t>(count)));
  if (array != nullptr) {
    for (int i = 0; i < count; ++i) array[i] = nullptr;
  }
  return array;
}

// Frees the array in use, which is one of the two holders `a` and `b`, and
// makes `grown`, kept in the other holder, the array in use.
template <typename T>
void ReplaceHeldArray(T**& a, T**& b, T**& current, T** grown) {
  HeapFree(current);
  if (current == a) {
    a = nullptr;
    b = grown;
  } else {
    b = nullptr;
    a = grown;
  }
  current = grown;
}

}  // namespace faultlog
