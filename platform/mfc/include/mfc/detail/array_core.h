// A growable array whose storage grows by a set step (SetSize's growBy),
// or by an eighth of its size (4 to 1,024 elements) when none is set.
// The typed arrays are thin classes over it.
#pragma once

#include <win/types.h>

#include <algorithm>
#include <vector>

namespace mfc_detail {

template <typename T>
class ArrayCore {
 public:
  int GetSize() const { return static_cast<int>(items_.size()); }
  int GetUpperBound() const { return GetSize() - 1; }
  // Sets the number of elements (new ones are zero); `growBy` above -1
  // becomes the growth step.
  void SetSize(int newSize, int growBy = -1) {
    if (growBy >= 0) grow_by_ = growBy;
    if (newSize < 0) newSize = 0;
    Reserve(newSize);
    items_.resize(static_cast<size_t>(newSize), T());
  }
  void FreeExtra() { items_.shrink_to_fit(); }
  void RemoveAll() {
    items_.clear();
    items_.shrink_to_fit();
  }

  // Element access; an index outside the array reads a zero value and
  // writes nothing.
  T GetAt(int index) const { return InRange(index) ? items_[index] : T(); }
  void SetAt(int index, T value) {
    if (InRange(index)) items_[index] = value;
  }
  T& ElementAt(int index) {
    if (InRange(index)) return items_[index];
    spare_ = T();
    return spare_;
  }
  T operator[](int index) const { return GetAt(index); }
  T& operator[](int index) { return ElementAt(index); }
  T* GetData() { return items_.empty() ? nullptr : items_.data(); }
  const T* GetData() const { return items_.empty() ? nullptr : items_.data(); }

  // Sets an element, growing the array to hold it.
  void SetAtGrow(int index, T value) {
    if (index < 0) return;
    if (index >= GetSize()) SetSize(index + 1);
    items_[index] = value;
  }
  // Appends; returns the new element's index.
  int Add(T value) {
    SetAtGrow(GetSize(), value);
    return GetUpperBound();
  }
  // Appends or copies another array; Append returns the first new index.
  int Append(const ArrayCore& other) {
    const int first = GetSize();
    Reserve(first + other.GetSize());
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
    return first;
  }
  void Copy(const ArrayCore& other) {
    if (&other != this) items_ = other.items_;
  }
  // Inserts `count` copies at `index` (past the end grows the array).
  void InsertAt(int index, T value, int count = 1) {
    if (index < 0 || count <= 0) return;
    if (index >= GetSize()) {
      SetSize(index + count);
      std::fill(items_.begin() + index, items_.end(), value);
      return;
    }
    Reserve(GetSize() + count);
    items_.insert(items_.begin() + index, static_cast<size_t>(count), value);
  }
  // Removes `count` elements from `index`, clamped to the array.
  void RemoveAt(int index, int count = 1) {
    if (!InRange(index) || count <= 0) return;
    const int end = std::min(GetSize(), index + count);
    items_.erase(items_.begin() + index, items_.begin() + end);
  }

 private:
  bool InRange(int index) const { return index >= 0 && index < GetSize(); }
  void Reserve(int needed) {
    const size_t want = static_cast<size_t>(needed);
    if (want <= items_.capacity()) return;
    size_t step = static_cast<size_t>(grow_by_);
    if (grow_by_ <= 0) step = std::clamp<size_t>(items_.size() / 8, 4, 1024);
    items_.reserve(std::max(want, items_.capacity() + step));
  }

  std::vector<T> items_;
  int grow_by_ = -1;
  T spare_{};
};

}  // namespace mfc_detail
