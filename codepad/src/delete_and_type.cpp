// Removing the selection in stream and block mode, and typing a character.
#include <codepad/text_zone.h>
#include <mfc/wnd.h>
#include <win/user.h>

#include <algorithm>

namespace {

// As the last line of a repaint it means down to the bottom of the zone.
constexpr int kAll = 0x7FFFFFFF;

// The length without the line-end character; 0 for a null line.
int BodyOf(CStringEx* line) { return line ? line->m_Text.GetLength() - line->IsEnded() : 0; }

// Looks at the first `count` characters or fewer if the text is shorter; a null line or an empty
// range counts as blank.
bool BlanksBefore(CStringEx* line, int count) {
  for (int i = 0; line && i < count && i < line->m_Text.GetLength(); ++i)
    if (!codepad::IsBlank(line->m_Text[i])) return false;
  return true;
}

void UpdateHost(CWnd* window) {
  if (window && window->GetSafeHwnd()) ::UpdateWindow(window->GetSafeHwnd());
}

}  // namespace

// A block whose two columns are equal has no width, so nothing is deleted even though it spans
// lines.
void CTextZone::DeleteSelection(int updateNow) {
  m_RememberedX = -1;
  if (!TestSelection()) return;
  if (m_SelectionMode == 2) {
    if (m_SelStartChar == m_SelEndChar) return;
    DeleteBlock();
    return;
  }
  DeleteStream(updateNow);
}

// The undo unit and the removed length are taken first, while text and selection are still intact.
// After that the lines are joined, the paragraph is wrapped again and the caret is set at the
// start of the gap.
void CTextZone::DeleteStream(int updateNow) {
  const bool wrap = (m_Style & codepad::kStyleSoftWrap) != 0;
  RegisterUnit(1);
  HideCaret();
  int32_t removed = m_MaxLength > 0 ? GetSelectedTextLength(0) : 0;
  int L1 = m_SelStartLine, C1 = m_SelStartChar, L2 = m_SelEndLine, C2 = m_SelEndChar;
  // A selection reaching past the line-end character includes the break: for "ab\r" an end at
  // column 3 becomes column 0 of the next line, which leads to the joining branch below.
  if (!(m_Style & codepad::kStyleFreeCaret)) {
    CStringEx* end = L2 < m_LineCount ? GetLine(L2) : nullptr;
    if (end && C2 >= end->m_Text.GetLength() && end->IsEnded()) {
      L2 += 1;
      C2 = 0;
    }
  }
  if (L2 - L1 > 1) RemoveLines(L1 + 1, L2 - L1 - 1);
  if (L2 > L1) L2 = L1 + 1;
  CStringEx* first = L1 < m_LineCount ? GetLine(L1) : nullptr;
  if (first && L1 == L2) {
    // The line end is taken off so that padding goes before it, and is put back after the
    // deletion. Padding is needed when the selection reaches past the text.
    bool ended = first->IsEnded();
    if (ended) first->m_Text.Delete(first->m_Text.GetLength() - 1, 1);
    if (first->m_Text.GetLength() < C2) first->m_Text += CString(' ', C2 - first->m_Text.GetLength());
    first->m_Text.Delete(C1, C2 - C1);
    if (ended) first->m_Text += '\r';
  } else if (first) {
    if (BodyOf(first) < C1) first->EnsureMinimumLength(C1);
    // Also drops the first line's own end; the joined line takes over the end of the second.
    first->m_Text = first->m_Text.Left(C1);
    CStringEx* second = L2 < m_LineCount ? GetLine(L2) : nullptr;
    if (second) {
      // Limited to the body, so that the second line's end survives the cut.
      int cut = std::min(C2, BodyOf(second));
      second->m_Text.Delete(0, cut);
      first->m_Text += second->m_Text;
    }
    // If only blanks stand before the join, the visible text comes from the second line, so its
    // specific info is taken over. The buffer returned belongs to the caller and is freed here.
    if (BlanksBefore(first, C1)) {
      char* info = second ? second->GetSpecificInfo() : nullptr;
      first->SetSpecificInfo(info);
      delete[] info;
    }
    if (second) RemoveLines(L2, 1);
  }
  int repaintFrom = L1, changedRows = 0, paragraphEnd = L1;
  if (wrap) {
    int from = L1;
    CStringEx* prev = L1 > 0 ? GetLine(L1 - 1) : nullptr;
    // A row above without a line end belongs to the same paragraph and may now take words from
    // this one, so wrapping starts there.
    if (prev && !prev->IsEnded()) from = L1 - 1;
    // The selection is set before wrapping and read back after it, because wrapping can move the
    // caret to another row.
    m_SelStartLine = m_SelEndLine = L1;
    m_SelStartChar = m_SelEndChar = C1;
    paragraphEnd = ComputeParagraph(from, &changedRows);
    repaintFrom = from;
    L1 = m_SelStartLine;
    C1 = m_SelStartChar;
  }
  m_SelStartLine = m_SelEndLine = L1;
  m_SelStartChar = m_SelEndChar = C1;
  m_SelRootLine = L1;
  m_SelRootChar = C1;
  if (m_MaxLength > 0) m_CurrentLength -= removed;
  // Once lines were joined or rows changed, everything below may have shifted and is repainted;
  // otherwise the paragraph is enough.
  bool spanned = m_SelEndLine != L2 || L2 != L1 || changedRows;
  RedrawLines(repaintFrom, spanned ? kAll : paragraphEnd, updateNow);
  DrawCaret(1, 1);
}

// K1 and K2 are columns of the text with its tabs expanded, not character indexes. On each line
// they are turned into pixel edges, and the real text is then adjusted until a character boundary
// lies on each edge.
void CTextZone::DeleteBlock() {
  RegisterUnit(6);
  HideCaret();
  int L1 = m_SelStartLine, L2 = m_SelEndLine, K1 = m_SelStartChar, K2 = m_SelEndChar;
  // A negative width counts characters, a positive one pixels: -4 with characters of 8 pixels
  // gives 32.
  const int tabPixels = m_TabWidth < 0 ? -m_TabWidth * m_CharWidth : (m_TabWidth > 0 ? m_TabWidth : 20);
  for (int lineNo = L1; lineNo <= L2; ++lineNo) {
    CStringEx* line = lineNo < m_LineCount ? GetLine(lineNo) : nullptr;
    if (!line) break;
    CStringEx expanded;
    GetSpaceEquivalentLine(&expanded, line);
    CString padded = expanded.m_Text.Left(BodyOf(&expanded));
    // Lines shorter than the block still need a measurable right edge.
    if (padded.GetLength() < K2) padded += CString(' ', K2 - padded.GetLength());
    int edges[2] = {WidthOnLine(padded, K1), WidthOnLine(padded, K2)};
    int index[2] = {0, 0};
    for (int e = 0; e < 2; ++e) {
      // Each pass either finds the boundary or changes the text and measures again; the guard
      // bounds the number of passes.
      for (int guard = 0; guard < codepad::kMaxLineLength * 2; ++guard) {
        POINT p{static_cast<LONG>(edges[e] + m_Rect.left - GetHScrollOffset()), 0};
        int i = GetCharIndexFromPoint(line, &p);
        // The hit test picks the nearest boundary, which may lie behind a tab that crosses the
        // edge. Stepping back selects that tab for splitting.
        if (i > 0 && line->m_Text[i - 1] == '\t' && WidthOnLine(line->m_Text, i) > edges[e]) --i;
        int xi = WidthOnLine(line->m_Text, i);
        if (xi >= edges[e] || BodyOf(line) < i) {
          index[e] = i;
          break;
        }
        // The tab is replaced by blanks up to its own stop, so the text after it keeps its place.
        // With stops every 32 pixels and characters of 8, a tab starting at 8 becomes three
        // blanks.
        if (i < BodyOf(line) && line->m_Text[i] == '\t') {
          int start = WidthOnLine(line->m_Text, i);
          int stop = (start / tabPixels + 1) * tabPixels;
          line->m_Text.Delete(i, 1);
          CString spaces(' ', 1);
          line->m_Text.Insert(i, ' ');
          int k = i + 1;
          while (WidthOnLine(line->m_Text, k) < stop && m_CharWidth > 0) {
            line->m_Text.Insert(k, ' ');
            ++k;
          }
        } else if (i >= BodyOf(line)) {
          line->m_Text.Insert(BodyOf(line), ' ');
        } else {
          index[e] = i;
          break;
        }
      }
    }
    // The right index may lie past the text, and the line end must not be deleted.
    if (index[1] > index[0]) line->m_Text.Delete(index[0], std::min(index[1], BodyOf(line)) - index[0]);
  }
  int c = ComputeCharIndex(L1, K1);
  m_SelectionMode = 2;
  m_SelStartLine = m_SelEndLine = L1;
  m_SelStartChar = m_SelEndChar = c;
  m_SelRootLine = L1;
  m_SelRootChar = c;
  // Splitting tabs and padding change the length too, so it is counted anew instead of being
  // reduced by the selection's length.
  RebuildCurrentLength();
  RedrawLines(L1, L2, 1);
  DrawCaret(1, 1);
}

void CTextZone::HandleChar(UINT ch, UINT, UINT) {
  if (ch < 32 || ch > 255 || m_ReadOnly) return;
  const bool wrap = (m_Style & codepad::kStyleSoftWrap) != 0;
  m_Modify = 1;
  // Each return below must be preceded by EndRegister.
  StartRegister(1);
  // A block without width over several lines is a tall caret: the character goes into each of its
  // lines.
  if (m_SelectionMode == 2 && m_SelStartChar == m_SelEndChar && m_SelStartLine != m_SelEndLine) {
    int lines = m_SelEndLine - m_SelStartLine + 1;
    if (m_MaxLength > 0 && m_CurrentLength + lines - 1 > m_MaxLength) {
      OnTextTooLong();
      EndRegister();
      UpdateHost(m_Window);
      return;
    }
    HideCaret();
    int L1 = m_SelStartLine, L2 = m_SelEndLine, K = m_SelStartChar;
    // One row per line, each ended by a carriage return: 'x' on three lines gives "x\rx\rx\r".
    std::string text;
    for (int i = 0; i < lines; ++i) {
      text += static_cast<char>(ch);
      text += '\r';
    }
    InsertBlock(text.c_str(), 1, K);
    // The tall caret is set up again one column further right, so that the next character
    // continues on the same lines.
    m_SelStartLine = m_SelRootLine = L1;
    m_SelEndLine = L2;
    m_SelStartChar = m_SelEndChar = m_SelRootChar = K + 1;
    EndRegister();
    RedrawLines(L1, L2, 1);
    DrawCaret(1, 1);
    return;
  }
  // Deleting before the limit test lets a character replace a selection in a full text. The
  // repaint is not forced here, as one follows below.
  DeleteSelection(0);
  if (GetLastLineIndex() >= codepad::LineLimit() || (m_MaxLength > 0 && m_CurrentLength >= m_MaxLength)) {
    OnTextTooLong();
    EndRegister();
    UpdateHost(m_Window);
    return;
  }
  HideCaret();
  if (wrap && m_SelectionMode != 2) {
    m_SavedStartOffset = OffsetOf(m_SelStartLine, m_SelStartChar);
  }
  m_SelRootLine = m_SelStartLine;
  m_SelRootChar = m_SelStartChar;
  int L = m_SelStartLine, C = m_SelStartChar;
  int firstChanged = L, changedRows = 0, paragraphEnd = L;
  // Must be read before LineToTypeOn, which can add the line.
  const bool created = L >= m_LineCount;
  CStringEx* line = LineToTypeOn(L, &firstChanged);
  if (created) changedRows = 1;
  const int perLine = wrap ? 16384 : codepad::kMaxLineLength;
  if (line) {
    line->EnsureMinimumLength(C);
    // A full line takes no character, and then caret and length stay as they are too.
    if (line->m_Text.GetLength() < perLine) {
      line->InsertChar(C, static_cast<char>(ch));
      ++m_SelStartChar;
      ++m_SelEndChar;
      if (m_MaxLength > 0) ++m_CurrentLength;
      if (wrap) {
        // Wrapping may have to start above the typed line, so the repaint begins at the smaller of
        // the two line numbers.
        int from = RewrapFrom(L, created);
        firstChanged = std::min(firstChanged, from);
        int rows = 0;
        paragraphEnd = ComputeParagraph(from, &rows);
        changedRows |= rows;
      }
      RegisterUnit(4);
    }
  }
  EndRegister();
  UpdateVScrollBar();
  UpdateHScrollBar(firstChanged, std::max(paragraphEnd, m_SelEndLine));
  RedrawLines(firstChanged, changedRows ? kAll : std::max(paragraphEnd, m_SelEndLine), 1);
  DrawCaret(1, 1);
}
