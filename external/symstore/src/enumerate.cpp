// Enumeration of a table with caller-owned cursors: the cursor holds the
// slot of the element given last, so deleting that element is harmless.
#include <symstore/sym_store.h>

#include "table.h"

using symstore::Entry;

extern "C" {

symbol_elt* SymStoreDLL_Enumerate_Elements(int32_t* cursor, tbl_symb* table, int32_t command) {
  if (cursor == nullptr || table == nullptr) return nullptr;
  int32_t slot;
  switch (command) {
    case SYMSTORE_FIRST:
      slot = 0;
      break;
    case SYMSTORE_NEXT:
      if (*cursor < 0) return nullptr;
      slot = *cursor + 1;
      break;
    default:
      *cursor = -1;
      return nullptr;
  }
  for (; slot < table->slotCount; ++slot) {
    if (Entry* entry = table->slots[slot]) {
      *cursor = slot;
      return &entry->element;
    }
  }
  *cursor = table->slotCount;
  return nullptr;
}

char* SymStoreDLL_Enumerate_Symbols(int32_t* cursor, tbl_symb* table, int32_t command) {
  symbol_elt* element = SymStoreDLL_Enumerate_Elements(cursor, table, command);
  return element != nullptr ? element->name : nullptr;
}

}  // extern "C"
