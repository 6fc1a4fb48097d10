// The "Button" control: push buttons, check boxes (two and three states),
// radio buttons, group boxes and owner-drawn buttons.
#include "control_support.h"

namespace winuser {
namespace {

// Keeps a button's whole condition in window words and repaints from them. One word mixes the
// check bits with the pushed and focus bits, and two more hold the mouse tracking flag and the
// pending owner-draw action. ButtonProc turns input into calls to SetButtonState or SetCheck,
// which store the new bits and invalidate the window, and WM_PAINT later draws from what is
// stored. A click by mouse, space bar or BM_CLICK ends in Click, which updates automatic buttons
// before it tells the parent.
constexpr int kTrackIndex = kControlStateIndex + 8;    // 1 while the mouse holds the button
// SetButtonState gathers ODA_ bits here until PaintOwnerDrawn takes them and resets the word to 0.
// Zero therefore means that no state change caused the paint.
constexpr int kActionIndex = kControlStateIndex + 16;  // owner draw: what the next paint is for
// BST_CHECKED is 1 and BST_INDETERMINATE is 2, so the mask is 3 and leaves the pushed (4) and
// focus (8) bits of the same word alone.
constexpr LONG kCheckBits = BST_CHECKED | BST_INDETERMINATE;
// The pixel offsets of the check mark and of the radio dot are worked out for this size, so they
// must change with it.
constexpr int kBoxSize = 13;

// The kind is a number in the low style bits, not a set of flags, so compare it for equality. It
// is read afresh each time because BM_SETSTYLE can change it.
DWORD KindOf(HWND button) { return static_cast<DWORD>(GetWindowLong(button, GWL_STYLE)) & BS_TYPEMASK; }
LONG StateOf(HWND button) { return GetWindowLong(button, kControlStateIndex); }

bool IsCheckBox(DWORD kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool IsRadio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool IsPush(DWORD kind) { return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON; }

// The right and bottom edges are exclusive. The brush belongs to the system and must not be
// deleted.
void FillBand(HDC dc, int left, int top, int right, int bottom, int colour) {
  const RECT band{left, top, right, bottom};
  FillRect(dc, &band, GetSysColorBrush(colour));
}

// A raised edge (or a flat pushed one) inside `r`, which shrinks past it.
void DrawButtonEdge(HDC dc, RECT& r, bool pushed) {
  // The pushed edge takes one pixel per side and the raised one two, so the caller's remaining
  // area depends on the state.
  if (pushed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&r, -1, -1);
    return;
  }
  // The dark bands come after the light ones and run the full length, so they own the shared
  // corners. For a 20 by 10 rectangle at 0,0, the highlight covers row 0 up to x 18 and column 0
  // up to y 8, the dark lines are row 9 and column 19, and the softer shadow lies just inside
  // them.
  FillBand(dc, r.left, r.top, r.right - 1, r.top + 1, COLOR_BTNHIGHLIGHT);
  FillBand(dc, r.left, r.top, r.left + 1, r.bottom - 1, COLOR_BTNHIGHLIGHT);
  FillBand(dc, r.left, r.bottom - 1, r.right, r.bottom, COLOR_3DDKSHADOW);
  FillBand(dc, r.right - 1, r.top, r.right, r.bottom, COLOR_3DDKSHADOW);
  FillBand(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
  FillBand(dc, r.right - 2, r.top + 1, r.right - 1, r.bottom - 1, COLOR_BTNSHADOW);
  InflateRect(&r, -2, -2);
}

void PaintPushButton(HWND button, HDC dc, RECT r, LONG state) {
  FillRect(dc, &r, ControlBrush(button, dc, WM_CTLCOLORBTN, COLOR_BTNFACE));
  const bool pushed = (state & BST_PUSHED) != 0;
  // The default button's extra frame uses up one pixel on each side, so the edge must be drawn
  // inside the shrunken rectangle.
  if (KindOf(button) == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  DrawButtonEdge(dc, r, pushed);
  RECT textRect = r;
  // Moving the text one pixel right and down makes the face seem to sink. The focus rectangle
  // below is built from r and does not take this shift.
  if (pushed) OffsetRect(&textRect, 1, 1);
  DrawControlText(button, dc, textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (state & BST_FOCUS) {
    RECT focus = r;
    InflateRect(&focus, -1, -1);
    // DrawFocusRect inverts pixels, so a second call would erase it. That works here because the
    // face has just been filled again.
    DrawFocusRect(dc, &focus);
  }
}

// The check mark of a check box: two strokes of three pixels' thickness.
void DrawCheckMark(HDC dc, const RECT& box, COLORREF colour) {
  HPEN pen = CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = SelectObject(dc, pen);
  // The same stroke is drawn three times, each one pixel lower. The first pass runs from (3,5)
  // through (5,7) towards (10,2) inside the box, and LineTo leaves out the end point, so the last
  // pixel is at (9,3).
  for (int i = 0; i < 3; ++i) {
    MoveToEx(dc, box.left + 3, box.top + 5 + i, nullptr);
    LineTo(dc, box.left + 5, box.top + 7 + i);
    LineTo(dc, box.left + 10, box.top + 2 + i);
  }
  // The pen has to leave the device context before it is deleted, since a selected GDI object must
  // not be destroyed.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Check boxes and radio buttons: the box (or circle) and the text beside it.
void PaintCheckButton(HWND button, HDC dc, RECT r, LONG state) {
  FillRect(dc, &r, ControlBrush(button, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE));
  const bool leftText = (GetWindowLong(button, GWL_STYLE) & BS_LEFTTEXT) != 0;
  // The client area starts at 0, so r.bottom is its height. At a height of 20 the box spans 3 to
  // 16.
  const int top = (r.bottom - kBoxSize) / 2;
  RECT box{leftText ? r.right - kBoxSize : 0, top, 0, top + kBoxSize};
  box.right = box.left + kBoxSize;
  const bool pushed = (state & BST_PUSHED) != 0;
  const COLORREF face = GetSysColor(pushed || !IsWindowEnabled(button) ? COLOR_BTNFACE : COLOR_WINDOW);
  const COLORREF mark = GetSysColor(IsWindowEnabled(button) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  if (IsRadio(KindOf(button))) {
    HBRUSH brush = CreateSolidBrush(face);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    // A stock pen is not deleted, but the old pen still has to go back once both ellipses are
    // drawn.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
    if (state & BST_CHECKED) {
      HBRUSH dot = CreateSolidBrush(mark);
      oldBrush = SelectObject(dc, dot);
      // The outer circle is 12 pixels across and the dot runs from 4 to 8, which leaves 4 pixels
      // on each side.
      Ellipse(dc, box.left + 4, box.top + 4, box.right - 5, box.bottom - 5);
      SelectObject(dc, oldBrush);
      DeleteObject(dot);
    }
    SelectObject(dc, oldPen);
  } else {
    HBRUSH brush = CreateSolidBrush((state & BST_INDETERMINATE) ? GetSysColor(COLOR_BTNFACE) : face);
    FillRect(dc, &box, brush);
    DeleteObject(brush);
    FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWFRAME));
    if (state & kCheckBits)
      DrawCheckMark(dc, box, (state & BST_INDETERMINATE) ? GetSysColor(COLOR_BTNSHADOW) : mark);
  }
  // The text keeps a gap of 4 pixels from the box. With the box on the left the text starts at 17;
  // with BS_LEFTTEXT in a control 100 wide the box starts at 87 and the text ends at 83.
  RECT text = r;
  if (leftText)
    text.right = box.left - 4;
  else
    text.left = box.right + 4;
  DrawControlText(button, dc, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (state & BST_FOCUS) {
    InflateRect(&text, 1, 0);
    DrawFocusRect(dc, &text);
  }
}

// Paints only the frame and the label band, and leaves the interior as it is. The frame starts
// half a text line down so that its top edge runs through the middle of the label.
void PaintGroupBox(HWND button, HDC dc, RECT r) {
  HBRUSH background = ControlBrush(button, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  // The control's font must be selected before measuring, or the metrics and the width would be
  // those of another font.
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(button));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  const std::string text = ControlText(button);
  SIZE extent{};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, oldFont);
  RECT frame = r;
  frame.top += metrics.tmHeight / 2;
  FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
  if (text.empty()) return;
  // The filled band cuts a gap in the frame's top line, with 2 pixels of air on both sides of the
  // text. A text 40 wide gives a band from 8 to 52 with the text from 10 to 50, and the band stops
  // at the right edge of the control.
  RECT label{8, 0, std::min<LONG>(r.right, 8 + extent.cx + 4), metrics.tmHeight};
  FillRect(dc, &label, background);
  label.left += 2;
  DrawControlText(button, dc, label, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
}

void PaintOwnerDrawn(HWND button, HDC dc, const RECT& r, LONG state) {
  UINT itemState = 0;
  if (state & BST_PUSHED) itemState |= ODS_SELECTED;
  if (state & BST_FOCUS) itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(button)) itemState |= ODS_DISABLED;
  // SetWindowLong returns the old value, so the action is read and cleared in one step. Clearing
  // it before the parent draws means that a state change made during the drawing is kept for the
  // next paint.
  const auto action = static_cast<UINT>(SetWindowLong(button, kActionIndex, 0));
  SendDrawItem(button, ODT_BUTTON, 0, action ? action : ODA_DRAWENTIRE, itemState, dc, r, 0);
}

void PaintButton(HWND button) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(button, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(button, &r);
  const LONG state = StateOf(button);
  const DWORD kind = KindOf(button);
  if (kind == BS_OWNERDRAW)
    PaintOwnerDrawn(button, dc, r, state);
  else if (kind == BS_GROUPBOX)
    PaintGroupBox(button, dc, r);
  else if (IsCheckBox(kind) || IsRadio(kind))
    PaintCheckButton(button, dc, r, state);
  else
    PaintPushButton(button, dc, r, state);
  EndPaint(button, &ps);
}

// Turns the given bits on or off and leaves the others alone. The early return matters during
// mouse moves and key repeat, which ask for the same state again and again and would otherwise
// repaint each time.
void SetButtonState(HWND button, LONG bits, bool on) {
  const LONG state = StateOf(button);
  const LONG next = on ? (state | bits) : (state & ~bits);
  if (next == state) return;
  SetWindowLong(button, kControlStateIndex, next);
  // The action is added with OR because several changes can happen before one paint. Losing the
  // focus passes both bits, which records ODA_FOCUS (4) and ODA_SELECT (2) as 6.
  if (KindOf(button) == BS_OWNERDRAW)
    SetWindowLong(button, kActionIndex,
                  GetWindowLong(button, kActionIndex) | ((bits & BST_FOCUS) ? ODA_FOCUS : 0) |
                      ((bits & BST_PUSHED) ? ODA_SELECT : 0));
  InvalidateRect(button, nullptr, TRUE);
}

void SetCheck(HWND button, LONG check) {
  const LONG state = StateOf(button);
  // Replaces both check bits at once and keeps the pushed and focus bits. A focused, checked
  // button (9) set to indeterminate becomes 10.
  const LONG next = (state & ~kCheckBits) | (check & kCheckBits);
  if (next == state) return;
  SetWindowLong(button, kControlStateIndex, next);
  InvalidateRect(button, nullptr, TRUE);
}

// What a click does before BN_CLICKED: automatic buttons change their check.
void ClickAutomatically(HWND button) {
  const DWORD kind = KindOf(button);
  const LONG check = StateOf(button) & kCheckBits;
  if (kind == BS_AUTOCHECKBOX) SetCheck(button, check ? BST_UNCHECKED : BST_CHECKED);
  // The three states go round in the order 0, 1, 2 and back to 0.
  if (kind == BS_AUTO3STATE)
    SetCheck(button, check == BST_UNCHECKED ? BST_CHECKED
                     : check == BST_CHECKED ? BST_INDETERMINATE
                                            : BST_UNCHECKED);
  if (kind == BS_AUTORADIOBUTTON) {
    // The group can hold other kinds of window, whose low style bits mean something else, so each
    // one is first asked through WM_GETDLGCODE whether it is a radio button. The others are
    // cleared before this button is set.
    for (HWND other : GroupOf(button))
      if (other != button && SendMessage(other, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON &&
          KindOf(other) == BS_AUTORADIOBUTTON)
        SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
    SetCheck(button, BST_CHECKED);
  }
}

// The check changes first, so a parent that asks for BM_GETCHECK while handling BN_CLICKED gets
// the new value. The notification comes last because the parent may destroy the button in
// response.
void Click(HWND button) {
  ClickAutomatically(button);
  NotifyParent(button, BN_CLICKED);
}

// With the mouse captured the pointer can be left of or above the button. The macros keep the
// sign, so 0xFFFB is read as -5 and not as 65531.
bool PointInside(HWND button, LPARAM lParam) {
  RECT client;
  GetClientRect(button, &client);
  return PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
}

LRESULT DialogCode(HWND button) {
  const DWORD kind = KindOf(button);
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  // This test must come before IsPush, which also accepts the default push button.
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (IsPush(kind) || kind == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  return DLGC_BUTTON;
}

}  // namespace

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The shared handler sees every message first, and what it takes never reaches the switch below.
  if (CommonControlMessage(button, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_SETTEXT:
      // The default procedure has to store the new text before the repaint that shows it.
      result = DefWindowProc(button, message, wParam, lParam);
      InvalidateRect(button, nullptr, TRUE);
      return result;
    case WM_PAINT:
      PaintButton(button);
      return 0;
    case WM_GETDLGCODE:
      return DialogCode(button);
    case WM_NCHITTEST:
      // This passes mouse input on to the windows beneath, so controls inside the group box still
      // get their clicks.
      if (KindOf(button) == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(button, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The capture brings in moves and the release even outside the button. A double click takes
      // the same path, so the second of two quick presses counts as well.
      SetCapture(button);
      SetFocus(button);
      SetWindowLong(button, kTrackIndex, 1);
      SetButtonState(button, BST_PUSHED, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetWindowLong(button, kTrackIndex)) SetButtonState(button, BST_PUSHED, PointInside(button, lParam));
      return 0;
    case WM_LBUTTONUP: {
      if (!GetWindowLong(button, kTrackIndex)) return 0;
      const bool inside = PointInside(button, lParam);
      // Tracking ends before ReleaseCapture, because that call sends WM_CAPTURECHANGED and the
      // case below would take it for an interrupted press.
      SetWindowLong(button, kTrackIndex, 0);
      ReleaseCapture();
      SetButtonState(button, BST_PUSHED, false);
      if (inside) Click(button);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // The capture went elsewhere in the middle of a press, so the button comes up again without
      // a click.
      if (GetWindowLong(button, kTrackIndex)) {
        SetWindowLong(button, kTrackIndex, 0);
        SetButtonState(button, BST_PUSHED, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_SPACE)) SetButtonState(button, BST_PUSHED, true);
      return 0;
    case WM_KEYUP:
      // A click needs a press that is still pending. Losing the focus clears BST_PUSHED, so
      // releasing the space bar after that does nothing.
      if (wParam == static_cast<WPARAM>(VK_SPACE) && (StateOf(button) & BST_PUSHED)) {
        SetButtonState(button, BST_PUSHED, false);
        Click(button);
      }
      return 0;
    case WM_SETFOCUS:
      SetButtonState(button, BST_FOCUS, true);
      return 0;
    case WM_KILLFOCUS:
      SetButtonState(button, BST_FOCUS | BST_PUSHED, false);
      return 0;
    case BM_CLICK:
      if (IsWindowEnabled(button) && IsWindowVisible(button)) Click(button);
      return 0;
    case BM_GETCHECK:
      return StateOf(button) & kCheckBits;
    case BM_SETCHECK: {
      const DWORD kind = KindOf(button);
      if (IsCheckBox(kind) || IsRadio(kind)) {
        const bool threeState = kind == BS_3STATE || kind == BS_AUTO3STATE;
        // Kinds with two states have no indeterminate look, so that request is stored as checked.
        // Kinds without a check ignore the message.
        SetCheck(button,
                 (!threeState && wParam == BST_INDETERMINATE) ? BST_CHECKED : static_cast<LONG>(wParam));
      }
      return 0;
    }
    case BM_GETSTATE:
      return StateOf(button);
    case BM_SETSTATE:
      SetButtonState(button, BST_PUSHED, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(button, GWL_STYLE));
      // Only the type bits are replaced; flags such as BS_LEFTTEXT and the window styles stay. The
      // stored check and focus bits are not touched either.
      SetWindowLong(button, GWL_STYLE, static_cast<LONG>((style & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
      if (LOWORD(lParam)) InvalidateRect(button, nullptr, TRUE);
      return 0;
    }
    default:
      return DefWindowProc(button, message, wParam, lParam);
  }
}

}  // namespace winuser
