// The cleanup code of a debugged object: what the host runs on its
// connection to undo what debugging the object left there.
#pragma once

#include <procstep/procstep.h>

#include <cstdint>

namespace procstep {

// Frees the cleanup text handed out last, then (modes 0 at a start and 1
// at the end) appends the #table and cursor cleanup to the record's finish
// code and hands it over in *text (null when empty or on failure); the
// library keeps it until the next call. Mode 2 (record and text may be
// null) only frees the kept text: 1, or 0.
int32_t QVdbg_BuildCleanupCode(sQVDBG* record, char** text, int32_t mode);

}  // namespace procstep
