// A doubly linked list whose nodes come from blocks of a fixed number of
// nodes, reused through a free chain and released when the list empties.
// The typed lists are thin classes over it.
#pragma once

#include <win/types.h>

#include <new>
#include <utility>
#include <vector>

struct __POSITION {};
// Where an element stands in a list: an opaque node address, NULL past the end.
using POSITION = __POSITION*;

namespace mfc_detail {

template <typename T>
class ListCore {
 public:
  explicit ListCore(int blockSize) : block_size_(blockSize > 0 ? blockSize : 10) {}
  ~ListCore() { RemoveAll(); }
  ListCore(const ListCore&) = delete;
  ListCore& operator=(const ListCore&) = delete;

  int GetCount() const { return count_; }
  BOOL IsEmpty() const { return count_ == 0; }

  // The head or tail element; an empty list answers a reset value.
  T& GetHead() { return head_ ? head_->value : Spare(); }
  const T& GetHead() const { return head_ ? head_->value : Spare(); }
  T& GetTail() { return tail_ ? tail_->value : Spare(); }
  const T& GetTail() const { return tail_ ? tail_->value : Spare(); }

  POSITION AddHead(const T& value) {
    Node* n = NewNode(nullptr, head_, value);
    if (head_)
      head_->prev = n;
    else
      tail_ = n;
    head_ = n;
    return Pos(n);
  }
  POSITION AddTail(const T& value) {
    Node* n = NewNode(tail_, nullptr, value);
    if (tail_)
      tail_->next = n;
    else
      head_ = n;
    tail_ = n;
    return Pos(n);
  }
  // Removes the head or tail and gives its value; an empty list gives a reset value.
  T RemoveHead() {
    if (!head_) return T();
    T value = std::move(head_->value);
    RemoveAt(Pos(head_));
    return value;
  }
  T RemoveTail() {
    if (!tail_) return T();
    T value = std::move(tail_->value);
    RemoveAt(Pos(tail_));
    return value;
  }
  void RemoveAt(POSITION pos) {
    Node* n = NodeOf(pos);
    if (!n) return;
    (n->prev ? n->prev->next : head_) = n->next;
    (n->next ? n->next->prev : tail_) = n->prev;
    FreeNode(n);
  }
  void RemoveAll() {
    for (Node* n = head_; n;) {
      Node* next = n->next;
      n->value.~T();
      n = next;
    }
    for (char* block : blocks_) delete[] block;
    blocks_.clear();
    head_ = tail_ = free_ = nullptr;
    count_ = 0;
  }

  POSITION GetHeadPosition() const { return Pos(head_); }
  POSITION GetTailPosition() const { return Pos(tail_); }
  // The element at `pos`; `pos` moves to the next or previous one.
  T& GetNext(POSITION& pos) {
    Node* n = NodeOf(pos);
    if (!n) return Spare();
    pos = Pos(n->next);
    return n->value;
  }
  T& GetPrev(POSITION& pos) {
    Node* n = NodeOf(pos);
    if (!n) return Spare();
    pos = Pos(n->prev);
    return n->value;
  }
  T& GetAt(POSITION pos) {
    Node* n = NodeOf(pos);
    return n ? n->value : Spare();
  }
  void SetAt(POSITION pos, const T& value) {
    if (Node* n = NodeOf(pos)) n->value = value;
  }
  POSITION InsertBefore(POSITION pos, const T& value) {
    Node* at = NodeOf(pos);
    if (!at) return AddHead(value);
    Node* n = NewNode(at->prev, at, value);
    (at->prev ? at->prev->next : head_) = n;
    at->prev = n;
    return Pos(n);
  }
  POSITION InsertAfter(POSITION pos, const T& value) {
    Node* at = NodeOf(pos);
    if (!at) return AddTail(value);
    Node* n = NewNode(at, at->next, value);
    (at->next ? at->next->prev : tail_) = n;
    at->next = n;
    return Pos(n);
  }
  // The first element equal to `value` after `after` (from the head for NULL).
  POSITION Find(const T& value, POSITION after = nullptr) const {
    Node* n = after ? NodeOf(after)->next : head_;
    for (; n; n = n->next)
      if (n->value == value) return Pos(n);
    return nullptr;
  }
  // The element at a zero-based index; NULL outside the list.
  POSITION FindIndex(int index) const {
    if (index < 0 || index >= count_) return nullptr;
    Node* n = head_;
    while (index-- > 0) n = n->next;
    return Pos(n);
  }

 private:
  struct Node {
    Node* prev;
    Node* next;
    T value;
  };

  static POSITION Pos(Node* n) { return reinterpret_cast<POSITION>(n); }
  static Node* NodeOf(POSITION p) { return reinterpret_cast<Node*>(p); }

  T& Spare() const {
    spare_ = T();
    return spare_;
  }

  Node* NewNode(Node* prev, Node* next, const T& value) {
    if (!free_) {
      char* block = new char[sizeof(Node) * block_size_];
      blocks_.push_back(block);
      for (int i = block_size_ - 1; i >= 0; --i) {
        Node* n = reinterpret_cast<Node*>(block + sizeof(Node) * i);
        n->next = free_;
        free_ = n;
      }
    }
    Node* n = free_;
    free_ = free_->next;
    n->prev = prev;
    n->next = next;
    new (&n->value) T(value);
    ++count_;
    return n;
  }
  void FreeNode(Node* n) {
    n->value.~T();
    n->next = free_;
    free_ = n;
    if (--count_ == 0) RemoveAll();
  }

  int block_size_;
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  Node* free_ = nullptr;
  int count_ = 0;
  std::vector<char*> blocks_;
  mutable T spare_{};
};

}  // namespace mfc_detail
