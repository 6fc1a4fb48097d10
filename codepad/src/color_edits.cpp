// The changes of a colouring zone: each one that can alter the state later
// lines start in forgets the states from its first changed line and
// repaints from there before the base zone makes it.
#include <codepad/text_zone_color.h>
#include <win/kernel.h>
#include <win/user.h>

namespace {

// Serves as the end line of a repaint that must reach the last line, however many lines there are.
constexpr int kAll = 0x7FFFFFFF;

// GetKeyState sets the high bit of its SHORT result while a key is held, so a held key reads as
// negative.
bool KeyDown(int key) { return ::GetKeyState(key) < 0; }

// The characters before and at `column` of a line, 0 where there is none.
void CharsAround(CStringEx* line, int column, char* before, char* at) {
  const int n = line ? line->m_Text.GetLength() : 0;
  *before = column > 0 && column - 1 < n ? line->m_Text[column - 1] : 0;
  *at = column >= 0 && column < n ? line->m_Text[column] : 0;
}

// A 0 from CharsAround matches neither character of a pair, so a missing neighbour needs no test
// of its own.
bool Reads(char c1, char c2, const char* pair) { return c1 == pair[0] && c2 == pair[1]; }

// The visible length of a line (0 for none) and whether its last visible character is a backslash.
int VisibleLength(CStringEx* line, bool* backslash) {
  const int visible = line ? line->GetVisibleLength() : 0;
  *backslash = visible >= 1 && line->m_Text[visible - 1] == '\\';
  return visible;
}

}  // namespace

// The states go before the repaint is asked for, so that no line is drawn from a stale one.
// Callers pass 0 while the base zone's change is still to come and 1 once it is made.
void CTextZoneColor::ResetAndRedraw(int line, int updateNow) {
  ResetLastLines(line);
  RedrawLines(line, kAll, updateNow);
}

void CTextZoneColor::DeleteSelection(int updateNow) {
  // Has to precede the base call, which removes the selection that the test and the start line
  // describe.
  if (TestSelection() && m_ColorEnabled) ResetAndRedraw(m_SelStartLine, 0);
  CTextZone::DeleteSelection(updateNow);
}

void CTextZoneColor::InsertText(const char* text, int selectInserted, int scroll, int scrollHorizontally) {
  if (!TestSelection() && m_ColorEnabled) ResetAndRedraw(m_SelStartLine, 0);
  CTextZone::InsertText(text, selectInserted, scroll, scrollHorizontally);
}

void CTextZoneColor::SetText(const char* text) {
  ResetLastLines(0);
  // The undo operations go: a completion must not take a later operation at the same address for its own.
  ResetWordCompletion();
  CTextZone::SetText(text);
}

void CTextZoneColor::HandleLButtonDown(UINT flags, POINT* point) {
  if (m_WordCompletion && m_ColorEnabled) ResetWordCompletion();
  CTextZone::HandleLButtonDown(flags, point);
}

void CTextZoneColor::HandleChar(UINT ch, UINT repeat, UINT flags) {
  if (ch >= 32 && !m_ReadOnly && m_ColorEnabled) {
    // A zero-width selection in mode 2 over several lines resets whatever is typed, because the
    // tests below look at the start line only.
    const bool columnTyping =
        m_SelectionMode == 2 && m_SelStartChar == m_SelEndChar && m_SelStartLine != m_SelEndLine;
    CStringEx* line = m_SelStartLine < m_LineCount ? GetLine(m_SelStartLine) : nullptr;
    char c1, c2;
    CharsAround(line, m_SelStartChar, &c1, &c2);
    bool backslash = false;
    const int visible = VisibleLength(line, &backslash);
    const bool dash = m_DashComments != 0;
    const bool delimiterAround = Reads(c1, c2, "*/") || Reads(c1, c2, "/*") ||
                                 (dash && Reads(c1, c2, "--")) ||
                                 (!m_SqlMode && backslash && m_SelStartChar >= visible);
    // Here the typed character may itself complete a delimiter, as / does when the character
    // before the caret is *.
    const bool delimiterTyped = ch == '\'' || ch == '"' || ch == '\\' ||
                                (ch == '*' && (c1 == '/' || c2 == '/')) ||
                                (ch == '/' && (c1 == '*' || c2 == '*' || c1 == '/' || c2 == '/')) ||
                                (ch == '-' && dash && (c1 == '-' || c2 == '-'));
    if (columnTyping || delimiterAround || delimiterTyped) ResetAndRedraw(m_SelStartLine, 0);
  }
  // Escape is spared because its character message follows the key-down that has just run
  // CompleteWord; a reset here would end the cycle after one candidate.
  if (ch != VK_ESCAPE && m_WordCompletion && m_ColorEnabled) ResetWordCompletion();
  CTextZone::HandleChar(ch, repeat, flags);
}

void CTextZoneColor::HandleKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_F2) {
    if (KeyDown(VK_CONTROL))
      ToggleBookmark();
    else
      GotoNextBookmark();
    return;
  }
  if ((key == VK_TAB || key == VK_RETURN) && m_MaxLength > 0 && m_CurrentLength >= m_MaxLength) {
    ::MessageBeep(0);
    return;
  }
  // Taken before the base call, since the key may change the selection and the Escape branch at
  // the end still needs the old answer.
  const bool hadSelection = TestSelection() != 0;
  const bool watched = !hadSelection && !m_ReadOnly && m_ColorEnabled;
  const bool dash = m_DashComments != 0;
  bool backslashBefore = false;
  if (watched) {
    const int L = m_SelStartLine, C = m_SelStartChar;
    CStringEx* line = L < m_LineCount ? GetLine(L) : nullptr;
    VisibleLength(line, &backslashBefore);
    char c1, c2;
    CharsAround(line, C, &c1, &c2);
    const int body = line ? line->m_Text.GetLength() - line->IsEnded() : 0;
    switch (key) {
      case VK_RETURN:
        // Line L keeps its start state, as a split at the caret changes only what follows it.
        ResetLastLines(L + 1);
        break;
      case VK_TAB:
        if (Reads(c1, c2, "*/") || Reads(c1, c2, "/*") || (dash && Reads(c1, c2, "--"))) ResetAndRedraw(L, 0);
        break;
      case VK_BACK:
        // Backspace at column 0 joins the line to the one above, so trust ends one line earlier
        // than the repaint starts.
        if (C == 0 || C > body) {
          ResetLastLines(L - 1);
          RedrawLines(L, kAll, 0);
        } else if (c1 == '\'' || c1 == '"' || c1 == '\\' || c1 == '*' || c1 == '/' || (dash && c1 == '-')) {
          ResetAndRedraw(L, 0);
        }
        break;
      case VK_DELETE:
        // A c2 of 0 or a carriage return means the caret is at or past the end of the text, where
        // Delete can pull up the next line.
        if (c2 == 0 || c2 == '\r' || c2 == '\'' || c2 == '"' || c2 == '\\' || c2 == '*' || c2 == '/' ||
            (dash && c2 == '-'))
          ResetAndRedraw(L, 0);
        break;
      default:
        break;
    }
  } else if (hadSelection && (key == VK_DELETE || key == VK_BACK) && m_SelectionMode == 2 &&
             m_SelStartChar == m_SelEndChar && m_SelStartLine != m_SelEndLine) {
    ResetAndRedraw(m_SelStartLine, 0);
  }

  CTextZone::HandleKeyDown(key, repeat, flags);

  if (watched) {
    if (!m_SqlMode) {
      const int L = key == VK_RETURN ? m_SelStartLine - 1 : m_SelStartLine;
      bool backslashNow = false;
      const int visible = VisibleLength(L >= 0 && L < m_LineCount ? GetLine(L) : nullptr, &backslashNow);
      if (visible >= 1 && backslashNow != backslashBefore) ResetAndRedraw(L, 1);
    }
    if (key == VK_DELETE || key == VK_BACK) {
      char c1, c2;
      CharsAround(m_SelStartLine < m_LineCount ? GetLine(m_SelStartLine) : nullptr, m_SelStartChar, &c1, &c2);
      if (Reads(c1, c2, "*/") || Reads(c1, c2, "/*") || (dash && Reads(c1, c2, "--")))
        ResetAndRedraw(m_SelStartLine, 1);
    }
  }
  if (key == VK_ESCAPE) {
    if (!m_ReadOnly && !hadSelection && m_WordCompletion && m_ColorEnabled) CompleteWord();
  } else if (key != VK_SHIFT && key != VK_CONTROL && m_WordCompletion && m_ColorEnabled) {
    ResetWordCompletion();
  }
}
