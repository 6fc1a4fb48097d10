// Memory for the elements of a parse. They are carved one after the other
// from blocks of their memory handler, and a block goes back to the handler
// with the last of its elements, so that a parse holds little more than its
// elements' own bytes. An element keeps its place in its block in
// `blockPlace`: 8-byte units from the block's start, or 0 for an element
// with a block of its own.
#pragma once

#include <parsecore/tree_element.h>

#include <cstddef>
#include <cstdint>

namespace parsecore {

struct ArenaBlock;

class ElementArena {
 public:
  // Blocks tagged `tag` in the leak report.
  explicit ElementArena(const char* tag) : tag_(tag) {}
  ~ElementArena();
  ElementArena(const ElementArena&) = delete;
  ElementArena& operator=(const ElementArena&) = delete;

  // The memory handler the blocks come from; set before the first element.
  void SetHeap(int32_t heap) { heap_ = heap; }
  // A zero-filled element of `bytes` bytes, its `heap` and place set; null
  // when there is no memory.
  TSQL_ELT* Take(size_t bytes);
  // Lets the current block go with its last element. Call it before the
  // memory handler is freed.
  void Close();

 private:
  bool StartBlock();

  int32_t heap_ = -1;
  const char* tag_;
  ArenaBlock* block_ = nullptr;
  char* at_ = nullptr;
  char* end_ = nullptr;
};

// Gives an element back: to its block, and the block to its memory handler
// with its last element. An element given back again while its block lives
// is passed over.
void FreeArenaElement(TSQL_ELT* element);

}  // namespace parsecore
