// Resources compiled into modules: each part of the layer that registers a
// kind of resource notes its names here, so that FindResource answers
// whether a module holds one: dialog templates (RT_DIALOG), menus
// (RT_MENU), accelerator tables (RT_ACCELERATOR), bitmaps (RT_BITMAP), icons
// (RT_GROUP_ICON) and string tables (RT_STRING, by block: id / 16 + 1).
#pragma once

#include <win/error_codes.h>
#include <win/types.h>
#include <winkernel/winkernel_export.h>

using HRSRC = struct HRSRC__*;

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(id) (reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(static_cast<WORD>(id))))
#endif
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(p) ((reinterpret_cast<uintptr_t>(p) >> 16) == 0)
#endif

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

extern "C" {

// The module's resource `name` of `type` (each a number made with
// MAKEINTRESOURCE, "#number", or a name compared without case); NULL with
// ERROR_RESOURCE_TYPE_NOT_FOUND or ERROR_RESOURCE_NAME_NOT_FOUND when the
// module has none.
WINKERNEL_EXPORT HRSRC FindResource(HMODULE module, LPCSTR name, LPCSTR type);

}  // extern "C"

namespace win {

// Notes that `module` holds resource `name` of `type`.
WINKERNEL_EXPORT void NoteResource(HMODULE module, LPCSTR type, LPCSTR name);
// Forgets every resource of `type` that `module` noted.
WINKERNEL_EXPORT void ForgetResources(HMODULE module, LPCSTR type);

}  // namespace win
