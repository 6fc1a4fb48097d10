// Icons: those compiled into a module, registered under its handle when it
// loads like its bitmaps, the system icons, and DrawIcon.
#pragma once

#include <win/gdi.h>

#include <cstddef>

// One icon of a module: found by number (when `name` is NULL) or by name.
struct IconResource {
  UINT id;
  const char* name;
  int width;
  int height;
  // width x height colours, rows from the top; must outlive the module.
  const COLORREF* pixels;
  // width x height bytes, non-zero where the icon is transparent; NULL for
  // an opaque icon.
  const BYTE* transparent;
};

extern "C" {
// Draws the icon with its top-left corner at x, y (logical units), one
// device pixel per icon pixel, leaving its transparent pixels alone.
WINGDI_EXPORT BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// Icons are shared and live as long as the process: TRUE for an icon.
WINGDI_EXPORT BOOL DestroyIcon(HICON icon);
}

namespace win {
// Registers a module's icons; a later entry with the same id or name
// replaces the earlier one.
WINGDI_EXPORT void RegisterIcons(HINSTANCE module, const IconResource* entries, size_t count);
// The module's icon `name` (a number made with MAKEINTRESOURCE, "#number" or
// a name compared without case); the system icon of an IDI_ number when
// `module` is NULL. The same handle every time; NULL when there is none.
WINGDI_EXPORT HICON FindIcon(HINSTANCE module, LPCSTR name);
// Width and height of the icon; false for anything else.
WINGDI_EXPORT bool GetIconSize(HICON icon, int* width, int* height);
}  // namespace win
