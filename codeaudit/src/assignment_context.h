// Whether a leaf is the name that an assignment gives a value to: an
// OUTPUT argument, the status variable of an EXECUTE, a SELECT @v = ... or
// a variable of FETCH ... INTO.
#pragma once

#include <parsecore/tree_element.h>

#include <cstdint>

namespace codeaudit {

// The labels of the assignment contexts, in the order they are tried.
inline constexpr uint32_t kAssignmentLabels[] = {2048, 2049, 2051, 2052, 2056, 2046, 2089, 2126, 4031, 4532};

// True when FoundThisFather finds an assignment context of the leaf for one
// of kAssignmentLabels.
bool IsAssignedName(TSQL_ELT* leaf, const char* name);

}  // namespace codeaudit
