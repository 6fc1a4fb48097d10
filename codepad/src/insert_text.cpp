// Replacing the selection by a text, in stream and in block mode, and
// replacing the whole text.
#include <codepad/text_zone.h>
#include <mfc/wnd.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// Inserts text at the selection, line by line. InsertText sends block mode (m_SelectionMode 2) to
// InsertBlock, which puts each piece at the same horizontal place on successive lines, and other
// modes to InsertStream, which deletes the selection and splits the line at the caret. Stored
// lines end in '\r', whatever line ends came in. Undo units are added only while m_OpenOperation
// is set, so a caller that wants undo opens an operation first. The caret may stand on a line that
// does not exist yet, and both ways create it.
constexpr int kAll = 0x7FFFFFFF;

// The text cut at its line ends ("\r\n", "\r" or "\n"); `ended` tells whether a line end closed the last
// piece.
std::vector<std::string_view> Pieces(const char* text, bool* ended) {
  // There is at least one piece, so pieces[0] is valid even for an empty text. "a\r\nb" gives "a"
  // and "b" with ended false; "a\r" gives "a" with ended true. The views point into the text,
  // which must outlive them.
  std::vector<std::string_view> pieces;
  const char* p = text;
  const char* start = p;
  *ended = false;
  for (;; ++p) {
    if (*p == '\0') {
      pieces.emplace_back(start, p - start);
      // The size test also guards p[-1]: a second piece exists only after a line end has been
      // passed.
      if (pieces.size() > 1 && pieces.back().empty() && (p[-1] == '\r' || p[-1] == '\n')) {
        pieces.pop_back();
        *ended = true;
      }
      return pieces;
    }
    if (*p == '\r' || *p == '\n') {
      pieces.emplace_back(start, p - start);
      if (*p == '\r' && p[1] == '\n') ++p;
      start = p + 1;
    }
  }
}

void UpdateHost(CWnd* window) {
  if (window && window->GetSafeHwnd()) ::UpdateWindow(window->GetSafeHwnd());
}

}  // namespace

void CTextZone::SetText(const char* text) {
  m_TextCut = false;
  FreeAllLines();
  // The undo units describe places in the old text, so they go together with its lines.
  FreeAllOperations();
  // Stream mode is set before InsertText, which would otherwise insert the new text as a block.
  m_SelectionMode = 1;
  SetSelection(0, 0, 0, 0, 0, 0);
  UpdateHScrollBar(0, kAll);
  UpdateVScrollBar();
  if (m_Window && m_Window->GetSafeHwnd()) {
    ::InvalidateRect(m_Window->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(m_Window->GetSafeHwnd());
  }
  InsertText(text, 0, 1, 1);
  // Comes last, so that freshly set text counts as unmodified.
  SetModify(0);
}

void CTextZone::InsertText(const char* text, int selectInserted, int scroll, int scrollHorizontally) {
  m_TextCut = false;
  if (m_SelectionMode == 2) {
    int hadSelection = TestSelection();
    // With a selection the start is already a block column; a bare caret is a character index and
    // has to be converted.
    int column = hadSelection ? m_SelStartChar : ComputeBlockUnit(m_SelStartLine, m_SelStartChar);
    if (!text || !*text) {
      DeleteSelection(0);
      RebuildCurrentLength();
      UpdateHost(m_Window);
      return;
    }
    InsertBlock(text, hadSelection, column);
  } else {
    InsertStream(text, selectInserted);
  }
  (void)scroll;
  (void)scrollHorizontally;
  DrawCaret(scroll, scrollHorizontally);
}

void CTextZone::InsertStream(const char* text, int selectInserted) {
  const bool wrap = (m_Style & codepad::kStyleSoftWrap) != 0;
  DeleteSelection(0);
  int L = m_SelStartLine, C = m_SelStartChar;
  // Wrapping can move text to other lines, so under soft wrap the start is remembered as an
  // offset, and otherwise as line and character.
  int32_t noted = wrap ? OffsetOf(L, C) : 0;
  int notedLine = L, notedChar = C;
  if (!text || !*text) {
    RebuildCurrentLength();
    UpdateHost(m_Window);
    return;
  }
  if (wrap) {
    m_SavedStartOffset = OffsetOf(L, C);
  } else {
    m_SelRootLine = L;
    m_SelRootChar = C;
  }
  HideCaret();
  // Undo gives back only what the text held before, so the limit does not stop it.
  const int limit = m_Undoing ? 0x7FFFFFFF : codepad::LineLimit();
  // Begins one line early because the line above may change too, by rewrapping or by getting its
  // line end.
  int firstChanged = std::max(0, L - 1);
  bool ended = false;
  std::vector<std::string_view> pieces = Pieces(text, &ended);
  int caretLine = L, caretChar = C;
  if (GetLastLineIndex() >= limit) {
    NoteTextCut();
  } else {
    CStringEx* current = L < m_LineCount ? GetLine(L) : nullptr;
    bool created = false;
    if (!current) {
      current = InsertLine(L);
      created = current != nullptr;
      if (created && !wrap && L > 0) {
        CStringEx* prev = GetLine(L - 1);
        if (prev && !prev->IsEnded()) {
          m_SelRootLine = L - 1;
          // The old length is taken before EnsureEnded, so the root marks the place where the
          // added line end goes and the undo unit covers it.
          m_SelRootChar = prev->m_Text.GetLength();
          prev->EnsureEnded();
        }
      }
    }
    // The text after the caret waits in a line of its own while pieces are appended. With "ab|cd"
    // and "X\rY" the lines become "abX" and "Y", and the tail is then joined to give "Ycd" with
    // the caret after Y.
    CStringEx* tail = current ? InsertLine(L + 1) : nullptr;
    if (current && tail) {
      // The caret may stand beyond the end of the line, so the line is filled up before it is
      // split at C.
      current->EnsureMinimumLength(C);
      tail->m_Text = current->m_Text.Mid(C);
      current->m_Text = current->m_Text.Left(C);
      // Without wrapping one place is kept for the '\r'. A piece longer than the room continues on
      // the next line.
      const int room = wrap ? codepad::kMaxLineLength : codepad::kMaxLineLength - 1;
      int lineNo = L;
      CStringEx* line = current;
      size_t k = 0;
      std::string_view piece = pieces[0];
      bool lastEnded = false;
      for (;;) {
        int space = std::max(0, room - line->m_Text.GetLength());
        std::string_view taken = piece.substr(0, std::min<size_t>(space, piece.size()));
        std::string_view rest = piece.substr(taken.size());
        bool hasNext = !rest.empty() || k + 1 < pieces.size();
        // A line end is also added where an overlong piece is cut, since the remainder becomes a
        // separate line.
        bool more = hasNext || ended;
        line->m_Text += CString(taken.data(), static_cast<int>(taken.size()));
        if (more) line->m_Text += '\r';
        if (m_TabConvert) {
          CStringEx expanded;
          GetSpaceEquivalentLine(&expanded, line);
          line->m_Text = expanded.m_Text;
        }
        lastEnded = more;
        if (wrap && more) {
          int from = RewrapFrom(lineNo, lineNo == L && created);
          // The paragraph may now take several lines; its last one is returned, and the next piece
          // has to go below that.
          lineNo = ComputeParagraph(from, nullptr);
          if (lineNo < from) lineNo = from;
        }
        if (!hasNext) break;
        if (!rest.empty()) {
          piece = rest;
        } else {
          piece = pieces[++k];
        }
        // Checked before each new line. What is already in stays, the rest is dropped and noted as
        // cut.
        if (GetLastLineIndex() > limit - 1) {
          NoteTextCut();
          break;
        }
        CStringEx* next = InsertLine(lineNo + 1);
        if (!next) break;
        ++lineNo;
        line = next;
      }
      int tailLine = lineNo + 1;
      if (lastEnded) {
        caretLine = tailLine;
        caretChar = 0;
        if (tail->m_Text.IsEmpty() && tailLine == m_LineCount - 1) RemoveLines(tailLine, 1);
      } else {
        caretLine = lineNo;
        // Taken before the tail is joined, so the caret ends up between the inserted and the old
        // text.
        caretChar = line->m_Text.GetLength();
        line->m_Text += tail->m_Text;
        RemoveLines(tailLine, 1);
        if (wrap) {
          int from = RewrapFrom(lineNo, lineNo == L && created);
          // ComputeParagraph carries the selection along when it moves text, so the caret is put
          // there first and read back afterwards.
          m_SelStartLine = m_SelEndLine = caretLine;
          m_SelStartChar = m_SelEndChar = caretChar;
          ComputeParagraph(from, nullptr);
          caretLine = m_SelStartLine;
          caretChar = m_SelStartChar;
        }
      }
    } else if (current && created && current->m_Text.IsEmpty()) {
      // The second line could not be added, so the empty one created above is taken back.
      RemoveLines(L, 1);
    }
  }
  m_SelStartLine = m_SelEndLine = caretLine;
  m_SelStartChar = m_SelEndChar = caretChar;
  RebuildCurrentLength();
  UpdateVScrollBar();
  UpdateHScrollBar(firstChanged, kAll);
  if (selectInserted) {
    if (wrap) {
      SetSelection(noted, OffsetOf(caretLine, caretChar), 0, 0, 1, 0);
    } else {
      m_SelStartLine = notedLine;
      m_SelStartChar = notedChar;
    }
  }
  if (m_OpenOperation) RegisterUnit(5);
  RedrawLines(firstChanged, kAll, 1);
}

void CTextZone::InsertBlock(const char* text, int hadSelection, int K) {
  const int limit = codepad::LineLimit();
  int L = m_SelStartLine;
  int n = 0;
  size_t len = std::strlen(text);
  for (size_t i = 0; i < len; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && text[i + 1] == '\n') ++i;
      // A line end that closes the text adds no line: "a\rb\r" gives n = 1, in agreement with the
      // two pieces that Pieces returns.
      if (i + 1 < len) ++n;
    }
  }
  if (m_OpenOperation) {
    // The unit is registered before the insertion and takes its range from the selection, so the
    // selection briefly covers lines L to L + n at column K and is then restored.
    int saveEnd = m_SelEndLine, saveSc = m_SelStartChar, saveEc = m_SelEndChar;
    m_SelEndLine = L + n;
    m_SelStartChar = m_SelEndChar = K;
    RegisterUnit(7);
    m_SelEndLine = saveEnd;
    m_SelStartChar = saveSc;
    m_SelEndChar = saveEc;
  }
  HideCaret();
  int x = 0;
  {
    CStringEx* l = L < m_LineCount ? GetLine(L) : nullptr;
    CString base;
    int count = 0;
    if (hadSelection) {
      CStringEx expanded;
      GetSpaceEquivalentLine(&expanded, l);
      // With a selection K counts columns, so the line is measured with its tabs expanded; a bare
      // caret counts characters of the line as stored. Either way the line end is left out and a
      // short line is filled with spaces, giving the target position x.
      base = expanded.m_Text.Left(expanded.m_Text.GetLength() - expanded.IsEnded());
      count = K;
    } else {
      base = l ? l->m_Text.Left(l->m_Text.GetLength() - l->IsEnded()) : CString();
      count = m_SelStartChar;
    }
    if (base.GetLength() < count) base += CString(' ', count - base.GetLength());
    x = WidthOnLine(base, count);
  }
  int tabSize = std::max(1, TabColumns());
  bool ended = false;
  std::vector<std::string_view> pieces = Pieces(text, &ended);
  // The block's width from the first piece, tabs expanded from the insertion column.
  std::string first;
  for (char c : pieces[0]) {
    if (c == '\t')
      first.append(tabSize - (K + first.size()) % tabSize, ' ');
    else
      first += c;
  }
  // With tab size 4 and K = 2, "\tx" becomes two spaces and an x, so W is 3. All pieces are
  // brought to this width.
  const int W = static_cast<int>(first.size());
  int lastLine = L, lastChar = m_SelStartChar;
  for (size_t k = 0; k < pieces.size(); ++k) {
    int lineNo = L + static_cast<int>(k);
    if (lineNo >= limit) {
      NoteTextCut();
      break;
    }
    CStringEx* line = lineNo < m_LineCount ? GetLine(lineNo) : nullptr;
    if (!line) {
      // The target can lie below the last line, so the gap is filled with empty, ended lines
      // first.
      while (m_LineCount < lineNo) {
        CStringEx* filler = InsertLine(m_LineCount);
        if (!filler) break;
        filler->EnsureEnded();
      }
      line = InsertLine(lineNo);
    }
    if (!line) break;
    if (line->m_Text.GetLength() + W + 1 > codepad::kMaxLineLength) break;
    line->EnsureEnded();
    // The guard ends the loop even if added spaces do not increase the width.
    int guard = 0;
    while (WidthOnLine(line->m_Text, line->m_Text.GetLength() - 1) < x &&
           guard++ < codepad::kMaxLineLength / 5)
      line->m_Text.Insert(line->m_Text.GetLength() - 1, CString(' ', 5));
    POINT p{static_cast<LONG>(x + m_Rect.left - GetHScrollOffset()), 0};
    int index = GetCharIndexFromPoint(line, &p);
    // The hit fell behind a tab that reaches past x, so the index steps back and the spaces go in
    // front of the tab.
    if (index > 0 && WidthOnLine(line->m_Text, index) > x && line->m_Text[index - 1] == '\t') --index;
    if (index < line->m_Text.GetLength() && line->m_Text[index] == '\t' &&
        WidthOnLine(line->m_Text, index) < x && WidthOnLine(line->m_Text, index + 1) > x) {
      // The tab straddling the target stays before the gap.
    }
    guard = 0;
    while (WidthOnLine(line->m_Text, index) < x && guard++ < codepad::kMaxLineLength) {
      line->m_Text.Insert(index, ' ');
      ++index;
    }
    if (x == 0) index = std::min(index, line->m_Text.GetLength() - 1);
    std::string gap;
    for (char c : pieces[k]) {
      if (static_cast<int>(gap.size()) >= W) break;
      if (c == '\t')
        gap.append(tabSize - (K + gap.size()) % tabSize, ' ');
      else
        gap += c;
    }
    // Gives each piece the block's width: with W = 3, "a" gets two spaces, and a tab that ran past
    // W is trimmed.
    gap.resize(W, ' ');
    line->m_Text.Insert(index, gap.c_str());
    lastLine = lineNo;
    lastChar = index + W;
  }
  m_SelStartLine = m_SelEndLine = lastLine;
  m_SelStartChar = m_SelEndChar = lastChar;
  m_SelRootLine = lastLine;
  m_SelRootChar = lastChar;
  if (m_OpenOperation) {
    CUndoUnit* unit = nullptr;
    if (m_OpenOperation->IsGroup()) {
      auto* list = static_cast<CPtrList*>(m_OpenOperation->m_First);
      if (list && !list->IsEmpty()) unit = static_cast<CUndoUnit*>(list->GetTail());
    } else {
      unit = static_cast<CUndoUnit*>(m_OpenOperation->m_Second ? m_OpenOperation->m_Second
                                                               : m_OpenOperation->m_First);
    }
    // The unit was registered with the planned range; its end is corrected to where the insertion
    // really stopped, which can be earlier at the line limit.
    if (unit) {
      unit->m_EndLine = lastLine;
      unit->m_EndChar = ComputeBlockUnit(lastLine, lastChar);
    }
  }
  RebuildCurrentLength();
  UpdateVScrollBar();
  RedrawLines(L, lastLine, 1);
}

int CTextZone::IsEmpty() {
  CStringEx* first = m_LineCount ? GetLine(0) : nullptr;
  if (!first) return 1;
  if (m_LineCount > 1) return 0;
  if (first->m_Text.IsEmpty()) return 1;
  // Under soft wrap a single bare line end still counts as empty.
  if ((m_Style & codepad::kStyleSoftWrap) && first->m_Text == "\r") return 1;
  return 0;
}

// The count is kept only while there is a maximum and is 0 otherwise, so test m_MaxLength before
// relying on it.
void CTextZone::RebuildCurrentLength() { m_CurrentLength = m_MaxLength > 0 ? GetTextLength(0) : 0; }
