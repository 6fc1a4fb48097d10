// Painting: the zone's part of WM_PAINT and the drawing of one line with
// its selection.
#include <codepad/text_zone.h>
#include <mfc/dc.h>
#include <mfc/gdi_objects.h>
#include <win/gdi.h>

#include <algorithm>
#include <vector>

namespace {

// The one repeating tab stop of the zone's text, in pixels.
INT TabStopOf(int tabWidth, int charWidth) {
  // A negative width counts characters, a positive one pixels: -4 with characters 8 pixels wide
  // gives 32. Zero falls back to 20 pixels.
  return tabWidth < 0 ? -tabWidth * charWidth : (tabWidth > 0 ? tabWidth : 20);
}

}  // namespace

// Turns the selection into a starting state and up to two positions where that state flips, which
// PaintLine then follows. Characters 3 to 7 on one line give the switches 3 and 7 with an
// unselected start. Characters 0 to 7 give a selected start and one switch at 7. A value of -1
// means no switch.
void CTextZone::PrepareLinePaint(int line, LinePaint* paint) {
  paint->line = line;
  paint->switch1 = paint->switch2 = -1;
  paint->startsSelected = paint->selectedPastEnd = false;
  CStringEx* object = line >= 0 && line < m_LineCount ? GetLine(line) : nullptr;
  // The row just after the last line counts as drawn, with empty text, because the caret and the
  // selection can reach it. Rows further down only get the background.
  paint->drawn = object || line == m_LineCount;
  paint->text.m_Text.Empty();
  paint->length = 0;
  if (!paint->drawn) return;

  bool block = m_SelectionMode == 2;
  bool onSelection = TestSelection() && line >= m_SelStartLine && line <= m_SelEndLine;
  if (onSelection && !block) {
    bool isStart = line == m_SelStartLine, isEnd = line == m_SelEndLine;
    if (isStart) {
      if (m_SelStartChar > 0)
        paint->switch1 = m_SelStartChar;
      else
        paint->startsSelected = true;
      if (isEnd) {
        if (paint->switch1 >= 0)
          paint->switch2 = m_SelEndChar;
        else
          paint->switch1 = m_SelEndChar;
      }
    } else if (!isEnd) {
      paint->startsSelected = true;
    } else if (m_SelEndChar >= 1) {
      // When the selection ends at character 0 of this line this branch is not taken, and the line
      // stays unselected.
      paint->startsSelected = true;
      paint->switch1 = m_SelEndChar;
    }
  } else if (onSelection) {
    if (m_SelStartChar > 0) {
      paint->switch1 = m_SelStartChar;
      paint->switch2 = m_SelEndChar;
    } else if (m_SelEndChar == 0) {
      // Two equal switches stand for a block without width, which PaintLine shows as a thin bar.
      paint->switch1 = paint->switch2 = 0;
    } else {
      paint->startsSelected = true;
      paint->switch1 = m_SelEndChar;
    }
  }

  if (block && onSelection) {
    GetSpaceEquivalentLine(&paint->text, object);
    // Spaces are added so that the right edge of the block falls inside the text even on a short
    // line. Otherwise its switch would never be reached.
    paint->text.EnsureMinimumLength(m_SelEndChar + 1);
  } else {
    if (object) paint->text.m_Text = object->m_Text;
    if (!block && (m_Style & codepad::kStyleFreeCaret))
      paint->text.EnsureMinimumLength(std::max(m_SelStartChar, m_SelEndChar) + 1);
  }
  paint->length = paint->text.m_Text.GetLength() - paint->text.IsEnded();

  bool selected = paint->startsSelected;
  // Equal switches would cancel each other out. A switch beyond the text is not counted either,
  // since painting never gets there. With length 5 and a selection running from 2 to a later line,
  // the one flip at 2 leaves the end selected.
  if (paint->switch1 != paint->switch2) {
    if (paint->switch1 >= 0 && paint->switch1 <= paint->length) selected = !selected;
    if (paint->switch2 >= 0 && paint->switch2 <= paint->length) selected = !selected;
  }
  paint->selectedPastEnd = selected;
}

void CTextZone::PaintLine(CDC* dc, const LinePaint& paint, COLORREF background,
                          const codepad::ColourRun* runs, int runCount) {
  if (!dc) return;
  // The text's origin, which lies left of the zone once it is scrolled. Tabs and piece positions
  // are measured from here.
  int x0 = m_Rect.left - GetHScrollOffset();
  int y = GetLinePosition(paint.line) + m_Rect.top - GetVScrollOffset();
  int h = GetLineHeight(paint.line);
  if (!paint.drawn) {
    if (m_Rect.right > x0) dc->FillSolidRect(x0, y, m_Rect.right - x0, h, background);
    return;
  }
  const char* text = paint.text.m_Text;
  int n = paint.length;
  bool switching = paint.switch1 != paint.switch2;

  // Cut points: the selection's switches and the colour runs' starts, within the text.
  std::vector<int> cuts;
  cuts.reserve(4 + std::max(0, runCount));
  cuts.push_back(0);
  cuts.push_back(n);
  if (switching) {
    if (paint.switch1 >= 0) cuts.push_back(std::min(paint.switch1, n));
    if (paint.switch2 >= 0) cuts.push_back(std::min(paint.switch2, n));
  }
  for (int i = 0; i < runCount; ++i) cuts.push_back(std::clamp<int>(runs[i].column, 0, n));
  std::sort(cuts.begin(), cuts.end());
  // Without duplicates each piece has at least one character. An empty line leaves the single cut
  // 0 and so no piece at all.
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  INT tab = TabStopOf(m_TabWidth, m_CharWidth);
  int run = -1;  // the colour run covering the piece
  for (size_t i = 0; i + 1 < cuts.size(); ++i) {
    int from = cuts[i], to = cuts[i + 1];
    // The state is worked out afresh for each piece from the switches at or before its start. This
    // holds because both switches are cut points and no piece spans one.
    bool selected = paint.startsSelected;
    if (switching && paint.switch1 >= 0 && from >= paint.switch1) selected = !selected;
    if (switching && paint.switch2 >= 0 && from >= paint.switch2) selected = !selected;
    while (run + 1 < runCount && runs[run + 1].column <= from) ++run;
    // The runs have to be sorted by column, as the index only moves forward. Text before the first
    // run takes the zone's own colour.
    COLORREF normalText = run >= 0 ? runs[run].colour : m_TextColor;
    dc->SetTextColor(selected ? m_SelTextColor : normalText);
    dc->SetBkColor(selected ? m_SelBackColor : background);
    // The tab origin is x0 and not the start of the piece, so a tab ends at the same place however
    // the line is cut.
    dc->TabbedTextOut(x0 + GetTextWidth(dc, text, from), y, text + from, to - from, 1, &tab, x0);
  }

  if (paint.switch1 >= 0 && paint.switch1 == paint.switch2) {
    int x = x0 + GetTextWidth(dc, text, std::min(paint.switch1, n));
    dc->FillSolidRect(x - 1, y, 2, h, m_SelBackColor);
  }
  int end = x0 + GetTextWidth(dc, text, n);
  // The background goes first, and the selection's fill below is painted over it.
  if (m_Rect.right > end) dc->FillSolidRect(end, y, m_Rect.right - end, h, background);
  if (paint.selectedPastEnd) {
    if (m_Style & codepad::kStyleSelectToEdge) {
      if (m_Rect.right > end) dc->FillSolidRect(end, y, m_Rect.right - end, h, m_SelBackColor);
    } else if (paint.text.m_Text.GetLength() > n) {  // the line ends with its carriage return
      // A selected line end shows as one character width, and only on a line that has a carriage
      // return.
      dc->FillSolidRect(end, y, m_CharWidth, h, m_SelBackColor);
    }
  }
}

void CTextZone::DrawTextLine(CDC* dc, int line) {
  if (!dc) return;
  LinePaint paint;
  PrepareLinePaint(line, &paint);
  PaintLine(dc, paint, m_BackColor, nullptr, 0);
}

void CTextZone::HandlePaint(CDC* dc) {
  if (!dc) return;
  dc->IntersectClipRect(&m_Rect);
  // Noted before hiding, so that the caret is drawn again at the end only if it was visible at the
  // start.
  int caretWasShown = m_CaretShown;
  HideCaret();
  RECT box{}, area{};
  dc->GetClipBox(&box);
  if (::IntersectRect(&area, &box, &m_Rect)) {
    CRgn region;
    region.CreateRectRgnIndirect(&area);
    dc->SelectClipRgn(&region);
    if (m_Font) dc->SelectObject(m_Font);
    // The bottom of a rectangle is exclusive. Without the - 1 a line starting exactly there would
    // be painted needlessly.
    POINT topLeft{area.left, area.top}, bottomLeft{area.left, area.bottom - 1};
    int first = GetLineFromPoint(&topLeft), last = GetLineFromPoint(&bottomLeft);
    for (int line = first; line <= last; ++line) DrawTextLine(dc, line);
    // Takes the zone's font out of the device context again, so that it is not left selected there
    // after painting.
    dc->SelectStockObject(SYSTEM_FONT);
    dc->SelectClipRgn(nullptr);
  }
  if (caretWasShown) DrawCaret(0, 1);
}
