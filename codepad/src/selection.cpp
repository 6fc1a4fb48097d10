// The selection: root and mobile end, stream and block modes, and the
// conversion between character indexes and block columns.
#include <codepad/text_zone.h>
#include <mfc/dc.h>

#include <algorithm>

namespace {

// A missing line counts as empty, which lets callers pass the row after the last line.
int BodyOf(CStringEx* line) { return line ? line->m_Text.GetLength() - line->IsEnded() : 0; }

}  // namespace

// A positive width is in pixels and is rounded down to whole characters: 20 pixels with characters
// 8 wide give 2. A tab narrower than one character gives 0, a case GetSpaceEquivalentLine handles
// apart.
int CTextZone::TabColumns() {
  if (m_TabWidth < 0) return -m_TabWidth;
  return m_TabWidth / std::max(1, m_CharWidth);
}

// A block of several lines counts as a selection even when its two columns are equal.
int CTextZone::TestSelection() {
  return m_SelStartLine != m_SelEndLine || m_SelStartChar != m_SelEndChar ? 1 : 0;
}

// Makes the current start the root of a new selection. In block mode both ends must still be
// character indexes here, since they are converted to columns; a second call would convert them
// twice.
void CTextZone::StartSelection() {
  if (m_SelectionMode == 2) {
    m_SelStartChar = ComputeBlockUnit(m_SelStartLine, m_SelStartChar);
    m_SelEndChar = ComputeBlockUnit(m_SelEndLine, m_SelEndChar);
  }
  m_SelRootLine = m_SelStartLine;
  m_SelRootChar = m_SelStartChar;
}

void CTextZone::CancelSelection(int redraw) {
  if (TestSelection()) {
    int oldStart = m_SelStartLine, oldEnd = m_SelEndLine;
    // Unlike a click, cancelling leaves the caret at the mobile end. Both values are read before
    // the fields they come from are overwritten.
    int line = GetSelMobileLine(), ch = GetSelMobileChar();
    if (m_SelectionMode == 2) ch = ComputeCharIndex(line, ch);
    m_SelStartLine = m_SelEndLine = line;
    m_SelStartChar = m_SelEndChar = ch;
    if (redraw) {
      RedrawLines(oldStart, oldEnd, 1);
      DrawCaret(1, 1);
    }
  }
  // Done without a selection as well, so that afterwards the root equals the start in all cases.
  m_SelRootLine = m_SelStartLine;
  m_SelRootChar = m_SelStartChar;
}

void CTextZone::DefineSelectionFromRoot(int line, int position) {
  if (m_SelectionMode == 2) {
    if (m_SelRootLine == m_SelStartLine)
      m_SelEndLine = line;
    else
      m_SelStartLine = line;
    if (m_SelRootChar == m_SelStartChar)
      m_SelEndChar = position;
    else
      m_SelStartChar = position;
    if (m_SelEndLine < m_SelStartLine) std::swap(m_SelStartLine, m_SelEndLine);
    if (m_SelEndChar < m_SelStartChar) std::swap(m_SelStartChar, m_SelEndChar);
    // A block shrunk to nothing goes back to a character index, the form an empty selection has.
    // HandleMouseMove makes it a column again at the next move.
    if (!TestSelection()) {
      m_SelStartChar = m_SelEndChar = ComputeCharIndex(m_SelStartLine, m_SelStartChar);
    }
    return;
  }
  if (m_SelRootLine == m_SelStartLine && m_SelRootChar == m_SelStartChar) {
    m_SelEndLine = line;
    m_SelEndChar = position;
  } else {
    m_SelStartLine = line;
    m_SelStartChar = position;
  }
  if (m_SelEndLine < m_SelStartLine || (m_SelEndLine == m_SelStartLine && m_SelEndChar < m_SelStartChar)) {
    std::swap(m_SelStartLine, m_SelEndLine);
    std::swap(m_SelStartChar, m_SelEndChar);
  }
}

int CTextZone::GetSelRootLine() { return m_SelRootLine; }
int CTextZone::GetSelRootChar() { return m_SelRootChar; }

int CTextZone::GetSelMobileLine() {
  // In block mode the mobile line depends on the root's line alone, as the mobile column may
  // belong to the other end.
  if (m_SelectionMode == 2) return m_SelRootLine == m_SelStartLine ? m_SelEndLine : m_SelStartLine;
  // Mode 0 acts as stream mode.
  return m_SelRootLine == m_SelStartLine && m_SelRootChar == m_SelStartChar ? m_SelEndLine : m_SelStartLine;
}

int CTextZone::GetSelMobileChar() {
  if (m_SelectionMode == 2) return m_SelRootChar == m_SelStartChar ? m_SelEndChar : m_SelStartChar;
  // If the root is not on the start line it is the end of the selection, so the start is the
  // mobile one.
  if (m_SelRootLine != m_SelStartLine) return m_SelStartChar;
  return m_SelRootChar == m_SelStartChar ? m_SelEndChar : m_SelStartChar;
}

// Carriage returns count as one character each. A line number past the last one gives the length
// of the whole text before the index is added.
int32_t CTextZone::OffsetOf(int line, int charIndex) {
  int32_t offset = 0;
  for (int i = 0; i < line && i < m_LineCount; ++i) offset += GetLine(i)->m_Text.GetLength();
  return offset + charIndex;
}

void CTextZone::PositionOf(int32_t offset, int* line, int* charIndex) {
  CStringEx* last = m_LineCount ? GetLine(m_LineCount - 1) : nullptr;
  auto endOfText = [&] {
    // After an ended last line the text ends on the empty row below it, otherwise behind the last
    // character.
    if (last && !last->IsEnded()) {
      *line = m_LineCount - 1;
      *charIndex = last->m_Text.GetLength();
    } else {
      *line = m_LineCount;
      *charIndex = 0;
    }
  };
  if (offset < -1) {
    *line = m_LineCount;
    *charIndex = 0;
    return;
  }
  if (offset == -1) return endOfText();
  int32_t start = 0;
  for (int i = 0; i < m_LineCount; ++i) {
    CStringEx* l = GetLine(i);
    // The comparison includes the end of the body. Where a line has no carriage return, the offset
    // between it and the next line therefore belongs to the earlier one.
    if (start + BodyOf(l) >= offset) {
      *line = i;
      *charIndex = std::max(0, offset - start);
      return;
    }
    start += l->m_Text.GetLength();
  }
  endOfText();
}

// Modes 0 and 2 take line numbers with characters or columns, while mode 1 takes text offsets and
// ignores the last two positions. Any other mode leaves the ends in place apart from the ordering
// below. The start becomes the root each time.
void CTextZone::SetSelection(int32_t start, int32_t end, int startChar, int endChar, int16_t mode,
                             int redraw) {
  // The old lines are kept because they need repainting too, or their highlight would stay on the
  // screen.
  int oldStart = m_SelStartLine, oldEnd = m_SelEndLine;
  auto fixLine = [&](int32_t line, int& ch) -> int {
    // A line outside the text, a negative one included, becomes the row after the last line with
    // character 0.
    if (line < 0 || line > GetLastLineIndex() || m_LineCount == 0) {
      ch = 0;
      return m_LineCount;
    }
    return line;
  };
  if (mode == 0 || mode == 2) {
    if (mode == 2) m_SelectionMode = 2;
    m_SelStartChar = startChar;
    m_SelEndChar = endChar;
    m_SelStartLine = fixLine(start, m_SelStartChar);
    m_SelEndLine = fixLine(end, m_SelEndChar);
    if (mode == 2) {
      // Block columns are kept as given.
      if (start < 0 || start > GetLastLineIndex()) m_SelStartChar = startChar;
      if (end < 0 || end > GetLastLineIndex()) m_SelEndChar = endChar;
    }
  } else if (mode == 1) {
    m_SelectionMode = 1;
    PositionOf(start, &m_SelStartLine, &m_SelStartChar);
    PositionOf(end, &m_SelEndLine, &m_SelEndChar);
    m_SelEndChar = std::max(0, m_SelEndChar);
  }
  // Ends in the wrong order are not swapped: the end line is raised to the start line, and on a
  // single line the end character to the start character.
  if (m_SelEndLine < m_SelStartLine) m_SelEndLine = m_SelStartLine;
  if (m_SelEndLine == m_SelStartLine && m_SelEndChar < m_SelStartChar) m_SelEndChar = m_SelStartChar;
  m_SelRootLine = m_SelStartLine;
  m_SelRootChar = m_SelStartChar;
  if (redraw) {
    RedrawLines(std::min(oldStart, m_SelStartLine), std::max(oldEnd, m_SelEndLine), 1);
    DrawCaret(1, 1);
  }
}

// Form 1 gives text offsets and leaves the character results untouched. Form 2 reports whole lines
// unless the mode is block, and other forms give the stored values. Null results are skipped.
int16_t CTextZone::GetSelection(int32_t* start, int32_t* end, int* startChar, int* endChar, int16_t form) {
  if (form == 1) {
    auto offset = [&](int line, int ch) {
      CStringEx* l = line < m_LineCount ? GetLine(line) : nullptr;
      // The caret may stand beyond the text of its line. The limit stops such a position from
      // counting into the next line.
      return OffsetOf(line, std::min(ch, BodyOf(l)));
    };
    if (start) *start = offset(m_SelStartLine, m_SelStartChar);
    if (end) *end = offset(m_SelEndLine, m_SelEndChar);
    return m_SelectionMode;
  }
  if (start) *start = m_SelStartLine;
  if (end) *end = m_SelEndLine;
  if (form == 2 && m_SelectionMode != 2) {
    if (startChar) *startChar = 0;
    if (endChar) *endChar = 0x7FFFFFFF;
  } else {
    if (startChar) *startChar = m_SelStartChar;
    if (endChar) *endChar = m_SelEndChar;
  }
  return m_SelectionMode;
}

void CTextZone::SetSelectionMode(int16_t mode) {
  // Columns are not used with soft wrap or a proportional font, so a request for block mode
  // becomes stream mode there.
  if (mode == 2 && ((m_Style & codepad::kStyleSoftWrap) || m_Proportional)) mode = 1;
  if (mode < 0 || mode > 2) return;
  int16_t old = m_SelectionMode;
  m_SelectionMode = mode;
  // An empty selection keeps its character index when the mode changes. The mouse handlers rely on
  // this and convert it themselves.
  if (!TestSelection() || old == mode) return;
  bool rootAtStart = m_SelRootChar == m_SelStartChar;
  if (old != 2 && mode == 2) {
    m_SelStartChar = ComputeBlockUnit(m_SelStartLine, m_SelStartChar);
    m_SelEndChar = ComputeBlockUnit(m_SelEndLine, m_SelEndChar);
    // Ends in line order can have columns in the wrong order: a selection from column 10 to column
    // 3 on a later line becomes the columns 3 to 10.
    if (m_SelEndChar < m_SelStartChar) std::swap(m_SelStartChar, m_SelEndChar);
  } else if (old == 2 && mode != 2) {
    // Each end is converted on its own line, because the same column can be another character
    // where the tabs differ.
    m_SelStartChar = ComputeCharIndex(m_SelStartLine, m_SelStartChar);
    m_SelEndChar = ComputeCharIndex(m_SelEndLine, m_SelEndChar);
  } else {
    return;
  }
  m_SelRootChar = rootAtStart ? m_SelStartChar : m_SelEndChar;
}

int16_t CTextZone::GetSelectionMode() { return m_SelectionMode; }

// The start belongs to the selection and the end does not, so a point on the character just after
// the selection gives 0.
int CTextZone::PtInSelection(POINT* point) {
  if (!TestSelection() || !point) return 0;
  int line = GetLineFromPoint(point);
  CStringEx* l = line < m_LineCount ? GetLine(line) : nullptr;
  if (m_SelectionMode == 2) {
    if (line < m_SelStartLine || line > m_SelEndLine) return 0;
    CStringEx expanded;
    GetSpaceEquivalentLine(&expanded, l);
    int n = expanded.m_Text.GetLength() - expanded.IsEnded();
    expanded.m_Text = expanded.m_Text.Left(n);
    if (n < codepad::kMaxLineLength) expanded.m_Text += CString(' ', codepad::kMaxLineLength - n);
    int column = GetCharIndexFromPoint(&expanded, point);
    return column >= m_SelStartChar && column < m_SelEndChar ? 1 : 0;
  }
  int index = l ? GetCharIndexFromPoint(l, point) : 0;
  if (line < m_SelStartLine || line > m_SelEndLine) return 0;
  if (m_SelStartLine == m_SelEndLine) return index >= m_SelStartChar && index < m_SelEndChar ? 1 : 0;
  if (line == m_SelStartLine) return index >= m_SelStartChar ? 1 : 0;
  if (line == m_SelEndLine) return index < m_SelEndChar ? 1 : 0;
  return 1;
}

void CTextZone::GetSpaceEquivalentLine(CStringEx* out, CStringEx* line) {
  if (!out) return;
  out->m_Text.Empty();
  if (!line) return;
  int size = TabColumns();
  const char* t = line->m_Text;
  int n = line->m_Text.GetLength();
  std::string result;
  result.reserve(n + 16);
  for (int i = 0; i < n; ++i) {
    if (t[i] != '\t') {
      result += t[i];
      continue;
    }
    // Avoids a division by zero below; each tab then becomes one space.
    if (size <= 0) {
      result += ' ';
      continue;
    }
    // Counted in the expanded text, so earlier tabs are included. With a size of 4, a tab at
    // column 5 becomes 3 spaces and one at column 4 becomes 4.
    int column = static_cast<int>(result.size());
    result.append(size - column % size, ' ');
  }
  out->m_Text = CString(result.c_str(), static_cast<int>(result.size()));
}

// Converts by way of pixels: it measures the text up to the index and looks up the character at
// that distance in the expanded line. With tabs of 4 columns, index 2 behind a tab and one letter
// becomes column 5. For a row without a line the index is returned unchanged.
int CTextZone::ComputeBlockUnit(int line, int charIndex) {
  CStringEx* l = line >= 0 && line < m_LineCount ? GetLine(line) : nullptr;
  if (!l) return charIndex;
  CString text = l->m_Text.Left(BodyOf(l));
  // An index beyond the text is measured as if spaces filled the gap.
  if (text.GetLength() < charIndex) text += CString(' ', charIndex - text.GetLength());
  int x = WidthOnLine(text, charIndex);
  CStringEx expanded;
  GetSpaceEquivalentLine(&expanded, l);
  int n = BodyOf(&expanded);
  expanded.m_Text = expanded.m_Text.Left(n) + CString(' ', codepad::kMaxLineLength);
  // The width counts from the start of the text, while the lookup expects a point in the window.
  // Hence the zone's left edge is added and the scroll offset taken away.
  POINT p{static_cast<LONG>(x + m_Rect.left - GetHScrollOffset()), 0};
  return GetCharIndexFromPoint(&expanded, &p);
}

// The way back from ComputeBlockUnit: the column is measured in the expanded line and looked up in
// the real one. A row without a line gives 0 here and not the value passed in.
int CTextZone::ComputeCharIndex(int line, int column) {
  CStringEx* l = line >= 0 && line < m_LineCount ? GetLine(line) : nullptr;
  if (!l) return 0;
  CStringEx expanded;
  GetSpaceEquivalentLine(&expanded, l);
  CString text = expanded.m_Text.Left(BodyOf(&expanded));
  if (text.GetLength() < column) text += CString(' ', column - text.GetLength());
  int x = WidthOnLine(text, column);
  POINT p{static_cast<LONG>(x + m_Rect.left - GetHScrollOffset()), 0};
  return GetCharIndexFromPoint(l, &p);
}
