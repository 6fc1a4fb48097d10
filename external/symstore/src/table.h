// Layout of a symbol table: hash buckets for look-ups, more of them as the
// names grow, and an insertion-order slot array for enumeration (a deleted
// name leaves an empty slot).
#pragma once

#include <symstore/sym_store.h>

#include <cstddef>
#include <cstdint>

namespace symstore {

struct Entry {
  symbol_elt element;  // first, so an Entry* is a symbol_elt*
  Entry* chain;
  uint32_t hash;  // of the name, kept for the look-ups and for growing the buckets
  int32_t slot;
  char text[1];  // the zero-ended name
};

}  // namespace symstore

struct tbl_symb {
  int32_t handler;
  uint32_t bucketCount;
  symstore::Entry** buckets;
  symstore::Entry** slots;
  int32_t slotCount;
  int32_t slotCapacity;
  int32_t liveCount;
};
