// Measuring, hit tests, repaint requests, scroll bars, scrolling and the caret.
#include <codepad/text_zone.h>
#include <mfc/controls.h>
#include <mfc/dc.h>
#include <mfc/wnd.h>
#include <win/gdi.h>
#include <win/gdi_extras.h>
#include <win/user.h>

#include <algorithm>

namespace {

// Stands for no lower limit: RedrawLines goes down to the zone's bottom, and UpdateHScrollBar
// takes 0 to kAll as the whole text.
constexpr int kAll = 0x7FFFFFFF;

HWND WindowOf(CWnd* w) { return w ? w->GetSafeHwnd() : nullptr; }

}  // namespace

// The single tab stop passed in is repeated at its multiples. Without a DC or text the width is 0.
int CTextZone::GetTextWidth(CDC* dc, const char* text, int count) {
  if (!dc || !text || count <= 0) return 0;
  INT tab = m_TabWidth < 0 ? -m_TabWidth * m_CharWidth : (m_TabWidth > 0 ? m_TabWidth : 20);
  CSize size = dc->GetTabbedTextExtent(text, count, 1, &tab);
  // Windows packs the extent into 16-bit halves; the cast keeps a width from 32768 to 65535
  // positive.
  int width = static_cast<uint16_t>(size.cx);
  if (width > 0 && text[count - 1] != '\t') width -= m_Overhang;
  return width;
}

// Returns null without a window. The caller owns the result and must hand it back through
// ReleaseStandardDC.
CDC* CTextZone::GetStandardDC() {
  HWND hwnd = WindowOf(m_Window);
  if (!hwnd) return nullptr;
  HDC hdc = ::GetDC(hwnd);
  if (!hdc) return nullptr;
  auto* dc = new CDC;
  dc->Attach(hdc);
  if (m_Font) ::SelectObject(hdc, m_Font);
  return dc;
}

// The zone's font is first replaced by a stock font, so that it is no longer selected in the DC.
// Detach hands the handle to ReleaseDC and keeps the CDC destructor from deleting it.
void CTextZone::ReleaseStandardDC(CDC* dc) {
  HWND hwnd = WindowOf(m_Window);
  if (!hwnd || !dc) return;
  ::SelectObject(dc->GetSafeHdc(), ::GetStockObject(SYSTEM_FONT));
  ::ReleaseDC(hwnd, dc->Detach());
  delete dc;
}

int CTextZone::WidthOnLine(const CString& text, int count) {
  CDC* dc = GetStandardDC();
  int w = GetTextWidth(dc, text, std::min(count, text.GetLength()));
  ReleaseStandardDC(dc);
  return w;
}

// Only the line with the most characters is measured, which saves a text measurement per line; the
// width is thus that of the longest line by count, not by pixels.
int CTextZone::GetMaxLineWidth(int first, int last) {
  if (first < 1) first = 0;
  CStringEx* longest = nullptr;
  int longestLength = -1;
  for (int i = first; i <= last && i < m_LineCount; ++i) {
    CStringEx* line = GetLine(i);
    if (line->m_Text.GetLength() > longestLength) {
      longest = line;
      longestLength = line->m_Text.GetLength();
    }
  }
  if (!longest) return 0;
  return WidthOnLine(longest->m_Text, longestLength - longest->IsEnded());
}

int CTextZone::GetCurrentLineWidth() {
  CStringEx* a = GetLine(m_SelStartLine);
  CStringEx* b = m_SelStartLine < m_LineCount ? GetLine(m_SelEndLine) : nullptr;
  if (m_SelStartLine >= m_LineCount) a = nullptr;
  if (m_SelEndLine >= m_LineCount) b = nullptr;
  if (!a && !b) return 0;
  int line = m_SelStartLine;
  if (!a || (b && b->m_Text.GetLength() > a->m_Text.GetLength())) line = m_SelEndLine;
  return GetMaxLineWidth(line, line);
}

int32_t CTextZone::GetLinePosition(int line) { return line * m_LineHeight; }
int CTextZone::GetLineHeight(int) { return m_LineHeight; }

// Scroll positions are kept in lines, and in characters for the horizontal bar; both offsets are
// converted to pixels here and below.
int32_t CTextZone::GetVScrollOffset() {
  int lo = 0, hi = 0;
  return ReadScroll(true, &lo, &hi) * m_LineHeight;
}

int32_t CTextZone::GetHScrollOffset() {
  int lo = 0, hi = 0;
  return ReadScroll(false, &lo, &hi) * m_CharWidth;
}

int CTextZone::GetLineFromPoint(POINT* point) {
  if (!point) return 0;
  int y = std::max(0, static_cast<int>(point->y + GetVScrollOffset() - m_Rect.top));
  if (!(m_Style & codepad::kStyleSumHeights)) return y / std::max(1, GetLineHeight(0));
  int sum = 0;
  for (int line = 0;; ++line) {
    // Counting at least one pixel per line guarantees that the loop ends.
    sum += std::max(1, GetLineHeight(line));
    if (sum > y) return line;
  }
}

// Searches by halves for the character boundary nearest to the point, relying on widths that grow
// with the character count.
int CTextZone::GetCharIndexFromPoint(CStringEx* line, POINT* point) {
  if (!line || !point) return 0;
  int x = point->x + GetHScrollOffset() - m_Rect.left;
  if (x <= 0) return 0;
  CString text = line->m_Text;
  int n = text.GetLength() - line->IsEnded();
  // With a free caret the line is treated as if blanks followed up to the maximum length, so
  // points right of the text get an index too.
  if (m_Style & codepad::kStyleFreeCaret) {
    text = text.Left(n);
    if (n < codepad::kMaxLineLength) text += CString(' ', codepad::kMaxLineLength - n);
    n = codepad::kMaxLineLength;
  }
  CDC* dc = GetStandardDC();
  int lo = 0, hi = n;
  while (hi - lo >= 2) {
    int m = (lo + hi) / 2;
    int w = GetTextWidth(dc, text, m);
    if (w == x) {
      lo = hi = m;
      break;
    }
    if (w < x) {
      lo = m;
    } else {
      hi = m;
    }
  }
  int result = lo;
  if (hi != lo) {
    int wl = GetTextWidth(dc, text, lo), wh = GetTextWidth(dc, text, hi);
    // With characters of 8 pixels, x = 11 lies 3 from boundary 1 and 5 from boundary 2 and gives
    // 1; x = 12 is a tie and gives 2. Right of the text the upper boundary wins.
    result = (x - wl) < (wh - x) ? lo : hi;
  }
  ReleaseStandardDC(dc);
  return std::min(result, codepad::kMaxLineLength);
}

void CTextZone::RedrawTextZone() {
  HWND hwnd = WindowOf(m_Window);
  if (!m_Redraw || !hwnd) return;
  ::InvalidateRect(hwnd, &m_Rect, FALSE);
  ::UpdateWindow(hwnd);
}

void CTextZone::RedrawLines(int first, int last, int updateNow) {
  HWND hwnd = WindowOf(m_Window);
  if (!m_Redraw || !hwnd) return;
  RECT r = m_Rect;
  int32_t v = GetVScrollOffset();
  if (first > 0)
    r.top =
        std::min<int32_t>(m_Rect.bottom, std::max<int32_t>(r.top, GetLinePosition(first) + m_Rect.top - v));
  if (last != kAll)
    r.bottom = std::max<int32_t>(
        m_Rect.top,
        std::min<int32_t>(r.bottom, GetLinePosition(last) + GetLineHeight(last) + m_Rect.top - v));
  if (r.bottom <= r.top || r.right <= r.left) return;
  ::InvalidateRect(hwnd, &r, FALSE);
  if (updateNow) ::UpdateWindow(hwnd);
}

// The position comes from the attached bar, else from the window's own bar, else from the zone's
// fields. WriteScroll and WriteScrollRange choose in the same order; a change to one must be made
// in all three, or they would read and write different places.
int CTextZone::ReadScroll(bool vertical, int* minPos, int* maxPos) {
  CScrollBar* bar = vertical ? m_VertBar : m_HorzBar;
  if (bar && bar->GetSafeHwnd()) {
    bar->GetScrollRange(minPos, maxPos);
    return bar->GetScrollPos();
  }
  HWND hwnd = WindowOf(m_Window);
  if (hwnd && (::GetWindowLong(hwnd, GWL_STYLE) & (vertical ? WS_VSCROLL : WS_HSCROLL))) {
    ::GetScrollRange(hwnd, vertical ? SB_VERT : SB_HORZ, minPos, maxPos);
    return ::GetScrollPos(hwnd, vertical ? SB_VERT : SB_HORZ);
  }
  *minPos = vertical ? -m_ReservedTopLines : 0;
  *maxPos = vertical ? m_VertRange : m_HorzRange;
  return vertical ? m_VertPos : m_HorzPos;
}

// Stores the position only; moving or invalidating the picture is left to the caller.
void CTextZone::WriteScroll(bool vertical, int pos) {
  CScrollBar* bar = vertical ? m_VertBar : m_HorzBar;
  HWND hwnd = WindowOf(m_Window);
  if (bar && bar->GetSafeHwnd()) {
    bar->SetScrollPos(pos, TRUE);
  } else if (hwnd && (::GetWindowLong(hwnd, GWL_STYLE) & (vertical ? WS_VSCROLL : WS_HSCROLL))) {
    ::SetScrollPos(hwnd, vertical ? SB_VERT : SB_HORZ, pos, TRUE);
  } else {
    (vertical ? m_VertPos : m_HorzPos) = pos;
  }
}

void CTextZone::WriteScrollRange(bool vertical, int minPos, int maxPos) {
  CScrollBar* bar = vertical ? m_VertBar : m_HorzBar;
  HWND hwnd = WindowOf(m_Window);
  if (bar && bar->GetSafeHwnd()) {
    bar->SetScrollRange(minPos, maxPos, TRUE);
    bar->ShowScrollBar(TRUE);
  } else if (hwnd && (::GetWindowLong(hwnd, GWL_STYLE) & (vertical ? WS_VSCROLL : WS_HSCROLL))) {
    // Windows hides a standard bar whose two ends are equal, so the range is kept at least 1 wide.
    if (minPos == 0 && maxPos == 0) maxPos = 1;
    ::SetScrollRange(hwnd, vertical ? SB_VERT : SB_HORZ, minPos, maxPos, TRUE);
    ::ShowScrollBar(hwnd, vertical ? SB_VERT : SB_HORZ, TRUE);
  } else {
    (vertical ? m_VertRange : m_HorzRange) = maxPos;
  }
}

void CTextZone::UpdateVScrollBar() {
  int last = GetLastLineIndex();
  int lo = 0, hi = 0;
  int pos = ReadScroll(true, &lo, &hi);
  if (pos < 0 || pos > last) {
    // With one reserved top line, -1 is a valid position: it enters this branch but is left
    // unchanged, and no repaint follows.
    int clamped = std::min(std::max(-m_ReservedTopLines, pos), last);
    CScrollBar* bar = m_VertBar;
    HWND hwnd = WindowOf(m_Window);
    if (bar && bar->GetSafeHwnd()) {
      // The bar is not redrawn yet, because setting the range below does that.
      bar->SetScrollPos(clamped, FALSE);
    } else if (hwnd && (::GetWindowLong(hwnd, GWL_STYLE) & WS_VSCROLL)) {
      ::SetScrollPos(hwnd, SB_VERT, clamped, FALSE);
    } else {
      m_VertPos = clamped;
    }
    if (clamped != pos) RedrawTextZone();
  }
  WriteScrollRange(true, -m_ReservedTopLines, last);
}

// The range is counted in characters: 803 pixels at 8 per character give 100.
void CTextZone::UpdateHScrollBar(int first, int last) {
  int lo = 0, hi = 0;
  int pos = ReadScroll(false, &lo, &hi);
  int maximum = GetMaxLineWidth(first, last) / std::max(1, m_CharWidth);
  // A partial update knows only some of the lines, so it may widen the range but not narrow it;
  // only a pass over the whole text can do that.
  if (!(first == 0 && last == kAll)) maximum = std::max(maximum, hi);
  // The caret may stand right of all text and must remain reachable.
  maximum = std::max({maximum, m_SelStartChar, m_SelEndChar});
  if (pos < 0 || pos > maximum) {
    int clamped = std::clamp(pos, 0, maximum);
    CScrollBar* bar = m_HorzBar;
    HWND hwnd = WindowOf(m_Window);
    if (bar && bar->GetSafeHwnd()) {
      bar->SetScrollPos(clamped, FALSE);
    } else if (hwnd && (::GetWindowLong(hwnd, GWL_STYLE) & WS_HSCROLL)) {
      ::SetScrollPos(hwnd, SB_HORZ, clamped, FALSE);
    } else {
      m_HorzPos = clamped;
    }
    RedrawTextZone();
  }
  WriteScrollRange(false, 0, maximum);
}

void CTextZone::HandleVScroll(UINT code, UINT pos, CScrollBar* bar) { ScrollBy(true, code, pos, bar); }

void CTextZone::HandleHScroll(UINT code, UINT pos, CScrollBar* bar) { ScrollBy(false, code, pos, bar); }

// Moves the existing pixels and repaints only the strip that comes into view. The horizontal codes
// have the same values as the vertical ones, so one switch serves both.
void CTextZone::ScrollBy(bool vertical, UINT code, UINT position, CScrollBar* bar) {
  HWND hwnd = WindowOf(m_Window);
  if (m_FlushBeforeScroll) {
    RECT pending;
    if (hwnd && ::GetUpdateRect(hwnd, &pending, FALSE)) {
      ::InvalidateRect(hwnd, &pending, TRUE);
      ::UpdateWindow(hwnd);
    }
    m_FlushBeforeScroll = 0;
  }
  int caretWasShown = m_CaretShown;
  HideCaret();
  CScrollBar* saved = vertical ? m_VertBar : m_HorzBar;
  // The bar that sent the message stands in for the zone's own during this call; both exits put
  // the saved one back.
  if (bar) (vertical ? m_VertBar : m_HorzBar) = bar;
  int lo = 0, hi = 0;
  int pos = ReadScroll(vertical, &lo, &hi);
  if (!vertical) lo = std::min(lo, 0);
  int given = static_cast<int>(position);
  // With no second line there is nothing to scroll to, and the position is held at the lower end.
  bool single = vertical && !GetLine(1);
  if (single) hi = given = lo;
  int step = vertical ? m_LineHeight : m_CharWidth;
  int extent = vertical ? m_Rect.bottom - m_Rect.top : m_Rect.right - m_Rect.left;
  // A page leaves one line of the old view visible: 160 pixels with lines of 16 give 9.
  int page = std::max(1, extent / std::max(1, step) - 1);
  int next = pos;
  switch (code) {
    case SB_LINEUP:
      next = std::max(lo, pos - 1);
      break;
    case SB_LINEDOWN:
      next = std::min(hi, pos + 1);
      break;
    case SB_PAGEUP:
      next = std::clamp(pos - page, lo, std::max(lo, hi));
      break;
    case SB_PAGEDOWN:
      next = std::clamp(pos + page, lo, std::max(lo, hi));
      break;
    case SB_TOP:
      next = lo;
      break;
    case SB_BOTTOM:
      next = hi;
      break;
    case SB_ENDSCROLL:
      if (hwnd) ::UpdateWindow(hwnd);
      if (caretWasShown) DrawCaret(0, 1);
      (vertical ? m_VertBar : m_HorzBar) = saved;
      return;
    default:
      next = given;
      break;
  }
  // Needed for steps such as SB_LINEUP, which from position 5 would stop at 4 instead of the lower
  // end.
  if (single && code != SB_THUMBPOSITION && code != SB_THUMBTRACK) next = lo;
  if (next != pos || single) {
    WriteScroll(vertical, next);
    int d = (pos - next) * step;
    if (hwnd && d != 0) {
      // Areas still waiting for a repaint move along with the pixels. Their region is fetched,
      // shifted by the same distance and marked invalid again after the scroll; otherwise stale
      // pixels would remain at the new place.
      HRGN pending = ::CreateRectRgn(0, 0, 0, 0);
      bool hadPending = ::GetUpdateRgn(hwnd, pending, FALSE) > NULLREGION;
      if (hadPending) ::OffsetRgn(pending, vertical ? 0 : d, vertical ? d : 0);
      ::ValidateRect(hwnd, nullptr);
      HDC dc = ::GetDC(hwnd);
      HRGN uncovered = ::CreateRectRgn(0, 0, 0, 0);
      ::ScrollDC(dc, vertical ? 0 : d, vertical ? d : 0, &m_Rect, &m_Rect, uncovered, nullptr);
      ::ReleaseDC(hwnd, dc);
      ::InvalidateRgn(hwnd, uncovered, FALSE);
      if (hadPending) ::InvalidateRgn(hwnd, pending, FALSE);
      ::DeleteObject(uncovered);
      ::DeleteObject(pending);
    }
  }
  (vertical ? m_VertBar : m_HorzBar) = saved;
  // Called without scrolling, so the view does not jump back to the caret and DrawCaret does not
  // call this method again.
  DrawCaret(0, 1);
}

// m_CaretShown pairs each CreateCaret with one DestroyCaret. Windows has a single caret per
// message queue, so it must not be kept longer than needed.
void CTextZone::HideCaret() {
  if (!m_CaretShown) return;
  HWND hwnd = WindowOf(m_Window);
  if (hwnd) {
    ::HideCaret(hwnd);
    ::DestroyCaret();
  }
  m_CaretShown = 0;
}

// Places the caret and, with `scroll`, first brings its position into view. With a selection no
// caret is shown, but the view still follows the selection's moving end.
void CTextZone::DrawCaret(int scroll, int scrollHorizontally) {
  HWND hwnd = WindowOf(m_Window);
  bool selection = TestSelection() != 0;
  int line = m_SelStartLine, ch = m_SelStartChar;
  if (selection) {
    HideCaret();
    if (scroll) {
      line = GetSelMobileLine();
      ch = GetSelMobileChar();
      // A selection ending at column 0 shows nothing on that line, so the view follows the end of
      // the line above instead.
      if (m_SelectionMode != 2 && line == m_SelEndLine && ch == 0 && m_SelEndChar == 0 && line > 0 &&
          !(m_SelStartLine == m_SelEndLine)) {
        line -= 1;
        CStringEx* above = GetLine(line);
        ch = above ? above->m_Text.GetLength() - above->IsEnded() : 0;
      }
    }
  }
  CString text;
  if (CStringEx* l = line < m_LineCount ? GetLine(line) : nullptr) {
    // Block columns count expanded tabs, so they have to be measured on the expanded text.
    if (m_SelectionMode == 2 && selection) {
      CStringEx expanded;
      GetSpaceEquivalentLine(&expanded, l);
      text = expanded.m_Text;
    } else {
      text = l->m_Text;
    }
    int body = text.GetLength() - (text.GetLength() && text[text.GetLength() - 1] == '\r');
    text = text.Left(body);
  }
  // A caret beyond the text is measured over blanks.
  if (text.GetLength() < ch) text += CString(' ', ch - text.GetLength());
  int x = m_Rect.left - GetHScrollOffset() + WidthOnLine(text, ch);
  int y = GetLinePosition(line) + m_Rect.top - GetVScrollOffset();
  bool scrolled = false;
  if (scroll && scrollHorizontally) {
    int k = 0;
    // Ten extra characters keep typing from scrolling at each key; while the mouse button is held
    // during a selection, the view moves only as far as needed.
    int margin = (selection && (::GetKeyState(VK_LBUTTON) & 0x8000)) ? 0 : 10;
    if (x < m_Rect.left)
      k = (x - m_Rect.left) / m_CharWidth - margin;
    else if (x > m_Rect.right - m_CharWidth)
      k = (x - (m_Rect.right - m_CharWidth) - 1) / m_CharWidth + margin + 1;
    if (k != 0) {
      int lo = 0, hi = 0;
      int pos = ReadScroll(false, &lo, &hi);
      int next = std::max(lo, pos + k);
      // Unlike the vertical position, the horizontal one may pass the end of the range, which is
      // widened to fit.
      if (next > hi) WriteScrollRange(false, lo, next);
      // Short distances go step by step and reuse the pixels on screen; longer ones repaint the
      // whole zone.
      if (std::abs(next - pos) <= 2) {
        for (int i = 0; i < std::abs(next - pos); ++i)
          HandleHScroll(next > pos ? SB_LINERIGHT : SB_LINELEFT, 0, m_HorzBar);
      } else {
        WriteScroll(false, next);
        if (hwnd) ::InvalidateRect(hwnd, &m_Rect, FALSE);
      }
      // Follows the scroll actually made, so the text need not be measured again.
      x -= (next - pos) * m_CharWidth;
      scrolled = true;
    }
  }
  if (scroll) {
    int k = 0;
    if (y < m_Rect.top)
      k = (y - m_Rect.top) / m_LineHeight;
    else if (y > m_Rect.bottom - m_LineHeight)
      k = (y - (m_Rect.bottom - m_LineHeight) - 1) / m_LineHeight + 1;
    // In a zone ending at 160 with lines of 16, the lowest full line starts at 144; a caret at 150
    // gives (150 - 144 - 1) / 16 + 1 = 1 line.
    if (k != 0) {
      int lo = 0, hi = 0;
      int pos = ReadScroll(true, &lo, &hi);
      int next = std::clamp(pos + k, lo, std::max(lo, hi));
      if (std::abs(next - pos) <= 2) {
        for (int i = 0; i < std::abs(next - pos); ++i)
          HandleVScroll(next > pos ? SB_LINEDOWN : SB_LINEUP, 0, m_VertBar);
      } else {
        WriteScroll(true, next);
        if (hwnd) ::InvalidateRect(hwnd, &m_Rect, FALSE);
      }
      y -= (next - pos) * m_LineHeight;
      scrolled = true;
    }
  }
  if (scrolled && hwnd) ::UpdateWindow(hwnd);
  if (selection) return;
  // A caret that would be cut off by the zone's edge is not shown.
  bool inside = x >= m_Rect.left && x <= m_Rect.right - m_CharWidth && y >= m_Rect.top &&
                y <= m_Rect.bottom - m_LineHeight;
  if (hwnd && ::GetFocus() == hwnd && inside) {
    // An existing caret is only moved, since creating it again would destroy the old one and
    // restart its blinking.
    if (!m_CaretShown) {
      ::CreateCaret(hwnd, nullptr, 0, m_LineHeight);
      ::SetCaretPos(x, y);
      ::ShowCaret(hwnd);
      m_CaretShown = 1;
    } else {
      ::SetCaretPos(x, y);
    }
  } else {
    HideCaret();
  }
}

// Does not scroll, so gaining the focus leaves the view where the user put it.
void CTextZone::HandleSetFocus(CWnd*) { DrawCaret(0, 1); }

void CTextZone::HandleKillFocus(CWnd*) { HideCaret(); }
