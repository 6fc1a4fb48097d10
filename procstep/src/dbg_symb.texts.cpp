// The text blocks of a symbol's data record: datatype, basic type and value
// share one capacity rule.
#include "dbg_symb.h"

#include <algorithm>
#include <cstring>

#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

bool StoreSymbolText(char*& field, uint32_t& capacity, const char* text, const TextBlockSizes& sizes) {
  FAULTLOG_MARK_FUNCTION("StoreSymbolText()");
  const int32_t handler = Library().SymbolsRamHandler;
  const size_t needed = text ? strlen(text) + 1 : 0;
  if (text && field && capacity >= needed) {
    memcpy(field, text, needed);
    FAULTLOG_RETURN(true);
  }
  char* block = nullptr;
  uint32_t blockCapacity = 0;
  if (text) {
    const size_t size = std::max(needed - 1 + sizes.extra, sizes.minimum);
    // The new block comes first, so that a failed store keeps the old text.
    block = static_cast<char*>(AllocFromHandler(handler, size));
    if (!block) FAULTLOG_RETURN(false);
    blockCapacity = static_cast<uint32_t>(size);
    memcpy(block, text, needed);
  }
  bool released = true;
  if (field) {
    field[0] = 0;
    released = FreeToHandler(handler, field);
  }
  field = block;
  capacity = blockCapacity;
  FAULTLOG_RETURN(released);
}

}  // namespace procstep
