// Bookmarks: bit 0 of a line object's flags, set and cleared on the caret's
// line and visited forwards or backwards with wrapping.
#include <codepad/text_zone_color.h>
#include <win/kernel.h>
#include <win/user.h>

void CTextZoneColor::ToggleBookmark() {
  const int line = GetSelMobileLine();
  CStringExColor* object = ColorLine(line);
  if (!object) {
    ::MessageBeep(0);
    return;
  }
  object->m_LineFlags ^= codepad::kLineBookmark;
  RedrawLines(line, line, 1);
}

void CTextZoneColor::GotoNextBookmark() {
  const bool backwards = ::GetKeyState(VK_SHIFT) < 0;
  const int start = GetSelMobileLine(), column = GetSelMobileChar();
  int line = start, wraps = 0;
  for (;;) {
    line += backwards ? -1 : 1;
    if (!ColorLine(line)) {
      line = backwards ? GetLastLineIndex() : 0;
      ++wraps;
    }
    CStringExColor* object = ColorLine(line);
    if (object && (object->m_LineFlags & codepad::kLineBookmark)) {
      SetSelection(line, line, column, column, 0, 1);
      return;
    }
    if (!object || line == start || wraps >= 2) break;
  }
  ::MessageBeep(0);
}
