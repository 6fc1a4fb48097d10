// Texts written into buffers of a known size.
#include "dbg_text.h"

#include <cstring>

#include "dbg_misc.h"
#include "procstep_module.h"

// Appends pieces to a fixed buffer, each whole or not at all, and sends generated texts through
// Output for tracing.
PROCSTEP_SOURCE_FILE();

namespace procstep {

bool BoundedText::Add(const std::string& piece) {
  // The 1 is the terminator: with capacity 8 and used 3, a piece of 4 fits and one of 5 does not.
  if (used + piece.size() + 1 > capacity) {
    PROCSTEP_RECORD(kMsgOverflow);
    return false;
  }
  memcpy(text + used, piece.c_str(), piece.size() + 1);
  used += piece.size();
  return true;
}

void TraceGeneratedTexts(const char* const (&headings)[3], const char* text, const char* before,
                         const char* after) {
  const char* texts[] = {text, before ? before : "(NULL)", after ? after : "(NULL)"};
  for (int i = 0; i < 3; ++i) {
    Output(headings[i], kPlainText);
    Output(texts[i], kPlainText);
    Output("\r\n", kPlainText);
  }
}

}  // namespace procstep
