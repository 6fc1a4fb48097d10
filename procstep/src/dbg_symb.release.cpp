// Releasing a record's symbol tables and unregistering its connection: no
// value is freed while a mapped symbol still refers to it.
#include "dbg_symb.h"

#include "dbg_misc.h"
#include "procstep_module.h"

// Frees what the symbols of a table hold and then deletes the table, and gives back a connection's
// registry entry when its last use ends. With a record, mapped symbols are first given values of
// their own; connection tables are released without a record and skip that step. A failure while a
// table is emptied lowers the result to 0 but does not stop the work, so as much as possible is
// released.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// Ends a walk of the table; a refusal records message 16.
bool StopWalk(int32_t& cursor, tbl_symb* table) {
  if (!SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_STOP)) return true;
  PROCSTEP_RECORD(kMsgCalleeFailed);
  return false;
}

// One pass that gives each mapped symbol of the table a value of its own:
// whether it found one, and whether every step succeeded.
void UnmapPass(sQVDBG* record, tbl_symb* table, bool* found, bool* succeeded) {
  *found = false;
  *succeeded = true;
  int32_t cursor = -1;
  for (symbol_elt* element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_FIRST); element;
       element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_NEXT)) {
    if (QVdbg_SymbolOwnsItsValue(record, element->name) == 1) continue;
    *found = true;
    // The pass goes on after a failure, so the other mapped symbols still get their own values.
    if (QVdbg_MakeSymbolValueBeOwned(record, element->name, nullptr) != 1) *succeeded = false;
  }
  if (!StopWalk(cursor, table)) *succeeded = false;
}

}  // namespace

int32_t QVdbg_CleanAndDeleteSymbolsTS(sQVDBG* record, tbl_symb* table) {
  FAULTLOG_MARK_FUNCTION("QVdbg_CleanAndDeleteSymbolsTS()");
  if (!table) PROCSTEP_RETURN_ERROR(kMsgBadArgument, 0);
  int32_t result = 1;
  if (record) {
    bool found = true;
    bool succeeded = true;
    // The loop ends normally after a pass that finds no mapped symbol, so every pass that changed
    // something is checked by another. It also ends on a failure, since a symbol that cannot be
    // unmapped would be found again each time and the loop would never stop.
    while (found && succeeded) {
      UnmapPass(record, table, &found, &succeeded);
      if (!succeeded) result = 0;
    }
  }
  int32_t cursor = -1;
  for (symbol_elt* element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_FIRST); element;
       element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_NEXT)) {
    // KEEP with FREE empties the symbol but leaves the element in the table, so the walk does not
    // lose the element it stands on. The elements go with the table afterwards.
    if (QVdbg_SymbolManage(table, SYMB_MNG_KEEP | SYMB_MNG_FREE, element->name, 0, nullptr) != 1) result = 0;
  }
  if (!StopWalk(cursor, table)) result = 0;
  if (SymStoreDLL_Delete(table) != 1) result = 0;
  FAULTLOG_RETURN(result);
}

int32_t QVdbg_CleanAndDeleteUpdateTS(sQVDBG* record) {
  FAULTLOG_MARK_FUNCTION("QVdbg_CleanAndDeleteUpdateTS()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  tbl_symb* table = record->UpdatedColumns;
  // A record without this table has nothing to release, which counts as success.
  if (!table) FAULTLOG_RETURN(1);
  int32_t result = 1;
  int32_t cursor = -1;
  for (symbol_elt* element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_FIRST); element;
       element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_NEXT)) {
    // Only the "&" elements hold a text block; the others hold a number.
    if (element->name[0] != '&' || !element->data) continue;
    static_cast<char*>(element->data)[0] = 0;
    if (!FreeToHandler(Library().SymbolsRamHandler, element->data)) result = 0;
    element->data = nullptr;
  }
  if (!StopWalk(cursor, table)) result = 0;
  if (SymStoreDLL_Delete(table) != 1) result = 0;
  // Cleared even after a failure, so a second call returns at once and does not touch the deleted
  // table.
  record->UpdatedColumns = nullptr;
  FAULTLOG_RETURN(result);
}

int32_t QVdbg_DBPunregister(DBPROCESS* connection) {
  FAULTLOG_MARK_FUNCTION("QVdbg_DBPunregister()");
  const int32_t index = QVdbg_DBPgetIndex(connection);
  if (index < 0) PROCSTEP_RETURN_ERROR(kMsgUnknownConnection, 0);
  sDBPentry& entry = RegistryEntry(index);
  if (entry.DbpUseCount <= 0) PROCSTEP_RETURN_ERROR(kMsgUnknownConnection, 0);
  // With two uses, the first call only lowers the count to 1; the second brings it to 0, frees the
  // entry for another connection and releases the table.
  if (--entry.DbpUseCount == 0) {
    entry.DbpConnection = nullptr;
    if (entry.DbpSymbolTable) {
      QVdbg_CleanAndDeleteSymbolsTS(nullptr, entry.DbpSymbolTable);
      entry.DbpSymbolTable = nullptr;
    }
  }
  FAULTLOG_RETURN(1);
}

void ReleaseRegistry() {
  FAULTLOG_MARK_FUNCTION("ReleaseRegistry()");
  for (int index = kRegistrySize - 1; index >= 0; --index) {
    sDBPentry& entry = RegistryEntry(index);
    if (entry.DbpConnection || entry.DbpUseCount != 0) {
      // Forcing the count to 1 makes the single call below the last use, however many were still
      // open.
      entry.DbpUseCount = 1;
      QVdbg_DBPunregister(entry.DbpConnection);
    }
    // Catches a table that the call above did not release, such as one in an entry with no
    // connection and a count of 0.
    if (entry.DbpSymbolTable) {
      QVdbg_CleanAndDeleteSymbolsTS(nullptr, entry.DbpSymbolTable);
      entry.DbpSymbolTable = nullptr;
    }
    entry.DbpUseCount = 0;
    entry.DbpConnection = nullptr;
  }
  FAULTLOG_RETURN();
}

}  // namespace procstep
