// The password arguments of the login procedures (sp_addlogin,
// sp_password and the like), which the command trace never shows.
#pragma once

#include <cstddef>
#include <string>

namespace sqlshim {

// True when the parameter at `position` (1 for the first) named `name`
// (empty when passed by position) of the procedure `procedure` (possibly
// qualified, "master..sp_password") holds a password.
bool IsSecretArgument(const char* procedure, size_t procedureLength, const char* name, size_t nameLength,
                      int position);

// Copies `text` into `masked` with the password arguments of every call of
// a login procedure replaced by "..."; false (and `masked` untouched) when
// the text calls none.
bool MaskSecretArguments(const char* text, std::string& masked);

}  // namespace sqlshim
