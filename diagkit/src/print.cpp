// CGraphList: printing one sheet of the diagram and its page map.
#include <diagkit/base_graph.h>
#include <diagkit/graph_list.h>
#include <gdikit/gdi_cache.h>
#include <gdikit/mapping.h>

#include <algorithm>

// The context's zoom and origins are borrowed for the sheet, because the conversions and drawing
// calls read them, and are put back at the end. Pages count from 1, and the page range must have
// been set by InitPrint.
void CGraphList::HandlePrint(CGraphContext* context, CDC* dc, unsigned page) {
  if (!context || !dc) return;
  ResetDCA(dc);
  m_bPrinting = 1;
  const unsigned zoom = context->m_nZoom;
  const int originX = context->m_nXOrigin, originY = context->m_nYOrigin;
  const int columns = m_nEndPageColumn - m_nFirstPageColumn, rows = m_nEndPageRow - m_nFirstPageRow;
  int sheetZoom = 1000;
  // Three pages per sheet give zoom 333. With no number set, the longer side decides: 2 columns by
  // 3 rows also give 333, and the 1 in the list prevents a division by zero.
  if (m_bSeveralPages)
    sheetZoom = m_nPagesPerSheet > 0 ? 1000 / m_nPagesPerSheet : 1000 / std::max({columns, rows, 1});
  context->m_nZoom = static_cast<unsigned>(std::max(1, sheetZoom));
  RECT pageRect{};
  GetPrintPageRect(&pageRect, page);
  POINT corners[2] = {{pageRect.left, pageRect.top}, {pageRect.right, pageRect.bottom}};
  LPtoDPEx(dc, corners, 2, context->m_nZoom, 0, 0, 1);
  // The origin is the negated device position of the page's corner, so a page starting at device
  // 800 is printed from 0.
  context->m_nXOrigin = -corners[0].x;
  context->m_nYOrigin = -corners[0].y;
  if (m_bSeveralPages && context->m_bShowPages) {
    const int w = m_nPageWidth >= 1 ? m_nPageWidth : 2100, h = m_nPageHeight >= 1 ? m_nPageHeight : 2970;
    HGDIOBJ oldPen = dc->SelectObject(GetGDIPen(0xFF0000, 0, 0));
    HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
    auto device = [&](int x, int y) {
      POINT p{x, y};
      LPtoDPEx(dc, &p, 1, context->m_nZoom, context->m_nXOrigin, context->m_nYOrigin, 1);
      return p;
    };
    const RECT used{m_nFirstPageColumn * w, m_nFirstPageRow * h, m_nEndPageColumn * w, m_nEndPageRow * h};
    RECT frame{};
    // Cutting the sheet to the used pages keeps the frame from running over empty places on the
    // last sheets.
    IntersectRect(&frame, &pageRect, &used);
    const POINT a = device(frame.left, frame.top), b = device(frame.right, frame.bottom);
    dc->Rectangle(a.x, a.y, b.x, b.y);
    // Starts at the first boundary inside the frame: with left -2100 and w 2100 this is (-1 + 1) *
    // 2100 = 0. The frame's own edges are already drawn.
    for (int x = (frame.left / w + 1) * w; x < frame.right; x += w) {
      dc->MoveTo(device(x, frame.top));
      dc->LineTo(device(x, frame.bottom));
    }
    for (int y = (frame.top / h + 1) * h; y < frame.bottom; y += h) {
      dc->MoveTo(device(frame.left, y));
      dc->LineTo(device(frame.right, y));
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  // From here the DC takes diagram units, while the page lines above were converted point by
  // point.
  InitMappingMode(dc, context->m_nZoom, 1);
  for (POSITION pos = m_ObjectList.GetHeadPosition(); pos;) {
    auto* object = static_cast<CBaseGraph*>(m_ObjectList.GetNext(pos));
    if (object->IsObjectInRect(&pageRect)) object->DrawThisObject(context, dc, 1);
  }
  // Drawn after the objects, so the page map lies on top of them.
  if (!m_bSeveralPages) PaintRules(context, dc, &pageRect, page);
  context->m_nZoom = zoom;
  context->m_nXOrigin = originX;
  context->m_nYOrigin = originY;
  m_bPrinting = 0;
  ResetDCA(dc);
}

// Draws one box of 10 units per page in the sheet's bottom right corner and fills the box of the
// current page.
void CGraphList::PaintRules(CGraphContext* context, CDC* dc, RECT* pageRect, unsigned page) {
  if (!context || !dc || !pageRect || !context->m_bPageMap) return;
  const int columns = m_nEndPageColumn - m_nFirstPageColumn, rows = m_nEndPageRow - m_nFirstPageRow;
  // An empty range would make the division by columns below fail.
  if (columns <= 0 || rows <= 0) return;
  // With the viewport origin at 0 the boxes are placed relative to the sheet, not to the diagram:
  // a sheet 2100 wide with 3 columns starts them at 2070.
  dc->SetViewportOrg(0, 0);
  const int w = pageRect->right - pageRect->left, h = pageRect->bottom - pageRect->top;
  const int left = w - 10 * columns, top = h - 10 * rows;
  HGDIOBJ oldPen = dc->SelectObject(GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = dc->SelectObject(GetStockObject(NULL_BRUSH));
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      dc->Rectangle(left + 10 * column, top + 10 * row, left + 10 * column + 10, top + 10 * row + 10);
  const int k = static_cast<int>(page) - 1;
  // Pages run along the rows: page 5 of 3 columns has k = 4, which is column 1 of row 1.
  const int column = k % columns, row = k / columns;
  dc->SelectObject(GetStockObject(BLACK_BRUSH));
  dc->Rectangle(left + 10 * column, top + 10 * row, left + 10 * column + 10, top + 10 * row + 10);
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
}
