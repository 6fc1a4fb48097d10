// The #tables a statement creates or drops: kept as symbols of the object
// that created them, a caller's table of the same name moved aside and
// brought back.
#pragma once

#include <parsecore/tree_element.h>
#include <procstep/procstep.h>

#include <cstdint>

namespace procstep {

// The #tables created by the statement (null: the whole loaded tree): each
// becomes a symbol of the record, a caller's #table of the name being saved
// under an alias by the before code: 1, or 0.
int32_t QVdbg_SQL_x_TmpTablesCreate(sQVDBG* record, TSQL_ELT* node);
// The #tables dropped by the statement: each symbol goes, and a caller's
// table saved under an alias comes back through the finish code: 1, or 0.
int32_t QVdbg_SQL_x_TmpTablesDrop(sQVDBG* record, TSQL_ELT* node);

// Appends to the finish code the drop of every #table the object still
// holds (its symbols go) and the return of a caller's table they had
// pushed aside; modes 0 and 1 (others do nothing); `text` is only checked:
// 1, or 0 after message 40.
int32_t QVdbg_BuildTablesCleanupCode(sQVDBG* record, char** text, int32_t mode);

}  // namespace procstep
