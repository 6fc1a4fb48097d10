// Blocks of the library's memory handlers.
#include "dbg_symb.h"

#include <heapkeep/heap_keep.h>

#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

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

}  // namespace procstep
