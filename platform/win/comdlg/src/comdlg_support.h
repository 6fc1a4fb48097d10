// What the common dialogs share: the thread's extended error, the library's
// module (which holds the templates), control texts and template building.
#pragma once

#include <win/commdlg.h>

#include <string>

namespace wincomdlg {

// Sets the error CommDlgExtendedError reports.
void SetExtendedError(DWORD code);

// The module of this library, whose templates the dialogs use.
HINSTANCE Module();

// The text of a dialog's control.
std::string ControlText(HWND dialog, int id);

// A control of a template, in dialog units.
win::DialogControl Control(const char* className, int id, const char* text, int x, int y, int cx, int cy,
                           DWORD style);

// Registers the templates of every common dialog under Module().
void RegisterTemplates();

}  // namespace wincomdlg
