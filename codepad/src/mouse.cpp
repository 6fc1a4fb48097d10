// The mouse: placing the caret, extending with Shift, block mode with Alt,
// dragging with auto-scroll and selecting a word with a double click.
#include <codepad/text_zone.h>
#include <mfc/wnd.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>

namespace {

// Auto-scroll makes at most one step in this many milliseconds.
constexpr DWORD kAutoScrollInterval = 50;

HWND WindowOf(CWnd* w) { return w ? w->GetSafeHwnd() : nullptr; }

}  // namespace

// The line under a point, moved up onto the line after the last one.
int CTextZone::LineUnderPoint(POINT* point) {
  int line = GetLineFromPoint(point);
  while (line > 0 && !GetLine(line - 1)) --line;
  return line;
}

// The block column under a point on a line: its tab-expanded form padded to the longest line.
int CTextZone::ColumnUnderPoint(int line, POINT* point) {
  CStringEx expanded;
  // A line past the end of the text is passed as null and gives an empty text, so its columns
  // consist of padding alone.
  GetSpaceEquivalentLine(&expanded, line >= 0 && line < m_LineCount ? GetLine(line) : nullptr);
  // The carriage return is cut off first, so that the padding follows directly on the line's last
  // real character.
  int n = expanded.m_Text.GetLength() - expanded.IsEnded();
  expanded.m_Text = expanded.m_Text.Left(n);
  if (n < codepad::kMaxLineLength) expanded.m_Text += CString(' ', codepad::kMaxLineLength - n);
  return GetCharIndexFromPoint(&expanded, point);
}

// Collapses a selection onto its start and repaints its lines at once.
void CTextZone::CollapseOntoStart() {
  if (!TestSelection()) return;
  int first = m_SelStartLine, last = m_SelEndLine;
  // Must run while the start still holds a block column. After the collapse the caret is kept as a
  // character index, which on a line with tabs is a different number.
  if (m_SelectionMode == 2) m_SelStartChar = ComputeCharIndex(m_SelStartLine, m_SelStartChar);
  m_SelEndLine = m_SelStartLine;
  m_SelEndChar = m_SelStartChar;
  m_SelRootLine = m_SelStartLine;
  m_SelRootChar = m_SelStartChar;
  RedrawLines(first, last, 1);
}

// A click without Shift, or one made while something was selected, sets root and both ends at the
// point. With Shift and no earlier selection the old caret position becomes the root and the point
// the mobile end.
void CTextZone::HandleLButtonDown(UINT flags, POINT* point) {
  if (!point) return;
  HWND hwnd = WindowOf(m_Window);
  if (hwnd) ::SetCapture(hwnd);
  m_Dragging = 1;
  m_RememberedX = -1;
  HideCaret();
  m_LastAutoScrollTick = 0;
  // Asked before the collapse, because afterwards TestSelection returns 0 in either case.
  bool hadSelection = TestSelection() != 0;
  CollapseOntoStart();
  int line = LineUnderPoint(point);
  CStringEx* object = line < m_LineCount ? GetLine(line) : nullptr;
  int ch = object ? GetCharIndexFromPoint(object, point) : 0;
  bool alt = (::GetKeyState(VK_MENU) & 0x8000) != 0;
  // Comes after the collapse on purpose: with an empty selection SetSelectionMode only stores the
  // mode. The character index becomes a column later, in StartSelection or at the first move of
  // the drag.
  if (alt && !m_NoBlockFlag && !m_Proportional && !(m_Style & codepad::kStyleSoftWrap)) SetSelectionMode(2);
  if (!(flags & MK_SHIFT) || hadSelection) {
    // Mode 0 leaves the selection mode alone, so a block mode chosen just above survives this
    // call.
    SetSelection(line, line, ch, ch, 0, 0);
    return;
  }
  // StartSelection turns the stored ends into columns, so the clicked position has to be a column
  // too.
  if (m_SelectionMode == 2) ch = ColumnUnderPoint(line, point);
  StartSelection();
  DefineSelectionFromRoot(line, ch);
  RedrawLines(m_SelStartLine, m_SelEndLine, 1);
}

void CTextZone::HandleMouseMove(UINT flags, POINT* point) {
  HWND hwnd = WindowOf(m_Window);
  // A move without the button, the capture or a started drag ends the drag instead of extending
  // the selection.
  if (!point || !(flags & MK_LBUTTON) || !hwnd || ::GetCapture() != hwnd || !m_Dragging) {
    m_Dragging = 0;
    return;
  }
  if (!::PtInRect(&m_Rect, *point)) {
    DWORD now = ::GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 10 it is
    // 26.
    if (now - m_LastAutoScrollTick > kAutoScrollInterval) {
      if (point->x < m_Rect.left || point->x >= m_Rect.right) {
        UINT code = point->x < m_Rect.left ? SB_LINELEFT : SB_LINERIGHT;
        HandleHScroll(code, 0, m_HorzBar);
        HandleHScroll(code, 0, m_HorzBar);
        ::UpdateWindow(hwnd);
      }
      if (point->y < m_Rect.top || point->y >= m_Rect.bottom) {
        HandleVScroll(point->y < m_Rect.top ? SB_LINEUP : SB_LINEDOWN, 0, m_VertBar);
        ::UpdateWindow(hwnd);
      }
      m_LastAutoScrollTick = now;
    }
    MSG waiting;
    // Posting the same move again keeps the scrolling alive while the pointer rests outside the
    // zone. It is done only when no mouse message is waiting, so a button release is not held up
    // behind posted moves.
    if (!::PeekMessage(&waiting, hwnd, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_NOREMOVE))
      ::PostMessage(hwnd, WM_MOUSEMOVE, flags,
                    MAKELPARAM(static_cast<WORD>(point->x), static_cast<WORD>(point->y)));
  }
  bool block = m_SelectionMode == 2;
  // An empty block selection still holds a character index. All three fields get the column
  // together, so that DefineSelectionFromRoot finds the root equal to the start and moves the end.
  if (block && !TestSelection()) {
    int column = ComputeBlockUnit(m_SelStartLine, m_SelStartChar);
    m_SelStartChar = m_SelEndChar = m_SelRootChar = column;
  }
  POINT p = *point;
  int lineHeight = std::max(1, m_LineHeight);
  // The last pixel row of the last whole line: with top 0, bottom 105 and a line height of 20 this
  // is 105 - 5 - 1 = 99.
  int lowest = m_Rect.bottom - (m_Rect.bottom - m_Rect.top) % lineHeight - 1;
  p.x = std::clamp<LONG>(p.x, m_Rect.left, m_Rect.right);
  // The top is applied last and wins when the zone is lower than one line and the lowest row lies
  // above it.
  p.y = std::max<LONG>(m_Rect.top, std::min<LONG>(p.y, lowest));
  int line = LineUnderPoint(&p);
  int ch = 0;
  if (block) {
    ch = ColumnUnderPoint(line, &p);
  } else if (CStringEx* object = line < m_LineCount ? GetLine(line) : nullptr) {
    ch = GetCharIndexFromPoint(object, &p);
  }
  // Read before the selection changes. In stream mode only the lines between the old and the new
  // mobile end can look different.
  int oldMobile = GetSelMobileLine();
  DefineSelectionFromRoot(line, ch);
  int first = std::min(oldMobile, line), last = std::max(oldMobile, line);
  // In block mode a new column changes every line of the block, so the whole block is repainted.
  if (block) {
    first = std::min(first, m_SelStartLine);
    last = std::max(last, m_SelEndLine);
  }
  RedrawLines(first, last, 1);
  DrawCaret(0, 1);
}

void CTextZone::HandleLButtonUp(UINT, POINT*) {
  if (m_Dragging) {
    m_Dragging = 0;
    DrawCaret(1, 1);
  }
  HWND hwnd = WindowOf(m_Window);
  // Released only if this window still holds the capture, since another window may have taken it
  // meanwhile.
  if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();
}

void CTextZone::HandleLButtonDblClk(UINT, POINT* point) {
  if (!point) return;
  HideCaret();
  CollapseOntoStart();
  int line = LineUnderPoint(point);
  if (CStringEx* object = line < m_LineCount ? GetLine(line) : nullptr) {
    const char* text = object->m_Text;
    int n = object->m_Text.GetLength() - object->IsEnded();
    // Keeps the index from lying behind the carriage return, where the word scan would start
    // outside the body.
    int ch = std::min(GetCharIndexFromPoint(object, point), n);
    SetSelectionMode(1);
    int start = ch, end = ch;
    while (start > 0 && codepad::IsWordChar(text[start - 1])) --start;
    while (end < n && codepad::IsWordChar(text[end])) ++end;
    // Neither loop moves on a character that is not part of a word, so that single character is
    // selected. At the end of the line there is none, and the selection stays empty.
    if (start == end && ch < n) end = ch + 1;
    m_SelStartLine = m_SelEndLine = m_SelRootLine = line;
    m_SelStartChar = m_SelRootChar = start;
    m_SelEndChar = end;
    RedrawLines(line, line, 1);
  }
  DrawCaret(1, 1);
}
