// The standard controls that dialog templates use: static text and push
// buttons, drawn with the GDI. The dialog class and these controls are
// registered as global classes when the library loads.
#include <win/dialogs.h>
#include <win/gdi.h>
#include <win/kernel.h>

namespace winuser {
namespace {

// Extra bytes of both controls.
constexpr int kFontIndex = 0;    // HFONT
constexpr int kStateIndex = 8;   // LONG: BST_PUSHED, BST_FOCUS
constexpr int kTrackIndex = 12;  // LONG: 1 while the mouse holds the button
// Eight bytes for the font handle and two LONGs of four bytes each; a new value needs this raised.
constexpr int kControlExtra = 16;

// The fallback is for drawing only: WM_GETFONT still answers 0 while no font is set.
HFONT FontOf(HWND control) {
  auto font = reinterpret_cast<HFONT>(GetWindowLongPtr(control, kFontIndex));
  return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

std::string TextOf(HWND control) {
  std::string text(static_cast<size_t>(GetWindowTextLength(control)) + 1, '\0');
  // The buffer has one byte more than the reported length for the terminating zero, and the resize
  // to the count really copied removes it.
  text.resize(static_cast<size_t>(GetWindowText(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The control's text in its font.
void DrawControlText(HWND control, HDC dc, RECT rect, UINT format) {
  HGDIOBJ oldFont = SelectObject(dc, FontOf(control));
  const std::string text = TextOf(control);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
  SelectObject(dc, oldFont);
}

// Messages that both controls answer alike; true when `message` was one.
bool CommonMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case WM_SETFONT:
      SetWindowLongPtr(control, kFontIndex, static_cast<LONG_PTR>(wParam));
      if (LOWORD(lParam)) InvalidateRect(control, nullptr, TRUE);
      result = 0;
      return true;
    case WM_GETFONT:
      result = GetWindowLongPtr(control, kFontIndex);
      return true;
    case WM_SETTEXT:
      // The default processing stores the text first; the repaint asked for next then shows the
      // new one.
      result = DefWindowProc(control, message, wParam, lParam);
      InvalidateRect(control, nullptr, TRUE);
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

// The background brush the parent gives for the control (WM_CTLCOLOR*),
// with the text colours set on `dc` first.
HBRUSH ParentBrush(HWND control, HDC dc, UINT ctlColorMessage, int textColour) {
  // Set before the parent is asked, so that its handler may choose other colours on the same `dc`.
  SetTextColor(dc, IsWindowEnabled(control) ? GetSysColor(textColour) : GetSysColor(COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(control))
    brush = reinterpret_cast<HBRUSH>(SendMessage(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(control)));
  // The parent may have changed the text colour, so grey is put back for a disabled control.
  if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  return brush ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

void PaintStatic(HWND control) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(control, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(control, &client);
  // ParentBrush also sets the text colours on `dc`, so it has to run before the text is drawn.
  FillRect(dc, &client, ParentBrush(control, dc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT));
  const DWORD style = static_cast<DWORD>(GetWindowLong(control, GWL_STYLE));
  UINT format = DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;
  // The low four bits hold one alignment value, not separate flags, so they are compared as a
  // whole; other values stay left-aligned.
  if ((style & 0x0F) == SS_CENTER) format |= DT_CENTER;
  if ((style & 0x0F) == SS_RIGHT) format |= DT_RIGHT;
  DrawControlText(control, dc, client, format);
  EndPaint(control, &ps);
}

LRESULT StaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonMessage(control, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_PAINT:
      PaintStatic(control);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Lets the mouse through to the window beneath, so a label takes no clicks.
      return HTTRANSPARENT;
    default:
      return DefWindowProc(control, message, wParam, lParam);
  }
}

// `right` and `bottom` are exclusive, as in FillRect, so a one-pixel line needs `top + 1` or `left
// + 1`.
void FillBand(HDC dc, int left, int top, int right, int bottom, int colour) {
  const RECT band{left, top, right, bottom};
  FillRect(dc, &band, GetSysColorBrush(colour));
}

// A raised edge (or a flat pushed one) inside `r`, which shrinks past it.
void DrawButtonEdge(HDC dc, RECT& r, bool pushed) {
  if (pushed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
    return;
  }
  // For a rectangle of 80 by 24 the light lines cover x 0 to 78 at the top and y 0 to 22 at the
  // left, which leaves the top right and bottom left corners to the dark lines. The shadow lies
  // one pixel further in, and the caller gets back (2, 2, 78, 22).
  FillBand(dc, r.left, r.top, r.right - 1, r.top + 1, COLOR_BTNHIGHLIGHT);
  FillBand(dc, r.left, r.top, r.left + 1, r.bottom - 1, COLOR_BTNHIGHLIGHT);
  FillBand(dc, r.left, r.bottom - 1, r.right, r.bottom, COLOR_3DDKSHADOW);
  FillBand(dc, r.right - 1, r.top, r.right, r.bottom, COLOR_3DDKSHADOW);
  FillBand(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
  FillBand(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
  InflateRect(&r, -2, -2);
}

void PaintButton(HWND button) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(button, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(button, &r);
  HBRUSH face = ParentBrush(button, dc, WM_CTLCOLORBTN, COLOR_BTNTEXT);
  FillRect(dc, &r, face);
  const LONG state = GetWindowLong(button, kStateIndex);
  const bool pushed = (state & BST_PUSHED) != 0;
  const DWORD style = static_cast<DWORD>(GetWindowLong(button, GWL_STYLE));
  // The default button's frame takes the outermost pixel, and shrinking `r` makes the edge start
  // inside it.
  if ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  DrawButtonEdge(dc, r, pushed);
  RECT textRect = r;
  // Just the text moves by a pixel to look pressed; `r` stays put for the focus rectangle.
  if (pushed) OffsetRect(&textRect, 1, 1);
  DrawControlText(button, dc, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (state & BST_FOCUS) {
    RECT focus = r;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(dc, &focus);
  }
  EndPaint(button, &ps);
}

// Several bits can change in one call, with one repaint at most: pushed and focused is 4 + 8 = 12,
// and clearing BST_PUSHED leaves 8. An unchanged state returns early, so mouse moves within the
// button cause no flicker.
void SetButtonState(HWND button, LONG bits, bool on) {
  const LONG state = GetWindowLong(button, kStateIndex);
  const LONG next = on ? (state | bits) : (state & ~bits);
  if (next == state) return;
  SetWindowLong(button, kStateIndex, next);
  InvalidateRect(button, nullptr, TRUE);
}

// BN_CLICKED to the parent; the button may be gone afterwards.
void NotifyClicked(HWND button) {
  HWND parent = GetParent(button);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED),
              reinterpret_cast<LPARAM>(button));
}

// The coordinates are read as signed because the captured mouse can be left of or above the
// button; -5 has to count as outside, not as 65531.
bool PointInside(HWND button, LPARAM lParam) {
  RECT client;
  GetClientRect(button, &client);
  return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

// A click needs a press and a release. kTrackIndex marks a press by mouse, BST_PUSHED is what is
// drawn, and the space key relies on BST_PUSHED alone. The parent hears of the click once the
// pushed state is cleared.
LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonMessage(button, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_PAINT:
      PaintButton(button);
      return 0;
    case WM_GETDLGCODE: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(button, GWL_STYLE));
      return DLGC_BUTTON |
             ((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    }
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a fast pair arrives as a double click;
    // handled like a press, it makes both clicks count.
    case WM_LBUTTONDBLCLK:
      // The capture brings the release here even when the mouse has left the button.
      SetCapture(button);
      SetFocus(button);
      SetWindowLong(button, kTrackIndex, 1);
      SetButtonState(button, BST_PUSHED, true);
      return 0;
    case WM_MOUSEMOVE:
      // Dragging off the button raises it and dragging back presses it again, as long as the press
      // is still tracked.
      if (GetWindowLong(button, kTrackIndex)) SetButtonState(button, BST_PUSHED, PointInside(button, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!GetWindowLong(button, kTrackIndex)) return 0;
      // The place is tested first and the state cleared next, with the notification last, because
      // the parent may destroy the button while handling it.
      const bool inside = PointInside(button, lParam);
      ReleaseCapture();
      SetWindowLong(button, kTrackIndex, 0);
      SetButtonState(button, BST_PUSHED, false);
      if (inside) NotifyClicked(button);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Another window took the capture during a press: the press is dropped and no click is sent.
      if (GetWindowLong(button, kTrackIndex)) {
        SetWindowLong(button, kTrackIndex, 0);
        SetButtonState(button, BST_PUSHED, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_SPACE)) SetButtonState(button, BST_PUSHED, true);
      return 0;
    case WM_KEYUP:
      // The release counts only while the button is still pushed. Losing the focus clears that
      // bit, so a space key let up afterwards clicks nothing.
      if (wParam == static_cast<WPARAM>(VK_SPACE) && (GetWindowLong(button, kStateIndex) & BST_PUSHED)) {
        SetButtonState(button, BST_PUSHED, false);
        NotifyClicked(button);
      }
      return 0;
    case WM_SETFOCUS:
      SetButtonState(button, BST_FOCUS, true);
      return 0;
    case WM_KILLFOCUS:
      SetButtonState(button, BST_FOCUS | BST_PUSHED, false);
      return 0;
    case BM_CLICK:
      // Clicks by message go straight to the parent without showing a press, and a disabled or
      // hidden button ignores them.
      if (IsWindowEnabled(button) && IsWindowVisible(button)) NotifyClicked(button);
      return 0;
    case BM_GETSTATE:
      return GetWindowLong(button, kStateIndex);
    case BM_SETSTATE:
      SetButtonState(button, BST_PUSHED, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(button, GWL_STYLE));
      // Replaces just the type bits: 0x50010000 with a wParam of 1 becomes 0x50010001, and
      // visibility and the other styles survive.
      SetWindowLong(button, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
      if (LOWORD(lParam)) InvalidateRect(button, nullptr, TRUE);
      return 0;
    }
    default:
      return DefWindowProc(button, message, wParam, lParam);
  }
}

void RegisterGlobalClass(LPCSTR name, WNDPROC proc, int extra, HBRUSH background) {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  // The address of this function leads to the module that contains it, which becomes the owner of
  // the classes.
  wc.hInstance = win::ModuleFromAddress(reinterpret_cast<const void*>(&RegisterGlobalClass));
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

// Runs while the library is being loaded, so the classes exist before the program creates its
// first dialog. The two controls need no background brush, as their paint code fills the client
// area itself.
__attribute__((constructor)) void RegisterDialogClasses() {
  RegisterGlobalClass(WC_DIALOG, DefDlgProc, DLGWINDOWEXTRA, nullptr);
  RegisterGlobalClass("Static", StaticProc, kControlExtra, nullptr);
  RegisterGlobalClass("Button", ButtonProc, kControlExtra, nullptr);
}

}  // namespace
}  // namespace winuser
