// Emptying the error store after a tree search: whatever the tree
// libraries or anybody else left pending is dropped unread.
#include <faultlog/fault_log.h>

#include "run_state.h"

namespace codeaudit {

void DrainHandlerErrors() {
  if (FaultLogDLL_GetErrorsCount(nullptr, 15) <= 0) return;
  while (FaultLogDLL_GetError(nullptr, 15) != nullptr) {
  }
}

}  // namespace codeaudit
