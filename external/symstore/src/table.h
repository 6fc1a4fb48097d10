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
  int32_t slot;
  char text[1];  // the zero-ended name
};

// One place of the index: 0 when empty, else the entry's address in the low
// 48 bits and 16 bits of its name's hash above them, so that a look-up
// passes other names without reading their entries.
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
