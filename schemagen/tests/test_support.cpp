/*
 * Empties the fault log, keeping just the error numbers in the order the records come out.
 */
#include <faultlog/fault_log.h>

#include "output_recorder.h"

namespace schemagen::testing {

std::vector<int> DrainErrorNumbers() {
  std::vector<int> numbers;
  while (CErrorDescription* record = FaultLogDLL_GetError(nullptr, 15))
    numbers.push_back(record->GetErrorNo());
  return numbers;
}

}  // namespace schemagen::testing
