// The modules the class library works for: the program's instance and the
// module whose string tables, dialogs and bitmaps it loads.
#pragma once

#include <win/types.h>
#include <winmfc/winmfc_export.h>

// The program's module handle.
WINMFC_EXPORT HINSTANCE AfxGetInstanceHandle();
// The module resources are loaded from; the program's unless set.
WINMFC_EXPORT HINSTANCE AfxGetResourceHandle();
// Makes `module` the module resources are loaded from.
WINMFC_EXPORT void AfxSetResourceHandle(HINSTANCE module);
// The application's title: the name the application object gave, else
// the program's file name without its directory.
WINMFC_EXPORT LPCSTR AfxGetAppName();
