// Soft wrap of paragraphs, text search, and offsets to lines.
#include <codepad/text_zone.h>
#include <mfc/dc.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Keeps paragraphs wrapped to the zone's width, turns offsets into lines and back, and searches
// the text. A paragraph is a run of stored lines of which the last ends in a carriage return; a
// line without one flows on into the next. ComputeParagraph shifts text between these lines and
// returns the index it stopped at, which RebuildAllParagraphs uses to step on to the next
// paragraph. The offset and search methods read the stored lines as they stand, so their results
// depend on the current wrapping. Wrapping and searching both write the selection fields.
int BodyOf(CStringEx* line) { return line ? line->m_Text.GetLength() - line->IsEnded() : 0; }

}  // namespace

// Walks down from `line`, pushing overflow into the next line or pulling text up from it, until
// the paragraph ends or no line can be had. `changed` may be null; it becomes 1 only when a line
// is inserted or removed, not when text merely shifts between existing lines.
int CTextZone::ComputeParagraph(int line, int* changed) {
  if (changed) *changed = 0;
  const int W = m_MaxWidth;
  const int limit = codepad::LineLimit();
  // Handing back the same index lets a caller that loops over paragraphs still advance.
  if (!(m_Style & codepad::kStyleSoftWrap) || W <= 0 || line >= limit || line < 0) return line;
  const int word = (m_Style & codepad::kStyleWrapAtWords) ? 1 : 0;
  CDC* dc = GetStandardDC();
  auto width = [&](CStringEx* l, int count) { return GetTextWidth(dc, l->m_Text, count); };
  auto visibleWidth = [&](CStringEx* l) { return width(l, l->GetVisibleLength()); };
  auto markChanged = [&] {
    if (changed) *changed = 1;
  };
  // Moves the end of line n from index `keep` on to the front of `next`, keeping the caret.
  auto moveTail = [&](int n, CStringEx* l, CStringEx* next, int keep) {
    int moved = l->m_Text.GetLength() - keep;
    // The tail includes a carriage return if there is one, so the paragraph end travels to `next`
    // and l becomes a soft line.
    next->m_Text.Insert(0, l->m_Text.Mid(keep));
    l->m_Text = l->m_Text.Left(keep);
    if (m_SelStartLine == n + 1)
      m_SelStartChar += moved;
    else if (m_SelStartLine == n && m_SelStartChar >= keep) {
      m_SelStartLine = n + 1;
      m_SelStartChar -= keep;
    }
  };
  // Break index of an over-wide line: at least one character stays.
  auto breakAt = [&](CStringEx* l) {
    int body = BodyOf(l);
    if (word) {
      int best = -1;
      for (int i = 1; i < body; ++i)
        if (codepad::IsSeparator(l->m_Text[i - 1]) && width(l, i - 1) <= W) best = i;
      if (best > 0) {
        while (best < body && codepad::IsSeparator(l->m_Text[best])) ++best;
        // If only separators follow, nothing would be left to move, so the break falls back to
        // counting characters.
        if (best < body) return best;
      }
    }
    int k = 1;
    while (k < body && width(l, k + 1) <= W) ++k;
    return k;
  };
  int n = line;
  int caretLine = m_SelStartLine, caretChar = m_SelStartChar;
  (void)caretLine;
  (void)caretChar;
  while (n < limit) {
    CStringEx* l = n < m_LineCount ? GetLine(n) : nullptr;
    if (!l) break;
    int w = visibleWidth(l);
    // A single visible character stays even if it is wider than W, otherwise the loop could never
    // finish.
    if (w > W && l->GetVisibleLength() > 1) {
      CStringEx* next;
      // The line below an ended line belongs to another paragraph, so the overflow needs a line of
      // its own. At the line limit the text stays too wide.
      if (l->IsEnded()) {
        if (GetLastLineIndex() >= limit - 1) break;
        // Done before moveTail, so that a caret on the old line n + 1 is not taken for one on the
        // inserted line.
        if (m_SelStartLine > n) ++m_SelStartLine;
        next = InsertLine(n + 1);
        if (!next) break;
        markChanged();
      } else {
        next = n + 1 < m_LineCount ? GetLine(n + 1) : nullptr;
        if (!next) {
          next = InsertLine(n + 1);
          if (!next) break;
          markChanged();
        }
      }
      // A line more than twice too wide is cut once from the front, which saves peeling off its
      // many last words one by one.
      if (w > 2 * W) {
        moveTail(n, l, next, breakAt(l));
      } else {
        while (visibleWidth(l) > W && l->GetVisibleLength() > 1) {
          int before = l->m_Text.GetLength();
          CStringEx piece;
          l->TransferEnd(piece, word);
          if (l->GetVisibleLength() == 0) {
            // A single word wider than the width: break between characters instead.
            l->m_Text += piece.m_Text;
            moveTail(n, l, next, breakAt(l));
            break;
          }
          // The piece was cut off only to learn its length. It is put back so that moveTail can
          // move it together with the caret.
          l->m_Text += piece.m_Text;
          moveTail(n, l, next, before - piece.m_Text.GetLength());
        }
      }
      // The next line has just grown and may now be too wide itself, so it is examined in turn.
      ++n;
      continue;
    }
    if (l->IsEnded()) break;
    // A soft line pulls text up from the next lines.
    for (;;) {
      CStringEx* next = n + 1 < m_LineCount ? GetLine(n + 1) : nullptr;
      if (!next) break;
      if (next->m_Text.IsEmpty() || next->m_Text == "\r") {
        bool ended = next->IsEnded();
        RemoveLines(n + 1, 1);
        markChanged();
        if (m_SelStartLine == n + 1) {
          m_SelStartLine = n;
          m_SelStartChar = l->m_Text.GetLength();
        } else if (m_SelStartLine > n + 1) {
          --m_SelStartLine;
        }
        // The removed line held the paragraph's end, which l must take over or it would run on
        // into the following paragraph.
        if (ended) {
          l->EnsureEnded();
          break;
        }
        CStringEx* after = n + 1 < m_LineCount ? GetLine(n + 1) : nullptr;
        if (!after || after->m_Text.IsEmpty() || after->m_Text == "\r") break;
        continue;
      }
      int len = l->m_Text.GetLength();
      // A line that stops inside a word was split between characters, so it is refilled one
      // character at a time; otherwise word wrap needs room for the whole first word.
      bool brokenInWord = len > 0 && !codepad::IsSeparator(l->m_Text[len - 1]);
      int amount = brokenInWord || !word ? 1 : std::max(1, next->GetFirstWordLength());
      if (width(l, len) + GetTextWidth(dc, next->m_Text, amount) > W) {
        // Blanks move up even when they do not fit, so that the next line starts with a word.
        if (codepad::IsBlank(next->m_Text[0])) {
          int before = next->m_Text.GetLength();
          next->TransferStartingSpaces(*l);
          int moved = before - next->m_Text.GetLength();
          if (m_SelStartLine == n + 1) {
            m_SelStartChar -= moved;
            // Negative means the caret was in the moved part. With l grown from 5 to 8 characters,
            // a caret at 1 becomes 1 - 3 + 8 = 6, the same place in the text.
            if (m_SelStartChar < 0) {
              m_SelStartLine = n;
              m_SelStartChar += l->m_Text.GetLength();
            }
          }
          continue;
        }
        break;
      }
      int before = next->m_Text.GetLength();
      next->TransferStart(*l, amount > 1 ? 1 : 0);
      int moved = before - next->m_Text.GetLength();
      if (m_SelStartLine == n + 1) {
        m_SelStartChar -= moved;
        if (m_SelStartChar < 0) {
          m_SelStartLine = n;
          m_SelStartChar += l->m_Text.GetLength();
        }
      }
      if (l->IsEnded()) break;
    }
    CStringEx* next = n + 1 < m_LineCount ? GetLine(n + 1) : nullptr;
    if (next && next->m_Text.IsEmpty()) {
      RemoveLines(n + 1, 1);
      markChanged();
    }
    if (l->IsEnded()) break;
    ++n;
  }
  ReleaseStandardDC(dc);
  // The selection collapses to the caret, as only the start was kept in step with the moves.
  m_SelEndLine = m_SelStartLine;
  m_SelEndChar = m_SelStartChar;
  return std::min(n, std::max(0, m_LineCount - 1));
}

void CTextZone::RebuildAllParagraphs() {
  if (!(m_Style & codepad::kStyleSoftWrap)) return;
  // m_LineCount is read again on each pass because wrapping can insert or remove lines.
  for (int i = 0; i < codepad::LineLimit() && i < m_LineCount; ++i) i = ComputeParagraph(i, nullptr);
}

int CTextZone::LineFromChar(int32_t offset, WORD form) {
  if (offset == -1) return m_SelStartLine;
  int32_t start = 0;
  int line = 0;
  for (; line <= GetLastLineIndex(); ++line) {
    CStringEx* l = line < m_LineCount ? GetLine(line) : nullptr;
    // An offset right behind a line's text still counts as that line, so at a soft break it gives
    // the upper line. An offset past the end gives the last index plus one.
    if (start + BodyOf(l) >= offset) return line;
    // The length already counts the carriage return; form 2 adds one for a line feed. After "ab\r"
    // the next line starts at 4 in form 2 and at 3 otherwise.
    start += l ? l->m_Text.GetLength() + ((form & 3) == 2 ? l->IsEnded() : 0) : 0;
  }
  return line;
}

int32_t CTextZone::LineIndex(int line) {
  if (line == -1) line = m_SelStartLine;
  return OffsetOf(line, 0);
}

int CTextZone::SameAsSelected(const char* text, int matchCase) {
  if (!text) return 0;
  int32_t length = GetSelectedTextLength(0);
  if (length != static_cast<int32_t>(std::strlen(text))) return 0;
  std::string selected(length + 2, '\0');  // a last line end needs two free places
  GetSelectedText(selected.data(), length + 2, 0);
  for (int32_t i = 0; i < length; ++i) {
    char a = selected[i], b = text[i];
    // tolower is undefined for negative values, so characters above 127 are cast first.
    if (matchCase
            ? a != b
            : std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b)))
      return 0;
  }
  return 1;
}

// Returns 1 and selects the match, or 0. Each stored line is searched by itself, so a match never
// spans two lines.
int CTextZone::FindTextFromCurrentPos(const char* text, int forward, int matchCase) {
  if (!text || !*text) return 0;
  const int n = static_cast<int>(std::strlen(text));
  int oldStart = m_SelStartLine, oldEnd = m_SelEndLine;
  bool selection = TestSelection() != 0;
  int line = forward ? m_SelStartLine : m_SelEndLine;
  int pos = forward ? m_SelStartChar : m_SelEndChar;
  if (!forward) {
    if (line == 0 && pos == 0 && !selection) {
      m_SelectionMode = 1;
      SetSelection(0, 0, 0, 0, 0, 0);
      RedrawLines(oldStart, oldEnd, 1);
      return 0;
    }
    if (selection) {
      // Stepping back one from the selection's end skips the current match but still finds
      // overlapping ones: in "aaa" with 1 to 3 selected, "aa" is found at 0.
      if (pos > 0) {
        --pos;
      } else if (line > 0) {
        --line;
        CStringEx* l = GetLine(line);
        pos = l ? l->m_Text.GetLength() : 0;
      }
    } else if (line >= m_LineCount && line > 0) {
      --line;
      CStringEx* l = GetLine(line);
      pos = l ? l->m_Text.GetLength() : 0;
    }
  } else if (SameAsSelected(text, matchCase)) {
    CStringEx* l = line < m_LineCount ? GetLine(line) : nullptr;
    // The search restarts one character after the current match's start. A selection that differs
    // from the text is searched from its own start, so a longer text can match there.
    ++pos;
    if (!l || l->m_Text.GetLength() - pos < n) {
      ++line;
      pos = 0;
    }
  }
  auto matchAt = [&](const CString& t, int i) {
    for (int k = 0; k < n; ++k) {
      char a = t[i + k], b = text[k];
      if (matchCase
              ? a != b
              : std::tolower(static_cast<unsigned char>(a)) != std::tolower(static_cast<unsigned char>(b)))
        return false;
    }
    return true;
  };
  bool first = true;
  for (int i = line; i >= 0; i += forward ? 1 : -1, first = false) {
    CStringEx* l = i < m_LineCount ? GetLine(i) : nullptr;
    if (!l) break;
    const CString& t = l->m_Text;
    int len = t.GetLength();
    int found = -1;
    if (forward) {
      for (int c = first ? pos : 0; c + n <= len; ++c)
        if (matchAt(t, c)) {
          found = c;
          break;
        }
    } else {
      // `pos` bounds the end of a backward match, hence the subtraction of n; later lines are
      // searched whole.
      int lastStart = first ? pos - n : len - n;
      for (int c = std::min(lastStart, len - n); c >= 0; --c)
        if (matchAt(t, c)) {
          found = c;
          break;
        }
    }
    if (found >= 0) {
      m_SelectionMode = 1;
      m_SelStartLine = m_SelEndLine = m_SelRootLine = i;
      m_SelStartChar = m_SelRootChar = found;
      m_SelEndChar = found + n;
      RedrawLines(std::min(i, oldStart), std::max(i, oldEnd), 1);
      DrawCaret(1, 1);
      return 1;
    }
  }
  // Without a match, a selection collapses to the end that lies in the search direction.
  if (!selection) return 0;
  m_SelectionMode = 1;
  if (forward) {
    m_SelStartLine = m_SelEndLine;
    m_SelStartChar = m_SelEndChar;
  } else {
    m_SelEndLine = m_SelStartLine;
    m_SelEndChar = m_SelStartChar;
  }
  m_SelRootLine = m_SelStartLine;
  m_SelRootChar = m_SelStartChar;
  RedrawLines(oldStart, oldEnd, 1);
  DrawCaret(1, 1);
  return 0;
}
