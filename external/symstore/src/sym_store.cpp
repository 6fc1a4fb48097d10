// Symbol tables: creation, look-up, insertion, deletion.
#include <heapkeep/heap_keep.h>
#include <symstore/sym_store.h>

#include <cstring>

#include "table.h"

namespace symstore {
namespace {

constexpr int32_t kMaxBuckets = 1 << 16;
// The buckets double when the names pass their number, up to this.
constexpr uint32_t kMaxGrownBuckets = 1u << 24;

uint32_t HashOf(const char* name) {
  uint32_t hash = 2166136261u;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p != 0; ++p) {
    hash = (hash ^ *p) * 16777619u;
  }
  return hash;
}

void* Alloc(const tbl_symb* table, size_t bytes) {
  return HeapKeepDLL_BytesAlloc(table->handler, bytes, 0, "symstore");
}
void Free(const tbl_symb* table, void* block) { HeapKeepDLL_BytesFree(table->handler, block, 0, nullptr); }

Entry* Find(const tbl_symb* table, const char* name, uint32_t hash, Entry*** link) {
  Entry** at = &table->buckets[hash % table->bucketCount];
  for (; *at != nullptr; at = &(*at)->chain) {
    if ((*at)->hash == hash && std::strcmp((*at)->text, name) == 0) break;
  }
  if (link != nullptr) *link = at;
  return *at;
}

// Doubles the buckets once the names pass their number, so that the
// chains stay short however many names come; a table that cannot get more
// buckets keeps its own.
void GrowBuckets(tbl_symb* table) {
  if (static_cast<uint32_t>(table->liveCount) <= table->bucketCount ||
      table->bucketCount >= kMaxGrownBuckets)
    return;
  const uint32_t count = table->bucketCount * 2;
  auto* buckets = static_cast<Entry**>(Alloc(table, sizeof(Entry*) * count));
  if (buckets == nullptr) return;
  for (uint32_t b = 0; b < table->bucketCount; ++b) {
    for (Entry* entry = table->buckets[b]; entry != nullptr;) {
      Entry* next = entry->chain;
      Entry*& head = buckets[entry->hash % count];
      entry->chain = head;
      head = entry;
      entry = next;
    }
  }
  Free(table, table->buckets);
  table->buckets = buckets;
  table->bucketCount = count;
}

// Makes room for one more slot: closes the gaps left by deletions when they
// are many, else grows the array.
bool ReserveSlot(tbl_symb* table) {
  if (table->slotCount < table->slotCapacity) return true;
  if (table->liveCount * 2 < table->slotCount) {
    int32_t kept = 0;
    for (int32_t i = 0; i < table->slotCount; ++i) {
      if (Entry* entry = table->slots[i]) {
        entry->slot = kept;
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
  table->bucketCount = static_cast<uint32_t>(size < 1 ? 1 : size > kMaxBuckets ? kMaxBuckets : size);
  table->buckets = static_cast<Entry**>(Alloc(table, sizeof(Entry*) * table->bucketCount));
  if (table->buckets == nullptr) {
    Free(table, table);
    return nullptr;
  }
  return table;
}

symbol_elt* SymStoreDLL_Symbol_Exists(const char* name, tbl_symb* table) {
  if (name == nullptr || table == nullptr) return nullptr;
  Entry* entry = Find(table, name, HashOf(name), nullptr);
  return entry != nullptr ? &entry->element : nullptr;
}

symbol_elt* SymStoreDLL_Symbol_Inserts(const char* name, tbl_symb* table) {
  if (name == nullptr || table == nullptr) return nullptr;
  uint32_t hash = HashOf(name);
  Entry** link = nullptr;
  if (Find(table, name, hash, &link) != nullptr || !ReserveSlot(table)) return nullptr;
  size_t length = std::strlen(name);
  auto* entry = static_cast<Entry*>(Alloc(table, offsetof(Entry, text) + length + 1));
  if (entry == nullptr) return nullptr;
  std::memcpy(entry->text, name, length + 1);
  entry->element.name = entry->text;
  entry->hash = hash;
  entry->slot = table->slotCount;
  table->slots[table->slotCount++] = entry;
  ++table->liveCount;
  *link = entry;
  GrowBuckets(table);
  return &entry->element;
}

int32_t SymStoreDLL_Symbol_Deletes(const char* name, tbl_symb* table) {
  if (name == nullptr || table == nullptr) return 0;
  Entry** link = nullptr;
  Entry* entry = Find(table, name, HashOf(name), &link);
  if (entry == nullptr) return 0;
  *link = entry->chain;
  table->slots[entry->slot] = nullptr;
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
  Free(table, table->buckets);
  Free(table, table);
  return 1;
}

}  // extern "C"
