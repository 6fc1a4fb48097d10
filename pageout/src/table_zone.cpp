// Table zones: columns with relative widths, rows of tab-separated cells
// that continue on further lines, the frame, title row and rules.
#include <algorithm>
#include <string>
#include <vector>

#include "job.h"

namespace pageout {
namespace {

// The longest a column title may grow when its %-fields are expanded; CloseTablePart passes it to
// ExpandFields.
constexpr size_t kTitleLimit = 255;
// As the first character of a cell this switches the cell to an underlined font. PrintTableLine
// removes it before the text is measured or drawn.
constexpr char kEscape = 27;

struct TableGeometry {
  LONG zoneLeft, zoneRight;
};

// Left and right edges of the zone in page coordinates. A shadow lies inside these edges, so code
// that draws the frame or shares out widths takes its 16 units off itself.
TableGeometry GeometryOf(const TableZone& t) {
  const Job& j = job();
  return {j.left + t.leftIndent, j.pageWidth - j.right - t.rightIndent};
}

// Shares the usable width among the columns by relative width, rounded to nearest. With 1699
// available and relative widths 1 and 2, the results are (3398 + 3) / 6 = 566 and (6796 + 3) / 6 =
// 1133. The products are formed in 64 bits because they can exceed a LONG. If the relative widths
// add up to zero, the widths stay as they were, which also avoids a division by zero.
void ComputeWidths(TableZone& t) {
  const Job& j = job();
  long long available = j.pageWidth - j.left - j.right - t.leftIndent - t.rightIndent -
                        ((t.flags & PRN_TABLE_SHADOW) ? 16 : 0) -
                        ((t.flags & PRN_TABLE_DOUBLE_FRAME) ? 10 : 0);
  long long sum = 0;
  for (int i = 0; i < t.columnCount; ++i) sum += t.columns[i].record.relativeWidth;
  if (sum >= 1)
    for (int i = 0; i < t.columnCount; ++i)
      t.columns[i].width = static_cast<LONG>(
          (2 * static_cast<long long>(t.columns[i].record.relativeWidth) * available + sum) / (2 * sum));
  t.widthsDirty = false;
}

// Adds up the widths before the column, so they must be current: callers run ComputeWidths first
// when widthsDirty is set.
LONG ColumnStart(const TableZone& t, int column) {
  LONG x = GeometryOf(t).zoneLeft;
  for (int i = 0; i < column; ++i) x += t.columns[i].width;
  return x;
}

LONG TextWidth(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  if (!text.empty()) GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Draws one cell line in [left, right) at top and returns what is left of
// the text ("" for nothing).
std::string CellLine(HDC dc, const std::string& text, LONG left, LONG right, LONG top, LONG alignment) {
  LONG width = right - left;
  size_t cr = text.find('\r');
  // Measuring stops at the line break, or at the end of the text when there is none: find then
  // gives npos and min picks the size.
  size_t candidate = cr != std::string::npos ? cr : std::min(text.find('\n'), text.size());
  INT fit = 0;
  if (candidate > 0)
    GetTextExtentExPoint(dc, text.data(), static_cast<int>(candidate), width, &fit, nullptr, nullptr);
  size_t n = static_cast<size_t>(fit);
  auto ends = [&](size_t at) { return at >= text.size() || text[at] == '\r' || text[at] == '\n'; };
  // A cell always takes at least one character, however narrow its column.
  if (n == 0 && candidate > 0) n = 1;
  size_t cut = n;
  if (!ends(n)) {
    // Looks back for a blank, beginning with the character just after the fitting part, so a word
    // that ends exactly at the edge stays whole. For "ab cd" both fit = 2 and fit = 4 cut at 2 and
    // leave "cd". Without a blank the word is split at n.
    for (size_t k = n; k >= 1; --k) {
      if (text[k] == ' ') {
        cut = k;
        break;
      }
    }
  }
  size_t rest = cut;
  // The blank or line break at the cut is consumed here, with "\r\n" taken as one. Otherwise the
  // next line would begin with it.
  if (rest < text.size()) {
    if (text[rest] == ' ')
      ++rest;
    else if (text[rest] == '\r')
      rest += (rest + 1 < text.size() && text[rest + 1] == '\n') ? 2 : 1;
    else if (text[rest] == '\n')
      ++rest;
  }
  std::string remainder = rest < text.size() ? text.substr(rest) : std::string();
  if (cut > 0) {
    std::string shown = text.substr(0, cut);
    LONG w = TextWidth(dc, shown);
    LONG x = left;
    alignment &= 0x3;
    if (alignment == 1)
      x = right - w;
    else if (alignment == 2)
      x = left + (width - w) / 2;
    int breaks = static_cast<int>(std::count(shown.begin(), shown.end(), ' '));
    // Justified text is stretched only when more text follows, so the last line of a cell stays
    // left-aligned. The extra space is spread over the blanks, hence the need for at least one.
    if (alignment == 3 && !remainder.empty() && breaks > 0 && width > w) {
      SetTextJustification(dc, width - w, breaks);
      TextOut(dc, left, top, shown.data(), static_cast<int>(shown.size()));
      // The extra spacing stays in the device context until reset and would distort later
      // measuring and drawing.
      SetTextJustification(dc, 0, 0);
    } else {
      TextOut(dc, x, top, shown.data(), static_cast<int>(shown.size()));
    }
  }
  return remainder;
}

// An underlined copy of the font.
HFONT UnderlinedCopy(HFONT font) {
  LOGFONT log{};
  GetObject(font, sizeof log, &log);
  log.lfUnderline = 1;
  return CreateFontIndirect(&log);
}

// Prints one line of the table; returns the cells' rests.
std::vector<std::string> PrintTableLine(const std::string& text) {
  Job& j = job();
  TableZone& t = j.table;
  std::vector<std::string> rests(t.columnCount);
  if (!StartPageIfNeeded()) return {};
  if (t.widthsDirty) ComputeWidths(t);
  // Space that CloseTablePart needs below the last row: 25 to the frame's bottom edge, plus 16 for
  // a shadow.
  LONG reserve = (t.flags & PRN_TABLE_SHADOW) ? 41 : 25;
  LONG limit = BodyLimit();
  bool fits;
  bool hadRows = t.hasRows;
  if (hadRows) {
    // A pending separator takes 40 units, with its rule in the middle at 20, and must fit together
    // with the row.
    fits = j.cursor + t.rowHeight + reserve + (j.separatorPending ? 40 : 0) <= limit;
    if (fits && j.separatorPending) {
      j.separatorPending = false;
      TableGeometry g = GeometryOf(t);
      HGDIOBJ old = SelectObject(j.dc, tools().rulePen);
      MoveToEx(j.dc, g.zoneLeft, j.cursor + 20, nullptr);
      LineTo(j.dc, g.zoneRight, j.cursor + 20);
      SelectObject(j.dc, old);
      j.cursor += 40;
    }
  } else {
    // The first row on a part also needs the title row, rowHeight + 65 high. With a row height of
    // 42 the title rule lies at top + 87 and the first row begins at top + 107.
    fits = j.cursor + (t.rowHeight + 65) + t.rowHeight + reserve <= limit;
  }
  if (!fits) {
    // Here hasRows still tells whether the old page holds a part: if it is false, CloseTablePart
    // draws nothing there. The new page then gets its own top and title space.
    EndCurrentPage();
    if (!StartPageIfNeeded()) return {};
    t.top = j.top + j.headerHeight;
    j.cursor = t.top + t.rowHeight + 65;
    t.hasRows = true;
  } else if (!hadRows) {
    t.top = j.cursor;
    j.cursor += t.rowHeight + 65;
    t.hasRows = true;
  }
  size_t pos = 0;
  // Missing cells keep an empty rest and surplus cells are ignored. Setting pos past the end after
  // the last cell ends the loop, while a trailing tab still yields one empty cell.
  for (int column = 0; column < t.columnCount && pos <= text.size(); ++column) {
    size_t tab = text.find('\t', pos);
    std::string cell = text.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos);
    pos = tab == std::string::npos ? text.size() + 1 : tab + 1;
    const PRN_COLUMN& record = t.columns[column].record;
    HFONT font = FontOr(record.cellFont ? record.cellFont : t.font);
    HFONT underlined = nullptr;
    if (!cell.empty() && cell[0] == kEscape) {
      cell.erase(0, 1);
      font = underlined = UnderlinedCopy(font);
    }
    HGDIOBJ old = SelectObject(j.dc, font);
    LONG start = ColumnStart(t, column);
    rests[column] = CellLine(j.dc, cell, start + 15, start + t.columns[column].width - 15, j.cursor,
                             record.cellAlignment);
    // The font must be deselected before it is deleted, since GDI does not delete an object that
    // is still selected.
    SelectObject(j.dc, old);
    if (underlined) DeleteObject(underlined);
  }
  j.cursor += t.rowHeight;
  return rests;
}

}  // namespace

// Finishes the part of the table on the current page, from t.top to the cursor. The order matters:
// the grey fill comes first so that it cannot cover the rules and titles, and the frame is drawn
// with a null brush so that it leaves the printed rows visible.
void CloseTablePart() {
  Job& j = job();
  TableZone& t = j.table;
  if (!t.hasRows) return;
  if (t.widthsDirty) ComputeWidths(t);
  HDC dc = j.dc;
  TableGeometry g = GeometryOf(t);
  bool shadow = t.flags & PRN_TABLE_SHADOW, twice = t.flags & PRN_TABLE_DOUBLE_FRAME;
  j.cursor += 25;
  LONG titleBottom = t.top + t.rowHeight + 45;
  if (t.flags & PRN_TABLE_GREY_TITLES) {
    LONG inset = twice ? 5 : 0;
    RECT grey{g.zoneLeft + inset, t.top + inset, g.zoneRight - (shadow ? 16 : 0) - inset, titleBottom};
    FillRect(dc, &grey, tools().fillBrush);
  }
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  LONG frameRight = g.zoneRight;
  if (shadow) {
    // The shadow is two black bars 16 thick, shifted 24 from the top and left corners. The frame's
    // right edge moves in by 16 to make room for the vertical bar.
    Rectangle(dc, g.zoneLeft + 24, j.cursor, g.zoneRight, j.cursor + 16);
    Rectangle(dc, g.zoneRight - 16, t.top + 24, g.zoneRight, j.cursor + 16);
    frameRight = g.zoneRight - 16;
  }
  SelectObject(dc, tools().rulePen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  RECT inner{g.zoneLeft, t.top, frameRight, j.cursor};
  Rectangle(dc, inner.left, inner.top, inner.right, inner.bottom);
  if (twice) {
    inner = {inner.left + 5, inner.top + 5, inner.right - 5, inner.bottom - 5};
    Rectangle(dc, inner.left, inner.top, inner.right, inner.bottom);
  }
  MoveToEx(dc, inner.left, titleBottom, nullptr);
  LineTo(dc, inner.right, titleBottom);
  for (int column = 0; column < t.columnCount; ++column) {
    const PRN_COLUMN& record = t.columns[column].record;
    LONG start = ColumnStart(t, column);
    if (column > 0) {
      MoveToEx(dc, start, inner.top, nullptr);
      LineTo(dc, start, inner.bottom);
    }
    if (!record.title) continue;
    std::string title = ExpandFields(record.title, kTitleLimit);
    HGDIOBJ oldFont = SelectObject(dc, FontOr(record.titleFont ? record.titleFont : t.font));
    // The returned rest is dropped, so a title prints one line only.
    CellLine(dc, title, start + 15, start + t.columns[column].width - 15, t.top + 25, record.titleAlignment);
    SelectObject(dc, oldFont);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  if (shadow) j.cursor += 16;
  j.cursor += 30;
}

}  // namespace pageout

using namespace pageout;

extern "C" {

int prn_DefZoneArray(int columnCount, LONG rowHeight, LONG flags, HFONT font, LONG leftIndent,
                     LONG rightIndent) {
  if (!Active() || columnCount < 0 || columnCount > kMaxColumns) return 0;
  Job& j = job();
  // The old zone must be closed before its table data is overwritten and before the cursor is
  // read, because closing moves the cursor.
  EndZone();
  // Converts points to 0.1 mm, rounding down: 12 points give 12 * 254 / 72 = 42.
  LONG height = rowHeight * 254 / 72;
  LONG reserve = (flags & PRN_TABLE_SHADOW) ? 41 : 25;
  if (j.pageHeight - j.bottom - j.footerHeight < j.cursor + (height + 65) + height + reserve)
    EndCurrentPage();
  StartPageIfNeeded();
  TableZone& t = j.table;
  t = TableZone();
  t.columnCount = columnCount;
  t.rowHeight = height;
  t.flags = flags;
  t.font = FontOr(font);
  t.leftIndent = leftIndent;
  t.rightIndent = rightIndent;
  t.top = j.cursor;
  t.widthsDirty = true;
  j.zone = ZoneKind::Table;
  return 1;
}

int prn_DefColumn(int index, const PRN_COLUMN* column) {
  if (!Active() || !column || index < 0 || index >= kMaxColumns || job().zone != ZoneKind::Table) return 0;
  TableZone& t = job().table;
  // The record is copied but its title remains a pointer that is read whenever a part is closed,
  // so the string must stay valid until the zone ends. Indexes at or above columnCount are stored
  // but not printed.
  t.columns[index].record = *column;
  if (!column->titleFont) t.columns[index].record.titleFont = t.font;
  if (!column->cellFont) t.columns[index].record.cellFont = t.font;
  t.widthsDirty = true;
  return 1;
}

int prn_DefColumnEx(int index, DWORD relativeWidth, LPCSTR title, LONG cellAlignment, LONG titleAlignment,
                    HFONT cellFont, HFONT titleFont) {
  PRN_COLUMN column{title, titleAlignment, titleFont, cellAlignment, cellFont, relativeWidth};
  return prn_DefColumn(index, &column);
}

int prn_AddLine(LPCSTR text) {
  if (!Active() || job().zone != ZoneKind::Table) return 0;
  std::string row = text ? text : "";
  // Prints the row, then the cells' rests as further lines until all are empty. Tabs keep each
  // rest in its column: rests "b" and "" become "b\t". The loop ends because CellLine consumes at
  // least one character of a non-empty cell each time.
  for (;;) {
    std::vector<std::string> rests = PrintTableLine(row);
    if (job().cancelled) break;
    bool any = std::any_of(rests.begin(), rests.end(), [](const std::string& r) { return !r.empty(); });
    if (!any) break;
    row.clear();
    for (size_t i = 0; i < rests.size(); ++i) {
      if (i) row += '\t';
      row += rests[i];
    }
  }
  return 1;
}

}  // extern "C"
