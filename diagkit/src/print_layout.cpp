// CGraphList: the page range of the diagram, the number of printed sheets
// and the diagram rectangle of each.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <win/user.h>

namespace {

// The page size, A4 when the printer gave none.
void PageSize(const CGraphList& list, int* width, int* height) {
  // Either both sizes come from the printer or neither does, so a sheet never mixes the two
  // sources.
  const bool usable = list.m_nPageWidth >= 1 && list.m_nPageHeight >= 1;
  *width = usable ? list.m_nPageWidth : 2100;
  *height = usable ? list.m_nPageHeight : 2970;
}

// Rounds up for a non-negative a and a positive b: 5 by 2 gives 3.
int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

// Must run before the page count or a page rectangle is asked for, since both read the range set
// here. Without objects the rectangle stays zero and the range is the single page 0..1.
void CGraphList::InitPrint() {
  RECT all{};
  bool first = true;
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
    RECT r{};
    static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos))->GetIncludingRect(&r);
    if (first)
      all = r;
    else
      UnionRect(&all, &all, &r);
    first = false;
  }
  int w = 0, h = 0;
  PageSize(*this, &w, &h);
  // Division truncates towards zero, so negative edges need one page less. With w 2100, a left of
  // -100 gives first column -1 and a right of 2500 gives end column 2; the end is exclusive, so
  // three columns result.
  m_nFirstPageColumn = all.left / w - (all.left < 0 ? 1 : 0);
  m_nEndPageColumn = all.right / w + (all.right >= 0 ? 1 : 0);
  m_nFirstPageRow = all.top / h - (all.top < 0 ? 1 : 0);
  m_nEndPageRow = all.bottom / h + (all.bottom >= 0 ? 1 : 0);
}

int CGraphList::GetNumberOfPrintPages() {
  const int columns = m_nEndPageColumn - m_nFirstPageColumn, rows = m_nEndPageRow - m_nFirstPageRow;
  if (!m_bSeveralPages) return columns * rows;
  // Without a number of pages per sheet the whole range goes on one sheet.
  if (m_nPagesPerSheet <= 0) return 1;
  return CeilDiv(columns, m_nPagesPerSheet) * CeilDiv(rows, m_nPagesPerSheet);
}

void CGraphList::GetPrintPageRect(RECT* rect, unsigned page) {
  if (!rect) return;
  int w = 0, h = 0;
  PageSize(*this, &w, &h);
  const int columns = m_nEndPageColumn - m_nFirstPageColumn, rows = m_nEndPageRow - m_nFirstPageRow;
  const int k = static_cast<int>(page) - 1;
  if (!m_bSeveralPages) {
    // Pages are numbered along each row first, the order PaintRules also uses.
    const int row = columns > 0 ? k / columns : 0;
    const int column = k - row * columns;
    rect->left = (m_nFirstPageColumn + column) * w;
    rect->top = (m_nFirstPageRow + row) * h;
    rect->right = rect->left + w;
    rect->bottom = rect->top + h;
  } else if (m_nPagesPerSheet > 0) {
    const int n = m_nPagesPerSheet;
    // The number of sheets side by side, rounded up: 5 columns at n = 2 give 10499 / 4200 + 1 = 3,
    // the same as CeilDiv in GetNumberOfPrintPages. Page 4 then starts the second row of sheets.
    const int perRow = (columns * w - 1) / (w * n) + 1;
    rect->left = m_nFirstPageColumn * w + w * n * (k % perRow);
    rect->top = h * (m_nFirstPageRow + n * (k / perRow));
    rect->right = rect->left + w * n;
    rect->bottom = rect->top + h * n;
  } else {
    rect->left = m_nFirstPageColumn * w;
    rect->top = m_nFirstPageRow * h;
    rect->right = rect->left + columns * w;
    rect->bottom = rect->top + rows * h;
  }
}
