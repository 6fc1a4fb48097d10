// Caret movement and selection keys of HandleKeyDown.
#include <codepad/text_zone.h>
#include <mfc/dc.h>
#include <mfc/wnd.h>
#include <win/user.h>

#include <algorithm>

namespace {

// This is the furthest column the Right key gives a caret or block edge that may leave the text:
// from 2047 it reaches 2048 and stops.
constexpr int kColumnLimit = 0x800;

bool Down(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

void CTextZone::HandleKeyDown(UINT key, UINT, UINT) {
  const bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
  switch (key) {
    case VK_ESCAPE:
      if (TestSelection()) CancelSelection(1);
      SetSelectionMode(1);
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      MoveCaretKey(key, shift, ctrl);
      break;
    case VK_TAB:
      TypeTab(shift);
      break;
    case VK_RETURN:
      TypeEnter();
      break;
    case VK_BACK:
    case VK_DELETE:
      TypeBackOrDelete(key == VK_BACK);
      break;
    default:
      break;
  }
}

// The cases work out a new line and col; the tail then stores them, through
// DefineSelectionFromRoot with Shift or straight into the selection fields without it. The caret
// is hidden first, so both ways out have to draw it again.
void CTextZone::MoveCaretKey(UINT key, bool shift, bool ctrl) {
  HideCaret();
  const bool block = m_SelectionMode == 2;
  auto lineAt = [&](int n) -> CStringEx* { return n >= 0 && n < m_LineCount ? GetLine(n) : nullptr; };
  auto lenOf = [&](int n) {
    CStringEx* l = lineAt(n);
    return l ? l->m_Text.GetLength() : 0;
  };
  auto endedOf = [&](int n) {
    CStringEx* l = lineAt(n);
    return l ? l->IsEnded() : 0;
  };
  auto charAt = [&](int n, int c) -> char {
    CStringEx* l = lineAt(n);
    return l && c >= 0 && c < l->m_Text.GetLength() ? l->m_Text[c] : '\0';
  };
  const bool zeroWidthBlock =
      block && TestSelection() && m_SelStartChar == m_SelEndChar && m_SelStartLine != m_SelEndLine;
  if (zeroWidthBlock && !shift && (key == VK_LEFT || key == VK_RIGHT)) {
    m_RememberedX = -1;
    int col = m_SelStartChar + (key == VK_LEFT ? -1 : 1);
    if (col >= 0 && col <= kColumnLimit) {
      m_SelStartChar = m_SelEndChar = m_SelRootChar = col;
      RedrawLines(m_SelStartLine, m_SelEndLine, 1);
    }
    DrawCaret(1, 1);
    return;
  }
  const bool homeOrEnd = key == VK_HOME || key == VK_END;
  int redrawAfterFrom = -1, redrawAfterTo = -1;
  if (!shift && TestSelection()) {
    if (homeOrEnd) {
      // The range is noted before CancelSelection and repainted at the end, once the new caret
      // position is stored.
      redrawAfterFrom = m_SelStartLine;
      redrawAfterTo = m_SelEndLine;
      CancelSelection(0);
    } else {
      CancelSelection(1);
    }
  }
  if (shift && !TestSelection()) StartSelection();
  int line = shift ? GetSelMobileLine() : m_SelStartLine;
  int col = shift ? GetSelMobileChar() : m_SelStartChar;
  const int oldLine = line;
  // Up, Down and the page keys aim at one remembered x, which the other movement keys reset to -1,
  // so passing a short line does not pull the caret left. It must be called before line or col
  // changes, as it reads both. A caret past the text is measured over added blanks.
  auto rememberX = [&](bool expand) {
    if (m_RememberedX != -1) return;
    CDC* dc = GetStandardDC();
    CString text;
    if (CStringEx* l = lineAt(line)) {
      if (expand && block && TestSelection()) {
        CStringEx expanded;
        GetSpaceEquivalentLine(&expanded, l);
        text = expanded.m_Text.Left(expanded.m_Text.GetLength() - expanded.IsEnded());
      } else {
        text = l->m_Text.Left(l->m_Text.GetLength() - l->IsEnded());
      }
    }
    if (text.GetLength() < col) text += CString(' ', col - text.GetLength());
    m_RememberedX = m_Rect.left + GetTextWidth(dc, text, col) - GetHScrollOffset();
    ReleaseStandardDC(dc);
  };
  auto columnAtX = [&](int n) {
    POINT p{static_cast<LONG>(m_RememberedX), 0};
    if (CStringEx* l = lineAt(n)) return GetCharIndexFromPoint(l, &p);
    CStringEx padded;
    padded.m_Text = CString(' ', col + 100);
    return GetCharIndexFromPoint(&padded, &p);
  };
  switch (key) {
    case VK_LEFT:
      m_RememberedX = -1;
      if (block && shift) {
        col = std::max(0, col - 1);
      } else if (ctrl && lineAt(line)) {
        // Ctrl+Left first backs over non-word characters, across line ends if need be, until a
        // word character lies to the left; the loop after it runs to that word's start. With
        // letters as word characters and blanks not, "foo  bar" from column 5 stops at 3, then
        // ends at 0.
        for (;;) {
          if (col == 0) {
            if (line == 0) break;
            --line;
            col = lenOf(line) - endedOf(line);
            if (col > 0 && !codepad::IsWordChar(charAt(line, col - 1))) --col;
            continue;
          }
          if (codepad::IsWordChar(charAt(line, col - 1))) break;
          --col;
        }
        while (col > 0 && codepad::IsWordChar(charAt(line, col - 1))) --col;
      } else if (m_Style & codepad::kStyleFreeCaret) {
        col = std::max(0, col - 1);
      } else if (col > 0) {
        --col;
      } else if (line > 0) {
        --line;
        col = lenOf(line) - endedOf(line);
        if (col > 0 && codepad::IsBlank(charAt(line, col - 1))) --col;
      }
      break;
    case VK_RIGHT: {
      m_RememberedX = -1;
      if ((block && shift) || ((m_Style & codepad::kStyleFreeCaret) && !ctrl)) {
        col = std::min(kColumnLimit, col + 1);
      } else if (ctrl) {
        auto limitOf = [&](int n) { return lenOf(n) - endedOf(n); };
        const int startCol = col;
        while (col < limitOf(line) && codepad::IsWordChar(charAt(line, col))) ++col;
        bool crossed = false;
        if (col >= limitOf(line)) {
          if (line + 1 >= m_LineCount) break;
          // Having just run through a word to the line's end, the caret stays there when the next
          // line starts with a word character.
          if (col > startCol && codepad::IsWordChar(charAt(line + 1, 0))) break;
          ++line;
          col = 0;
          crossed = true;
        }
        if (!crossed) ++col;
        while (!codepad::IsWordChar(charAt(line, col))) {
          if (col >= limitOf(line)) {
            if (line + 1 >= m_LineCount) break;
            ++line;
            col = 0;
          } else {
            ++col;
          }
        }
      } else {
        int n = lenOf(line), ended = endedOf(line);
        int limit = n - ended;
        // On a line without an end mark, the place after its last blank is skipped: for "abc " the
        // limit is 3, so Right from 3 lands at column 0 of the next line.
        if (!ended && n > 0 && codepad::IsBlank(charAt(line, n - 1)) && line + 1 < m_LineCount) --limit;
        ++col;
        if (col > limit) {
          if (line < m_LineCount) {
            ++line;
            col = 0;
          } else {
            col = limit;
          }
        }
      }
      break;
    }
    case VK_UP:
    case VK_DOWN: {
      if (ctrl && m_Window && m_Window->GetSafeHwnd())
        ::SendMessage(m_Window->GetSafeHwnd(), WM_VSCROLL, key == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0);
      rememberX(true);
      int next = line;
      if (key == VK_UP && line > 0) next = line - 1;
      if (key == VK_DOWN && line < m_LineCount) next = line + 1;
      if (!(block && shift)) col = columnAtX(next);
      line = next;
      break;
    }
    case VK_PRIOR:
    case VK_NEXT: {
      rememberX(false);
      // The step is one row less than fits, so a height of 400 at 16 a line gives 24; the two max
      // calls prevent a zero divisor and a zero step.
      int page = std::max(1, (m_Rect.bottom - m_Rect.top) / std::max(1, m_LineHeight) - 1);
      if (key == VK_PRIOR) {
        line = std::max(0, line - page);
      } else {
        // The overshoot is walked back to at most m_LineCount, the row after the last line: with
        // 100 lines, 90 + 24 gives 114 and ends at 100.
        line += page;
        while (line > 0 && !lineAt(line - 1)) --line;
      }
      if (!(block && shift)) col = columnAtX(line);
      HandleVScroll(key == VK_PRIOR ? SB_PAGEUP : SB_PAGEDOWN, 0, m_VertBar);
      if (m_Window && m_Window->GetSafeHwnd()) ::UpdateWindow(m_Window->GetSafeHwnd());
      break;
    }
    case VK_HOME: {
      m_RememberedX = -1;
      if (ctrl) {
        line = col = 0;
        break;
      }
      CStringEx* l = lineAt(line);
      int indent = 0;
      if (l) {
        CStringEx expanded;
        if (block && shift) GetSpaceEquivalentLine(&expanded, l);
        const CString& t = block && shift ? expanded.m_Text : l->m_Text;
        while (indent < t.GetLength() && codepad::IsBlank(t[indent])) ++indent;
      }
      // Home alternates between the indent and column 0: with four leading blanks, column 10 goes
      // to 4, then 0, then 4.
      col = col == indent ? 0 : indent;
      break;
    }
    case VK_END: {
      m_RememberedX = -1;
      if (ctrl) {
        line = GetLastLineIndex();
        if (lineAt(line) && lineAt(line)->IsEnded()) line = m_LineCount;
      }
      CStringEx* l = lineAt(line);
      if (!l) {
        col = 0;
        break;
      }
      CStringEx expanded;
      if (block && shift) GetSpaceEquivalentLine(&expanded, l);
      CStringEx& t = block && shift ? expanded : *l;
      int vis = t.GetVisibleLength();
      // The first End goes to the visible length; a second one, or Ctrl+End, goes to the full text
      // short of its end mark.
      col = (col == vis || ctrl) ? t.m_Text.GetLength() - t.IsEnded() : vis;
      break;
    }
    default:
      break;
  }
  if (shift) {
    DefineSelectionFromRoot(line, col);
    int from = std::min(oldLine, line), to = std::max(oldLine, line);
    if (block) {
      // A change of column alters every row of a block, so its whole height is repainted.
      from = std::min(from, m_SelStartLine);
      to = std::max(to, m_SelEndLine);
    }
    RedrawLines(from, to, 1);
  } else {
    m_SelStartLine = m_SelEndLine = m_SelRootLine = line;
    m_SelStartChar = m_SelEndChar = m_SelRootChar = col;
    if (redrawAfterFrom >= 0) RedrawLines(redrawAfterFrom, redrawAfterTo, 1);
  }
  DrawCaret(1, 1);
}
