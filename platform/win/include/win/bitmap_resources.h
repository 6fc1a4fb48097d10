// Bitmap resources compiled into a module: registered under its handle
// when it loads and loaded with LoadBitmap in the screen's format.
#pragma once

#include <win/gdi.h>

#include <cstddef>

// One bitmap of a module: found by number (when `name` is NULL) or by name.
struct BitmapResource {
  UINT id;
  const char* name;
  int width;
  int height;
  // width x height colours, rows from the top; must outlive the module.
  const COLORREF* pixels;
};

extern "C" {
// A new bitmap in the screen's format holding the module's bitmap `name`
// (a number made with MAKEINTRESOURCE, or a name compared without case);
// NULL when the module has none.
WINGDI_EXPORT HBITMAP LoadBitmap(HINSTANCE module, LPCSTR name);
}

namespace win {
// Registers a module's bitmaps; a later entry with the same id or name
// replaces the earlier one.
WINGDI_EXPORT void RegisterBitmaps(HINSTANCE module, const BitmapResource* entries, size_t count);
}  // namespace win
