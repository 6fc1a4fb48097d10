// Load and unload of libwinmfc: its dialog templates are registered under
// its module while it is loaded.
#include "winmfc_module.h"

#include <win/dialogs.h>
#include <win/kernel.h>

namespace mfc_detail {

// Ties a dialog template to the lifetime of the shared library: a constructor function builds the
// printing dialog in code and registers it at load, and a destructor function unregisters it at
// unload. Both find the module from the address of LibraryModule itself, so registration and
// removal use the same key.
HINSTANCE LibraryModule() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&LibraryModule)); }

}  // namespace mfc_detail

namespace {

__attribute__((constructor)) void LoadLibraryResources() {
  win::DialogTemplate printing;
  printing.name = MAKEINTRESOURCE(mfc_detail::kPrintingDialog);
  printing.caption = "Printing";
  printing.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  printing.cx = 160;
  printing.cy = 64;
  // The document and page lines start empty and have ids of their own, so their text can be set
  // later.
  printing.controls = {
      {"Static", -1, "Now printing", 8, 6, 144, 10, WS_VISIBLE | SS_CENTER},
      {"Static", mfc_detail::kPrintingDocument, "", 8, 18, 144, 10, WS_VISIBLE | SS_CENTER},
      {"Static", mfc_detail::kPrintingPage, "", 8, 30, 144, 10, WS_VISIBLE | SS_CENTER},
      {"Button", IDCANCEL, "Cancel", 60, 44, 40, 14, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON},
  };
  win::RegisterDialogTemplates(mfc_detail::LibraryModule(), {printing});
}

__attribute__((destructor)) void UnloadLibraryResources() {
  win::UnregisterDialogTemplates(mfc_detail::LibraryModule());
}

}  // namespace
