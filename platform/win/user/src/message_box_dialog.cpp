// Message boxes as real modal dialogs while windows show on a display: the
// text line by line, an icon mark, the buttons of the box's type, Enter for
// the default button and Escape for Cancel, No or OK.
#include <win/dialogs.h>
#include <win/kernel.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "user_state.h"

namespace winuser {
namespace {

// Shows a message box by laying out a dialog template for the text, icon and buttons, creating the
// dialog from it and running a nested message loop. BoxProc and Present share a BoxState on
// Present's stack: the procedure writes the chosen button's id there, and the loop ends once it is
// no longer zero. Present returns 0 when the display backend is not x11 or the dialog cannot be
// created. It is registered as the presenter when the module loads.
constexpr char kTemplateName[] = "CORVANT_MESSAGE_BOX";
constexpr int kIconId = 0x7F00;
constexpr int kFirstLineId = 0x7F10;
constexpr int kButtonWidth = 50, kButtonHeight = 14, kMargin = 7, kGap = 6, kLineHeight = 9;

// The id serves as the control's id, as the WM_COMMAND id and as the box's result.
struct Button {
  int id;
  const char* text;
};

std::vector<Button> ButtonsOf(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    // Covers MB_OK as well as type values not listed.
    default:
      return {{IDOK, "OK"}};
  }
}

const char* IconMark(UINT flags) {
  // Looks at the icon bits only. Null means no mark, and BoxTemplate then keeps no space for one.
  switch (flags & 0xF0) {
    case MB_ICONHAND:
      return "X";
    case MB_ICONQUESTION:
      return "?";
    case MB_ICONEXCLAMATION:
      return "!";
    case MB_ICONASTERISK:
      return "i";
    default:
      return nullptr;
  }
}

// The text's lines, broken at CR LF, LF or CR.
std::vector<std::string> LinesOf(const std::string& text) {
  // Starts with one empty line, so empty text still gives a line. "a\r\nb" gives two lines,
  // "a\n\nb" three.
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += text[i];
    }
  }
  return lines;
}

// Lays the box out in dialog units. "Save?" with Yes, No and a question mark: text at 34, 26 wide;
// text area 20 high for the mark; buttons 2 * 56 - 6 = 106 wide; box 120 by 55, with buttons at x
// 7 and 63.
win::DialogTemplate BoxTemplate(LPCSTR text, LPCSTR caption, UINT flags) {
  win::DialogTemplate t;
  t.name = kTemplateName;
  t.caption = caption;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  if (flags & MB_SYSTEMMODAL) t.exStyle |= WS_EX_TOPMOST;
  const std::vector<std::string> lines = LinesOf(text);
  size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, line.size());
  const char* mark = IconMark(flags);
  const int textLeft = kMargin + (mark ? 27 : 0);
  // About 4 dialog units a character, with room for wide letters.
  const int textWidth = static_cast<int>(longest) * 4 * 11 / 10 + 4;
  const int textHeight = std::max<int>(static_cast<int>(lines.size()) * kLineHeight, mark ? 20 : 0);
  const std::vector<Button> buttons = ButtonsOf(flags);
  const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kGap) - kGap;
  t.cx = std::max({textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin, 120});
  t.cy = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
  if (mark)
    t.controls.push_back({"Static", kIconId, mark, kMargin, kMargin, 20, 20, WS_VISIBLE | SS_CENTER, 0});
  // Each line is a control of its own with consecutive ids. SS_NOPREFIX keeps an ampersand in the
  // text visible.
  for (size_t i = 0; i < lines.size(); ++i)
    t.controls.push_back({"Static", kFirstLineId + static_cast<int>(i), lines[i], textLeft,
                          kMargin + static_cast<int>(i) * kLineHeight, textWidth, kLineHeight,
                          WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0});
  const int defaultId = win::DefaultMessageBoxButton(flags);
  int x = (t.cx - buttonsWidth) / 2;
  for (const Button& b : buttons) {
    const DWORD kind = b.id == defaultId ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    t.controls.push_back({"Button", b.id, b.text, x, t.cy - kMargin - kButtonHeight, kButtonWidth,
                          kButtonHeight, WS_VISIBLE | WS_TABSTOP | kind, 0});
    x += kButtonWidth + kGap;
  }
  return t;
}

// A zero result means no answer yet. The dialog keeps a raw pointer to this, so it must outlive
// the window.
struct BoxState {
  UINT flags = 0;
  int result = 0;
};

INT_PTR BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtr(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      state = reinterpret_cast<BoxState*>(lParam);
      if (HWND button = GetDlgItem(dialog, win::DefaultMessageBoxButton(state->flags))) SetFocus(button);
      // FALSE keeps the dialog manager from moving the focus off the button just chosen.
      return FALSE;
    }
    case WM_COMMAND: {
      // Commands can arrive before WM_INITDIALOG has stored the pointer.
      if (!state) return FALSE;
      int id = LOWORD(wParam);
      if (id == IDCANCEL && !GetDlgItem(dialog, IDCANCEL)) {
        // Escape or closing answers No or OK when there is no Cancel.
        const UINT type = state->flags & MB_TYPEMASK;
        if (type == MB_YESNO)
          id = IDNO;
        else if (type == MB_OK)
          id = IDOK;
        else
          return TRUE;
      }
      if (!GetDlgItem(dialog, id)) return TRUE;
      // Only records the answer; Present sees it, leaves its loop and destroys the window.
      state->result = id;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Climbs from a child to its top-level window, since that is the window to disable while the box
// is up.
HWND RootOf(HWND window) {
  HWND top = window;
  while (top && (GetWindowLong(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  return top;
}

int Present(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  win::DisplayBackend* backend = Backend();
  if (!backend || std::strcmp(backend->name(), "x11") != 0) return 0;
  const HINSTANCE module = win::ModuleFromAddress(reinterpret_cast<const void*>(&Present));
  win::RegisterDialogTemplates(module, {BoxTemplate(text, caption, flags)});
  owner = IsWindow(owner) ? RootOf(owner) : nullptr;
  BoxState state;
  state.flags = flags;
  HWND box = CreateDialogParam(module, kTemplateName, owner, BoxProc, reinterpret_cast<LPARAM>(&state));
  if (!box) return 0;
  // An owner that was already disabled is left alone, so that it is not wrongly enabled at the
  // end.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  ShowWindow(box, SW_SHOW);
  MSG msg;
  while (!state.result && IsWindow(box)) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // GetMessage has used up the WM_QUIT, so it is posted again for the outer loop.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessage(box, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  // The owner is enabled before the box goes, so that activation can return to it.
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(box)) DestroyWindow(box);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  // Falls back to the default button if the loop ended without an answer, by a quit message or the
  // window's destruction.
  return state.result ? state.result : win::DefaultMessageBoxButton(flags);
}

__attribute__((constructor)) void InstallPresenter() { win::SetMessageBoxPresenter(&Present); }

}  // namespace
}  // namespace winuser
