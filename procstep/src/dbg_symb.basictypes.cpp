// The basic type of a symbol: a system datatype is kept as declared, a
// user datatype is resolved on the server once per server and database and
// held in the process-wide user-datatype cache.
#include "dbg_symb.h"

#include <heapkeep/heap_keep.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "dbg_catalogue.h"
#include "dbg_main.h"
#include "dbg_misc.h"
#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr int32_t kCacheTableSize = 16;
constexpr size_t kKeySize = 128;          // at most 127 characters
constexpr size_t kDescriptionSize = 128;  // at most 127 characters

struct UdtCache {
  tbl_symb* table = nullptr;
  bool creationTried = false;
};
UdtCache udtCache;

bool Tracing() { return Library().TraceFlag != 0; }

// The cache key of the user datatype: by server and database, or by the
// record's address when the server is not named. False when it would pass
// 127 characters (the datatype is then not cached).
bool FormKey(const sQVDBG* record, const char* udt, char* key) {
  const char* database = record->DatabaseName[0] ? record->DatabaseName : "*";
  const int length =
      record->ServerName[0]
          ? snprintf(key, kKeySize, "%s.%s.%s", record->ServerName, database, udt)
          : snprintf(key, kKeySize, "%0*" PRIXPTR ".%s.%s", static_cast<int>(2 * sizeof(void*)),
                     reinterpret_cast<uintptr_t>(record), database, udt);
  return length >= 0 && static_cast<size_t>(length) < kKeySize;
}

// Creates the cache table at the first need after a reset; a failure is
// reported once and work goes on without a cache.
void CreateCacheOnce() {
  FAULTLOG_MARK_FUNCTION("CreateCacheOnce()");
  if (udtCache.creationTried || udtCache.table) FAULTLOG_RETURN();
  udtCache.creationTried = true;
  udtCache.table = SymStoreDLL_Create(kCacheTableSize, 1, Library().UdtRamHandler);
  if (udtCache.table) FAULTLOG_RETURN();
  if (!SendRemark(RemarkPrefix::kWarning,
                  {"Cannot create the UDTs-cache table, sorry.\r\n",
                   "Objects involving a lot of UDTs will take some time to be initialized.\r\n"}))
    PROCSTEP_RECORD(kMsgUdtCacheNotCreated);
  FAULTLOG_RETURN();
}

// Gives back every description and deletes the table: 1, or 0.
int32_t ResetUdtCache() {
  FAULTLOG_MARK_FUNCTION("ResetUdtCache()");
  if (Tracing()) Output("UDTs cache: Cleanup requested...\r\n", kTraceLine);
  udtCache.creationTried = false;
  int32_t result = 1;
  if (tbl_symb* table = udtCache.table) {
    int32_t cursor = -1;
    for (symbol_elt* element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_FIRST); element;
         element = SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_NEXT)) {
      if (!element->data) continue;
      static_cast<char*>(element->data)[0] = 0;
      if (!FreeToHandler(Library().UdtRamHandler, element->data)) result = 0;
      element->data = nullptr;
    }
    if (SymStoreDLL_Enumerate_Elements(&cursor, table, SYMSTORE_STOP)) {
      PROCSTEP_RECORD(kMsgCalleeFailed);
      result = 0;
    }
    if (SymStoreDLL_Delete(table) != 1) result = 0;
    udtCache.table = nullptr;
  }
  if (Tracing())
    Output(FormatLine("UDTs cache: Cleanup finished with %s status...\r\n", result ? "TRUE" : "FALSE"),
           kTraceLine);
  FAULTLOG_RETURN(result);
}

// Keeps the description under the key; a failure is not reported.
void StoreInCache(const char* key, const char* description) {
  symbol_elt* element = SymStoreDLL_Symbol_Inserts(key, udtCache.table);
  if (!element) return;
  const size_t size = strlen(description) + 1;
  void* block = HeapKeepDLL_BytesAlloc(Library().UdtRamHandler, size, 0, nullptr);
  if (!block) return;
  memcpy(block, description, size);
  element->data = block;
  if (Tracing())
    Output(FormatLine("UDTs cache: Stored description '%s' for UDT '%s'\r\n", description, key), kTraceLine);
}

// The system datatype behind the user datatype, from the cache or the
// server, into `description`: true, or false after message 16.
bool ResolveUdt(sQVDBG* record, const char* udt, char* description) {
  FAULTLOG_MARK_FUNCTION("ResolveUdt()");
  char key[kKeySize];
  const bool cached = udtCache.table && FormKey(record, udt, key);
  if (cached) {
    const symbol_elt* element = SymStoreDLL_Symbol_Exists(key, udtCache.table);
    const char* text = element ? static_cast<const char*>(element->data) : nullptr;
    if (text && *text) {
      snprintf(description, kDescriptionSize, "%s", text);
      if (Tracing())
        Output(FormatLine("UDTs cache: Got description '%s' for UDT '%s'\r\n", text, key), kTraceLine);
      FAULTLOG_RETURN(true);
    }
  }
  char* answer = nullptr;
  if (QVdbg_Get_UDTs_SystemDatatypes(record->DbProc, record->TSqlVersion, record->DatabaseName, udt,
                                     &answer) != 1 ||
      !answer || !*answer)
    PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, false);
  const char* equals = strchr(answer, '=');
  if (!equals) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, false);
  snprintf(description, kDescriptionSize, "%s", equals + 1);
  char* end = strchr(description, ']');
  if (!end) PROCSTEP_RETURN_ERROR(kMsgCalleeFailed, false);
  *end = 0;
  if (cached) StoreInCache(key, description);
  if (Tracing()) Output(FormatLine("Read description '%s' for UDT '%s'.\r\n", description, udt), kTraceLine);
  FAULTLOG_RETURN(true);
}

}  // namespace

int32_t QVdbg_SetSymbolBasicType(sQVDBG* record, const char* name, char* datatype) {
  FAULTLOG_MARK_FUNCTION("QVdbg_SetSymbolBasicType()");
  if (!record && !name && !datatype) FAULTLOG_RETURN(ResetUdtCache());
  if (!record) PROCSTEP_RETURN_ERROR(kMsgNullRecord, 0);
  QVdbg_SelectOutputCallback(record->OutputFnVar);
  CreateCacheOnce();
  const char* basicType = datatype;
  char description[kDescriptionSize];
  if (datatype) {
    if (record->CaseMap) QVdbg_ApplyMapToTSqlText(datatype, record->TSqlVersion, record->CaseMap);
    // Failures of the test take the user-datatype road too.
    if (QVdbg_IsDatatypeAnUDT(record, datatype) != 0) {
      if (!ResolveUdt(record, datatype, description)) FAULTLOG_RETURN(0);
      basicType = description;
    }
  }
  sSYMBdata* data = QVdbg_Symbol_2_Data(record, name);
  if (!data) FAULTLOG_RETURN(0);
  FAULTLOG_RETURN(StoreSymbolText(data->BasicType, data->BasicTypeSize, basicType, kDatatypeBlock) ? 1 : 0);
}

}  // namespace procstep
