// Drawing one line of a colouring zone: in its colour runs, or on green
// without runs when the line carries a bookmark.
#include <codepad/text_zone_color.h>

void CTextZoneColor::DrawTextLine(CDC* dc, int line) {
  CStringExColor* object = ColorLine(line);
  if (object && (object->m_LineFlags & codepad::kLineBookmark)) {
    const COLORREF back = m_BackColor;
    m_BackColor = codepad::kBookmarkBack;
    CTextZone::DrawTextLine(dc, line);
    m_BackColor = back;
    return;
  }
  if (object) DefineColors(line, object);
  CTextZone::DrawTextLine(dc, line);
  ReleaseRuns();
}
