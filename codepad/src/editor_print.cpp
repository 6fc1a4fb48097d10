// CEditorView's printing: the printer font, the page table built while
// printing, and rows of text wrapped at characters.
#include <codepad/editor_view.h>
#include <win/formatting.h>
#include <win/gdi.h>
#include <win/kernel.h>

#include <algorithm>

// Prints the zone's text while building a table of page starts, since the number of pages is not
// known beforehand. Page n starts at entry n - 1 of m_PageStartLines and m_PageStartColumns.
// Printing the last known page adds the entry of the next one; if a page beyond the table is asked
// for, PaginateTo first runs the pages before it without output. OnEndPrinting empties the table
// for the next job.
BOOL CEditorView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CEditorView::OnBeginPrinting(CDC* dc, CPrintInfo*) {
  m_PageStartLines.Add(0);
  m_PageStartColumns.Add(0);
  if (m_PrinterFont || !dc) return;
  HFONT font = m_Zone->GetFont();
  LOGFONT lf{};
  // In these cases no printer font is made and the text prints in the font the device context
  // already has.
  if (!font || !::GetObject(font, sizeof lf, &lf) || ::lstrcmpi(lf.lfFaceName, "system") == 0) return;
  HDC screen = ::GetDC(nullptr);
  int screenX = ::GetDeviceCaps(screen, LOGPIXELSX), screenY = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  // Scales by the ratio of resolutions to keep the physical size: a height of -16 at 96 dots per
  // inch becomes -100 at 600.
  lf.lfHeight = ::MulDiv(lf.lfHeight, dc->GetDeviceCaps(LOGPIXELSY), screenY);
  lf.lfWidth = ::MulDiv(lf.lfWidth, dc->GetDeviceCaps(LOGPIXELSX), screenX);
  m_PrinterFont = m_CreatedPrinterFont = ::CreateFontIndirect(&lf);
}

void CEditorView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (!info) {
    CView::OnPrepareDC(dc, info);
    return;
  }
  // The base class is not called when printing, because it would end the job after page 1 while
  // the page count is unknown.
  if (info->m_nCurPage > static_cast<UINT>(m_PageStartLines.GetSize()) && !PaginateTo(dc, info))
    info->m_bContinuePrinting = FALSE;
}

BOOL CEditorView::PaginateTo(CDC* dc, CPrintInfo* info) {
  UINT asked = info->m_nCurPage;
  CRect savedRect = info->m_rectDraw;
  int saved = dc->SaveDC();
  dc->IntersectClipRect(0, 0, 0, 0);  // lay out without output
  while (static_cast<UINT>(m_PageStartLines.GetSize()) < asked) {
    INT_PTR known = m_PageStartLines.GetSize();
    // Laying out the last known page yields the next entry: with one entry and page 3 asked for,
    // pages 1 and 2 are run.
    info->m_nCurPage = static_cast<UINT>(known);
    info->m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    dc->DPtoLP(&info->m_rectDraw);
    OnPrint(dc, info);
    if (m_PageStartLines.GetSize() == known) break;  // the page added no next page
  }
  dc->RestoreDC(saved);
  info->m_nCurPage = asked;
  info->m_rectDraw = savedRect;
  return static_cast<UINT>(m_PageStartLines.GetSize()) >= asked;
}

void CEditorView::OnPrint(CDC* dc, CPrintInfo* info) {
  UINT page = info->m_nCurPage;
  if (page < 1 || page > static_cast<UINT>(m_PageStartLines.GetSize())) return;
  HGDIOBJ oldFont = m_PrinterFont ? dc->SelectObject(m_PrinterFont) : nullptr;
  dc->SetBkMode(TRANSPARENT);
  UINT column = m_PageStartColumns[page - 1];
  RECT rect = info->m_rectDraw;
  UINT next = PrintInsideRect(dc, rect, m_PageStartLines[page - 1], column);
  // Only the last known page may add an entry, so printing an earlier page again leaves the table
  // as it is. No entry is added once the text is finished.
  if (page == static_cast<UINT>(m_PageStartLines.GetSize()) &&
      static_cast<int>(next) <= m_Zone->GetLastLineIndex()) {
    m_PageStartLines.Add(next);
    m_PageStartColumns.Add(column);
  }
  // The printer font must not stay selected, as OnEndPrinting deletes it.
  if (oldFont) dc->SelectObject(oldFont);
}

// Prints from the given line and column until the rectangle is full. Returns the line where the
// next page starts, with its column in column, or the number after the last line at the end of the
// text; rect.bottom becomes the end of the last row.
UINT CEditorView::PrintInsideRect(CDC* dc, RECT& rect, UINT line, UINT& column) {
  const int last = m_Zone->GetLastLineIndex();
  auto lineAt = [&](UINT n) -> CStringEx* {
    return static_cast<int>(n) <= last && static_cast<int>(n) < m_Zone->GetLineCount() ? m_Zone->GetLine(n)
                                                                                       : nullptr;
  };
  CStringEx* current = lineAt(line);
  if (!current) return static_cast<UINT>(last + 1);
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  int rowHeight = std::max<int>(1, tm.tmHeight);
  int tabWidth = m_Zone->GetTabWidth();
  // A width of -4 with average characters 10 units wide puts a tab stop every 40 units.
  INT tab = tabWidth > 0 ? tabWidth : -tabWidth * tm.tmAveCharWidth;
  if (tab == 0) tab = 20;
  int width = rect.right - rect.left;
  int y = rect.top;
  while (current && y + rowHeight <= rect.bottom) {
    const char* text = current->m_Text;
    int visible = current->GetVisibleLength();
    int start = std::min<int>(static_cast<int>(column), visible);
    int remaining = visible - start;
    // The most characters, at least one, whose tabbed extent fits the width (it grows with the count).
    int lo = std::min(1, remaining), hi = remaining;
    // Halves the range, rounding up so that it shrinks at each step: if 3 of 5 characters fit, it
    // tries 3, then 4, and stops at 3. An empty line skips the loop with a count of 0 but still
    // takes up a row.
    while (lo < hi) {
      int mid = (lo + hi + 1) / 2;
      if (dc->GetTabbedTextExtent(text + start, mid, 1, &tab).cx <= width)
        lo = mid;
      else
        hi = mid - 1;
    }
    int count = lo;
    RECT row{rect.left, y, rect.right, y + rowHeight};
    if (count > 0 && dc->RectVisible(&row))
      dc->TabbedTextOut(rect.left, y, text + start, count, 1, &tab, rect.left);
    y += rowHeight;
    // A line of 200 characters at 80 a row goes on at columns 80 and 160, then the next line
    // starts at 0.
    if (start + count < visible) {
      column = static_cast<UINT>(start + count);
    } else {
      column = 0;
      current = lineAt(++line);
    }
  }
  rect.bottom = y;
  return line;
}

void CEditorView::OnEndPrinting(CDC*, CPrintInfo*) {
  m_PageStartLines.RemoveAll();
  m_PageStartColumns.RemoveAll();
  // Only a font made in OnBeginPrinting is deleted; clearing both fields lets the next job make
  // one for its own printer.
  if (m_CreatedPrinterFont) ::DeleteObject(m_CreatedPrinterFont);
  m_CreatedPrinterFont = m_PrinterFont = nullptr;
}
