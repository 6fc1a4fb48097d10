// The rotating cube control: the window class "TAVREL_3D_CUBE" and the
// library's entry points. A cube window animates itself on a timer, or,
// when its window text begins with "NOTIMER", is stepped by its program
// with WM_USER.
#pragma once

#include <spinner/spinner_export.h>

extern "C" {

// Clears the keep flag; programs call it once at start.
SPINNER_EXPORT void InitTavrel3DCubeLibrary(void);
// Sets the keep flag: non-zero loads the face store at once (and keeps it
// while no cube exists), 0 frees it at once. Non-zero on success.
SPINNER_EXPORT int StoreCubeBitmaps(int keep);
}
