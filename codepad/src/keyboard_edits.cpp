// The editing keys of HandleKeyDown: Tab, Enter, Backspace and Delete.
#include <codepad/text_zone.h>
#include <mfc/wnd.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <string>

namespace {

// Applies the Tab, Enter, Backspace and Delete keys to the lines of the zone, and does nothing
// when it is read-only. An edit runs between StartRegister or OpenTypedEdit and EndRegister, so
// that it can be undone as one step. Under soft wrap the affected paragraph is wrapped again
// before the scroll bars and the repaint, which need the final lines. Tab, Backspace and Delete
// treat a block selection of zero width as a caret on several lines and rebuild it after the edit,
// so the next key acts on the same lines.
constexpr int kAll = 0x7FFFFFFF;

// True for a count of 0, so Enter at the start of a line takes the blank branch.
bool OnlyBlanks(const CString& text, int count) {
  for (int i = 0; i < count && i < text.GetLength(); ++i)
    if (!codepad::IsBlank(text[i])) return false;
  return true;
}

}  // namespace

void CTextZone::TypeTab(bool shift) {
  if (m_ReadOnly) return;
  // Checked before m_Modify is set, so a refused key does not mark the text as changed.
  if (m_MaxLength > 0 && m_CurrentLength >= m_MaxLength) {
    OnTextTooLong();
    return;
  }
  m_Modify = 1;
  const int n = TabColumns();
  const bool wrap = (m_Style & codepad::kStyleSoftWrap) != 0;
  const int lines = m_SelEndLine - m_SelStartLine + 1;
  if (m_SelectionMode == 2 && TestSelection() && m_SelStartChar == m_SelEndChar && lines > 1) {
    if (m_MaxLength > 0 && m_CurrentLength + lines - 1 > m_MaxLength) {
      OnTextTooLong();
      return;
    }
    int L1 = m_SelStartLine, L2 = m_SelEndLine, K = m_SelStartChar;
    std::string text;
    // One tab per line: InsertBlock gives each piece to the next line, and the last line end adds
    // no line.
    for (int i = 0; i < lines; ++i) text += "\t\r";
    StartRegister(1);
    InsertText(text.c_str(), 0, 1, 1);
    EndRegister();
    int size = std::max(1, n);
    // The next tab stop: with size 4, K = 5 gives 8 and K = 8 gives 12.
    int next = (K / size + 1) * size;
    // InsertBlock leaves a single caret on the last line, so the zero-width block is set up again
    // by hand.
    m_SelectionMode = 2;
    m_SelStartLine = m_SelRootLine = L1;
    m_SelEndLine = L2;
    m_SelStartChar = m_SelEndChar = m_SelRootChar = next;
    RedrawLines(L1, L2, 1);
    DrawCaret(1, 1);
    return;
  }
  if (TestSelection() && m_SelStartLine < m_SelEndLine && (m_Style & codepad::kStyleAutoIndent)) {
    if (m_SelectionMode == 2 && (n == 0 || m_Proportional)) return;
    int16_t mode = m_SelectionMode;
    int first = m_SelStartLine;
    int end = m_SelEndChar ? m_SelEndLine + 1 : m_SelEndLine;
    int last = end - 1;
    if (shift) {
      int amount = n;
      for (int i = first; i <= last; ++i) {
        CStringEx expanded;
        GetSpaceEquivalentLine(&expanded, i < m_LineCount ? GetLine(i) : nullptr);
        int spaces = 0;
        while (spaces < expanded.m_Text.GetLength() && expanded.m_Text[spaces] == ' ') ++spaces;
        // The smallest indent decides, so no line loses text: with n = 4 and indents of 6 and 2,
        // two columns go. One line without leading spaces makes it 0 and nothing is removed.
        amount = std::min(amount, spaces);
      }
      if (amount > 0) {
        m_SelectionMode = 2;
        m_SelStartLine = m_SelRootLine = first;
        m_SelEndLine = last;
        m_SelStartChar = m_SelRootChar = 0;
        // The indent is removed as a block from column 0 to amount, over all lines in one step.
        m_SelEndChar = amount;
        StartRegister(10);
        DeleteSelection(1);
        EndRegister();
      }
    } else {
      if (m_MaxLength > 0 && m_CurrentLength + (last - first + 1) > m_MaxLength) return;
      std::string piece = m_TabConvert ? std::string(std::max(1, n), ' ') : std::string("\t");
      std::string text;
      for (int i = first; i <= last; ++i) text += piece + "\r";
      m_SelectionMode = 2;
      m_SelStartLine = m_SelRootLine = first;
      m_SelEndLine = last;
      // A zero-width block at column 0 makes the insertion put one piece in front of each line.
      m_SelStartChar = m_SelEndChar = m_SelRootChar = 0;
      StartRegister(9);
      InsertText(text.c_str(), 0, 1, 1);
      EndRegister();
    }
    // The result is whole lines, so a block selection becomes a stream one from the start of first
    // to the start of end.
    m_SelectionMode = mode == 2 ? 1 : mode;
    SetSelection(first, end, 0, 0, 0, 0);
    RebuildCurrentLength();
    RedrawLines(first, end, 1);
    DrawCaret(1, 1);
    return;
  }
  if (!OpenTypedEdit()) return;
  HideCaret();
  int L = m_SelStartLine, C = m_SelStartChar, firstChanged = L, rows = 0, paragraphEnd = L;
  // Noted before LineToTypeOn, which may create the line; a new line means that everything below
  // is repainted.
  const bool created = L >= m_LineCount;
  CStringEx* line = LineToTypeOn(L, &firstChanged);
  if (created) rows = 1;
  if (line) {
    line->EnsureMinimumLength(C);
    int before = line->m_Text.GetLength();
    if (m_TabConvert) {
      int size = std::max(1, n);
      // Adds at least one space: from C = 5 with size 4 it adds three up to column 8, and from 8
      // it adds four.
      do {
        line->InsertChar(C++, ' ');
      } while (C % size != 0);
    } else {
      line->InsertChar(C++, '\t');
    }
    m_SelStartChar = m_SelEndChar = C;
    if (m_MaxLength > 0) m_CurrentLength += line->m_Text.GetLength() - before;
    if (wrap) {
      // Wrapping may have to begin on a line above, so the repaint starts there as well.
      int from = RewrapFrom(L, created);
      firstChanged = std::min(firstChanged, from);
      int changed = 0;
      paragraphEnd = ComputeParagraph(from, &changed);
      rows |= changed;
    }
  }
  RegisterUnit(4);
  EndRegister();
  UpdateVScrollBar();
  UpdateHScrollBar(firstChanged, std::max(paragraphEnd, m_SelEndLine));
  RedrawLines(firstChanged, rows ? kAll : std::max(paragraphEnd, m_SelEndLine), 1);
  DrawCaret(1, 1);
}

void CTextZone::TypeEnter() {
  if (m_ReadOnly) return;
  if (m_MaxLength > 0 && m_CurrentLength >= m_MaxLength) {
    OnTextTooLong();
    return;
  }
  const bool wrap = (m_Style & codepad::kStyleSoftWrap) != 0;
  m_Modify = 1;
  if (!OpenTypedEdit()) return;
  HideCaret();
  int L = m_SelStartLine, C = m_SelStartChar, firstChanged = L;
  CStringEx* line = LineToTypeOn(L, &firstChanged);
  CStringEx* added = line ? InsertLine(L + 1) : nullptr;
  if (!added) {
    ::MessageBeep(0);
    // The operation is already open at this point and has to be closed on this way out too.
    EndRegister();
    return;
  }
  line->EnsureMinimumLength(C);
  CString before = line->m_Text.Left(C), after = line->m_Text.Mid(C);
  CString indent;
  // Undo must give back exactly the old text, so no indent is added then.
  if ((m_Style & codepad::kStyleAutoIndent) && !m_Undoing) {
    int k = 0;
    while (k < C && codepad::IsBlank(before[k])) ++k;
    // Only blanks before the caret count: Enter in "  ab|cd" gives "  ab" and "  cd", with the
    // caret at column 2.
    indent = before.Left(k);
  }
  if (OnlyBlanks(before, C)) {
    // The line object moves down with the text after the caret.
    RemoveLines(L + 1, 1);
    // The line added above was just removed, so added must not be used from here on.
    CStringEx* upper = InsertLine(L);
    upper->m_Text = before + "\r";
    line->m_Text = indent + after;
  } else {
    line->m_Text = before + "\r";
    added->m_Text = indent + after;
  }
  // Set before the wrapping, which moves the caret along with the text.
  m_SelStartLine = m_SelEndLine = L + 1;
  m_SelStartChar = m_SelEndChar = indent.GetLength();
  if (wrap) {
    int from = L;
    CStringEx* prev = L > 0 ? GetLine(L - 1) : nullptr;
    if (prev && !prev->IsEnded()) from = L - 1;
    firstChanged = std::min(firstChanged, from);
    int next = ComputeParagraph(from, nullptr);
    // Enter made two paragraphs: the first wrap returns the last line of the upper one, and the
    // lower one starts right after it.
    ComputeParagraph(next + 1, nullptr);
  }
  RebuildCurrentLength();
  RegisterUnit(4);
  EndRegister();
  UpdateVScrollBar();
  UpdateHScrollBar(firstChanged, m_SelEndLine);
  RedrawLines(firstChanged, kAll, 1);
  DrawCaret(1, 1);
}

void CTextZone::TypeBackOrDelete(bool back) {
  if (m_ReadOnly) return;
  m_Modify = 1;
  m_RememberedX = -1;
  const bool wrap = (m_Style & codepad::kStyleSoftWrap) != 0;
  if (TestSelection()) {
    if (m_SelectionMode == 2 && m_SelStartChar == m_SelEndChar && m_SelStartLine != m_SelEndLine) {
      int K = m_SelStartChar, L1 = m_SelStartLine, L2 = m_SelEndLine;
      // Nothing lies to the left of column 0.
      if (back && K == 0) return;
      // One column is removed on all lines: with K = 5, Backspace takes column 4 and Delete column
      // 5.
      int from = back ? K - 1 : K;
      StartRegister(back ? 3 : 2);
      m_SelStartChar = m_SelRootChar = from;
      m_SelEndChar = from + 1;
      DeleteSelection(1);
      EndRegister();
      m_SelectionMode = 2;
      m_SelStartLine = m_SelRootLine = L1;
      m_SelEndLine = L2;
      m_SelStartChar = m_SelEndChar = m_SelRootChar = from;
      RedrawLines(L1, L2, 1);
      DrawCaret(1, 1);
    } else {
      StartRegister(4);
      DeleteSelection(1);
      EndRegister();
    }
    RebuildCurrentLength();
    return;
  }
  if (m_SelStartLine >= codepad::LineLimit()) {
    OnTextTooLong();
    return;
  }
  HideCaret();
  int L = m_SelStartLine, C = m_SelStartChar;
  if (back && L >= m_LineCount && !(L == 0)) {
    // The join below cuts the last character off the line above, so it must have a line end or
    // real text would be lost.
    if (CStringEx* prev = GetLine(L - 1); prev && !prev->IsEnded() && !wrap) prev->EnsureEnded();
    InsertLine(L);
  }
  StartRegister(back ? 3 : 2);
  // Registered before the change, while the character to be removed is still in the text.
  RegisterUnit(back ? 2 : 3);
  int firstChanged = L;
  bool joined = false;
  CStringEx* line = L < m_LineCount ? GetLine(L) : nullptr;
  if (back) {
    if (C == 0 && L > 0 && line) {
      CStringEx* prev = GetLine(L - 1);
      // Drops the line end, or the last visible character when soft wrap merely broke the line
      // there.
      CString rest = prev->m_Text.Left(std::max(0, prev->m_Text.GetLength() - 1));
      // When the upper line holds only blanks, the lower line object is the one kept, together
      // with its specific info.
      if (OnlyBlanks(rest, rest.GetLength())) {
        char* info = line->GetSpecificInfo();
        line->m_Text = rest + line->m_Text;
        RemoveLines(L - 1, 1);
        if (CStringEx* kept = GetLine(L - 1)) kept->SetSpecificInfo(info);
        delete[] info;
      } else {
        prev->m_Text = rest + line->m_Text;
        RemoveLines(L, 1);
      }
      m_SelStartLine = L - 1;
      m_SelStartChar = rest.GetLength();
      firstChanged = L - 1;
      joined = true;
    } else if (C > 0 && line) {
      // A caret beyond the text only moves left, without deleting anything.
      if (C <= line->m_Text.GetLength() - line->IsEnded()) line->m_Text.Delete(C - 1, 1);
      m_SelStartChar = C - 1;
    }
  } else if (line) {
    int full = line->m_Text.GetLength();
    CStringEx* next = L + 1 < m_LineCount ? GetLine(L + 1) : nullptr;
    // The caret is before the last character, usually the line end, so removing it joins the next
    // line.
    if (C == full - 1) {
      line->m_Text.Delete(C, 1);
      if (next) {
        line->m_Text += next->m_Text;
        RemoveLines(L + 1, 1);
        joined = true;
      }
    } else if (C >= full) {
      if ((m_Style & codepad::kStyleFreeCaret) && line->IsEnded()) {
        line->m_Text.Delete(full - 1, 1);
        // The caret is beyond the end: in "ab\r" with C = 5 the line end goes, three spaces are
        // added and the next line follows them.
        line->EnsureMinimumLength(C);
        if (next) {
          line->m_Text += next->m_Text;
          RemoveLines(L + 1, 1);
        }
        joined = true;
      } else if (next) {
        // The caret is at the end of a line broken only by wrapping, so the next character is the
        // first one of the line below.
        next->m_Text.Delete(0, 1);
        m_SelStartLine = L + 1;
        m_SelStartChar = 0;
        joined = true;
      }
    } else {
      line->m_Text.Delete(C, 1);
    }
  }
  if (m_LineCount == 1 && GetLine(0)->m_Text.IsEmpty()) RemoveLines(0, 1);
  m_SelEndLine = m_SelRootLine = m_SelStartLine;
  m_SelEndChar = m_SelRootChar = m_SelStartChar;
  int rows = 0, paragraphEnd = m_SelStartLine;
  if (wrap) {
    int from = m_SelStartLine;
    CStringEx* prev = from > 0 ? GetLine(from - 1) : nullptr;
    // The line above belongs to the same paragraph and may now have room for text from this one.
    if (prev && !prev->IsEnded()) from -= 1;
    firstChanged = std::min(firstChanged, from);
    paragraphEnd = ComputeParagraph(from, &rows);
  }
  EndRegister();
  RebuildCurrentLength();
  UpdateVScrollBar();
  // A join or a change in wrapping moves the lines below, so the repaint then runs to the end.
  RedrawLines(firstChanged, joined || rows ? kAll : paragraphEnd, 1);
  DrawCaret(1, 1);
}
