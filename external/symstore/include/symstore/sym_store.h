// Symbol tables: names (compared exactly) each with one pointer-sized data
// slot that the table never interprets. A table and its names live in the
// heapkeep memory handler given at creation.
#pragma once

#include <symstore/symstore_export.h>

#include <cstddef>
#include <cstdint>

extern "C" {

// One name of a table. `name` is the table's own copy; `data` is the
// caller's and starts null. Valid while the name is in the table.
typedef struct symbol_elt {
  char* name;
  void* data;
} symbol_elt;

typedef struct tbl_symb tbl_symb;

// Enumeration commands.
enum { SYMSTORE_STOP = 0, SYMSTORE_FIRST = 1, SYMSTORE_NEXT = 2 };

// A new empty table with room for about `size` names at first (at least 1;
// it grows with the names), kind 1
// (the only kind: exact names), in heapkeep handler `handler`; null for a
// bad argument or no memory.
SYMSTORE_EXPORT tbl_symb* SymStoreDLL_Create(int32_t size, int32_t kind, int32_t handler);
// The element of the name, or null.
SYMSTORE_EXPORT symbol_elt* SymStoreDLL_Symbol_Exists(const char* name, tbl_symb* table);
// Readies a look-up of the name (its first `length` bytes) that is about to
// come, so that the look-up finds its place of the table in the cache; a
// hint only, which changes nothing.
SYMSTORE_EXPORT void SymStoreDLL_Foresee(const char* name, size_t length, const tbl_symb* table);
// Inserts a copy of the name with a null data slot; the new element, or
// null when the name is already there, for a bad argument or no memory.
SYMSTORE_EXPORT symbol_elt* SymStoreDLL_Symbol_Inserts(const char* name, tbl_symb* table);
// Removes the name (its data slot is not looked at); non-zero on success.
// Removing the element an enumeration stands on is allowed.
SYMSTORE_EXPORT int32_t SymStoreDLL_Symbol_Deletes(const char* name, tbl_symb* table);
// Walks the table with a cursor the caller owns: command 1 gives the first
// element, 2 the next one, null at the end; command 0 ends the walk and
// gives null. Every element comes exactly once, in insertion order; several
// walks may run at once, each with its own cursor. No insertion may happen
// while a walk is open.
SYMSTORE_EXPORT symbol_elt* SymStoreDLL_Enumerate_Elements(int32_t* cursor, tbl_symb* table, int32_t command);
// The same walk giving the names.
SYMSTORE_EXPORT char* SymStoreDLL_Enumerate_Symbols(int32_t* cursor, tbl_symb* table, int32_t command);
// Deletes the table and its names (not what the data slots point to); 1 on
// success, 0 for a null table.
SYMSTORE_EXPORT int32_t SymStoreDLL_Delete(tbl_symb* table);

}  // extern "C"
