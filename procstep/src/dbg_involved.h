// The symbols a statement involves, and the parameter names of an EXEC
// stamped as external leaves while the statement is worked on.
#pragma once

#include <parsecore/tree_element.h>
#include <procstep/procstep.h>

#include <cstdint>

namespace procstep {

// Marks every variable, parameter and @@-global of the current record
// excluded, then those the statement names (null: none) involved; with
// `globals` @@-globals stay excluded, with `tolerant` an unknown @-name is
// passed over: 1, or 0 (marks made before a failure stay).
int32_t QVdbg_MarkSymbolsAsInvolved(sQVDBG* record, TSQL_ELT* statement, int32_t globals, int32_t tolerant);
// Stamps as external ('e') the parameter names of the statement's EXEC
// arguments passed by name, the leaf chain cut after the statement for the
// search: the search's 1 or 0.
int32_t QVdbg_Stamp_fEXTERN_Leaves(sQVDBG* record, TSQL_ELT* statement);
// Makes every external leaf of the statement an identifier again: 1, or 0.
int32_t QVdbg_UnStamp_fEXTERN_Leaves(sQVDBG* record, TSQL_ELT* statement);

}  // namespace procstep
