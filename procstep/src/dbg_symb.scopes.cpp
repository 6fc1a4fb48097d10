// Finding a symbol from a debugger record: its own table, the tables of the
// objects that called it on the same connection, and the connection's table.
#include "dbg_symb.h"

#include "dbg_misc.h"
#include "procstep_module.h"

// Finds which table, and which record, holds a name. CheckedStart tests the arguments, FindHost
// walks from the record up through its parents to the connection's table, and each look-up returns
// the part it needs. Names that begin with "@" belong to one object, so they are sought in a
// single table. FindHost answers true with an empty host when nothing is found and false after
// recording a message; its callers return null for both.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

// Where a name was found.
struct Host {
  tbl_symb* table = nullptr;
  sQVDBG* record = nullptr;  // null at the connection level
};

// The connection-level table of the registry entry, or null with message 16
// for an index outside the registry.
bool ConnectionTable(int32_t index, tbl_symb** table) {
  // The -1 that QVdbg_DBPgetIndex gives for an unregistered connection is caught here; FindHost
  // records the message.
  if (index < 0 || index >= kRegistrySize) return false;
  *table = RegistryEntry(index).DbpSymbolTable;
  return true;
}

// The walk of the scope modes. Returns false after recording a message.
bool FindHost(sQVDBG* record, const char* name, int32_t scope, Host* host) {
  const bool localName = name[0] == '@';
  sQVDBG* at = record;
  bool connectionLevel = false;
  switch (scope) {
    case SCOPE_ALL:
    case SCOPE_OBJECT:
      break;
    case SCOPE_PARENT:
      if (record->Parent) {
        // A parent on another connection is an error and not a miss, because the walk ends in the
        // table of one connection.
        if (record->Parent->DbProc != record->DbProc) {
          PROCSTEP_RECORD(kMsgOtherConnection);
          return false;
        }
        at = record->Parent;
        break;
      }
      // Without a parent, the parent scope goes straight to the connection's table.
      [[fallthrough]];
    case SCOPE_DBPROCESS:
      // The connection level is not searched for "@" names, so this is a plain miss.
      if (localName) return true;
      connectionLevel = true;
      break;
    default:
      PROCSTEP_RECORD(kMsgBadArgument);
      return false;
  }
  for (;;) {
    tbl_symb* table = nullptr;
    if (connectionLevel) {
      if (!ConnectionTable(QVdbg_DBPgetIndex(at->DbProc), &table)) {
        PROCSTEP_RECORD(kMsgCalleeFailed);
        return false;
      }
    } else {
      table = at->SymbolTable;
    }
    if (table && SymStoreDLL_Symbol_Exists(name, table)) {
      host->table = table;
      host->record = connectionLevel ? nullptr : at;
      return true;
    }
    // Ends the walk after a single table for "@" names and for the object scope, and after the
    // connection's table for the rest. With SCOPE_ALL and one parent, "#t" is sought in the
    // object, the parent and the connection, but "@x" only in the object.
    if (localName || scope == SCOPE_OBJECT || connectionLevel) return true;
    if (at->Parent) {
      if (at->Parent->DbProc != at->DbProc) {
        PROCSTEP_RECORD(kMsgOtherConnection);
        return false;
      }
      at = at->Parent;
    } else {
      // The next round searches the connection's table and is the last one.
      connectionLevel = true;
    }
  }
}

// The common start of the look-ups: 0 record and name checked.
bool CheckedStart(sQVDBG* record, const char* name) {
  if (!record) {
    PROCSTEP_RECORD(kMsgNullRecord);
    return false;
  }
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  if (!name || !*name) {
    PROCSTEP_RECORD(kMsgBadArgument);
    return false;
  }
  return true;
}

}  // namespace

tbl_symb* QVdbg_GetTableHostOfSymbol(sQVDBG* record, const char* name, int32_t scope) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetTableHostOfSymbol()");
  if (!CheckedStart(record, name)) FAULTLOG_RETURN(nullptr);
  Host host;
  if (!FindHost(record, name, scope, &host)) FAULTLOG_RETURN(nullptr);
  FAULTLOG_RETURN(host.table);
}

sQVDBG* QVdbg_GetDBGHostOfSymbol(sQVDBG* record, const char* name, int32_t scope) {
  FAULTLOG_MARK_FUNCTION("QVdbg_GetDBGHostOfSymbol()");
  if (!CheckedStart(record, name)) FAULTLOG_RETURN(nullptr);
  // The connection scope is refused because that level has no record to return.
  if (scope != SCOPE_ALL && scope != SCOPE_OBJECT && scope != SCOPE_PARENT)
    PROCSTEP_RETURN_ERROR(kMsgBadArgument, nullptr);
  Host host;
  if (!FindHost(record, name, scope, &host)) FAULTLOG_RETURN(nullptr);
  // Null also when the symbol was found at the connection level; QVdbg_GetTableHostOfSymbol tells
  // that case from a miss.
  FAULTLOG_RETURN(host.record);
}

symbol_elt* QVdbg_SymbolExists(sQVDBG* record, const char* name, int32_t scope) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SymbolExists()");
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, nullptr);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  tbl_symb* table = QVdbg_GetTableHostOfSymbol(record, name, scope);
  // The walk hands back only the table, so the element is looked up in it once more.
  FAULTLOG_RETURN(table ? SymStoreDLL_Symbol_Exists(name, table) : nullptr);
}

sSYMBdata* QVdbg_Symbol_2_Data(sQVDBG* record, const char* name) {
  FAULTLOG_MARK_FUNCTION("QVdbg_Symbol_2_Data()");
  symbol_elt* element = QVdbg_SymbolExists(record, name, SCOPE_ALL);
  if (element && element->data) FAULTLOG_RETURN(static_cast<sSYMBdata*>(element->data));
  // A missing symbol or missing data gives null without a message unless tracing is on. The
  // message then goes to the current output, or is recorded when there is none.
  if (Library().TraceFlag != 0) {
    const char* shown = name ? name : "";
    if (CurrentOutput()) {
      Output(
          element
              ? FormatLine("Debugger (warning): Attempt to retrieve data for existing symbol '%s' which have "
                           "no data.\r\n",
                           shown)
              : FormatLine("Debugger (warning): Attempt to localize a non-existent symbol: '%s'.\r\n", shown),
          kErrorLine);
    } else {
      PROCSTEP_RECORD(element ? kMsgCalleeFailed : kMsgUnknownSymbol);
    }
  }
  FAULTLOG_RETURN(nullptr);
}

}  // namespace procstep
