// The "ComboBox" control: a selection field (an edit for CBS_DROPDOWN, a
// drawn field for CBS_DROPDOWNLIST) with a button that drops a list of
// items down; CB_ messages and CBN_ notifications.
#include <algorithm>

#include "control_support.h"

namespace winuser {
namespace {

// Builds a combo box out of a popup list that holds the items and the selection, and an edit for
// the kinds that allow typing. Most CB_ messages are passed on to the list, and this state only
// remembers the windows and how the list was dropped. Drop shows and hides the list, and
// ListClosed settles whether the user's choice stands before it hides it. The state is allocated
// at WM_NCCREATE, the list is made at WM_CREATE, and ComboBoxProc keeps other messages away from
// ComboMessage while there is no list. A notification may make the parent destroy the combo, so
// several paths check IsWindow before they go on.
struct Combo {
  HWND list = nullptr;
  // Null for CBS_DROPDOWNLIST. The rest of the code tests this pointer to tell the two sorts of
  // field apart.
  HWND edit = nullptr;
  bool dropped = false;
  // What a cancelled drop goes back to; -1 means that nothing was selected.
  long selectionBeforeDrop = -1;
  int droppedHeight = 100;  // of the whole control with its list shown
};

Combo* ComboOf(HWND combo) { return StateOf<Combo>(combo); }
// The low two bits hold a number: 1 is simple, 2 is drop-down and 3 is drop-down list.
DWORD KindOf(HWND combo) { return static_cast<DWORD>(GetWindowLong(combo, GWL_STYLE)) & 0x0003; }

LRESULT ToList(const Combo& c, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessage(c.list, message, wParam, lParam);
}

int FieldHeight(HWND combo) {
  HDC dc = GetDC(combo);
  HGDIOBJ old = SelectObject(dc, ControlFont(combo));
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(combo, dc);
  // Adds 6 pixels to the text height for borders and margins, so a font 16 high gives a field of
  // 22.
  return metrics.tmHeight + 6;
}

RECT ButtonRect(HWND combo) {
  RECT r;
  GetClientRect(combo, &r);
  // In a control narrower than the button, the left edge stops at 0 and the button takes the full
  // width.
  r.left = std::max<LONG>(0, r.right - GetSystemMetrics(SM_CXVSCROLL));
  return r;
}

std::string ItemText(const Combo& c, long index) {
  const LRESULT length = ToList(c, LB_GETTEXTLEN, static_cast<WPARAM>(index));
  // An index without an item gives a negative length, which becomes an empty text.
  if (length < 0) return "";
  // The length leaves out the NUL that LB_GETTEXT writes, so one more byte is reserved and cut off
  // afterwards.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ToList(c, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

long Selection(const Combo& c) { return static_cast<long>(ToList(c, LB_GETCURSEL)); }

// The field shows the selected item's text.
void ShowSelection(HWND combo, const Combo& c) {
  if (c.edit) {
    const long at = Selection(c);
    // With no selection the edit keeps its text. Callers that want it emptied have to do that
    // themselves, as CB_SETCURSEL does.
    if (at >= 0) {
      SetWindowText(c.edit, ItemText(c, at).c_str());
      SendMessage(c.edit, EM_SETSEL, 0, -1);
    }
  }
  InvalidateRect(combo, nullptr, TRUE);
}

void LayOut(HWND combo, const Combo& c) {
  RECT client;
  GetClientRect(combo, &client);
  if (c.edit) MoveWindow(c.edit, 0, 0, ButtonRect(combo).left, client.bottom, TRUE);
}

void Drop(HWND combo, Combo& c, bool down) {
  // Makes a repeated request harmless, including one that comes back while the list is being shown
  // or hidden.
  if (down == c.dropped) return;
  if (down) {
    // The parent may fill the list in answer to this, so the items are counted only afterwards. It
    // may also destroy the combo.
    NotifyParent(combo, CBN_DROPDOWN);
    if (!IsWindow(combo)) return;
    RECT r;
    GetWindowRect(combo, &r);
    const int itemHeight = static_cast<int>(ToList(c, LB_GETITEMHEIGHT));
    // An empty list still drops down one row high.
    const long count = std::max<long>(1, static_cast<long>(ToList(c, LB_GETCOUNT)));
    const int wanted = static_cast<int>(count) * itemHeight + 2;
    // The height given at creation includes the field, so the field is taken off, but one row
    // always fits. With rows of 16, 5 items want 82 pixels; a total height of 100 less a field of
    // 22 leaves 78, so the list gets 78.
    const int room = std::max(itemHeight + 2, c.droppedHeight - static_cast<int>(r.bottom - r.top));
    SetWindowPos(c.list, HWND_TOP, r.left, r.bottom, r.right - r.left, std::min(wanted, room),
                 SWP_NOACTIVATE);
    c.selectionBeforeDrop = Selection(c);
    // Set before the list is shown, because showing it can move the focus and WM_KILLFOCUS looks
    // at this flag.
    c.dropped = true;
    ShowWindow(c.list, SW_SHOWNA);
    // With the capture, the list also gets the clicks made outside it.
    SetCapture(c.list);
  } else {
    // Cleared before the capture is released, so that a closing request arriving in between finds
    // nothing left to do.
    c.dropped = false;
    if (GetCapture() == c.list) ReleaseCapture();
    ShowWindow(c.list, SW_HIDE);
    NotifyParent(combo, CBN_CLOSEUP);
  }
  InvalidateRect(combo, nullptr, TRUE);
}

void ListClosed(HWND combo, Combo& c, bool chosen) {
  // While the list was open, moves in it were already shown and reported. Cancelling therefore
  // puts the old selection back and reports one more change.
  if (!chosen && Selection(c) != c.selectionBeforeDrop) {
    ToList(c, LB_SETCURSEL, static_cast<WPARAM>(c.selectionBeforeDrop));
    ShowSelection(combo, c);
    NotifyParent(combo, CBN_SELCHANGE);
    if (!IsWindow(combo)) return;
  }
  // The parent hears whether the choice stands before Drop sends CBN_CLOSEUP.
  NotifyParent(combo, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (IsWindow(combo)) Drop(combo, c, false);
}

// A selection the user made on the closed control.
void Choose(HWND combo, Combo& c, long index) {
  const long count = static_cast<long>(ToList(c, LB_GETCOUNT));
  // Clamping needs an upper bound that is not below 0, so an empty list has to leave here.
  if (count == 0) return;
  // Callers may step past either end. With nothing selected, down asks for -1 + 1 = 0, the first
  // item; on the last of 3 items it asks for 3, gets 2 again, and no change is reported.
  index = std::clamp(index, 0L, count - 1);
  if (index == Selection(c)) return;
  ToList(c, LB_SETCURSEL, static_cast<WPARAM>(index));
  ShowSelection(combo, c);
  NotifyParent(combo, CBN_SELCHANGE);
}

void KeyDown(HWND combo, Combo& c, WPARAM key) {
  if (key == static_cast<WPARAM>(VK_F4)) {
    // F4 on an open list keeps the current choice, as a click on the field does.
    if (c.dropped)
      ListClosed(combo, c, true);
    else
      Drop(combo, c, true);
    return;
  }
  if (c.dropped) {
    // While the list is open it handles the keys itself, so moves there do not go through Choose.
    SendMessage(c.list, WM_KEYDOWN, key, 0);
    return;
  }
  const long at = Selection(c);
  const long count = static_cast<long>(ToList(c, LB_GETCOUNT));
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      Choose(combo, c, at - 1);
      break;
    case VK_DOWN:
    case VK_RIGHT:
      Choose(combo, c, at + 1);
      break;
    case VK_HOME:
      Choose(combo, c, 0);
      break;
    case VK_END:
      Choose(combo, c, count - 1);
      break;
    default:
      break;
  }
}

void DrawArrowButton(HDC dc, RECT r, bool pushed) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &r, GetSysColorBrush(pushed ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW));
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2 - 1;
  for (int row = 0; row < 4; ++row) {
    // Each row is 2 pixels narrower than the one above, which gives widths of 7, 5, 3 and 1 and so
    // a triangle pointing down.
    const RECT band{cx - 3 + row, cy + row, cx + 4 - row, cy + row + 1};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNTEXT));
  }
}

void Paint(HWND combo, Combo& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(combo, &ps);
  if (!dc) return;
  RECT client;
  GetClientRect(combo, &client);
  const RECT button = ButtonRect(combo);
  // An edit covers the field and paints itself, so only the drop-down list kind draws text here.
  if (!c.edit) {
    RECT field{0, 0, button.left, client.bottom};
    FillRect(dc, &field, ControlBrush(combo, dc, WM_CTLCOLOREDIT, COLOR_WINDOW));
    FrameRect(dc, &field, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&field, -2, -2);
    const bool focused = GetFocus() == combo && !c.dropped;
    if (focused) {
      FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
      // Set after ControlBrush, whose message lets a handler choose the text colour, so the
      // highlight colour wins.
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    }
    const long at = Selection(c);
    if (at >= 0) {
      HGDIOBJ old = SelectObject(dc, ControlFont(combo));
      const std::string text = ItemText(c, at);
      RECT textRect = field;
      textRect.left += 1;
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
    }
    if (focused) DrawFocusRect(dc, &field);
  }
  DrawArrowButton(dc, button, c.dropped);
  EndPaint(combo, &ps);
}

void Create(HWND combo, const CREATESTRUCT* cs) {
  Combo* c = ComboOf(combo);
  const DWORD style = static_cast<DWORD>(GetWindowLong(combo, GWL_STYLE));
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtr(combo, GWLP_HINSTANCE));
  // The creation height is that of the control with its list shown. It must be saved here, because
  // WM_CREATE then shrinks the window to the field.
  c->droppedHeight = cs ? cs->cy : 100;
  // The list is a popup and not a child, so it can reach beyond the combo's own area. Its size
  // here is provisional, as Drop sets the real one.
  c->list = CreateWindowEx(WS_EX_TOOLWINDOW, "ComboLBox", "",
                           WS_POPUP | WS_BORDER | WS_VSCROLL | ((style & CBS_SORT) ? LBS_SORT : 0), 0, 0, 10,
                           10, combo, nullptr, instance, nullptr);
  // Tells the list which combo it belongs to.
  SendMessage(c->list, kComboListAttach, reinterpret_cast<WPARAM>(combo), 0);
  if (KindOf(combo) != CBS_DROPDOWNLIST) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;
    if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
    // The window name can be a resource number instead of a pointer, so it is checked before it is
    // used as text. LayOut replaces the size given here.
    c->edit = CreateWindowEx(
        0, "Edit", cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : "", editStyle, 0, 0,
        10, 10, combo, reinterpret_cast<HMENU>(kComboEditId), instance, nullptr);
  }
}

LRESULT ComboMessage(HWND combo, Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      Create(combo, reinterpret_cast<const CREATESTRUCT*>(lParam));
      RECT r;
      GetWindowRect(combo, &r);
      SetWindowPos(combo, nullptr, 0, 0, r.right - r.left, FieldHeight(combo),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      // Called directly because resizing to the same size sends no WM_SIZE, and the edit would
      // keep its first size.
      LayOut(combo, c);
      return 0;
    }
    case WM_SIZE:
      LayOut(combo, c);
      return 0;
    case WM_DESTROY:
      if (c.list) DestroyWindow(c.list);
      // Messages that arrive after this go to the default procedure, since ComboBoxProc checks for
      // a list. The edit needs no call of its own, as it is destroyed with its parent.
      c.list = nullptr;
      return 0;
    case WM_SETFONT:
      // Stored here because ComboBoxProc keeps this message from the shared handler. The edit and
      // the list need the font as well.
      SetWindowLongPtr(combo, kControlFontIndex, static_cast<LONG_PTR>(wParam));
      if (c.edit) SendMessage(c.edit, WM_SETFONT, wParam, lParam);
      ToList(c, WM_SETFONT, wParam, lParam);
      if (LOWORD(lParam)) InvalidateRect(combo, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      Paint(combo, c);
      return 0;
    case WM_SETTEXT:
      if (c.edit) return SendMessage(c.edit, message, wParam, lParam);
      {
        // Without an edit, setting the text means selecting the item that matches it exactly.
        // Searching from -1 starts at the first item, and if none matches the selection stays as
        // it was.
        const LRESULT found =
            lParam ? ToList(c, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam) : CB_ERR;
        if (found == CB_ERR) return CB_ERR;
        ToList(c, LB_SETCURSEL, static_cast<WPARAM>(found));
        ShowSelection(combo, c);
        return TRUE;
      }
    case WM_GETTEXT:
      if (c.edit) return SendMessage(c.edit, message, wParam, lParam);
      return CopyToBuffer(Selection(c) >= 0 ? ItemText(c, Selection(c)) : "", reinterpret_cast<char*>(lParam),
                          static_cast<int>(wParam));
    case WM_GETTEXTLENGTH:
      if (c.edit) return SendMessage(c.edit, message, wParam, lParam);
      return static_cast<LRESULT>(Selection(c) >= 0 ? ItemText(c, Selection(c)).size() : 0);
    case WM_GETDLGCODE:
      // While the list is open all keys are claimed, so a dialog does not take Enter or Escape for
      // itself.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (c.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
      if (c.edit) {
        SetFocus(c.edit);
        SendMessage(c.edit, EM_SETSEL, 0, -1);
      }
      InvalidateRect(combo, nullptr, TRUE);
      NotifyParent(combo, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // The list may take the focus when a display activates it on showing.
      if (c.dropped && reinterpret_cast<HWND>(wParam) != c.edit && reinterpret_cast<HWND>(wParam) != c.list)
        ListClosed(combo, c, true);
      InvalidateRect(combo, nullptr, TRUE);
      NotifyParent(combo, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const RECT button = ButtonRect(combo);
      if (!c.edit && GetFocus() != combo) SetFocus(combo);
      if (c.edit && GetFocus() != c.edit) SetFocus(c.edit);
      // With an edit only the button opens the list, since a click in the text places the caret.
      // Without one the whole control does.
      if (!c.edit || PtInRect(&button, at)) {
        if (c.dropped)
          ListClosed(combo, c, true);
        else
          Drop(combo, c, true);
      }
      return 0;
    }
    case WM_KEYDOWN:
      KeyDown(combo, c, wParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_DOWN) || wParam == static_cast<WPARAM>(VK_UP)) {
        // Alt with an up or down arrow acts just like F4.
        KeyDown(combo, c, VK_F4);
        return 0;
      }
      return DefWindowProc(combo, message, wParam, lParam);
    case WM_CHAR:
      if (!c.edit && wParam >= 0x20 && wParam <= 0xFF) {
        const char prefix[2] = {static_cast<char>(wParam), '\0'};
        // The search starts after the current item and wraps round, so typing the same letter
        // again moves through the items that begin with it.
        const LRESULT found =
            ToList(c, LB_FINDSTRING, static_cast<WPARAM>(Selection(c)), reinterpret_cast<LPARAM>(prefix));
        if (found != CB_ERR) Choose(combo, c, static_cast<long>(found));
      }
      return 0;
    case WM_COMMAND:
      // The list reports a move of its selection, which is passed on to the parent as if it came
      // from the combo itself.
      if (reinterpret_cast<HWND>(lParam) == c.list && HIWORD(wParam) == LBN_SELCHANGE) {
        ShowSelection(combo, c);
        NotifyParent(combo, CBN_SELCHANGE);
      } else if (c.edit && reinterpret_cast<HWND>(lParam) == c.edit) {
        if (HIWORD(wParam) == EN_CHANGE) NotifyParent(combo, CBN_EDITCHANGE);
        if (HIWORD(wParam) == EN_UPDATE) NotifyParent(combo, CBN_EDITUPDATE);
      }
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      // Colour requests from the edit and the list go on to the combo's parent, so that it can
      // colour them like its other controls.
      if (HWND parent = GetParent(combo)) return SendMessage(parent, message, wParam, lParam);
      return DefWindowProc(combo, message, wParam, lParam);
    case kComboListClosed:
      ListClosed(combo, c, wParam != 0);
      return 0;
    case CB_ADDSTRING:
      return ToList(c, LB_ADDSTRING, 0, lParam);
    case CB_INSERTSTRING:
      return ToList(c, LB_INSERTSTRING, wParam, lParam);
    case CB_DELETESTRING:
      return ToList(c, LB_DELETESTRING, wParam);
    case CB_RESETCONTENT:
      ToList(c, LB_RESETCONTENT);
      if (c.edit) SetWindowText(c.edit, "");
      InvalidateRect(combo, nullptr, TRUE);
      return CB_OKAY;
    case CB_GETCOUNT:
      return ToList(c, LB_GETCOUNT);
    case CB_GETCURSEL:
      return ToList(c, LB_GETCURSEL);
    case CB_SETCURSEL: {
      const LRESULT result = ToList(c, LB_SETCURSEL, wParam);
      // Index -1 clears the selection and also returns CB_ERR. ShowSelection would leave the old
      // text in place then, so the edit is emptied here.
      if (result == CB_ERR && c.edit) SetWindowText(c.edit, "");
      ShowSelection(combo, c);
      return result;
    }
    case CB_GETLBTEXT:
      return ToList(c, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN:
      return ToList(c, LB_GETTEXTLEN, wParam);
    case CB_GETITEMDATA:
      return ToList(c, LB_GETITEMDATA, wParam);
    case CB_SETITEMDATA:
      return ToList(c, LB_SETITEMDATA, wParam, lParam);
    case CB_FINDSTRING:
      return ToList(c, LB_FINDSTRING, wParam, lParam);
    case CB_FINDSTRINGEXACT:
      return ToList(c, LB_FINDSTRINGEXACT, wParam, lParam);
    case CB_SELECTSTRING: {
      const LRESULT result = ToList(c, LB_SELECTSTRING, wParam, lParam);
      if (result != CB_ERR) ShowSelection(combo, c);
      return result;
    }
    case CB_SHOWDROPDOWN:
      // Goes straight to Drop, so closing this way keeps the selection and sends neither
      // CBN_SELENDOK nor CBN_SELENDCANCEL.
      Drop(combo, c, wParam != 0);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return CB_ERR;
      GetWindowRect(combo, rect);
      // Uses the saved full height, so the answer is the same whether the list is open or closed.
      rect->bottom = rect->top + c.droppedHeight;
      return CB_OKAY;
    }
    case CB_LIMITTEXT:
      if (!c.edit) return FALSE;
      SendMessage(c.edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL:
      return c.edit ? SendMessage(c.edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!c.edit) return CB_ERR;
      // The halves are widened with their sign, so 0xFFFF arrives as -1, which has a special
      // meaning for EM_SETSEL, and not as position 65535.
      SendMessage(c.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                  static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    default:
      return DefWindowProc(combo, message, wParam, lParam);
  }
}

}  // namespace

LRESULT ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The state has to exist before WM_CREATE, whose handler fills it in.
    CreateState<Combo>(combo);
    return DefWindowProc(combo, message, wParam, lParam);
  }
  Combo* c = ComboOf(combo);
  if (message == WM_NCDESTROY) {
    DestroyState<Combo>(combo);
    return DefWindowProc(combo, message, wParam, lParam);
  }
  // ComboMessage uses the list without checking it, so until the list exists only WM_CREATE may
  // pass. This also covers messages sent after WM_DESTROY.
  if (!c || (!c->list && message != WM_CREATE)) return DefWindowProc(combo, message, wParam, lParam);
  LRESULT result = 0;
  // WM_SETFONT skips the shared handler, because the combo also has to hand the font to its edit
  // and list.
  if (message != WM_SETFONT && CommonControlMessage(combo, message, wParam, lParam, result)) return result;
  return ComboMessage(combo, *c, message, wParam, lParam);
}

}  // namespace winuser
