// Text zones: tab stops, line breaking, placing and drawing the lines, the
// zone's frame, and the header and footer bands that share the layout.
#include <algorithm>
#include <string>
#include <vector>

#include "job.h"

namespace pageout {
namespace {

// Limits for BreakLines. A text beyond them is refused as a whole before any of its lines is
// drawn.
constexpr size_t kMaxLines = 2048;
constexpr size_t kMaxLineLength = 511;
constexpr LONG kSeparatorGap = 40;

// The left and right members are page coordinates, while innerTop and innerBottom are distances
// from the zone's edges to its text.
struct Geometry {
  LONG zoneLeft, zoneRight, textLeft, textRight;
  LONG innerTop, innerBottom;
  bool framed;
};

Geometry GeometryOf(LONG flags, LONG leftIndent, LONG rightIndent) {
  const Job& j = job();
  Geometry g;
  g.framed = (flags & (PRN_FRAME | PRN_ROUND_FRAME)) != 0;
  LONG inner = g.framed ? 25 : 0;
  LONG shadow = (flags & PRN_SHADOW) ? 16 : 0;
  g.zoneLeft = j.left + leftIndent;
  g.zoneRight = j.pageWidth - j.right - rightIndent;
  g.textLeft = g.zoneLeft + inner;
  g.textRight = g.zoneRight - inner - shadow;
  g.innerTop = inner;
  g.innerBottom = inner + shadow;
  return g;
}

// Stop positions count from the left text edge. No stops, or a missing array, gives a centred stop
// in the middle and a right stop at the edge: 849 and 1699 for a width of 1699. A negative count
// gives left stops every 300 units, at most 14; (1699 - 66) / 300 = 5 puts them at 300 to 1500. A
// positive count takes the caller's arrays, with left alignment if none is given.
std::vector<Stop> StopsFor(int count, const LONG* positions, const LONG* alignments, LONG textWidth,
                           LONG leftIndent, LONG rightIndent) {
  std::vector<Stop> stops;
  if (count == 0 || (count > 0 && !positions)) {
    stops.push_back({textWidth / 2, 2});
    stops.push_back({textWidth, 1});
  } else if (count < 0) {
    const Job& j = job();
    LONG n = (j.pageWidth - j.left - j.right - leftIndent - rightIndent - 66) / 300;
    for (LONG i = 0; i < std::min<LONG>(n, 14); ++i) stops.push_back({300 * (i + 1), 0});
  } else {
    for (int i = 0; i < count; ++i) stops.push_back({positions[i], alignments ? alignments[i] : 0});
  }
  return stops;
}

// How far a segment reaches to the right of its stop. A centred width of 7 reaches 4, because
// DrawLine places 7 / 2 = 3 of it to the left.
LONG Extent(LONG width, LONG alignment) {
  return alignment == 1 ? 0 : alignment == 2 ? (width + 1) / 2 : width;
}

LONG TextWidth(HDC dc, const char* text, size_t length) {
  SIZE size{0, 0};
  if (length) GetTextExtentPoint32(dc, text, static_cast<int>(length), &size);
  return size.cx;
}

// The first stop after `after` whose position is at least `x`; -1 for none.
int NextStop(const std::vector<Stop>& stops, int after, LONG x) {
  for (int i = after + 1; i < static_cast<int>(stops.size()); ++i)
    if (stops[i].position >= x) return i;
  return -1;
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

struct Line {
  size_t start;
  size_t length;
  bool paragraphEnd;
};

// Breaks a text into lines (each keeps its tabs); false beyond the limits.
bool BreakLines(HDC dc, const std::string& text, const std::vector<Stop>& stops, LONG width,
                std::vector<Line>& lines) {
  size_t n = text.size();
  // An empty text still makes one line, so adding it prints a blank line.
  if (n == 0) {
    lines.push_back({0, 0, true});
    return true;
  }
  std::vector<INT> extents;
  size_t pos = 0;
  while (pos < n) {
    size_t lineStart = pos;
    LONG x = 0;
    int stop = -1;
    LONG alignment = 0;
    Line line{lineStart, 0, false};
    for (;;) {
      size_t segStart = pos, segEnd = pos;
      // The scan may go one character past the limit. If that overlong stretch also fits the
      // width, the character found there is normally no tab or line end and the text is refused
      // below.
      while (segEnd < n && text[segEnd] != '\t' && !IsLineEnd(text[segEnd]) &&
             segEnd - lineStart <= kMaxLineLength)
        ++segEnd;
      extents.assign(segEnd - segStart, 0);
      if (segEnd > segStart)
        GetTextExtentExPoint(dc, text.data() + segStart, static_cast<int>(segEnd - segStart), 0, nullptr,
                             extents.data(), nullptr);
      size_t breakAt = segEnd;
      for (size_t i = segStart; i < segEnd; ++i) {
        // Extents are cumulative from the segment's start, so this finds the first character whose
        // right edge passes the width. After a centred stop only half of the segment's width
        // counts, after a right stop none.
        if (x + Extent(extents[i - segStart], alignment) > width) {
          breakAt = i;
          break;
        }
      }
      if (breakAt < segEnd) {
        size_t blank = std::string::npos;
        // Searches back from the character before breakAt, leaving out a blank that opens the
        // segment. In "one two three" with breakAt = 9 the blank at 7 is found: the line is "one
        // two" and the next starts at 8.
        for (size_t k = breakAt; k-- > segStart + 1;) {
          if (text[k] == ' ') {
            blank = k;
            break;
          }
        }
        if (blank != std::string::npos) {
          line.length = blank - lineStart;
          pos = blank + 1;
        } else {
          // A line always takes at least one character, however narrow the zone.
          pos = breakAt == lineStart ? lineStart + 1 : breakAt;
          line.length = pos - lineStart;
        }
        break;
      }
      pos = segEnd;
      if (pos == n) {
        line.length = pos - lineStart;
        line.paragraphEnd = true;
        break;
      }
      if (IsLineEnd(text[pos])) {
        line.length = pos - lineStart;
        line.paragraphEnd = true;
        // "\r\n" counts as one line end. A line end that closes the text adds no blank line, since
        // the outer loop stops at n, whereas "a\n\nb" gives three lines.
        if (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
        ++pos;
        break;
      }
      if (text[pos] != '\t') return false;  // a line longer than the limit
      LONG segWidth = extents.empty() ? 0 : extents.back();
      x += Extent(segWidth, alignment);
      int next = NextStop(stops, stop, x);
      // With no stop left, the tab acts as a line break and is swallowed. paragraphEnd stays
      // false, so a justified zone may stretch this line.
      if (next < 0) {
        line.length = pos - lineStart;
        ++pos;
        break;
      }
      ++pos;
      x = stops[next].position;
      alignment = stops[next].alignment;
      stop = next;
    }
    if (line.length > kMaxLineLength || lines.size() >= kMaxLines) return false;
    lines.push_back(line);
  }
  return true;
}

// Draws one line with its top at y between the text edges left and right.
void DrawLine(HDC dc, const char* text, size_t length, const std::vector<Stop>& stops, LONG left, LONG right,
              LONG y, LONG zoneAlignment) {
  std::vector<std::pair<size_t, size_t>> segments;
  size_t start = 0;
  for (size_t i = 0; i <= length; ++i) {
    if (i == length || text[i] == '\t') {
      segments.push_back({start, i - start});
      start = i + 1;
    }
  }
  LONG stopPos = 0, stopAlign = 0, previousExtent = 0;
  int stop = -1;
  for (size_t k = 0; k < segments.size(); ++k) {
    if (k > 0) {
      // Same search as in BreakLines, which already ends a line at a tab without a stop.
      int next = NextStop(stops, stop, stopPos + previousExtent);
      if (next < 0) return;
      stop = next;
      stopPos = stops[next].position;
      stopAlign = stops[next].alignment;
    }
    const char* segment = text + segments[k].first;
    size_t segLength = segments[k].second;
    LONG w = TextWidth(dc, segment, segLength);
    previousExtent = Extent(w, stopAlign);
    LONG anchor = left + stopPos;
    LONG x = stopAlign == 1 ? anchor - w : stopAlign == 2 ? anchor - w / 2 : anchor;
    bool last = k + 1 == segments.size();
    // The zone's alignment applies only to the last segment, and only when it starts at the left
    // edge or at a left stop; it then uses the room from there to the right text edge. Segments at
    // right or centred stops keep the alignment of their stop.
    if (last && stopAlign == 0 && zoneAlignment != 0) {
      LONG room = right - anchor;
      if (zoneAlignment == 1) {
        x = right - w;
      } else if (zoneAlignment == 2) {
        x = anchor + (room - w) / 2;
      } else {
        int breaks = static_cast<int>(std::count(segment, segment + segLength, ' '));
        if (breaks > 0 && room > w) {
          SetTextJustification(dc, room - w, breaks);
          TextOut(dc, anchor, y, segment, static_cast<int>(segLength));
          // Clears the extra spacing, which would otherwise affect later text in this device
          // context.
          SetTextJustification(dc, 0, 0);
          continue;
        }
      }
    }
    if (segLength) TextOut(dc, x, y, segment, static_cast<int>(segLength));
  }
}

// The default stops depend on the text width, so the frame and shadow insets are worked out first.
// The tab arrays are read again on each call and must stay valid while text is added to the zone.
Layout TextLayout(const TextZone& zone) {
  Geometry g = GeometryOf(zone.flags, zone.leftIndent, zone.rightIndent);
  return {zone.flags, zone.font, zone.leftIndent, zone.rightIndent,
          StopsFor(zone.tabCount, zone.tabPositions, zone.tabAlignments, g.textRight - g.textLeft,
                   zone.leftIndent, zone.rightIndent)};
}

namespace {

// Measures the font selected in dc, so the caller must select the zone's font first. The result is
// at least 1.
LONG LineHeightOf(HDC dc) {
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  return tm.tmHeight > 0 ? tm.tmHeight : 1;
}

// The last line of a paragraph is not stretched in a justified zone but set to the left.
LONG LineAlignment(LONG flags, const Line& line) {
  LONG alignment = flags & 0x3;
  return alignment == PRN_ALIGN_JUSTIFY && line.paragraphEnd ? 0 : alignment;
}

void Rule(HDC dc, LONG left, LONG right, LONG y) {
  HGDIOBJ old = SelectObject(dc, tools().rulePen);
  MoveToEx(dc, left, y, nullptr);
  LineTo(dc, right, y);
  SelectObject(dc, old);
}

void FillGrey(HDC dc, LONG left, LONG top, LONG right, LONG bottom) {
  RECT r{left, top, right, bottom};
  FillRect(dc, &r, tools().fillBrush);
}

}  // namespace

// Draws the outline of the zone's part on this page, from z.top to the cursor, and leaves a gap of
// 30 below. It runs after the text because the bottom edge is known only then; the null brush
// keeps the outline from painting over the lines. If several frame flags are set, a shadow is
// tested first, then the plain frame, then the round one.
void CloseTextZonePart() {
  Job& j = job();
  HDC dc = j.dc;
  const TextZone& z = j.text;
  Geometry g = GeometryOf(z.flags, z.leftIndent, z.rightIndent);
  HGDIOBJ oldPen = SelectObject(dc, tools().rulePen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (z.flags & PRN_SHADOW) {
    j.cursor += 25;
    Rectangle(dc, g.zoneLeft, z.top, g.zoneRight - 16, j.cursor);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, g.zoneLeft + 24, j.cursor, g.zoneRight, j.cursor + 16);
    Rectangle(dc, g.zoneRight - 16, z.top + 24, g.zoneRight, j.cursor + 16);
    j.cursor += 16;
  } else if (z.flags & PRN_FRAME) {
    j.cursor += 25;
    Rectangle(dc, g.zoneLeft, z.top, g.zoneRight, j.cursor);
  } else if (z.flags & PRN_ROUND_FRAME) {
    j.cursor += 25;
    RoundRect(dc, g.zoneLeft, z.top, g.zoneRight, j.cursor, 80, 80);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  j.cursor += 30;
}

void PrintBand(const Band& band, LONG y) {
  Job& j = job();
  std::string text = ExpandFields(band.text, 511);
  if (text.empty()) return;
  // CloseTextZonePart works on the job's text zone and cursor, so the band takes their place for a
  // moment. Both are put back at the end, because a band may be printed while a zone is still
  // open.
  TextZone savedZone = j.text;
  LONG savedCursor = j.cursor;
  // A tab count of 0 gives the centred and right default stops, so a band text can read
  // "left\tcentre\tright".
  j.text = TextZone{band.flags, FontOr(band.font), band.leftIndent, band.rightIndent, 0, nullptr, nullptr, y,
                    true};
  HDC dc = j.dc;
  HGDIOBJ oldFont = SelectObject(dc, j.text.font);
  Layout layout = TextLayout(j.text);
  Geometry g = GeometryOf(band.flags, band.leftIndent, band.rightIndent);
  std::vector<Line> lines;
  if (BreakLines(dc, text, layout.stops, g.textRight - g.textLeft, lines)) {
    LONG lineHeight = LineHeightOf(dc);
    LONG top = y + g.innerTop;
    if (band.flags & PRN_GREY)
      FillGrey(dc, g.zoneLeft, y, g.zoneRight - ((band.flags & PRN_SHADOW) ? 16 : 0),
               top + static_cast<LONG>(lines.size()) * lineHeight + (g.framed ? 25 : 0));
    for (size_t k = 0; k < lines.size(); ++k)
      DrawLine(dc, text.data() + lines[k].start, lines[k].length, layout.stops, g.textLeft, g.textRight,
               top + static_cast<LONG>(k) * lineHeight, LineAlignment(band.flags, lines[k]));
    j.cursor = top + static_cast<LONG>(lines.size()) * lineHeight;
    CloseTextZonePart();
  }
  SelectObject(dc, oldFont);
  j.text = savedZone;
  j.cursor = savedCursor;
}

// False means only that the text broke the limits of BreakLines. A page that cannot be started
// still returns true.
bool AddTextToZone(LPCSTR rawText) {
  Job& j = job();
  std::string text = rawText ? rawText : "";
  if (!StartPageIfNeeded()) return true;
  HDC dc = j.dc;
  TextZone& z = j.text;
  SelectObject(dc, z.font);
  LONG lineHeight = LineHeightOf(dc);
  Layout layout = TextLayout(z);
  Geometry g = GeometryOf(z.flags, z.leftIndent, z.rightIndent);
  std::vector<Line> lines;
  if (!BreakLines(dc, text, layout.stops, g.textRight - g.textLeft, lines)) return false;
  LONG y = j.cursor;
  LONG blockTop = j.cursor;
  bool separator = false;
  // A separator stands between two texts, so one pending before the zone's first text is dropped.
  if (!z.hasText) {
    j.separatorPending = false;
    z.top = y;
    y += g.innerTop;
  } else if (j.separatorPending) {
    j.separatorPending = false;
    // The separator is drawn only if a line fits below it. Otherwise the text moves to a new page,
    // where no rule is needed.
    if (y + kSeparatorGap + lineHeight + g.innerBottom <= BodyLimit()) {
      separator = true;
      y += kSeparatorGap;
    } else {
      EndCurrentPage();
      if (!StartPageIfNeeded()) return true;
      SelectObject(dc, z.font);
      z.top = blockTop = j.top + j.headerHeight;
      y = z.top + g.innerTop;
    }
  }
  z.hasText = true;
  // Height from blockTop to below the last line, with the frame's lower inset. A first text of
  // three lines of 42 in a frame gives 25 + 126 + 25 = 176.
  LONG blockHeight = y + static_cast<LONG>(lines.size()) * lineHeight - blockTop + (g.framed ? 25 : 0);
  if (z.flags & PRN_CENTER_PAGE) {
    // Centres on the full page height, not on the body. With a page of 2969, a block of 176 and
    // blockTop at 400, the shift is 1396 - 400 = 996. Block, frame top and text move together so
    // that they stay aligned.
    LONG shift = (j.pageHeight - blockHeight) / 2 - blockTop;
    blockTop += shift;
    z.top += shift;
    y += shift;
  }
  // The fill must come before the rule and the lines, which it would otherwise cover.
  if (z.flags & PRN_GREY)
    FillGrey(dc, g.zoneLeft, blockTop, g.zoneRight - ((z.flags & PRN_SHADOW) ? 16 : 0),
             blockTop + blockHeight);
  if (separator) Rule(dc, g.zoneLeft, g.zoneRight, y - kSeparatorGap + 20);
  LONG k = 0;
  bool freshPage = false;
  for (const Line& line : lines) {
    if (j.cancelled) break;
    LONG lineTop = y + k * lineHeight;
    // A line that does not fit even on a fresh page is drawn there anyway.
    if (lineTop + lineHeight + g.innerBottom > BodyLimit() && !(freshPage && k == 0)) {
      // The cursor is set to the end of the lines already drawn, so that the frame closed by the
      // page end stops there.
      j.cursor = lineTop;
      EndCurrentPage();
      if (!StartPageIfNeeded()) return true;
      // Selected again so that the remaining lines use the zone's font, whatever the page change
      // left selected.
      SelectObject(dc, z.font);
      z.top = j.top + j.headerHeight;
      z.hasText = true;
      y = z.top + g.innerTop;
      // y and k restart with the new page, as lineTop is counted from the first line on the page.
      // The current line is then drawn without a second check, so every page change uses up a line
      // and the loop ends.
      k = 0;
      lineTop = y;
      freshPage = true;
    } else {
      freshPage = false;
    }
    DrawLine(dc, text.data() + line.start, line.length, layout.stops, g.textLeft, g.textRight, lineTop,
             LineAlignment(z.flags, line));
    ++k;
    j.cursor = lineTop + lineHeight;
  }
  return true;
}

void EndZone() {
  Job& j = job();
  if (j.zone == ZoneKind::Text) {
    if (StartPageIfNeeded()) CloseTextZonePart();
  } else if (j.zone == ZoneKind::Table) {
    // Without this an empty table would print nothing, as CloseTablePart returns early when
    // hasRows is false.
    j.table.hasRows = true;
    if (StartPageIfNeeded()) CloseTablePart();
  }
  j.zone = ZoneKind::None;
}

}  // namespace pageout

using namespace pageout;

extern "C" {

int prn_DefZoneText(LONG flags, HFONT font, LONG leftIndent, LONG rightIndent, int tabCount,
                    const LONG* tabPositions, const LONG* tabAlignments) {
  if (!Active()) return 0;
  Job& j = job();
  // Closes the old zone while its data is still in place; this also moves the cursor that the room
  // check below reads.
  EndZone();
  HFONT zoneFont = FontOr(font);
  SelectObject(j.dc, zoneFont);
  LONG lineHeight = LineHeightOf(j.dc);
  bool framed = (flags & (PRN_FRAME | PRN_ROUND_FRAME)) != 0;
  // Starts the zone on a new page unless one line fits with its shadow and the frame's insets of
  // 25 above and 25 below.
  if (j.pageHeight - j.bottom - j.footerHeight <
      j.cursor + lineHeight + ((flags & PRN_SHADOW) ? 16 : 0) + (framed ? 50 : 0))
    EndCurrentPage();
  StartPageIfNeeded();
  // The tab arrays are kept as pointers, not copied. With hasText false, the first text sets the
  // zone's top again.
  j.text = TextZone{flags,        zoneFont,      leftIndent, rightIndent, tabCount,
                    tabPositions, tabAlignments, j.cursor,   false};
  j.zone = ZoneKind::Text;
  return 1;
}

int prn_AddText(LPCSTR text) {
  if (!Active() || job().zone != ZoneKind::Text) return 0;
  return AddTextToZone(text) ? 1 : 0;
}

int prn_AddSeparator(void) {
  if (!Active()) return 0;
  // Only sets a flag; the rule is drawn when a later text or row is added. Repeated calls before
  // that give a single rule.
  job().separatorPending = true;
  return 1;
}

int prn_EndZone(void) {
  if (!Active()) return 0;
  EndZone();
  return 1;
}

}  // extern "C"
