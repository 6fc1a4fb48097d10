// CSimpleRect: a box drawn in its pen and brush, with an optional shadow
// and rounded corners.
#include <diagkit/text_objects.h>
#include <gdikit/gdi_cache.h>

// Paints a box in one of three ways depending on the mode: blanked out in white, as an inverted
// outline, or in full with its shadow. Each way puts the previous pen and brush back before
// returning, so the caller's device context keeps its own.
CSimpleRect::CSimpleRect(CGraphList* graphList, char* text) : CAbsoluteGraph(graphList, text) {}
CSimpleRect::~CSimpleRect() = default;

int CSimpleRect::UseMainMetaFile() { return 0; }
unsigned CSimpleRect::GetObjectType() { return kTypeSimpleRect; }

void CSimpleRect::DrawInDC(CGraphContext*, CDC* dc, unsigned mode, int dx, int dy) {
  if (!dc || mode < 1 || mode > 7) return;
  // The offset counts only in mode 7; the other modes draw from 0,0.
  if (mode != 7) dx = dy = 0;
  const int w = m_cx, h = m_cy;
  auto outline = [&](int right, int bottom) {
    if (m_bRounded)
      dc->RoundRect(dx, dy, dx + right, dy + bottom, 60, 60);
    else
      dc->Rectangle(dx, dy, dx + right, dy + bottom);
  };
  if (mode == 2 || mode == 6) {
    HGDIOBJ pen = dc->SelectObject(GetGDIPen(GetWhiteColor(), 0, 0));
    HGDIOBJ brush = dc->SelectObject(GetWhiteBrush());
    // A plain rectangle over the full size also covers a rounded box and its shadow.
    dc->Rectangle(dx, dy, dx + w, dy + h);
    dc->SelectObject(brush);
    dc->SelectObject(pen);
    return;
  }
  if (mode == 3 || mode == 4) {
    HGDIOBJ pen = dc->SelectObject(GetStockObject(BLACK_PEN));
    HGDIOBJ brush = dc->SelectObject(GetStockObject(NULL_BRUSH));
    // R2_NOT inverts the pixels, so drawing the same outline again removes it.
    const int rop = dc->SetROP2(R2_NOT);
    outline(w, h);
    dc->SetROP2(rop);
    dc->SelectObject(brush);
    dc->SelectObject(pen);
    return;
  }
  int shrink = 0;
  if (m_bShadow) {
    HGDIOBJ pen = dc->SelectObject(GetStockObject(BLACK_PEN));
    HGDIOBJ brush = dc->SelectObject(GetStockObject(BLACK_BRUSH));
    if (m_bRounded) {
      dc->RoundRect(dx + 30, dy + 30, dx + w, dy + h, 60, 60);
    } else {
      // Two strips form the shadow. For a box of 300 by 200 they are x 270 to 300 from y 60 down,
      // and y 170 to 200 from x 60 on; the box itself then shrinks to 270 by 170.
      dc->Rectangle(dx + w - 30, dy + 60, dx + w, dy + h);
      dc->Rectangle(dx + 60, dy + h - 30, dx + w, dy + h);
    }
    dc->SelectObject(brush);
    dc->SelectObject(pen);
    shrink = 30;
  }
  HGDIOBJ pen = dc->SelectObject(m_hPen ? static_cast<HGDIOBJ>(m_hPen) : GetStockObject(BLACK_PEN));
  HGDIOBJ brush = dc->SelectObject(m_hBrush ? static_cast<HGDIOBJ>(m_hBrush) : GetStockObject(NULL_BRUSH));
  outline(w - shrink, h - shrink);
  dc->SelectObject(brush);
  dc->SelectObject(pen);
}
