// Texts written into buffers of a known size.
#include "dbg_text.h"

#include <cstring>

#include "procstep_module.h"

PROCSTEP_SOURCE_FILE();

namespace procstep {

bool BoundedText::Add(const std::string& piece) {
  if (used + piece.size() + 1 > capacity) {
    PROCSTEP_RECORD(kMsgOverflow);
    return false;
  }
  memcpy(text + used, piece.c_str(), piece.size() + 1);
  used += piece.size();
  return true;
}

}  // namespace procstep
