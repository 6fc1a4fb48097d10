// Layout of a symbol table: an open-addressed index for look-ups, larger as
// the names grow, and an insertion-order slot array for enumeration (a
// deleted name leaves an empty slot).
#pragma once

#include <symstore/sym_store.h>

#include <cstddef>
#include <cstdint>

namespace symstore {

struct Entry {
  symbol_elt element;  // first, so an Entry* is a symbol_elt*
  char text[1];        // the zero-ended name
};

// One place of the index: 0 when empty, else the name's hash in the upper
// 32 bits and its slot plus one in the lower: a look-up passes other names
// without reading their entries, and the index grows and closes its gaps
// without reading any name.
using IndexWord = uint64_t;

}  // namespace symstore

struct tbl_symb {
  int32_t handler;
  uint32_t indexBits;  // the index has 2^indexBits places
  symstore::IndexWord* index;
  symstore::Entry** slots;
  int32_t slotCount;
  int32_t slotCapacity;
  int32_t liveCount;
};
