// Drawing a colouring zone's lines in a headless window, checked in pixels:
// the colour runs, the selection over them and the green bookmarked line.
#include <codepad/text_zone_color.h>
#include <gtest/gtest.h>
#include <mfc/dc.h>
#include <win/gdi.h>
#include <win/user.h>

#include <set>
#include <vector>

#include "zone_fixture.h"

using namespace codepad_test;

namespace {

constexpr COLORREF kInk = RGB(0, 0, 0);
constexpr COLORREF kPaper = RGB(255, 255, 255);
constexpr COLORREF kSelInk = RGB(255, 255, 0);
constexpr COLORREF kSelPaper = RGB(0, 0, 160);
constexpr COLORREF kKeyword = RGB(200, 0, 0);
constexpr COLORREF kQuoted = RGB(0, 150, 0);

// A colouring zone over the headless host's window (the host's own zone stays unused).
class ColorDrawing : public ::testing::Test {
 protected:
  ColorDrawing() {
    zone.SetWindow(&host.window);
    RECT r{0, 0, 400, 200};
    zone.SetRect(&r);
    zone.SetFont(host.font);
    zone.SetColors(kInk, kPaper, kSelInk, kSelPaper);
    zone.EnableSyntaxColor(1, 0, 1, 0, 1, 0, 10);
    for (int i = 0; i < 6; ++i) zone.SetSyntaxColor(codepad::kColorKeyWord1 + i, kKeyword);
    zone.SetSyntaxColor(codepad::kColorString, kQuoted);
  }
  ~ColorDrawing() override { zone.SetWindow(nullptr); }

  void Draw() {
    CDC* dc = zone.GetStandardDC();
    ASSERT_NE(dc, nullptr);
    for (int line = 0; line < 4; ++line) zone.DrawTextLine(dc, line);
    zone.ReleaseStandardDC(dc);
  }
  // The colours of the pixels of character cells first..last - 1 of a line (their outermost pixel
  // columns left out), or of the row from x to the zone's right edge.
  std::set<COLORREF> Cells(int line, int first, int last) {
    return Colours(first * zone.m_CharWidth + 1, line, last * zone.m_CharWidth - 1);
  }
  std::set<COLORREF> Colours(int left, int line, int right) {
    std::set<COLORREF> out;
    HDC dc = GetDC(host.hwnd);
    for (int y = line * zone.m_LineHeight; y < (line + 1) * zone.m_LineHeight; ++y)
      for (int x = left; x < right; ++x) out.insert(GetPixel(dc, x, y));
    ReleaseDC(host.hwnd, dc);
    return out;
  }
  // Every pixel of a line's band, row by row.
  std::vector<COLORREF> Band(int line) {
    std::vector<COLORREF> out;
    HDC dc = GetDC(host.hwnd);
    for (int y = line * zone.m_LineHeight; y < (line + 1) * zone.m_LineHeight; ++y)
      for (int x = 0; x < 400; ++x) out.push_back(GetPixel(dc, x, y));
    ReleaseDC(host.hwnd, dc);
    return out;
  }
  static bool Has(const std::set<COLORREF>& colours, COLORREF c) { return colours.count(c) != 0; }

  HeadlessHost host;
  CTextZoneColor zone;
};

TEST_F(ColorDrawing, EachRunInItsColour) {
  zone.SetText("select 'x' from\r\n");
  Draw();
  EXPECT_TRUE(Has(Cells(0, 0, 6), kKeyword));
  EXPECT_FALSE(Has(Cells(0, 0, 6), kInk));
  EXPECT_TRUE(Has(Cells(0, 7, 10), kQuoted));
  EXPECT_TRUE(Has(Cells(0, 11, 15), kKeyword));
  EXPECT_EQ(Colours(16 * zone.m_CharWidth, 0, 400), (std::set<COLORREF>{kPaper}));
  EXPECT_TRUE(zone.m_Runs.GetSize() == 0);  // the runs went back to the pool
  EXPECT_GT(zone.m_RunPool.GetSize(), 0);
}

TEST_F(ColorDrawing, TheRunsColourResumesAfterASelectionEndingInside) {
  zone.SetText("select x\r\n");
  zone.SetSelection(0, 0, 0, 3, 0, 0);
  Draw();
  EXPECT_TRUE(Has(Cells(0, 0, 3), kSelInk));
  EXPECT_TRUE(Has(Cells(0, 0, 3), kSelPaper));
  EXPECT_FALSE(Has(Cells(0, 0, 3), kKeyword));
  EXPECT_TRUE(Has(Cells(0, 3, 6), kKeyword));
  EXPECT_FALSE(Has(Cells(0, 3, 6), kSelPaper));
  EXPECT_TRUE(Has(Cells(0, 7, 8), kInk));
}

TEST_F(ColorDrawing, ABlockSelectionColoursTheTabExpandedText) {
  zone.SetTabWidth(-4);
  zone.SetText("\tselect x\r\n");
  zone.SetSelection(0, 0, 0, 2, 2, 0);  // block columns 0 to 2: the line is drawn tab-expanded
  Draw();
  EXPECT_TRUE(Has(Cells(0, 0, 2), kSelPaper));
  EXPECT_FALSE(Has(Cells(0, 2, 4), kSelPaper));
  EXPECT_TRUE(Has(Cells(0, 4, 10), kKeyword));
  EXPECT_FALSE(Has(Cells(0, 4, 10), kInk));
  EXPECT_TRUE(Has(Cells(0, 11, 12), kInk));
}

TEST_F(ColorDrawing, ABookmarkedLineIsGreenWithoutKeywordColours) {
  zone.SetText("select\r\nselect\r\n");
  zone.SetSelection(0, 0, 0, 0, 0, 0);
  zone.ToggleBookmark();
  Draw();
  EXPECT_TRUE(Has(Cells(0, 0, 6), codepad::kBookmarkBack));
  EXPECT_TRUE(Has(Cells(0, 0, 6), kInk));
  EXPECT_FALSE(Has(Cells(0, 0, 6), kKeyword));
  EXPECT_FALSE(Has(Cells(0, 0, 6), kPaper));
  EXPECT_EQ(Colours(7 * zone.m_CharWidth, 0, 400), (std::set<COLORREF>{codepad::kBookmarkBack}));
  EXPECT_TRUE(Has(Cells(1, 0, 6), kKeyword));
  EXPECT_FALSE(Has(Colours(0, 1, 400), codepad::kBookmarkBack));
}

// With every syntax colour set to the text colour, a line draws exactly as the plain zone draws it.
TEST_F(ColorDrawing, InTheTextColourOnlyALineDrawsAsThePlainZone) {
  const char* text = "select 'x' -- from\tint\r\nnext\r\n";
  CTextZone& plain = host.zone;
  plain.SetColors(kInk, kPaper, kSelInk, kSelPaper);
  for (CTextZone* z : {&plain, static_cast<CTextZone*>(&zone)}) {
    z->SetText(text);
    z->SetSelection(0, 0, 4, 9, 0, 0);
  }
  for (int i = 1; i <= 9; ++i) zone.SetSyntaxColor(i, kInk);
  CDC* dc = plain.GetStandardDC();
  plain.DrawTextLine(dc, 0);
  plain.ReleaseStandardDC(dc);
  const std::vector<COLORREF> drawnPlain = Band(0);
  Draw();
  EXPECT_EQ(Band(0), drawnPlain);
}

}  // namespace
