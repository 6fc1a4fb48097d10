// Dialogs of the windows part: templates compiled into the owning module,
// modeless and modal dialogs, the dialog manager's keyboard handling, and
// the static and push-button controls.
#pragma once

#include <win/kernel.h>
#include <win/user.h>

#include <string>
#include <vector>

using INT_PTR = intptr_t;
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

extern "C" {

// Dialog styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

// Static styles.
constexpr DWORD SS_LEFT = 0x0000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD SS_NOPREFIX = 0x0080;

// Button styles, notifications, messages and states.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_TYPEMASK = 0x000F;
constexpr WORD BN_CLICKED = 0;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

// Dialog messages and values.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;
constexpr int DLGWINDOWEXTRA = 24;
// The class of dialog windows.
#define WC_DIALOG "#32770"

// A modeless dialog from the module's template (a name, or a number through
// MAKEINTRESOURCE or "#number"), owned by `parent`: the controls are made,
// WM_INITDIALOG goes to `proc` with `param`, and the dialog shows when its
// template says WS_VISIBLE. NULL when the template or a control's class is
// missing.
WINUSER_EXPORT HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                                      LPARAM param);
// CreateDialogParam with a parameter of 0.
WINUSER_EXPORT HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc);
// A modal dialog: the owner is disabled until EndDialog; returns the
// EndDialog result, -1 when the dialog cannot be made. While a modal dialog
// hook is installed, the hook answers the dialog instead of a user.
WINUSER_EXPORT INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                                      LPARAM param);
WINUSER_EXPORT INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc);
// Ends a modal dialog with `result` (it is destroyed once its loop sees
// that); a modeless dialog is hidden.
WINUSER_EXPORT BOOL EndDialog(HWND dialog, INT_PTR result);
// Handles the message when it is for the dialog or one of its controls:
// Tab and Shift+Tab move the focus, Enter clicks the default button, Escape
// sends IDCANCEL, anything else is dispatched. FALSE when it was not.
WINUSER_EXPORT BOOL IsDialogMessage(HWND dialog, LPMSG msg);
// Default processing of the dialog window class.
WINUSER_EXPORT LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog units to pixels in the dialog's font.
WINUSER_EXPORT BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of the system font: width in the low word, height in the high.
WINUSER_EXPORT LONG GetDialogBaseUnits(void);
// The next (or previous) control with WS_TABSTOP that is visible and enabled.
WINUSER_EXPORT HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

}  // extern "C"

namespace win {

// One control of a dialog template; the rectangle is in dialog units.
struct DialogControl {
  std::string className;  // "Static", "Button" or any registered class
  int id = 0;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = WS_VISIBLE;  // WS_CHILD is always added
  DWORD exStyle = 0;
};

// A dialog template: position and client size in dialog units of its font.
struct DialogTemplate {
  LPCSTR name = nullptr;  // a name, or a number through MAKEINTRESOURCE
  std::string caption;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string fontFace = "MS Sans Serif";
  int pointSize = 8;
  std::vector<DialogControl> controls;
};

// Registers the module's dialog templates (a template of the same name
// replaces the earlier one).
WINUSER_EXPORT void RegisterDialogTemplates(HINSTANCE module, const std::vector<DialogTemplate>& templates);
// Removes every template of the module (at unload).
WINUSER_EXPORT void UnregisterDialogTemplates(HINSTANCE module);

}  // namespace win
