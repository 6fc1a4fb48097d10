// The dialog templates that modules register, looked up by module and name.
#pragma once

#include <win/dialogs.h>

#include <optional>

namespace winuser {

// A copy of the module's template named `name` (a name, MAKEINTRESOURCE
// number or "#number"); none when the module has no such template.
std::optional<win::DialogTemplate> FindDialogTemplate(HINSTANCE module, LPCSTR name);

}  // namespace winuser
