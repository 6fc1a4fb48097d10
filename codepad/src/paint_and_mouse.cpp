// Painting and the mouse belong to the drawing layer of the editor; the
// engine keeps their entry points so that hosts can forward to them.
#include <codepad/text_zone.h>

void CTextZone::DrawTextLine(CDC*, int) {}

void CTextZone::HandlePaint(CDC*) {}

void CTextZone::HandleLButtonDown(UINT, POINT*) {}

void CTextZone::HandleLButtonUp(UINT, POINT*) {}

void CTextZone::HandleLButtonDblClk(UINT, POINT*) {}

void CTextZone::HandleMouseMove(UINT, POINT*) {}
