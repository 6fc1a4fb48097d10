// The find and replace state shared by every editor view of the process.
#pragma once

#include <mfc/string.h>
#include <win/types.h>

class CFindReplaceDialog;

namespace codepad {

struct FindState {
  CFindReplaceDialog* dialog = nullptr;
  BOOL findOnly = TRUE;
  CString find;
  CString replace;
  BOOL down = TRUE;
  BOOL matchCase = FALSE;
};

FindState& SharedFind();

// The message the find dialog sends, registered when the library is loaded.
extern const UINT kFindReplaceMessage;

}  // namespace codepad
