// The SET statements of the debugged code that change a record's emulated
// options.
#pragma once

#include <parsecore/tree_element.h>
#include <procstep/procstep.h>

#include <cstdint>

namespace procstep {

// Applies one SET statement (label 30061): 1 (also for a statement that
// names no option), -1 when its ROWCOUNT variable is not a symbol of the
// object (message 138) or its text could not be written.
int32_t QVdbg_HandleSetOptions(sQVDBG* record, TSQL_ELT* node);
// Applies every SET statement under the node: 1 when the search ran
// completely, else 0.
int32_t QVdbg_LookForOptionsSet(sQVDBG* record, TSQL_ELT* node);

}  // namespace procstep
