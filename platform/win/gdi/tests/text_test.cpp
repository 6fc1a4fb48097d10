/*
 * Measures and paints text in a font of known metrics and compares the results with widths worked
 * out from its design units. The fixture selects a font with an em of 100 pixels into a fresh
 * canvas for each test, so an advance of n units is n * 100 / 2048 pixels wide. Measuring uses
 * whatever font, justification and alignment the DC holds at that moment, so tests that change the
 * font put the fixture's one back before deleting their own.
 */
#include <gtest/gtest.h>
#include <win/gdi.h>

#include <string>

#include "canvas.h"

namespace {

// The test font ships with fonts-liberation; its metrics are fixed.
HFONT TestFont(int height, LONG weight = FW_NORMAL) {
  // A negative height sets the em size, a positive one the height of the whole cell.
  return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 17, PROOF_QUALITY,
                    VARIABLE_PITCH, "Liberation Sans");
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = TestFont(-100);
    old_ = SelectObject(canvas_.dc(), font_);
  }
  void TearDown() override {
    // The old font goes back first, because a font should not be deleted while a DC has it
    // selected.
    SelectObject(canvas_.dc(), old_);
    DeleteObject(font_);
  }
  SIZE Extent(const std::string& text) {
    SIZE size{};
    // The length is passed explicitly, so an empty string is measured as zero characters.
    GetTextExtentPoint32(canvas_.dc(), text.data(), static_cast<int>(text.size()), &size);
    return size;
  }
  Canvas canvas_{200, 150};
  HFONT font_;
  HGDIOBJ old_;
};

TEST_F(TextTest, ExtentsUseTheFontsAdvances) {
  // Liberation Sans advances per 2048 units: space 569, 'i' 455, 'W' 1933, 'x' 1024.
  EXPECT_EQ(Extent("").cx, 0);
  EXPECT_EQ(Extent(" ").cx, 28);
  EXPECT_EQ(Extent("W").cx, 94);
  // The sum is rounded, not each letter: 4 * 22.2 = 88.9 gives 89, while four rounded advances
  // would give 88.
  EXPECT_EQ(Extent("iiii").cx, 89);
  EXPECT_EQ(Extent("x").cx, 50);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(canvas_.dc(), &tm));
  EXPECT_EQ(tm.tmAscent, 91);
  EXPECT_EQ(tm.tmDescent, 21);
  EXPECT_EQ(tm.tmHeight, 112);
  EXPECT_EQ(Extent("W").cy, tm.tmHeight);
  EXPECT_EQ(tm.tmAveCharWidth, 50);
  EXPECT_EQ(tm.tmBreakChar, ' ');
  char face[LF_FACESIZE];
  GetTextFace(canvas_.dc(), sizeof face, face);
  EXPECT_STREQ(face, "Liberation Sans");
}

TEST_F(TextTest, ArialResolvesToAMetricCompatibleFace) {
  HFONT arial = CreateFont(-100, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(canvas_.dc(), arial);
  // The same 94 as for Liberation Sans, so layouts made for Arial keep their widths.
  EXPECT_EQ(Extent("W").cx, 94);
  SelectObject(canvas_.dc(), old);
  DeleteObject(arial);
}

TEST_F(TextTest, PositiveHeightIsTheCellHeight) {
  HFONT cell = TestFont(112);
  HGDIOBJ old = SelectObject(canvas_.dc(), cell);
  TEXTMETRIC tm;
  GetTextMetrics(canvas_.dc(), &tm);
  // A cell of 112 gives an em of about 100.3, and a 'W' of 1933 / 2048 * 100.3 = 94.6. The
  // tolerance of 1 allows for rounding the em.
  EXPECT_NEAR(tm.tmHeight, 112, 1);
  // The em is 112 / 1.117 of the cell.
  EXPECT_NEAR(Extent("W").cx, 95, 1);
  SelectObject(canvas_.dc(), old);
  DeleteObject(cell);
}

TEST_F(TextTest, JustificationSpreadsExtraOverBreaks) {
  int plain = Extent("a b c d").cx;
  int pair = Extent("a b").cx;
  // 10 over 3 breaks: 4, 3, 3.
  SetTextJustification(canvas_.dc(), 10, 3);
  EXPECT_EQ(Extent("a b c d").cx, plain + 10);
  // The first break takes the odd unit again, although the whole string has just been measured.
  EXPECT_EQ(Extent("a b").cx, pair + 4);
  SetTextJustification(canvas_.dc(), 0, 0);
  EXPECT_EQ(Extent("a b c d").cx, plain);
}

TEST_F(TextTest, TextOutPaintsInTheTextColourAndHonoursAlignment) {
  SetBkMode(canvas_.dc(), TRANSPARENT);
  SetTextColor(canvas_.dc(), RGB(0, 0, 0));
  TextOut(canvas_.dc(), 10, 10, "I", 1);
  // The stem of an 'I' lies within its advance, between the top and the baseline.
  bool inked = false;
  // The cell starts at y = 10 and the ascent is 91, so the baseline is near 101 and row 70 crosses
  // the stem.
  for (int x = 10; x < 10 + Extent("I").cx; ++x) inked |= canvas_.at(x, 10 + 60) != RGB(255, 255, 255);
  EXPECT_TRUE(inked);
  EXPECT_EQ(canvas_.rows(0, 0, 200, 10).find('#'), std::string::npos);
  // Right alignment ends the text at x.
  SetTextAlign(canvas_.dc(), TA_RIGHT | TA_TOP);
  TextOut(canvas_.dc(), 150, 10, "I", 1);
  bool right = false;
  for (int x = 150 - Extent("I").cx; x < 150; ++x) right |= canvas_.at(x, 70) != RGB(255, 255, 255);
  EXPECT_TRUE(right);
  // Column 151 lies just past the alignment point, and the first 'I' is far to its left.
  for (int y = 0; y < 150; ++y) EXPECT_EQ(canvas_.at(151, y), RGB(255, 255, 255));
}

TEST_F(TextTest, PrefixExtentsMatchTheWholeStringExtents) {
  const std::string text = "Wide and narrow iiii WWW";
  INT extents[64];
  INT fit = 0;
  SIZE size;
  ASSERT_TRUE(GetTextExtentExPoint(canvas_.dc(), text.data(), static_cast<int>(text.size()), 300, &fit,
                                   extents, &size));
  // Each entry is checked, including those past the 300 limit, so the array must be filled for the
  // whole string.
  for (size_t i = 0; i < text.size(); ++i) EXPECT_EQ(extents[i], Extent(text.substr(0, i + 1)).cx) << i;
  EXPECT_EQ(size.cx, Extent(text).cx);
  // Both indexes are valid: the first 'W' takes only 94, and the three 'W' and four 'i' alone take
  // 372, so at least one character fits and at least one does not.
  EXPECT_LE(extents[fit - 1], 300);
  EXPECT_GT(extents[fit], 300);
}

TEST_F(TextTest, OpaqueBackgroundFillsTheTextCell) {
  SetBkMode(canvas_.dc(), OPAQUE);
  SetBkColor(canvas_.dc(), RGB(0, 0, 255));
  // A space has no ink, so what gets painted is the background of its cell, 28 wide and 112 high.
  TextOut(canvas_.dc(), 0, 0, " ", 1);
  EXPECT_EQ(canvas_.at(5, 5), RGB(0, 0, 255));
  EXPECT_EQ(canvas_.at(5, 111), RGB(0, 0, 255));
  EXPECT_EQ(canvas_.at(5, 113), RGB(255, 255, 255));
  EXPECT_EQ(canvas_.at(29, 5), RGB(255, 255, 255));
}

TEST_F(TextTest, DrawTextCentresAndMeasures) {
  HFONT small = TestFont(-20);
  SelectObject(canvas_.dc(), small);
  RECT calc{0, 0, 60, 0};
  // DT_CALCRECT only measures. The returned height must be a whole number of lines, and more than
  // one.
  int height = DrawText(canvas_.dc(), "one two three four", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
  TEXTMETRIC tm;
  GetTextMetrics(canvas_.dc(), &tm);
  EXPECT_GT(height, tm.tmHeight);
  EXPECT_EQ(height % tm.tmHeight, 0);
  EXPECT_LE(calc.right, 60);
  RECT line{0, 0, 200, 40};
  SetBkMode(canvas_.dc(), TRANSPARENT);
  DrawText(canvas_.dc(), "ii", 2, &line, DT_CENTER | DT_SINGLELINE);
  // Measured while the small font is still selected, so w matches the text just drawn. The check
  // below leaves one pixel of slack to the left of it.
  int w = Extent("ii").cx;
  EXPECT_EQ(canvas_.rows(0, 0, (200 - w) / 2 - 1, 40).find('#'), std::string::npos);
  SelectObject(canvas_.dc(), font_);
  DeleteObject(small);
}

}  // namespace
