// Internal access to the module that resources are loaded from.
#pragma once

#include <win/types.h>

namespace mfc_detail {

HINSTANCE ResourceModule();
// Sets the title AfxGetAppName gives.
void SetAppName(LPCSTR name);

}  // namespace mfc_detail
