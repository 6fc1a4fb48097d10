// Layout shared by the editor window, the editor view and its frame.
#include "editor_layout.h"

#include <win/gdi.h>
#include <win/user.h>

#include <algorithm>

namespace codepad {

// Cuts text areas to whole multiples of the font's line height, so that no line is cut off at the
// bottom. LineHeightOf returns at least 1, which keeps the divisions in the other two functions
// valid.
int LineHeightOf(HFONT font) {
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ old = font ? ::SelectObject(screen, font) : nullptr;
  TEXTMETRIC tm{};
  ::GetTextMetrics(screen, &tm);
  if (old) ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  return std::max<int>(1, tm.tmHeight);
}

void LayOutZone(HWND window, CTextZone* zone) {
  if (!window || !zone) return;
  RECT r{};
  ::GetClientRect(window, &r);
  ::InflateRect(&r, -3, -3);
  int lineHeight = LineHeightOf(zone->GetFont());
  // Integer division drops the partial line: 200 pixels at 16 per line give 12 lines, or 192
  // pixels.
  r.bottom = r.top + std::max<LONG>(0, r.bottom - r.top) / lineHeight * lineHeight;
  zone->SetRect(&r);
  zone->SetMaxWidth(r.right - r.left - 10);
}

LRESULT KeepVisibleTextOnResize(LPARAM params, HFONT font, bool trim) {
  auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(params);
  if (!p) return 0;
  int lineHeight = trim ? LineHeightOf(font) : 0;
  for (int i = 1; i <= 2; ++i) {  // the destination and source client rectangles
    RECT& r = p->rgrc[i];
    r.left += 3;
    r.top += 3;
    // The rectangles are the frame's and still contain the view's scroll bars, whose pixels must
    // not be kept as text.
    r.right -= ::GetSystemMetrics(SM_CXHSCROLL) + 3;
    r.bottom -= ::GetSystemMetrics(SM_CYVSCROLL) + 3;
    if (trim) r.bottom = r.top + std::max<LONG>(0, r.bottom - r.top) / lineHeight * lineHeight;
  }
  return WVR_VALIDRECTS;
}

}  // namespace codepad
