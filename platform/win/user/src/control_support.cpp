// Helpers of the standard controls and the registration of their classes.
#include "control_support.h"

#include <strings.h>
#include <win/kernel.h>

#include <cstring>

namespace winuser {

// Shared helpers for the standard controls, plus the registration of their window classes when the
// library loads. A control procedure can pass a message to CommonControlMessage first, which keeps
// the font handle in the window's extra bytes; ControlFont reads it back, with the stock GUI font
// as fallback, when DrawControlText draws. ControlBrush, NotifyParent and SendDrawItem talk to the
// parent with SendMessage, so the parent's code runs before they return. The constructor at the
// end ties the class names to their procedures.
HFONT ControlFont(HWND control) {
  auto font = reinterpret_cast<HFONT>(GetWindowLongPtr(control, kControlFontIndex));
  return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::string ControlText(HWND control) {
  // One byte is added for the terminating zero: "OK" gives a 3-byte buffer, GetWindowText returns
  // 2, and the resize drops the zero again.
  std::string text(static_cast<size_t>(GetWindowTextLength(control)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowText(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The colours are set before the parent is asked, so that its handler can replace them on the same
// `dc`.
HBRUSH ControlBrush(HWND control, HDC dc, UINT ctlColorMessage, int fallbackColour) {
  const bool enabled = IsWindowEnabled(control) != FALSE;
  const bool windowColours = fallbackColour == COLOR_WINDOW;
  SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : windowColours ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(fallbackColour));
  SetBkMode(dc, TRANSPARENT);
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(control))
    brush = reinterpret_cast<HBRUSH>(SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control)));
  // Greyed again because the parent may have set its own text colour while answering; a disabled
  // control stays grey regardless.
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  return brush ? brush : GetSysColorBrush(fallbackColour);
}

bool CommonControlMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_SETFONT:
      SetWindowLongPtr(control, kControlFontIndex, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
      result = 0;
      return true;
    case WM_GETFONT:
      // This is the raw stored handle, so it is 0 until a font is set, even though ControlFont
      // then draws with the stock font.
      result = GetWindowLongPtr(control, kControlFontIndex);
      return true;
    case WM_ENABLE:
      InvalidateRect(control, nullptr, TRUE);
      result = 0;
      return true;
    case WM_ERASEBKGND:
      result = 1;  // the paint fills the whole control
      return true;
    default:
      return false;
  }
}

void DrawControlText(HWND control, HDC dc, RECT rect, UINT format) {
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(control));
  const std::string text = ControlText(control);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  SelectObject(dc, oldFont);
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code),
              reinterpret_cast<LPARAM>(control));
}

void SendDrawItem(HWND control, UINT type, UINT itemId, UINT action, UINT state, HDC dc, const RECT& rect,
                  ULONG_PTR data) {
  HWND parent = GetParent(control);
  if (!parent) return;
  DRAWITEMSTRUCT item{
      type, static_cast<UINT>(GetDlgCtrlID(control)), itemId, action, state, control, dc, rect, data};
  // `item` lives on this stack frame, so the parent may use the pointer only while it handles the
  // message.
  SendMessage(parent, WM_DRAWITEM, static_cast<WPARAM>(item.CtlID), reinterpret_cast<LPARAM>(&item));
}

std::vector<HWND> GroupOf(HWND control) {
  HWND first = control;
  // Walks back to the group's start. With siblings A(WS_GROUP), B, C, D(WS_GROUP), asking for C
  // stops at A, and the loop below collects A, B, C. Without a marked sibling before it the group
  // starts at the first sibling; a null control gives an empty list.
  while (first && !(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
    HWND previous = GetWindow(first, GW_HWNDPREV);
    if (!previous) break;
    first = previous;
  }
  std::vector<HWND> group;
  for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling != first && (GetWindowLong(sibling, GWL_STYLE) & WS_GROUP)) break;
    group.push_back(sibling);
  }
  return group;
}

int CompareWithoutCase(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str());
}

int CopyToBuffer(const std::string& text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // One byte is kept for the zero: "Hello" into 4 bytes stores "Hel" and returns 3.
  const int length = std::min<int>(static_cast<int>(text.size()), size - 1);
  std::memcpy(buffer, text.data(), static_cast<size_t>(length));
  buffer[length] = '\0';
  return length;
}

namespace {

void RegisterGlobalClass(LPCSTR name, WNDPROC proc, int extra, UINT style = CS_DBLCLKS) {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  // The module is found from a function's own address, so the classes belong to the library
  // holding this code and not to the program that loaded it.
  wc.hInstance = win::ModuleFromAddress(reinterpret_cast<const void*>(&RegisterGlobalClass));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

__attribute__((constructor)) void RegisterControlClasses() {
  RegisterGlobalClass(WC_DIALOG, DefDlgProc, DLGWINDOWEXTRA);
  RegisterGlobalClass("Static", StaticProc, kControlExtra);
  RegisterGlobalClass("Button", ButtonProc, kControlExtra);
  RegisterGlobalClass("Edit", EditProc, kControlExtra);
  RegisterGlobalClass("ListBox", ListBoxProc, kControlExtra);
  RegisterGlobalClass("ComboLBox", ListBoxProc, kControlExtra, CS_DBLCLKS | CS_SAVEBITS);
  RegisterGlobalClass("ComboBox", ComboBoxProc, kControlExtra);
  RegisterGlobalClass("ScrollBar", ScrollBarProc, kControlExtra);
}

}  // namespace
}  // namespace winuser
