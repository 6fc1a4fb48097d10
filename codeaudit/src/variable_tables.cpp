// The declared-variable and used-variable tables: growth, release and the
// entering of one declaration or one use.
#include "variable_tables.h"

#include <codeaudit/variables.h>
#include <codeaudit/verification.h>
#include <treewalk/treewalk.h>

#include <cstring>

#include "error_box.h"
#include "message_ids.h"
#include "run_state.h"
#include "tree_calls.h"

namespace codeaudit {

GlobalTable<DeclaredVariable>& DeclaredVariables() {
  // Built on the first call, so the table is ready whatever the order in which other files'
  // statics are initialised.
  static GlobalTable<DeclaredVariable> table;
  return table;
}

GlobalTable<UsedVariable>& UsedVariables() {
  static GlobalTable<UsedVariable> table;
  return table;
}

namespace {

// Adds kVariableTableStep entries of room; a failure shows the low-memory box and returns 0, which
// makes the caller drop its entry.
template <typename Entry>
int32_t GrowOrWarn(GlobalTable<Entry>& table) {
  if (table.Grow(kVariableTableStep)) return 1;
  ShowErrorBox(kLowMemoryText);
  return 0;
}

// A new unresolved entry; the name fits (at most kVariableNameLimit characters).
template <typename Entry>
Entry NewEntry(const char* name, int32_t line, int32_t column) {
  Entry entry{};
  // Fits name[32], since both callers refuse more than 30 characters first.
  std::strcpy(entry.name, name);
  entry.line = line;
  entry.column = column;
  entry.state = kVarUnresolved;
  return entry;
}

template <typename Entry>
bool RoomFor(GlobalTable<Entry>& table, int32_t (*grow)()) {
  return !table.full() || grow() != 0;
}

}  // namespace
}  // namespace codeaudit

using namespace codeaudit;

extern "C" {

int32_t AllocateVariableMemory(void) { return GrowOrWarn(DeclaredVariables()); }
int32_t AllocateVariableUsedMemory(void) { return GrowOrWarn(UsedVariables()); }
void FreeVariableMemory(void) { DeclaredVariables().Free(); }
void FreeVariableUsedMemory(void) { UsedVariables().Free(); }

// Drops the declaration silently when it has no leaf, no position, or its text cannot be written.
void AddAVariable(int32_t treeId, TSQL_ELT* declared) {
  TSQL_ELT* leaf = TreeWalkDLL_Find1stLeaf(declared);
  // Room for a name just over the limit, so that a longer one shows as such.
  char name[kVariableNameLimit + 2] = "";
  int32_t line = 0, column = 0;
  if (leaf == nullptr || !LeafPosition(leaf, &line, &column)) return;
  if (TreeWalkDLL_StrWriteTree(treeId, name, sizeof name, leaf) != 1) return;
  // A 31-character name still fits the 32-byte buffer with its terminator and is dropped here
  // without a message; AddAVariableUsed reports E179 for such a name.
  if (std::strlen(name) > kVariableNameLimit) return;
  GlobalTable<DeclaredVariable>& table = DeclaredVariables();
  if (!RoomFor(table, &AllocateVariableMemory)) return;
  table.Append(NewEntry<DeclaredVariable>(name, line, column));
}

void AddAVariableUsed(const char* name, int32_t line, int32_t column, TSQL_ELT* leaf) {
  GlobalTable<UsedVariable>& table = UsedVariables();
  // Room is made before the length check, so a full table that cannot grow shows the low-memory
  // box rather than E179.
  if (name == nullptr || !RoomFor(table, &AllocateVariableUsedMemory)) return;
  if (std::strlen(name) > kVariableNameLimit) {
    SetMessage(kMsgE179, leaf);
    CountError();
    return;
  }
  UsedVariable entry = NewEntry<UsedVariable>(name, line, column);
  entry.leaf = leaf;
  // Zero would name the first declaration, so -1 has to replace the zero of the new entry.
  entry.declaration = -1;
  table.Append(entry);
}

}  // extern "C"
