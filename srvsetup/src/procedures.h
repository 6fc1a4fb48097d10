// The procedures of a procedure set on the server: existence, drop, create
// with its text hidden, and the execute grant. Each works on the current
// connection's main handle.
#pragma once

#include <string_view>
#include <vector>

#include "data_file_formats.h"

namespace srvsetup {

// The number of procedures named `name` in the current database.
int ProcedureExists(const char* name);
// Drops every listed procedure that exists, each drop followed by a
// checkpoint; false (with "Cannot drop procedure %s !") when one is still
// there.
bool DropProcedures(const std::vector<ProcSetEntry>& table);
// Creates the procedure of entry `index` from `text` and hides its text;
// false when it was not created or its text stays visible (the procedure
// is then dropped again).
bool CreateProcedure(std::string_view text, size_t index, const std::vector<ProcSetEntry>& table);
// Grants execute on `name` to public.
bool GrantExecute(const char* name);
// Drops the whole set, then creates, grants and checkpoints each procedure
// in order; the first failure sets the install error state and ends it.
bool CreateProcedures(const std::vector<ProcSetEntry>& table, const std::vector<std::string_view>& texts);

}  // namespace srvsetup
