// Elements carved from blocks that count their live elements.
#include <heapkeep/heap_keep.h>
#include <parsecore/element_arena.h>

#include <cstring>

namespace parsecore {

// The start of a block: the number of its live elements, plus one while an
// arena still carves from it. Elements follow.
struct ArenaBlock {
  uint32_t live;
  uint32_t unused;
};

namespace {

constexpr size_t kPlaceUnit = 8;
// Blocks fill a chunk of their handler, and the one a parse ends with keeps
// only what it holds, so that a small object holds little memory.
constexpr size_t kBlockBytes = heapkeep::kChunkBlockBytes;
static_assert(kBlockBytes / kPlaceUnit <= UINT16_MAX);
// Larger elements (nodes of many sons, long texts) have blocks of their own.
constexpr size_t kMostInBlock = 256;

// The kind an element shared with others takes when it is given back, so
// that giving it back again, while its block lives, changes nothing.
constexpr char kGivenBack = '\x7f';

uint16_t PlaceOf(const TSQL_ELT* element) {
  uint16_t place;
  std::memcpy(&place, element->blockPlace, sizeof place);
  return place;
}

}  // namespace

ElementArena::~ElementArena() { Close(); }

bool ElementArena::StartBlock() {
  Close();
  auto* block = static_cast<ArenaBlock*>(HeapKeepDLL_BytesAlloc(heap_, kBlockBytes, 0, tag_));
  if (block == nullptr) return false;
  block->live = 1;
  block_ = block;
  at_ = reinterpret_cast<char*>(block + 1);
  end_ = reinterpret_cast<char*>(block) + kBlockBytes;
  return true;
}

TSQL_ELT* ElementArena::Take(size_t bytes) {
  const size_t rounded = (bytes + kPlaceUnit - 1) / kPlaceUnit * kPlaceUnit;
  if (rounded > kMostInBlock) {
    auto* element = static_cast<TSQL_ELT*>(HeapKeepDLL_BytesAlloc(heap_, bytes, 0, tag_));
    if (element != nullptr) element->heap = heap_;
    return element;
  }
  if (block_ == nullptr || static_cast<size_t>(end_ - at_) < rounded) {
    if (!StartBlock()) return nullptr;
  }
  auto* element = reinterpret_cast<TSQL_ELT*>(at_);
  const auto place = static_cast<uint16_t>((at_ - reinterpret_cast<char*>(block_)) / kPlaceUnit);
  std::memcpy(element->blockPlace, &place, sizeof place);
  element->heap = heap_;
  at_ += rounded;
  ++block_->live;
  return element;
}

void ElementArena::Close() {
  if (block_ == nullptr) return;
  // The block keeps only what was carved from it.
  heapkeep::TrimBlock(heap_, block_, static_cast<size_t>(at_ - reinterpret_cast<char*>(block_)));
  if (--block_->live == 0) HeapKeepDLL_BytesFree(heap_, block_, 0, nullptr);
  block_ = nullptr;
  at_ = end_ = nullptr;
}

void FreeArenaElement(TSQL_ELT* element) {
  const uint16_t place = PlaceOf(element);
  if (place == 0) {
    HeapKeepDLL_BytesFree(element->heap, element, 0, nullptr);
    return;
  }
  if (element->kind == kGivenBack) return;
  element->kind = kGivenBack;
  auto* block = reinterpret_cast<ArenaBlock*>(reinterpret_cast<char*>(element) - place * kPlaceUnit);
  if (--block->live == 0) HeapKeepDLL_BytesFree(element->heap, block, 0, nullptr);
}

}  // namespace parsecore
