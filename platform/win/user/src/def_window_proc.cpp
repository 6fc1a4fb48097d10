// Default processing of messages.
#include <win/kernel.h>

#include <cstring>

#include "menu_state.h"
#include "user_state.h"
#include "window_dc.h"

namespace winuser {
namespace {

// Default answers to window messages, from creation and text to painting, activation and the
// mouse. HitTest names the part of a window under a point, and that code comes back as wParam of
// WM_NCLBUTTONDOWN, where scroll bar hits go to ClickScrollBar and, for the thumb, on to
// DragThumb's own message loop. Both report to the window with WM_VSCROLL or WM_HSCROLL. Guards
// cover just short accesses to the window record and are released before the display backend or
// another window is called.
LRESULT HitTest(const WindowPtr& w, POINT screen) {
  RECT windowRect;
  GetWindowRect(w->handle, &windowRect);
  if (!PtInRect(&windowRect, screen)) return HTNOWHERE;
  const POINT origin{windowRect.left, windowRect.top};
  // From here on points are relative to the window's corner, as `client` is: for a window at (100,
  // 50) the screen point (110, 60) becomes (10, 10).
  const POINT p{screen.x - origin.x, screen.y - origin.y};
  RECT client;
  {
    Guard guard(Lock());
    client = w->client;
  }
  if (PtInRect(&client, p)) return HTCLIENT;
  const int width = windowRect.right - windowRect.left;
  const int height = windowRect.bottom - windowRect.top;
  // The bars are strips just outside the client area. The corner where both would meet matches
  // neither test and falls through to the frame tests.
  if ((w->style & WS_VSCROLL) && p.x >= client.right && p.x < client.right + GetSystemMetrics(SM_CXVSCROLL) &&
      p.y >= client.top && p.y < client.bottom)
    return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && p.y >= client.bottom &&
      p.y < client.bottom + GetSystemMetrics(SM_CYHSCROLL) && p.x >= client.left && p.x < client.right)
    return HTHSCROLL;
  RECT bar;
  // Tested before the caption, since the caption test takes all that lies above the client area
  // and would swallow the menu rows.
  if (!(w->style & WS_CHILD) && MenuBarRect(w->handle, &bar) && PtInRect(&bar, p)) return HTMENU;
  // WS_CAPTION consists of two bits, so the whole mask is compared; a window with just WS_BORDER
  // has no caption.
  if ((w->style & WS_CAPTION) == WS_CAPTION && p.y < client.top && p.x >= client.left && p.x < client.right) {
    if ((w->style & WS_SYSMENU) && p.x < client.left + GetSystemMetrics(SM_CXSIZE)) return HTSYSMENU;
    return HTCAPTION;
  }
  if (w->style & WS_THICKFRAME) {
    const int f = GetSystemMetrics(SM_CXFRAME);
    const bool left = p.x < f, right = p.x >= width - f, top = p.y < f, bottom = p.y >= height - f;
    // Corners come first because a corner point lies on two sides: with a 4-pixel frame, (1, 2) is
    // both left and top and must give HTTOPLEFT, not HTLEFT.
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  return HTBORDER;
}

// Where a screen point lies along a window scroll bar, from its start.
struct BarPlace {
  int along;
  int length;
  int arrow;
};

// Measures from the start of the client area, which the bar runs beside: window top 100, client
// top 20 and screen y 150 give 30. A window that is not found gives a length of 0.
BarPlace PlaceOnBar(HWND window, int bar, POINT screen) {
  auto w = Find(window);
  RECT windowRect;
  GetWindowRect(window, &windowRect);
  const RECT client = w ? w->client : RECT{};
  const bool vertical = bar == SB_VERT;
  return BarPlace{
      vertical ? screen.y - windowRect.top - client.top : screen.x - windowRect.left - client.left,
      vertical ? client.bottom - client.top : client.right - client.left,
      vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL)};
}

// Follows the mouse while the thumb is dragged: SB_THUMBTRACK on each new
// position, SB_THUMBPOSITION and SB_ENDSCROLL when the button comes up.
void DragThumb(HWND window, int bar, int grab, SCROLLINFO info) {
  const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  SetCapture(window);
  int position = info.nPos;
  MSG msg;
  // Messages dispatched below can destroy the window or move the capture elsewhere, and either one
  // ends the drag.
  while (IsWindow(window) && GetCapture() == window) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // This inner loop has taken WM_QUIT from the queue, so it is posted again for the outer loop
      // to end too.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    const bool move = msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE;
    const bool up = msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP;
    if (!move && !up) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      continue;
    }
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // Client mouse messages carry coordinates of their own window, while the non-client ones are
    // already in screen coordinates.
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) ClientToScreen(msg.hwnd, &screen);
    const BarPlace place = PlaceOnBar(window, bar, screen);
    // `grab` is where in the thumb the press fell, which keeps the thumb from jumping: pressed at
    // 46 with the thumb at 40, `grab` is 6, and a pointer at 60 puts the thumb's start at 54.
    const int now = PositionOfThumb(info, place.length, place.arrow, place.along - grab);
    if (move && now != position) {
      position = now;
      // The message has room for 16 bits of position, so 70000 arrives as 4464.
      SendMessage(window, message, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(position)), 0);
    }
    if (up) break;
  }
  ReleaseCapture();
  SendMessage(window, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(position)), 0);
  SendMessage(window, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

// A click on a window scroll bar: arrows scroll by a line, the trough by a
// page on the side of the thumb, and the thumb is dragged.
void ClickScrollBar(HWND window, int bar, POINT screen) {
  if (!Find(window)) return;
  const BarPlace place = PlaceOnBar(window, bar, screen);
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window, bar, &info);
  const int thumb = ThumbStart(info, place.length, place.arrow);
  WORD code;
  // With length 100 and arrows of 16, places below 16 scroll up and places from 84 on scroll down.
  // On a bar too short for both arrows the first test wins.
  if (place.along < place.arrow) {
    code = SB_LINEUP;
  } else if (place.along >= place.length - place.arrow) {
    // The thumb is as long as an arrow. DragThumb sends its own closing messages, hence the
    // return.
    code = SB_LINEDOWN;
  } else if (thumb >= 0 && place.along >= thumb && place.along < thumb + place.arrow) {
    DragThumb(window, bar, place.along - thumb, info);
    return;
  } else {
    code = place.along < thumb ? SB_PAGEUP : SB_PAGEDOWN;
  }
  const UINT message = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(window, message, MAKEWPARAM(code, 0), 0);
  SendMessage(window, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

}  // namespace
}  // namespace winuser

using namespace winuser;

extern "C" LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto w = Find(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // TRUE lets creation go on; a missing name or a resource number in its place leaves the text
      // as it is.
      if (!cs || !cs->lpszName || IS_INTRESOURCE(cs->lpszName)) return TRUE;
      {
        Guard guard(Lock());
        w->text = cs->lpszName;
      }
      if (!(w->style & WS_CHILD))
        if (win::DisplayBackend* backend = Backend()) backend->windowTextChanged(window, cs->lpszName);
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (!rect) return 0;
      // The whole rectangle is kept because `*rect` is overwritten before the menu's width is
      // worked out: 300 wide with a left inset of 4 leaves 292 for the menu rows.
      const RECT whole = *rect;
      *rect = DefaultClientRect(w->style, w->exStyle, whole);
      if (HMENU menu = GetMenu(window)) {
        const int inset = rect->left - whole.left;
        rect->top += MenuBarRowsHeight(menu, (whole.right - whole.left) - 2 * inset);
        // A menu taller than the window leaves an empty client area, not one of negative height.
        if (rect->top > rect->bottom) rect->top = rect->bottom;
      }
      return 0;
    }
    case WM_NCHITTEST:
      return HitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      bool top;
      {
        Guard guard(Lock());
        w->text = text ? text : "";
        top = !(w->style & WS_CHILD);
        w->ncPending = true;
      }
      if (top)
        if (win::DisplayBackend* backend = Backend()) backend->windowTextChanged(window, text);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lParam);
      const int size = static_cast<int>(wParam);
      if (!buffer || size <= 0) return 0;
      Guard guard(Lock());
      const int length = std::min<int>(static_cast<int>(w->text.size()), size - 1);
      std::memcpy(buffer, w->text.data(), static_cast<size_t>(length));
      buffer[length] = '\0';
      return length;
    }
    case WM_GETTEXTLENGTH: {
      Guard guard(Lock());
      return static_cast<LRESULT>(w->text.size());
    }
    case WM_ERASEBKGND: {
      HBRUSH brush = w->cls->background;
      // Returning 0 tells BeginPaint that the background is still unerased.
      if (!brush || !wParam) return 0;
      RECT client;
      GetClientRect(window, &client);
      FillWithBrush(reinterpret_cast<HDC>(wParam), client, brush);
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair draws nothing but validates the update region; without it WM_PAINT would keep
      // coming.
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_NCPAINT:
      PaintNonClient(window);
      PaintMenuBar(window, -1);
      return 0;
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are for the system's own use, so 0xF063 still counts as SC_CLOSE
      // (0xF060).
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          // Goes through WM_CLOSE so that the window's procedure can ask or refuse before anything
          // is destroyed.
          SendMessage(window, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(window, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(window, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(window, SW_RESTORE);
          break;
        case SC_KEYMENU:
          HandleMenuKey(window, message, wParam, lParam);
          break;
        default:
          break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == static_cast<WPARAM>(VK_F4) && !(w->style & WS_CHILD)) {
        SendMessage(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      HandleMenuKey(window, message, wParam, lParam);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYUP:
    case WM_KEYUP:
    case WM_SYSCHAR:
      HandleMenuKey(window, message, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      RECT client;
      GetClientRect(window, &client);
      if (pos && !(pos->flags & SWP_NOMOVE))
        SendMessage(window, WM_MOVE, 0,
                    MAKELPARAM(static_cast<WORD>(w->rect.left + w->client.left),
                               static_cast<WORD>(w->rect.top + w->client.top)));
      // A changed frame can resize the client area while the window keeps its size, so
      // SWP_FRAMECHANGED also leads to WM_SIZE.
      if (pos && (!(pos->flags & SWP_NOSIZE) || (pos->flags & SWP_FRAMECHANGED)) && !w->minimized)
        SendMessage(window, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED,
                    MAKELPARAM(client.right, client.bottom));
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->minimized) {
        const HWND focus = GetFocus();
        // Focus already on the window or one of its children is left there.
        if (focus != window && !IsChild(window, focus)) SetFocus(window);
      }
      return 0;
    case WM_NCACTIVATE: {
      Guard guard(Lock());
      w->ncPending = true;
    }
      return TRUE;
    case WM_MOUSEACTIVATE:
      // The parent answers first, and a nonzero answer wins. If the parent also ends up here, the
      // question climbs on through its own parents.
      if ((w->style & WS_CHILD) && w->parent) {
        const LRESULT answer = SendMessage(w->parent, message, wParam, lParam);
        if (answer) return answer;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      if ((w->style & WS_CHILD) && w->parent && SendMessage(w->parent, message, wParam, lParam)) return TRUE;
      if (LOWORD(lParam) == HTCLIENT) {
        if (w->cls->cursor) SetCursor(w->cls->cursor);
        return w->cls->cursor ? TRUE : FALSE;
      }
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return FALSE;
    case WM_NCLBUTTONDOWN: {
      const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (wParam == static_cast<WPARAM>(HTVSCROLL)) ClickScrollBar(window, SB_VERT, screen);
      if (wParam == static_cast<WPARAM>(HTHSCROLL)) ClickScrollBar(window, SB_HORZ, screen);
      HandleMenuClick(window, static_cast<LRESULT>(wParam), screen);
      return 0;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // ControlBrush receives this brush when the parent leaves the message to default processing.
      return reinterpret_cast<LRESULT>(SystemColourBrush(COLOR_3DFACE));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return reinterpret_cast<LRESULT>(SystemColourBrush(COLOR_WINDOW));
    default:
      return 0;
  }
}
