// Symbol tables: creation, look-up, insertion, deletion.
#include <heapkeep/heap_keep.h>
#include <symstore/sym_store.h>
#include <sys/mman.h>

#include <cstring>

#include "table.h"

namespace symstore {
namespace {

constexpr int32_t kMostFirstNames = 1 << 16;
constexpr uint32_t kFewestBits = 3;
constexpr size_t kPlacesPerLine = 64 / sizeof(IndexWord);

constexpr uint32_t kHashStart = 2166136261u;
uint32_t HashStep(uint32_t hash, unsigned char c) { return (hash ^ c) * 16777619u; }

uint32_t HashOf(const char* name) {
  uint32_t hash = kHashStart;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p)
    hash = HashStep(hash, *p);
  return hash;
}

// The first place a hash is looked for: its upper bits after mixing.
size_t HomeOf(uint32_t hash, uint32_t bits) { return (hash * 2654435769u) >> (32 - bits); }
IndexWord WordOf(uint32_t hash, int32_t slot) {
  return IndexWord{hash} << 32 | static_cast<uint32_t>(slot + 1);
}
uint32_t HashIn(IndexWord word) { return static_cast<uint32_t>(word >> 32); }
int32_t SlotIn(IndexWord word) { return static_cast<int32_t>(static_cast<uint32_t>(word) - 1); }
size_t PlacesOf(const tbl_symb* table) { return size_t{1} << table->indexBits; }

// A large index is read at random places: asking for huge pages spares its
// look-ups most of their address-translation misses (a hint the system may
// ignore).
void AskHugePages(void* block, size_t bytes) {
  constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
  if (bytes < 2 * kHugePage) return;
  const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t to = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHugePage - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

void* Alloc(const tbl_symb* table, size_t bytes) {
  return HeapKeepDLL_BytesAlloc(table->handler, bytes, 0, "symstore");
}
void Free(const tbl_symb* table, void* block) { HeapKeepDLL_BytesFree(table->handler, block, 0, nullptr); }

// The place of the name's entry, or of the empty place that ends its run.
size_t Find(const tbl_symb* table, const char* name, uint32_t hash) {
  const size_t mask = PlacesOf(table) - 1;
  size_t at = HomeOf(hash, table->indexBits);
  for (IndexWord word; (word = table->index[at]) != 0; at = (at + 1) & mask) {
    if (HashIn(word) == hash && std::strcmp(table->slots[SlotIn(word)]->text, name) == 0) break;
  }
  return at;
}

void Place(IndexWord* index, uint32_t bits, IndexWord word) {
  const size_t mask = (size_t{1} << bits) - 1;
  size_t at = HomeOf(HashIn(word), bits);
  while (index[at] != 0) at = (at + 1) & mask;
  index[at] = word;
}

// Doubles the index once three quarters of it are used, so that the runs
// stay short however many names come; true when there is room for one
// more name (an index that cannot grow takes names up to 15/16 full).
bool MakeRoom(tbl_symb* table) {
  const size_t places = PlacesOf(table);
  const size_t wanted = static_cast<size_t>(table->liveCount) + 1;
  if (wanted * 4 <= places * 3) return true;
  const uint32_t bits = table->indexBits + 1;
  auto* index = bits < 32 ? static_cast<IndexWord*>(Alloc(table, sizeof(IndexWord) << bits)) : nullptr;
  if (index == nullptr) return wanted * 16 <= places * 15;
  AskHugePages(index, sizeof(IndexWord) << bits);
  // In the old index's order: the homes of its places' entries come in
  // nearly the same order in the new one, so both are read and written
  // from start to end.
  for (size_t at = 0; at < places; ++at) {
    if (const IndexWord word = table->index[at]) Place(index, bits, word);
  }
  Free(table, table->index);
  table->index = index;
  table->indexBits = bits;
  return true;
}

// Empties a place and moves up the entries after it that would no longer
// be found past the gap.
void Vacate(tbl_symb* table, size_t gap) {
  const size_t mask = PlacesOf(table) - 1;
  for (size_t at = (gap + 1) & mask; table->index[at] != 0; at = (at + 1) & mask) {
    const size_t home = HomeOf(HashIn(table->index[at]), table->indexBits);
    if (((at - home) & mask) >= ((at - gap) & mask)) {
      table->index[gap] = table->index[at];
      gap = at;
    }
  }
  table->index[gap] = 0;
}

// Makes room for one more slot: closes the gaps left by deletions when they
// are many (placing the names again under their new slots), else grows the
// array.
bool ReserveSlot(tbl_symb* table) {
  if (table->slotCount < table->slotCapacity) return true;
  if (table->liveCount * 2 < table->slotCount) {
    std::memset(table->index, 0, sizeof(IndexWord) * PlacesOf(table));
    int32_t kept = 0;
    for (int32_t i = 0; i < table->slotCount; ++i) {
      if (Entry* entry = table->slots[i]) {
        Place(table->index, table->indexBits, WordOf(HashOf(entry->text), kept));
        table->slots[kept++] = entry;
      }
    }
    table->slotCount = kept;
    return true;
  }
  if (table->slotCapacity > (1 << 29)) return false;
  int32_t capacity = table->slotCapacity == 0 ? 16 : table->slotCapacity * 2;
  auto* slots = static_cast<Entry**>(Alloc(table, sizeof(Entry*) * capacity));
  if (slots == nullptr) return false;
  if (table->slotCount > 0) std::memcpy(slots, table->slots, sizeof(Entry*) * table->slotCount);
  if (table->slots != nullptr) Free(table, table->slots);
  table->slots = slots;
  table->slotCapacity = capacity;
  return true;
}

}  // namespace
}  // namespace symstore

using namespace symstore;

extern "C" {

tbl_symb* SymStoreDLL_Create(int32_t size, int32_t kind, int32_t handler) {
  if (kind != 1 || HeapKeepDLL_GoodMemHandlerNo(handler) == 0) return nullptr;
  auto* table = static_cast<tbl_symb*>(HeapKeepDLL_BytesAlloc(handler, sizeof(tbl_symb), 0, "symstore"));
  if (table == nullptr) return nullptr;
  table->handler = handler;
  // Room for `size` names before the index first grows.
  const size_t names = static_cast<size_t>(size < 1 ? 1 : size > kMostFirstNames ? kMostFirstNames : size);
  table->indexBits = kFewestBits;
  while ((size_t{1} << table->indexBits) * 3 < names * 4) ++table->indexBits;
  table->index = static_cast<IndexWord*>(Alloc(table, sizeof(IndexWord) * PlacesOf(table)));
  if (table->index == nullptr) {
    Free(table, table);
    return nullptr;
  }
  return table;
}

symbol_elt* SymStoreDLL_Symbol_Exists(const char* name, tbl_symb* table) {
  if (name == nullptr || table == nullptr) return nullptr;
  const IndexWord word = table->index[Find(table, name, HashOf(name))];
  return word != 0 ? &table->slots[SlotIn(word)]->element : nullptr;
}

void SymStoreDLL_Foresee(const char* name, size_t length, const tbl_symb* table) {
  if (name == nullptr || table == nullptr) return;
  uint32_t hash = kHashStart;
  for (size_t i = 0; i < length && name[i] != '\0'; ++i)
    hash = HashStep(hash, static_cast<unsigned char>(name[i]));
  // A look-up passes the other names of the run, which often reaches into
  // the next line of the index.
  const size_t home = HomeOf(hash, table->indexBits);
  __builtin_prefetch(&table->index[home]);
  __builtin_prefetch(&table->index[(home + kPlacesPerLine) & (PlacesOf(table) - 1)]);
}

symbol_elt* SymStoreDLL_Symbol_Inserts(const char* name, tbl_symb* table) {
  if (name == nullptr || table == nullptr) return nullptr;
  const uint32_t hash = HashOf(name);
  if (table->index[Find(table, name, hash)] != 0 || !ReserveSlot(table) || !MakeRoom(table)) return nullptr;
  const size_t length = std::strlen(name);
  auto* entry = static_cast<Entry*>(Alloc(table, offsetof(Entry, text) + length + 1));
  if (entry == nullptr) return nullptr;
  std::memcpy(entry->text, name, length + 1);
  entry->element.name = entry->text;
  const int32_t slot = table->slotCount++;
  table->slots[slot] = entry;
  ++table->liveCount;
  Place(table->index, table->indexBits, WordOf(hash, slot));
  return &entry->element;
}

int32_t SymStoreDLL_Symbol_Deletes(const char* name, tbl_symb* table) {
  if (name == nullptr || table == nullptr) return 0;
  const size_t at = Find(table, name, HashOf(name));
  if (table->index[at] == 0) return 0;
  const int32_t slot = SlotIn(table->index[at]);
  Entry* entry = table->slots[slot];
  Vacate(table, at);
  table->slots[slot] = nullptr;
  --table->liveCount;
  Free(table, entry);
  return 1;
}

int32_t SymStoreDLL_Delete(tbl_symb* table) {
  if (table == nullptr) return 0;
  for (int32_t i = 0; i < table->slotCount; ++i) {
    if (table->slots[i] != nullptr) Free(table, table->slots[i]);
  }
  if (table->slots != nullptr) Free(table, table->slots);
  Free(table, table->index);
  Free(table, table);
  return 1;
}

}  // extern "C"
