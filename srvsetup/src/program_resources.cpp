// Dialog templates of the program; their geometry is the program's own.
#include "program_resources.h"

#include <win/controls.h>
#include <win/dialogs.h>

#include "program_strings.h"

namespace srvsetup {
namespace {

// Builds three dialog templates in code and registers them under the main module, together with
// the program's strings and pictures. Each builder returns one complete template, named by an
// integer id from the header. RegisterProgramResources must have run before a dialog is created
// from one of these ids.
win::DialogTemplate PrintStatusTemplate() {
  win::DialogTemplate status;
  status.name = MAKEINTRESOURCE(kPrintStatusDialog);
  status.caption = "Printing";
  status.cx = 180;
  status.cy = 90;
  // The four lines are 12 units apart, from y 8 for 201 to y 44 for 204, and end at 54, above the
  // Cancel button at 70.
  for (int id = 201; id <= 204; ++id)
    status.controls.push_back({"Static", id, "", 10, 8 + (id - 201) * 12, 160, 10, WS_VISIBLE});
  status.controls.push_back({"Button", IDCANCEL, "Cancel", 65, 70, 50, 14, WS_VISIBLE | WS_TABSTOP});
  return status;
}

win::DialogTemplate LogFullTemplate() {
  win::DialogTemplate dialog;
  dialog.name = MAKEINTRESOURCE(kLogFullDialog);
  dialog.caption = "Error during install";
  dialog.cx = 260;
  dialog.cy = 150;
  // Automatic check boxes toggle independently, so the style alone does not make the two choices
  // exclude each other.
  const DWORD check = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  // For an SS_ICON control the text names the icon resource, so "#137" has to change together with
  // kWarningIcon. The Exit button's 1013 equals kPageExitButton.
  dialog.controls = {
      {"Static", kWarningIcon, "#137", 10, 8, 20, 20, WS_VISIBLE | SS_ICON},
      {"Static", 1076, "", 40, 8, 210, 24, WS_VISIBLE},
      {"Button", 1074, " Dump the inactive portion of the transaction log. ", 10, 38, 240, 12, check},
      {"Button", 1075, " Do not dump the inactive portion of the transaction log .", 10, 52, 240, 12, check},
      {"Static", -1, "The installation process will resume.", 10, 70, 240, 10, WS_VISIBLE},
      {"Static", 1078, "", 10, 84, 240, 24, WS_VISIBLE},
      {"Button", IDOK, "&Ok", 40, 125, 50, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
      {"Button", 1013, "Exit", 105, 125, 50, 14, WS_VISIBLE | WS_TABSTOP},
      {"Button", 9, "Help", 170, 125, 50, 14, WS_VISIBLE | WS_TABSTOP},
  };
  return dialog;
}

win::DialogTemplate BackdropTemplate() {
  win::DialogTemplate backdrop;
  backdrop.name = MAKEINTRESOURCE(kBackdropTemplate);
  backdrop.style = WS_POPUP | WS_BORDER | WS_VISIBLE;
  backdrop.cx = 320;
  backdrop.cy = 240;
  return backdrop;
}

}  // namespace

void RegisterProgramResources() {
  // The static makes the block run once. RegisterProgramPictures has no such guard around its
  // registration calls and relies on this one.
  static const bool registered = [] {
    RegisterProgramStrings();
    RegisterProgramPictures();
    win::RegisterDialogTemplates(GetModuleHandle(nullptr),
                                 {PrintStatusTemplate(), LogFullTemplate(), BackdropTemplate()});
    return true;
  }();
  (void)registered;
}

}  // namespace srvsetup
