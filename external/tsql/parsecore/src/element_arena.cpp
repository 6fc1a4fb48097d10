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
// A parse starts with small blocks, so that a small object holds little
// memory, and goes on with blocks that fill a chunk of their handler.
constexpr size_t kSmallBlocks = 8;
constexpr size_t kSmallBlockBytes = 496;
// Larger elements (nodes of many sons, long texts) have blocks of their own.
constexpr size_t kMostInBlock = 256;
static_assert(kMostInBlock + 8 <= kSmallBlockBytes);
static_assert(heapkeep::kChunkBlockBytes / kPlaceUnit <= UINT16_MAX);

uint16_t PlaceOf(const TSQL_ELT* element) {
  uint16_t place;
  std::memcpy(&place, element->blockPlace, sizeof place);
  return place;
}

}  // namespace

ElementArena::~ElementArena() { Close(); }

bool ElementArena::StartBlock() {
  Close();
  const size_t bytes = blocksMade_ < kSmallBlocks ? kSmallBlockBytes : heapkeep::kChunkBlockBytes;
  auto* block = static_cast<ArenaBlock*>(HeapKeepDLL_BytesAlloc(heap_, bytes, 0, tag_));
  if (block == nullptr) return false;
  ++blocksMade_;
  block->live = 1;
  block_ = block;
  at_ = reinterpret_cast<char*>(block + 1);
  end_ = reinterpret_cast<char*>(block) + bytes;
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
  if (block_ != nullptr && --block_->live == 0) HeapKeepDLL_BytesFree(heap_, block_, 0, nullptr);
  block_ = nullptr;
  at_ = end_ = nullptr;
}

void FreeArenaElement(TSQL_ELT* element) {
  const uint16_t place = PlaceOf(element);
  if (place == 0) {
    HeapKeepDLL_BytesFree(element->heap, element, 0, nullptr);
    return;
  }
  auto* block = reinterpret_cast<ArenaBlock*>(reinterpret_cast<char*>(element) - place * kPlaceUnit);
  if (--block->live == 0) HeapKeepDLL_BytesFree(element->heap, block, 0, nullptr);
}

}  // namespace parsecore
