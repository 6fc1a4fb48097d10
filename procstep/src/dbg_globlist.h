// The list of @@-globals and their datatypes, read from GLOB_VAR.LST.
#pragma once

#include <procstep/procstep.h>

#include <cstdint>

namespace procstep {

// The list file's name.
constexpr const char* kGlobVarListName = "GLOB_VAR.LST";

// The datatype of the @@-global as the list gives it, adjusted to the
// record's dialect (no record: as listed), in a buffer that the next call
// refills; a text beginning with "?" when the list gives none.
const char* QVdbg_GetGlobVarDatatype(sQVDBG* record, const char* name);
// 1 when the name is a global of the list, else 0.
int32_t QVdbg_HasGlobVarName(const char* name);
// Forgets the loaded list and a failed search, so that the next request
// reads the file again.
void ForgetGlobVarList();

}  // namespace procstep
