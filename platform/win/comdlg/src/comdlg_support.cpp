// The extended error, the library's module and control texts.
#include "comdlg_support.h"

namespace wincomdlg {
namespace {

// Keeps the extended error per thread, so dialogs on different threads don't overwrite each
// other's, and supplies the helpers that find the module, read control texts and fill in template
// controls.
thread_local DWORD extendedError = 0;

}  // namespace

void SetExtendedError(DWORD code) { extendedError = code; }

HINSTANCE Module() { return win::ModuleFromAddress(reinterpret_cast<const void*>(&Module)); }

std::string ControlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return "";
  // The extra character is room for the terminating zero; the resize below cuts the text to the
  // length actually copied.
  std::string text(static_cast<size_t>(GetWindowTextLength(control)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

win::DialogControl Control(const char* className, int id, const char* text, int x, int y, int cx, int cy,
                           DWORD style) {
  win::DialogControl control;
  control.className = className;
  control.id = id;
  control.text = text;
  control.x = x;
  control.y = y;
  control.cx = cx;
  control.cy = cy;
  control.style = style | WS_VISIBLE;
  return control;
}

}  // namespace wincomdlg

extern "C" DWORD CommDlgExtendedError(void) { return wincomdlg::extendedError; }
