// Drawing one line of a colouring zone: in its colour runs, or on green
// without runs when the line carries a bookmark.
#include <codepad/text_zone_color.h>

#include <vector>

void CTextZoneColor::DrawTextLine(CDC* dc, int line) {
  if (!dc) return;
  LinePaint paint;
  PrepareLinePaint(line, &paint);
  CStringExColor* object = ColorLine(line);
  if (object && (object->m_LineFlags & codepad::kLineBookmark)) {
    PaintLine(dc, paint, codepad::kBookmarkBack, nullptr, 0);
    return;
  }
  if (object) DefineColors(line, &paint.text);
  m_DrawnRuns.clear();
  for (int i = 0; i < m_Runs.GetSize(); ++i) {
    const auto* run = static_cast<CColorDef*>(m_Runs[i]);
    m_DrawnRuns.push_back({run->m_Start, run->m_Color});
  }
  PaintLine(dc, paint, m_BackColor, m_DrawnRuns.data(), static_cast<int>(m_DrawnRuns.size()));
  ReleaseRuns();
}
