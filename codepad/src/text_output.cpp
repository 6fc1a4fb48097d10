// Writing the text and the selection in the host's form, their lengths,
// and the clipboard.
#include <codepad/text_zone.h>
#include <mfc/dc.h>
#include <mfc/wnd.h>
#include <win/clipboard.h>
#include <win/kernel.h>
#include <win/user.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int kAll = 0x7FFFFFFF;

// Only the two low bits count. Values 0 and 3 both give the lone carriage return, which is also
// how the lines store their end.
const char* LineEnd(WORD flags) {
  switch (flags & 3) {
    case 1:
      return "\n";
    case 2:
      return "\r\n";
    default:
      return "\r";
  }
}

// Appends to a buffer of `size` bytes: whole characters while room is left, line ends only below size - 2.
class Writer {
 public:
  Writer(char* buffer, int32_t size) : buffer_(buffer), size_(size) {}
  void Text(const char* text, int n) {
    // One byte is kept for the closing null: with size 10 and 7 written, a text of 5 is cut to 2.
    int take = std::max(0, std::min<int>(n, size_ - 1 - written_));
    std::memcpy(buffer_ + written_, text, take);
    written_ += take;
  }
  void End(const char* end) {
    // A line end is written whole or not at all, so a two-character end is never split. The same
    // room is asked for a one-character end: with size 5 and 3 written, it is left out.
    if (written_ >= size_ - 2) return;
    Text(end, static_cast<int>(std::strlen(end)));
  }
  int32_t written() const { return written_; }
  char Last() const { return written_ ? buffer_[written_ - 1] : '\0'; }
  void Close() { buffer_[written_] = '\0'; }

 private:
  char* buffer_;
  int32_t size_;
  int32_t written_ = 0;
};

}  // namespace

namespace codepad {

// The line's text as GetText writes it (without its line end) under flags 0x10 and 0x08.
static CString OutputLine(CTextZone& zone, CStringEx* line, WORD flags, CDC* dc) {
  CString text = line->m_Text.Left(line->m_Text.GetLength() - line->IsEnded());
  if ((flags & kOutLeadingTabs) && text.GetLength() && IsBlank(text[0])) {
    int n = 0;
    while (n < text.GetLength() && IsBlank(text[n])) ++n;
    int w = zone.GetTextWidth(dc, text, n);
    // Tabs are added until they cover the width of the old blanks, then one is taken back if they
    // overshoot and spaces fill the rest. With tabs of 4 columns and blanks 10 wide, three tabs
    // give 12, so two tabs and two spaces remain. The limit of n * 8 stops the loop when the width
    // does not grow.
    CString lead;
    while (zone.GetTextWidth(dc, lead, lead.GetLength()) < w && lead.GetLength() < n * 8) lead += '\t';
    if (zone.GetTextWidth(dc, lead, lead.GetLength()) > w) {
      lead = lead.Left(lead.GetLength() - 1);
      while (zone.GetTextWidth(dc, lead, lead.GetLength()) < w && lead.GetLength() < n * 8) lead += ' ';
    }
    if (w > 0) text = lead + text.Mid(n);
  }
  // A line without a carriage return keeps its trailing blanks, since its text may go on in the
  // next line.
  if ((flags & kOutTrimTrailing) && line->IsEnded()) {
    int n = text.GetLength();
    while (n > 0 && IsBlank(text[n - 1])) --n;
    text = text.Left(n);
  }
  return text;
}

}  // namespace codepad

// GetTextLength with the same flags tells the space needed. The buffer should have at least two
// bytes more than that, or the last line end can be dropped.
void CTextZone::GetText(char* buffer, int32_t size, WORD flags) {
  if (!buffer || size <= 0) return;
  Writer out(buffer, size);
  const char* end = LineEnd(flags);
  const bool rewrite = (flags & (codepad::kOutLeadingTabs | codepad::kOutTrimTrailing)) != 0;
  CDC* dc = (flags & codepad::kOutLeadingTabs) ? GetStandardDC() : nullptr;
  for (int i = 0; i < m_LineCount && out.written() < size - 1; ++i) {
    CStringEx* line = GetLine(i);
    if (rewrite) {
      CString text = codepad::OutputLine(*this, line, flags, dc);
      out.Text(text, text.GetLength());
    } else {
      out.Text(line->m_Text, line->m_Text.GetLength() - line->IsEnded());
    }
    if (line->IsEnded() || (flags & codepad::kOutSoftBreaks)) out.End(end);
  }
  ReleaseStandardDC(dc);
  // Closes the text with a line end unless it is empty or already has one.
  if (!(flags & codepad::kOutNoFinalEnd) && out.written() && out.Last() != '\r' && out.Last() != '\n')
    out.End(end);
  out.Close();
}

// Has to follow the same rules as GetText, because callers size buffers by it. The terminating
// null is not counted.
int32_t CTextZone::GetTextLength(WORD flags) {
  const int endLength = (flags & 3) == 2 ? 2 : 1;
  const bool rewrite = (flags & (codepad::kOutLeadingTabs | codepad::kOutTrimTrailing)) != 0;
  CDC* dc = (flags & codepad::kOutLeadingTabs) ? GetStandardDC() : nullptr;
  int32_t total = 0;
  bool any = false, lastWasEnd = false;
  for (int b = 0; b < m_BlockCount; ++b) {
    for (int s = 0; s < m_BlockLineCounts[b]; ++s) {
      CStringEx* line = m_Blocks[b][s];
      int ended = line->IsEnded();
      int n = rewrite ? codepad::OutputLine(*this, line, flags, dc).GetLength()
                      : line->m_Text.GetLength() - ended;
      bool withEnd = ended || (flags & codepad::kOutSoftBreaks);
      total += n + (withEnd ? endLength : 0);
      if (n) any = true, lastWasEnd = false;
      // Takes the place of GetText's look at the last written character. A line with no text and
      // no end leaves both flags as they were.
      if (withEnd) any = true, lastWasEnd = true;
    }
  }
  ReleaseStandardDC(dc);
  if (!(flags & codepad::kOutNoFinalEnd) && any && !lastWasEnd) total += endLength;
  return total;
}

// Positions beyond a line's text come out as spaces. In block mode with 3 characters on the line,
// columns 2 to 6 give one character and three spaces.
void CTextZone::GetSelectedText(char* buffer, int32_t size, WORD flags) {
  if (!buffer || size <= 0) return;
  Writer out(buffer, size);
  if (TestSelection()) {
    const char* end = LineEnd(flags);
    const bool block = m_SelectionMode == 2;
    for (int i = m_SelStartLine; i <= m_SelEndLine; ++i) {
      CStringEx* line = i < m_LineCount ? GetLine(i) : nullptr;
      CStringEx source;
      if (line) {
        if (block)
          GetSpaceEquivalentLine(&source, line);
        else
          source.m_Text = line->m_Text;
      }
      int body = source.m_Text.GetLength() - source.IsEnded();
      int from = block ? m_SelStartChar : (i == m_SelStartLine ? m_SelStartChar : 0);
      int to = block ? m_SelEndChar : (i == m_SelEndLine ? m_SelEndChar : body);
      for (int c = from; c < to; ++c) {
        char ch = c < body ? source.m_Text[c] : ' ';
        // In stream mode a position on the carriage return copies the return itself and not a
        // space.
        if (!block && c >= body && c < source.m_Text.GetLength()) ch = source.m_Text[c];
        out.Text(&ch, 1);
      }
      bool last = i == m_SelEndLine;
      // In block mode each line gets an end, the last one too. In stream mode ends stand between
      // lines, and with soft wrap only where a line really ends, unless soft breaks are asked for.
      if ((source.IsEnded() && !last) || (flags & codepad::kOutSoftBreaks) ||
          (!last && !(m_Style & codepad::kStyleSoftWrap)) || block)
        out.End(end);
    }
  }
  out.Close();
}

// Repeats the ranges and line end conditions of GetSelectedText without writing. Both must change
// together, since Copy allocates its buffer from this result.
int32_t CTextZone::GetSelectedTextLength(WORD flags) {
  if (!TestSelection()) return 0;
  const int endLength = (flags & 3) == 2 ? 2 : 1;
  const bool block = m_SelectionMode == 2;
  int32_t total = 0;
  for (int i = m_SelStartLine; i <= m_SelEndLine; ++i) {
    CStringEx* line = i < m_LineCount ? GetLine(i) : nullptr;
    int ended = 0, body = 0;
    if (line) {
      if (block) {
        CStringEx expanded;
        GetSpaceEquivalentLine(&expanded, line);
        ended = expanded.IsEnded();
        body = expanded.m_Text.GetLength() - ended;
      } else {
        ended = line->IsEnded();
        body = line->m_Text.GetLength() - ended;
      }
    }
    int from = block ? m_SelStartChar : (i == m_SelStartLine ? m_SelStartChar : 0);
    int to = block ? m_SelEndChar : (i == m_SelEndLine ? m_SelEndChar : body);
    total += std::max(0, to - from);
    bool last = i == m_SelEndLine;
    if ((ended && !last) || (flags & codepad::kOutSoftBreaks) ||
        (!last && !(m_Style & codepad::kStyleSoftWrap)) || block)
      total += endLength;
  }
  return total;
}

int CTextZone::Copy() {
  if (!TestSelection()) return 0;
  HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  // The spare bytes hold the null and the extra room the writer asks for before a line end.
  int32_t size = GetSelectedTextLength(2) + 10;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  bool handed = false;
  if (block) {
    if (char* p = static_cast<char*>(::GlobalLock(block))) {
      GetSelectedText(p, size, 2);
      ::GlobalUnlock(block);
      HWND owner = m_Window ? m_Window->GetSafeHwnd() : nullptr;
      if (::OpenClipboard(owner)) {
        ::EmptyClipboard();
        // Once the clipboard accepts the block it owns the memory. Only a block that was not
        // handed over may be freed below.
        handed = ::SetClipboardData(CF_TEXT, block) != nullptr;
        ::CloseClipboard();
      }
    }
    if (!handed) ::GlobalFree(block);
  }
  ::SetCursor(old);
  return handed ? 1 : 0;
}

int CTextZone::Cut() {
  if (!TestSelection()) return 1;
  int copied = Copy();
  // After a failed copy nothing is deleted, so the text is not lost. A read-only zone copies and
  // leaves its text unchanged.
  if (!copied || m_ReadOnly) return copied;
  m_Modify = 1;
  StartRegister(5);
  DeleteSelection(1);
  EndRegister();
  UpdateVScrollBar();
  UpdateHScrollBar(0, kAll);
  return 1;
}

int CTextZone::Paste() {
  if (m_ReadOnly) return 0;
  // Reset first, so that the question after the insert is about this paste and not an earlier one.
  m_TextCut = false;
  HWND owner = m_Window ? m_Window->GetSafeHwnd() : nullptr;
  if (!::OpenClipboard(owner)) return 0;
  int result = 0;
  auto data = static_cast<HGLOBAL>(::GetClipboardData(CF_TEXT));
  const char* text = data ? static_cast<const char*>(::GlobalLock(data)) : nullptr;
  if (text && *text) {
    // The length is bounded by the size of the memory block in case the data has no null. The copy
    // adds one, which InsertText needs for a plain character pointer.
    std::string copy(text, strnlen(text, ::GlobalSize(data)));
    int32_t length = static_cast<int32_t>(copy.size());
    // The paste replaces the selection, so its length is taken off. With a limit of 100, a text of
    // 90, a selection of 15 and 20 new characters the result is 95 and fits. A limit of 0 or less
    // means none.
    if (m_MaxLength > 0 && m_MaxLength < m_CurrentLength + length - GetSelectedTextLength(0)) {
      OnTextTooLong();
    } else {
      m_Modify = 1;
      HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
      StartRegister(6);
      InsertText(copy.c_str(), 0, 1, 1);
      EndRegister();
      ::SetCursor(old);
      result = WasTextCut() ? 0 : 1;
    }
  }
  // The block is only unlocked and not freed, because it still belongs to the clipboard.
  if (data) ::GlobalUnlock(data);
  ::CloseClipboard();
  return result;
}
