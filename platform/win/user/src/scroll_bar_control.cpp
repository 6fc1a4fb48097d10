// The "ScrollBar" control: a horizontal or vertical bar whose arrows,
// trough, thumb and keys send WM_HSCROLL or WM_VSCROLL to its parent with
// the control in lParam.
#include "control_support.h"
#include "user_state.h"

namespace winuser {
namespace {

// Mouse and key messages become scroll codes sent to the parent, while the SBM_ messages go on to
// the SB_CTL scroll functions. Clicks, drags and keys only send codes, so the thumb moves when the
// parent answers by setting a new position. The drag state lives in the window's extra bytes: it
// is set on button down, read on mouse moves and ended by release or loss of capture. Painting and
// hit testing share Geometry and ThumbStart, so what is drawn is what can be clicked.
constexpr int kTrackIndex = kControlStateIndex;       // 1 while the thumb is dragged
constexpr int kGrabIndex = kControlStateIndex + 8;    // where the thumb was grabbed
constexpr int kStartIndex = kControlStateIndex + 16;  // the thumb start when grabbed

bool Vertical(HWND bar) { return (GetWindowLong(bar, GWL_STYLE) & SBS_VERT) != 0; }

// Length of the bar and of each arrow along it.
void Geometry(HWND bar, int& length, int& arrow) {
  RECT r;
  GetClientRect(bar, &r);
  length = Vertical(bar) ? r.bottom : r.right;
  // An arrow is as long as the bar is thick, but at most half the bar, so that the two cannot
  // overlap: a bar 16 thick and 20 long gets arrows of 10 and no trough.
  arrow = std::min<int>(Vertical(bar) ? r.right : r.bottom, length / 2);
}

SCROLLINFO Info(HWND bar) {
  // If the query fails the zeros stay, and for them ThumbStart reports no thumb.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(bar, SB_CTL, &info);
  return info;
}

// The position travels in the high word and keeps only its low 16 bits. The parent runs before
// this returns and may destroy the bar, so callers test IsWindow before they send again.
void Send(HWND bar, WORD code, int pos = 0) {
  HWND parent = GetParent(bar);
  if (!parent) return;
  SendMessage(parent, Vertical(bar) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
              reinterpret_cast<LPARAM>(bar));
}

RECT Along(HWND bar, int from, int to) {
  RECT r;
  GetClientRect(bar, &r);
  if (Vertical(bar)) return RECT{0, from, r.right, to};
  return RECT{from, 0, to, r.bottom};
}

void DrawArrow(HDC dc, const RECT& r, bool vertical, bool forward) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    // The four bands are 7, 5, 3 and 1 pixels wide for a forward arrow and the reverse for a
    // backward one, which puts the tip at the far end.
    const int reach = forward ? 3 - i : i;
    const RECT band = vertical ? RECT{cx - reach, cy - 2 + i, cx + reach + 1, cy - 1 + i}
                               : RECT{cx - 2 + i, cy - reach, cx - 1 + i, cy + reach + 1};
    FillRect(dc, &band, GetSysColorBrush(COLOR_BTNTEXT));
  }
}

void Paint(HWND bar) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(bar, &ps);
  if (!dc) return;
  int length, arrow;
  Geometry(bar, length, arrow);
  const bool vertical = Vertical(bar);
  RECT trough = Along(bar, arrow, length - arrow);
  FillRect(dc, &trough, ControlBrush(bar, dc, WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR));
  DrawArrow(dc, Along(bar, 0, arrow), vertical, false);
  DrawArrow(dc, Along(bar, length - arrow, length), vertical, true);
  const int thumb = ThumbStart(Info(bar), length, arrow);
  if (thumb >= 0 && IsWindowEnabled(bar)) {
    RECT t = Along(bar, thumb, thumb + arrow);
    FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &t, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  EndPaint(bar, &ps);
}

void ButtonDown(HWND bar, LPARAM lParam) {
  int length, arrow;
  Geometry(bar, length, arrow);
  const int at = Vertical(bar) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
  const int thumb = ThumbStart(Info(bar), length, arrow);
  // Capture brings the release here even when the pointer has left the bar; WM_LBUTTONUP relies on
  // it to finish the scroll.
  SetCapture(bar);
  // With length 200, arrows of 16 and the thumb at 100, pixels 0 to 15 scroll a line up, 184 to
  // 199 a line down, 100 to 115 start a drag, and the rest of the trough pages. Without a thumb
  // the trough sends nothing.
  if (at < arrow) {
    Send(bar, SB_LINEUP);
  } else if (at >= length - arrow) {
    Send(bar, SB_LINEDOWN);
  } else if (thumb >= 0 && at >= thumb && at < thumb + arrow) {
    SetWindowLong(bar, kTrackIndex, 1);
    SetWindowLong(bar, kGrabIndex, at);
    SetWindowLong(bar, kStartIndex, thumb);
  } else if (thumb >= 0) {
    Send(bar, at < thumb ? SB_PAGEUP : SB_PAGEDOWN);
  }
}

int TrackedPosition(HWND bar, LPARAM lParam) {
  int length, arrow;
  Geometry(bar, length, arrow);
  const int at = Vertical(bar) ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
  // Adding the distance moved to the old start keeps the thumb from jumping to the pointer:
  // grabbed at 105 with its start at 100, it starts at 120 when the pointer is at 125.
  const int start = GetWindowLong(bar, kStartIndex) + at - GetWindowLong(bar, kGrabIndex);
  return PositionOfThumb(Info(bar), length, arrow, start);
}

void Key(HWND bar, WPARAM key) {
  const bool vertical = Vertical(bar);
  WORD code;
  // Only the arrow keys along the bar's own direction count; those across it send nothing.
  if (key == static_cast<WPARAM>(vertical ? VK_UP : VK_LEFT))
    code = SB_LINEUP;
  else if (key == static_cast<WPARAM>(vertical ? VK_DOWN : VK_RIGHT))
    code = SB_LINEDOWN;
  else if (key == static_cast<WPARAM>(VK_PRIOR))
    code = SB_PAGEUP;
  else if (key == static_cast<WPARAM>(VK_NEXT))
    code = SB_PAGEDOWN;
  else if (key == static_cast<WPARAM>(VK_HOME))
    code = SB_TOP;
  else if (key == static_cast<WPARAM>(VK_END))
    code = SB_BOTTOM;
  else
    return;
  Send(bar, code);
  if (IsWindow(bar)) Send(bar, SB_ENDSCROLL);
}

}  // namespace

LRESULT ScrollBarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (CommonControlMessage(bar, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_PAINT:
      Paint(bar);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      ButtonDown(bar, lParam);
      return 0;
    case WM_MOUSEMOVE:
      if (GetWindowLong(bar, kTrackIndex)) Send(bar, SB_THUMBTRACK, TrackedPosition(bar, lParam));
      return 0;
    case WM_LBUTTONUP:
      // A release whose press did not leave the capture here belongs to no scroll of this bar.
      if (GetCapture() != bar) return 0;
      if (GetWindowLong(bar, kTrackIndex)) {
        // The flag is cleared before the send, so that a mouse move handled while the parent works
        // sends no more SB_THUMBTRACK. The grab values stay for TrackedPosition.
        SetWindowLong(bar, kTrackIndex, 0);
        Send(bar, SB_THUMBPOSITION, TrackedPosition(bar, lParam));
      }
      ReleaseCapture();
      if (IsWindow(bar)) Send(bar, SB_ENDSCROLL);
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture drops the drag without a final position.
      SetWindowLong(bar, kTrackIndex, 0);
      return 0;
    case WM_KEYDOWN:
      Key(bar, wParam);
      return 0;
    case SBM_SETPOS:
      return SetScrollPos(bar, SB_CTL, static_cast<int>(wParam), static_cast<BOOL>(lParam));
    case SBM_GETPOS:
      return GetScrollPos(bar, SB_CTL);
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // Read first, because the new range may clamp the position.
      const int old = GetScrollPos(bar, SB_CTL);
      SetScrollRange(bar, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam),
                     message == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      GetScrollRange(bar, SB_CTL, reinterpret_cast<LPINT>(wParam), reinterpret_cast<LPINT>(lParam));
      return 0;
    case SBM_ENABLE_ARROWS:
      return EnableScrollBar(bar, SB_CTL, static_cast<UINT>(wParam));
    case SBM_SETSCROLLINFO:
      return SetScrollInfo(bar, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam),
                           static_cast<BOOL>(wParam));
    case SBM_GETSCROLLINFO:
      return GetScrollInfo(bar, SB_CTL, reinterpret_cast<LPSCROLLINFO>(lParam));
    default:
      return DefWindowProc(bar, message, wParam, lParam);
  }
}

}  // namespace winuser
