// The symbols an object's text declares or uses: its parameters and local
// variables, found by a search of the freshly parsed tree, and its
// @@-globals, from the names the parser met.
#pragma once

#include <procstep/procstep.h>

#include <cstdint>

namespace procstep {

// Enters every parameter and local variable of the record's parsed object
// as a symbol with its kind, position, datatype and first value: 1, or 0.
int32_t QVdbg_SQL_x_ParamsOrVariables(sQVDBG* record);
// Enters the @@-globals of the parse (name null) or the one name given as
// symbols with their listed datatype: 1, or 0.
int32_t QVdbg_SQL_x_GlobalVariables(sQVDBG* record, const char* name);

// True for the datatypes the debugger does not handle: text and image,
// with or without a length, in any case.
bool IsTextOrImage(const char* datatype);

}  // namespace procstep
