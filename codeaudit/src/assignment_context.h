// Whether a leaf is the name that an assignment gives a value to: an
// OUTPUT argument, the status variable of an EXECUTE, a SELECT @v = ... or
// a variable of FETCH ... INTO.
#pragma once

#include <parsecore/tree_element.h>

#include <cstdint>

#include "element_access.h"

namespace codeaudit {

// The labels of the assignment contexts, in the order they are tried.
inline constexpr uint32_t kAssignmentLabels[] = {tsql::kArgOutput,       tsql::kArgOut,
                                                 tsql::kArgNamedOutput,  tsql::kArgNamedOut,
                                                 tsql::kExecStatusVar,   tsql::kExecStatus,
                                                 tsql::kCallStatus,      tsql::kAssignment,
                                                 tsql::kFetchIntoSybase, tsql::kFetchIntoMicrosoft};

// True when FoundThisFather finds an assignment context of the leaf for one
// of kAssignmentLabels.
bool IsAssignedName(TSQL_ELT* leaf, const char* name);

}  // namespace codeaudit
