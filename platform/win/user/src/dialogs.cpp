// Dialogs: creation from templates, the dialog window class's default
// processing, modal runs and their end.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>
#include <win/modal_dialogs.h>

#include <map>
#include <mutex>

#include "dialog_templates.h"

namespace winuser {
namespace {

// Builds dialog windows from registered templates, answers what their procedures leave alone and
// runs them modally. MakeDialog passes a DialogInit through CreateWindowEx; DefDlgProc stores its
// state in a shared, locked map on WM_NCCREATE, and WM_NCDESTROY removes it. Every later message
// goes to the dialog procedure first and to DialogDefault if that declines. DialogBoxParam
// disables the owner, pumps messages until EndDialog sets the ended flag, then reads the result
// and destroys the window.
constexpr DWORD kResourceNotFound = 1814;  // ERROR_RESOURCE_NAME_NOT_FOUND
// Bound of the messages a scripted modal run dispatches before it gives up.
constexpr int kScriptedRunLimit = 100000;

struct DialogState {
  HFONT font = nullptr;  // made from the template, owned
  int baseX = 0;         // dialog base units in pixels
  int baseY = 0;
  // Stays null when the dialog procedure answers WM_INITDIALOG with 0, which leaves the focus
  // alone.
  HWND initialFocus = nullptr;
  bool ended = false;
  INT_PTR result = 0;
};

struct Dialogs {
  std::mutex lock;
  std::map<HWND, DialogState> states;
};

Dialogs& TheDialogs() {
  static auto* dialogs = new Dialogs;
  return *dialogs;
}

// What WM_NCCREATE of a dialog window receives.
struct DialogInit {
  DLGPROC proc;
  DialogState state;
};

// Runs f with the dialog's state, or null if it has none, while the lock is held. The mutex is not
// recursive, so f must not call WithState or send messages that could come back here; callers copy
// out what they need and act afterwards.
template <class F>
auto WithState(HWND dialog, F f) -> decltype(f(std::declval<DialogState*>())) {
  Dialogs& dialogs = TheDialogs();
  std::lock_guard<std::mutex> guard(dialogs.lock);
  auto it = dialogs.states.find(dialog);
  return f(it == dialogs.states.end() ? nullptr : &it->second);
}

// A window without state, such as one already destroyed, counts as ended, so the message loops
// cannot wait on a dialog that is gone.
bool HasEnded(HWND dialog) {
  return WithState(dialog, [](DialogState* s) { return !s || s->ended; });
}

// v * base / divisor rounded half away from zero.
int Scale(int v, int base, int divisor) {
  // Widened before multiplying, so the product cannot overflow an int.
  const long long product = static_cast<long long>(v) * base;
  // Half the divisor is added away from zero before the truncating division: 5 * 6 / 4 is 7.5 and
  // gives 32 / 4 = 8, and -5 gives -8.
  return static_cast<int>((product >= 0 ? product + divisor / 2 : product - divisor / 2) / divisor);
}

// Base units of `font` on the screen: average width of the letters and
// the cell height.
void BaseUnits(HFONT font, int& x, int& y) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SIZE size{};
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32(dc, letters, 52, &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The 52 letters divided by 26 give twice the average width, and adding 1 before halving rounds
  // it: 338 pixels give 13, then 7.
  x = (size.cx / 26 + 1) / 2;
  y = metrics.tmHeight;
  // At least 1, so that a failed measurement does not shrink all template sizes to 0.
  if (x <= 0) x = 1;
  if (y <= 0) y = 1;
}

HFONT TemplateFont(const win::DialogTemplate& t) {
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  // A negative height asks for the character height instead of the cell height. 8 points at 96 dpi
  // are 10.67 pixels, so -11 is passed.
  return CreateFont(-Scale(t.pointSize, dpi > 0 ? dpi : 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0,
                    0, 0, VARIABLE_PITCH | FF_SWISS, t.fontFace.c_str());
}

// The window rectangle of the dialog in screen coordinates (or the
// parent's client coordinates for a child dialog).
RECT Placement(const win::DialogTemplate& t, HWND parent, DWORD style, DWORD exStyle, int bx, int by) {
  // Horizontal template units are quarters of the base width, vertical ones eighths of the base
  // height: with a base of 6 by 13, 200 by 100 units become 300 by 163 pixels.
  RECT r{0, 0, Scale(t.cx, bx, 4), Scale(t.cy, by, 8)};
  // The template gives the client size; this grows it by border and caption.
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  const int width = r.right - r.left, height = r.bottom - r.top;
  POINT origin{Scale(t.x, bx, 4), Scale(t.y, by, 8)};
  if (t.style & DS_CENTER) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (parent && !(style & WS_CHILD)) GetWindowRect(parent, &area);
    // Half of the spare room goes before the dialog: an area from 100 to 500 and a width of 300
    // give 100 + (400 - 300) / 2 = 150.
    origin = {area.left + (area.right - area.left - width) / 2,
              area.top + (area.bottom - area.top - height) / 2};
  } else if (parent && !(style & WS_CHILD) && !(t.style & DS_ABSALIGN)) {
    // A popup's position counts from its owner's client area unless DS_ABSALIGN makes it a screen
    // position.
    ClientToScreen(parent, &origin);
  }
  return RECT{origin.x, origin.y, origin.x + width, origin.y + height};
}

// Creates the controls in template order and stops at the first failure. Those already made are
// left to the caller, whose DestroyWindow on the dialog takes them along.
bool MakeControls(HWND dialog, HINSTANCE instance, const win::DialogTemplate& t, const DialogState& state) {
  for (const win::DialogControl& c : t.controls) {
    // For a child window the menu parameter carries the control id, which GetDlgItem later
    // searches for.
    HWND control = CreateWindowEx(c.exStyle, c.className.c_str(), c.text.c_str(), c.style | WS_CHILD,
                                  Scale(c.x, state.baseX, 4), Scale(c.y, state.baseY, 8),
                                  Scale(c.cx, state.baseX, 4), Scale(c.cy, state.baseY, 8), dialog,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(c.id)), instance, nullptr);
    if (!control) return false;
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
  }
  return true;
}

// Makes the dialog, its controls and runs WM_INITDIALOG; it is not shown yet.
HWND MakeDialog(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param, bool& visible) {
  std::optional<win::DialogTemplate> t = FindDialogTemplate(instance, name);
  if (!t) {
    SetLastError(kResourceNotFound);
    return nullptr;
  }
  // May live on the stack, because WM_NCCREATE copies the state before CreateWindowEx returns.
  DialogInit init{proc, {}};
  init.state.font = TemplateFont(*t);
  BaseUnits(init.state.font, init.state.baseX, init.state.baseY);
  // Kept hidden while the controls are made and WM_INITDIALOG runs; the template's wish is handed
  // back through `visible`.
  const DWORD style = t->style & ~WS_VISIBLE;
  const DWORD exStyle = t->exStyle | ((t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
  const RECT r = Placement(*t, parent, style, exStyle, init.state.baseX, init.state.baseY);
  const HFONT font = init.state.font;
  HWND dialog = CreateWindowEx(exStyle, WC_DIALOG, t->caption.c_str(), style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent, nullptr, instance, &init);
  if (!dialog) {
    DeleteObject(font);
    return nullptr;
  }
  // Lets the dialog procedure see the font. DialogDefault recognizes it as the one it already owns
  // and keeps it.
  SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  if (!MakeControls(dialog, instance, *t, init.state)) {
    // From here on the font belongs to the window's state and is freed by WM_NCDESTROY.
    DestroyWindow(dialog);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  const LRESULT focus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  // The procedure may have destroyed the dialog while initializing it.
  if (!IsWindow(dialog)) return nullptr;
  WithState(dialog, [&](DialogState* s) {
    if (s && focus) s->initialFocus = first;
    return 0;
  });
  visible = (t->style & WS_VISIBLE) != 0;
  return dialog;
}

void ShowDialog(HWND dialog) {
  ShowWindow(dialog, SW_SHOWNORMAL);
  // The handle is taken out first, because SetFocus sends messages whose handling may need the
  // same lock.
  HWND focus = WithState(dialog, [](DialogState* s) { return s ? s->initialFocus : nullptr; });
  if (focus && IsWindow(focus)) SetFocus(focus);
}

// Messages whose answer is the dialog procedure's result itself.
bool AnswersDirectly(UINT message) {
  // The range test relies on the WM_CTLCOLOR messages having consecutive numbers.
  return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

HWND DefaultButton(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return child;
  return nullptr;
}

// What the dialog class does with a message its procedure left alone.
LRESULT DialogDefault(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(dialog, &client);
      // Sent to the dialog itself, so its procedure can supply the brush; otherwise the button
      // face color is used.
      HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLORDLG, wParam, 0));
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CLOSE:
      // Closing becomes a Cancel command. The window goes away only if the procedure acts on
      // IDCANCEL.
      PostMessage(dialog, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_SETFONT:
      WithState(dialog, [&](DialogState* s) {
        if (s && s->font != reinterpret_cast<HFONT>(wParam)) {
          if (s->font) DeleteObject(s->font);
          s->font = nullptr;  // a font given later belongs to the caller
        }
        return 0;
      });
      return 0;
    case WM_GETFONT:
      return WithState(dialog, [](DialogState* s) { return s ? reinterpret_cast<LRESULT>(s->font) : 0; });
    case DM_GETDEFID: {
      HWND button = DefaultButton(dialog);
      return button ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(GetDlgCtrlID(button)), DC_HASDEFID))
                    : 0;
    }
    case DM_SETDEFID: {
      // The old default is demoted first, so setting the same button again still leaves it the
      // default.
      if (HWND old = DefaultButton(dialog)) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (HWND button = GetDlgItem(dialog, static_cast<int>(wParam)))
        SendMessage(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      return TRUE;
    }
    case WM_SETFOCUS: {
      // The dialog passes the focus on to its first tab stop and keeps it only when there is none.
      HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (first) SetFocus(first);
      return 0;
    }
    case WM_NCDESTROY: {
      HFONT font = WithState(dialog, [&](DialogState* s) {
        // Read before the erase, after which `s` points to nothing. The erase goes straight to the
        // map because WithState already holds the lock.
        HFONT owned = s ? s->font : nullptr;
        TheDialogs().states.erase(dialog);
        return owned;
      });
      if (font) DeleteObject(font);
      return DefWindowProc(dialog, message, wParam, lParam);
    }
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

}  // namespace
}  // namespace winuser

using namespace winuser;

extern "C" LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    auto* init = cs ? static_cast<DialogInit*>(cs->lpCreateParams) : nullptr;
    if (init) {
      // Procedure and state are in place before the procedure is called below, so WM_NCCREATE is
      // the first message it can see.
      SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(init->proc));
      std::lock_guard<std::mutex> guard(TheDialogs().lock);
      TheDialogs().states[dialog] = init->state;
    }
  }
  // Read anew for each message, so a procedure replaced through DWLP_DLGPROC takes effect with the
  // next one.
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
  if (proc) {
    // Cleared so that a procedure which handles the message without setting a result answers 0,
    // not the value of an earlier message.
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
    const INT_PTR answer = proc(dialog, message, wParam, lParam);
    // The procedure may have destroyed the window, and its stored result with it.
    if (!IsWindow(dialog)) return answer;
    if (answer) return AnswersDirectly(message) ? answer : GetWindowLongPtr(dialog, DWLP_MSGRESULT);
  }
  return DialogDefault(dialog, message, wParam, lParam);
}

extern "C" HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                                  LPARAM param) {
  bool visible = false;
  HWND dialog = MakeDialog(instance, templateName, parent, proc, param, visible);
  // A modeless dialog is shown only if its template has WS_VISIBLE, whereas DialogBoxParam shows
  // its dialog regardless.
  if (dialog && visible) ShowDialog(dialog);
  return dialog;
}

extern "C" HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, parent, proc, 0);
}

namespace {

// Answers the dialog through the installed hook, then dispatches what the
// answer queued until the dialog ends; -1 when it does not end.
void RunScripted(HWND dialog, win::ModalDialogHook hook, void* context) {
  std::string caption(static_cast<size_t>(GetWindowTextLength(dialog)) + 1, '\0');
  caption.resize(
      static_cast<size_t>(GetWindowText(dialog, caption.data(), static_cast<int>(caption.size()))));
  // A hook that gives no answer ends the dialog with -1, unless it has already ended it.
  if (!hook(context, dialog, caption.c_str()) && !HasEnded(dialog)) EndDialog(dialog, -1);
  MSG msg;
  // PeekMessage does not wait, so an empty queue also ends the run and the dialog gets -1 below.
  for (int n = 0; n < kScriptedRunLimit && !HasEnded(dialog) && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
       ++n) {
    if (msg.message == WM_QUIT) {
      // Posted again so that the message loop outside this dialog sees the quit too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  if (!HasEnded(dialog)) EndDialog(dialog, -1);
}

void RunLoop(HWND dialog) {
  MSG msg;
  while (!HasEnded(dialog)) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    // 0 is WM_QUIT, which is passed on to the outer loop; a negative value is an error. Either way
    // the dialog was not ended, and its result stays at the initial 0.
    if (got <= 0) {
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!IsDialogMessage(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
}

}  // namespace

extern "C" INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc,
                                  LPARAM param) {
  // Climbs to the first window that is not a child, so the whole window around the control is
  // blocked, not just the control.
  HWND owner = parent;
  while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD)) owner = GetParent(owner);
  bool visible = false;
  HWND dialog = MakeDialog(instance, templateName, owner, proc, param, visible);
  if (!dialog) return -1;
  // Remembered so that an owner which was already disabled, for instance by another modal dialog,
  // is not enabled at the end.
  const bool disableOwner = owner && IsWindowEnabled(owner);
  if (disableOwner) EnableWindow(owner, FALSE);
  // The procedure may already have called EndDialog during WM_INITDIALOG; the dialog then never
  // appears.
  if (!HasEnded(dialog)) ShowDialog(dialog);
  void* context = nullptr;
  if (win::ModalDialogHook hook = win::GetModalDialogHook(&context)) {
    if (!HasEnded(dialog)) RunScripted(dialog, hook, context);
  } else {
    RunLoop(dialog);
  }
  // Must come before DestroyWindow, which erases the state. -1 stands for a dialog destroyed
  // without EndDialog.
  const INT_PTR result = WithState(dialog, [](DialogState* s) { return s ? s->result : INT_PTR{-1}; });
  // Enabled before the dialog is destroyed, since Windows does not hand the activation to a
  // disabled owner.
  if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

extern "C" INT_PTR DialogBox(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, parent, proc, 0);
}

// Only marks the dialog as ended and hides it. The modal loop notices the mark before fetching its
// next message, and DialogBoxParam destroys the window; a modeless dialog has to be destroyed by
// its creator.
extern "C" BOOL EndDialog(HWND dialog, INT_PTR result) {
  const bool found = WithState(dialog, [&](DialogState* s) {
    if (!s) return false;
    s->ended = true;
    s->result = result;
    return true;
  });
  if (!found) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

extern "C" BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  if (!rect) return FALSE;
  int bx = 0, by = 0;
  // Only windows with dialog state have base units; for others the rectangle stays unchanged.
  const bool found = WithState(dialog, [&](DialogState* s) {
    if (s) bx = s->baseX, by = s->baseY;
    return s != nullptr;
  });
  if (!found) return FALSE;
  *rect = RECT{Scale(rect->left, bx, 4), Scale(rect->top, by, 8), Scale(rect->right, bx, 4),
               Scale(rect->bottom, by, 8)};
  return TRUE;
}

extern "C" LONG GetDialogBaseUnits(void) {
  int x = 0, y = 0;
  BaseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), x, y);
  // Width in the low word, height in the high word, both measured from the system font.
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
}
