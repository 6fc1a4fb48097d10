// Blocks of the library's memory handlers and the data records of symbols.
#include "dbg_symb.h"

#include <heapkeep/heap_keep.h>

#include "procstep_module.h"

// Takes and returns blocks of the heap handlers and manages the life of a symbol's data record. A
// new record starts from fixed initial values. Releasing it also releases its three texts, which
// must therefore come from the symbols handler, and is refused while its bind or map count is
// positive.
PROCSTEP_SOURCE_FILE();

namespace procstep {

namespace {

constexpr const char* kSymbolTag = "sSYMBdata";

void SetInitialValues(sSYMBdata& data) {
  data = sSYMBdata{};
  // Here and below, -1 means not set, because 0 can be a real value: a CharLength of 0 is an
  // accepted data length.
  data.TimestampColNo = -1;
  data.OwnsValue = 1;
  data.CharLength = -1;
  data.DeclNodeNo = -1;
}

}  // namespace

void* AllocFromHandler(int32_t handler, size_t size) {
  FAULTLOG_MARK_FUNCTION("AllocFromHandler()");
  void* block = HeapKeepDLL_BytesAlloc(handler, size, 0, nullptr);
  if (!block) PROCSTEP_RECORD(kMsgNoMemory);
  FAULTLOG_RETURN(block);
}

bool FreeToHandler(int32_t handler, void* block) {
  FAULTLOG_MARK_FUNCTION("FreeToHandler()");
  if (!block) FAULTLOG_RETURN(true);
  if (HeapKeepDLL_BytesFree(handler, block, 0, nullptr) == 0) PROCSTEP_RETURN_ERROR(kMsgFreeFailed, false);
  FAULTLOG_RETURN(true);
}

sSYMBdata* QVdbg_AllocSymbolData() {
  FAULTLOG_MARK_FUNCTION("QVdbg_AllocSymbolData()");
  void* block = HeapKeepDLL_BytesAlloc(Library().SymbolsRamHandler, sizeof(sSYMBdata), 0, kSymbolTag);
  if (!block) PROCSTEP_RETURN_ERROR(kMsgNoMemory, nullptr);
  auto* data = static_cast<sSYMBdata*>(block);
  SetInitialValues(*data);
  FAULTLOG_RETURN(data);
}

int32_t QVdbg_FreeSymbolData(sSYMBdata* data) {
  FAULTLOG_MARK_FUNCTION("QVdbg_FreeSymbolData()");
  if (!data) FAULTLOG_RETURN(1);
  // Both counts are tested before anything is released, so a refused call leaves the record whole.
  if (data->BindCount >= 1) PROCSTEP_RETURN_ERROR(kMsgStillBound, 0);
  if (data->MapCount >= 1) PROCSTEP_RETURN_ERROR(kMsgStillMapped, 0);
  const int32_t handler = Library().SymbolsRamHandler;
  int32_t result = 1;
  // A text that cannot be freed is reported without stopping the rest, so a result of 0 can also
  // come after the record itself is gone.
  for (char* text : {data->Datatype, data->BasicType, data->Value}) {
    if (!text) continue;
    text[0] = 0;
    if (HeapKeepDLL_BytesFree(handler, text, 0, nullptr) == 0) {
      PROCSTEP_RECORD(kMsgFreeFailed);
      result = 0;
    }
  }
  SetInitialValues(*data);
  data->OwnsValue = 0;
  if (HeapKeepDLL_BytesFree(handler, data, 0, nullptr) == 0) {
    PROCSTEP_RECORD(kMsgFreeFailed);
    result = 0;
  }
  FAULTLOG_RETURN(result);
}

}  // namespace procstep
