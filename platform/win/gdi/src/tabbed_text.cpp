// Text with tab stops: TabbedTextOut and GetTabbedTextExtent.
#include <cstdlib>

#include "dc.h"

namespace {

// Splits the text at its tabs and walks a pen along it: a run of ordinary characters is measured
// and moves the pen by its width, and a tab moves the pen to the next stop. Both exported
// functions share this walk, one drawing as it goes and the other only measuring, so they follow
// the same spacing rules.
constexpr int kDefaultTabChars = 8;

// The next stop after `position` (relative to the tab origin); a tab past
// the last of several stops advances by `spaceWidth`.
int NextStop(int position, int tabCount, const INT* tabStops, int averageWidth, int spaceWidth) {
  if (tabCount <= 0 || !tabStops || (tabCount == 1 && tabStops[0] == 0)) {
    const int interval = std::max(1, kDefaultTabChars * averageWidth);
    // With an average width of 7 the interval is 56, so position 0 goes to 56 and position 56 to
    // 112: a tab on a stop still moves on.
    return (position / interval + 1) * interval;
  }
  if (tabCount == 1) {
    const int interval = std::abs(tabStops[0]);
    return (position / interval + 1) * interval;
  }
  for (int i = 0; i < tabCount; ++i)
    if (std::abs(tabStops[i]) > position) return std::abs(tabStops[i]);
  return position + spaceWidth;
}

// Measures (and with `draw` draws) the text; returns width and height.
SIZE TabbedText(HDC dc, int x, int y, LPCSTR text, int length, int tabCount, const INT* tabStops,
                int tabOrigin, bool draw) {
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SIZE space{};
  GetTextExtentPoint32(dc, " ", 1, &space);
  const bool opaque = GetBkMode(dc) == OPAQUE;
  int pen = x;
  int start = 0;
  // The extra pass at i == length flushes the run after the last tab.
  for (int i = 0; i <= length; ++i) {
    if (i < length && text[i] != '\t') continue;
    SIZE extent{};
    if (i > start) {
      GetTextExtentPoint32(dc, text + start, i - start, &extent);
      if (draw) TextOut(dc, pen, y, text + start, i - start);
      pen += extent.cx;
    }
    if (i < length) {
      const int stop =
          tabOrigin + NextStop(pen - tabOrigin, tabCount, tabStops, metrics.tmAveCharWidth, space.cx);
      // TextOut paints a background only behind its characters, so the tab's gap needs its own
      // fill.
      if (draw && opaque && stop > pen) {
        const RECT gap{pen, y, stop, y + metrics.tmHeight};
        ExtTextOut(dc, pen, y, ETO_OPAQUE, &gap, "", 0, nullptr);
      }
      pen = stop;
    }
    start = i + 1;
  }
  // Pen travel, so a trailing tab counts towards the width.
  return SIZE{pen - x, metrics.tmHeight};
}

}  // namespace

extern "C" LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int length, int tabCount,
                              const INT* tabStops, int tabOrigin) {
  if (!wingdi::FindDC(dc) || (!text && length > 0) || length < 0) return 0;
  const SIZE size = TabbedText(dc, x, y, text, length, tabCount, tabStops, tabOrigin, true);
  return static_cast<LONG>(MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}

extern "C" DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int length, int tabCount, const INT* tabStops) {
  if (!wingdi::FindDC(dc) || (!text && length > 0) || length < 0) return 0;
  const SIZE size = TabbedText(dc, 0, 0, text, length, tabCount, tabStops, 0, false);
  return MAKELONG(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy));
}
