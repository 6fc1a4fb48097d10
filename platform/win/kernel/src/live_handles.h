// The set of handles of one kind that are open, so that any other value
// passed as such a handle is told apart without being read.
#pragma once

#include <mutex>
#include <unordered_set>

namespace win::detail {

template <typename T>
class LiveHandles {
 public:
  void Add(T* handle) {
    std::lock_guard lock(mutex_);
    live_.insert(handle);
  }
  // `handle` when it is live, else NULL.
  T* Find(const void* handle) {
    std::lock_guard lock(mutex_);
    auto it = live_.find(static_cast<T*>(const_cast<void*>(handle)));
    return it == live_.end() ? nullptr : *it;
  }
  // True when `handle` was live; it no longer is.
  bool Remove(const void* handle) {
    std::lock_guard lock(mutex_);
    return live_.erase(static_cast<T*>(const_cast<void*>(handle))) != 0;
  }

 private:
  std::mutex mutex_;
  std::unordered_set<T*> live_;
};

}  // namespace win::detail
