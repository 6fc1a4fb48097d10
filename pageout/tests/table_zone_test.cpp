/*
 * Prints tables and contents lists to a PDF and checks where their words land. A test starts a
 * job, defines a zone, adds its rows or entries and calls Finish before it reads anything back,
 * because the file is complete only then. Positions are worked out in 0.1 mm from the left margin
 * and turned into points to compare with the word boxes. The tests of limits look at return values
 * instead.
 */
#include <string>

#include "print_fixture.h"

namespace {

constexpr LONG kLeft = 200;

class TableTest : public PrintJobTest {
 protected:
  // Columns of relative widths 1, 1 and 2 over 169.9 mm: 42.5, 42.5 and 85 mm.
  void ThreeColumns(LONG flags = 0) {
    // A failed ASSERT_EQ returns from this helper only, and the calling test runs on.
    ASSERT_EQ(prn_DefZoneArray(3, 10, flags, nullptr, 0, 0), 1);
    prn_DefColumnEx(0, 1, "Name", 0, 0, nullptr, nullptr);
    prn_DefColumnEx(1, 1, "Size", 1, 2, nullptr, nullptr);
    // The %p in this title lets tests see that titles have their page number filled in.
    PRN_COLUMN third{"Note %p", 0, nullptr, 0, nullptr, 2};
    prn_DefColumn(2, &third);
  }
};

TEST_F(TableTest, ColumnsShareTheWidthAndCellsAreInset) {
  ASSERT_TRUE(Start());
  ThreeColumns();
  prn_AddLine("alpha\t12\tfirst note");
  prn_AddLine("beta");
  prn_EndZone();
  PdfReader pdf = Finish();
  // Cells are inset by 1.5 mm, so text in the first column starts at 200 + 15 = 215.
  EXPECT_NEAR(pdf.Find("alpha").at(0).xMin, Points(kLeft + 15), 0.6);
  // Right-aligned cell ends 1.5 mm before the column's end.
  EXPECT_NEAR(pdf.Find("12").at(0).xMax, Points(kLeft + 425 + 425 - 15), 0.6);
  EXPECT_NEAR(pdf.Find("first").at(0).xMin, Points(kLeft + 850 + 15), 0.6);
  // Centred title of the second column, and a field in the third title.
  Word size = pdf.Find("Size").at(0);
  EXPECT_NEAR((size.xMin + size.xMax) / 2, Points(kLeft + 425 + 425 / 2.0), 0.8);
  EXPECT_NE(pdf.Text().find("Note 1"), std::string::npos);
  // Rows are 10 points (3.5 mm) apart, below a title row.
  double alpha = pdf.Find("alpha").at(0).yMin, beta = pdf.Find("beta").at(0).yMin;
  EXPECT_NEAR(beta - alpha, Points(35), 0.3);
  EXPECT_GT(alpha, pdf.Find("Name").at(0).yMin + Points(35));
}

TEST_F(TableTest, ALongCellContinuesOnTheRowsNextLines) {
  ASSERT_TRUE(Start());
  ThreeColumns();
  prn_AddLine("one two three four five six seven eight nine ten\tx\ty");
  prn_AddLine("next");
  prn_EndZone();
  PdfReader pdf = Finish();
  double one = pdf.Find("one").at(0).yMin;
  EXPECT_DOUBLE_EQ(pdf.Find("x").at(0).yMin, one);
  double ten = pdf.Find("ten").at(0).yMin;
  EXPECT_GT(ten, one);
  // The next row starts one line below the last line of the tallest cell, not below the row's
  // first line.
  EXPECT_NEAR(pdf.Find("next").at(0).yMin - ten, Points(35), 0.3);
  // Looks at the continuation lines only, from below the first line down to the one with "ten".
  // The first line is left out because "x" and "y" rightly stand beyond the first column there.
  for (const Word& w : pdf.Words())
    if (w.yMin > one + 1 && w.yMin < ten + 1) {
      EXPECT_LT(w.xMax, Points(kLeft + 425)) << w.text;
    }
}

TEST_F(TableTest, ATableOverAPageEndRepeatsItsTitles) {
  ASSERT_TRUE(Start());
  prn_SetFooter("Page %p", 0, nullptr, 0, 0);
  ThreeColumns(PRN_TABLE_SHADOW | PRN_TABLE_DOUBLE_FRAME | PRN_TABLE_GREY_TITLES);
  // 90 rows of 35 need 3150, and the body holds 2969 - 600 = 2369, so the table takes two pages.
  for (int i = 0; i < 90; ++i) prn_AddLine(("row" + std::to_string(i) + "\t" + std::to_string(i)).c_str());
  prn_EndZone();
  PdfReader pdf = Finish();
  ASSERT_EQ(pdf.Pages(), 2);
  std::vector<Word> titles = pdf.Find("Name");
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[1].page, 2);
  EXPECT_NE(pdf.Text(2).find("row89"), std::string::npos);
  // The repeated title is filled in anew for its page: "Note 1" becomes "Note 2".
  EXPECT_NE(pdf.Text(2).find("Note 2"), std::string::npos);
}

TEST_F(TableTest, EscapeCellsLoseTheirEscapeAndNarrowColumnsStillAdvance) {
  ASSERT_TRUE(Start());
  ASSERT_EQ(prn_DefZoneArray(2, 10, 0, nullptr, 0, 0), 1);
  prn_DefColumnEx(0, 1, nullptr, 0, 0, nullptr, nullptr);
  // Weights 1 and 999 leave the first column about 1.7 of 1699, or 0.17 mm, which is narrower than
  // a letter.
  prn_DefColumnEx(1, 999, nullptr, 0, 0, nullptr, nullptr);
  // The hex escape ends before the "u", which is no hex digit.
  EXPECT_EQ(prn_AddLine("WW\t\x1bunderlined"), 1);
  prn_EndZone();
  PdfReader pdf = Finish();
  EXPECT_EQ(pdf.Find("underlined").size(), 1u);
  // One letter goes on each line, so "WW" reads back as two words "W".
  EXPECT_EQ(pdf.Find("W").size(), 2u);
}

TEST_F(TableTest, ColumnLimitsAreRefused) {
  ASSERT_TRUE(Start());
  // Columns and lines are refused while no table is defined.
  EXPECT_EQ(prn_DefColumnEx(0, 1, "t", 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(prn_AddLine("no table"), 0);
  EXPECT_EQ(prn_DefZoneArray(65, 10, 0, nullptr, 0, 0), 0);
  // 64 columns are the most, so the valid indexes are 0 to 63.
  ASSERT_EQ(prn_DefZoneArray(64, 10, 0, nullptr, 0, 0), 1);
  EXPECT_EQ(prn_DefColumnEx(64, 1, "t", 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(prn_DefColumnEx(-1, 1, "t", 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(prn_DefColumnEx(63, 1, "t", 0, 0, nullptr, nullptr), 1);
  Finish();
}

TEST_F(TableTest, ASecondTableThatDoesNotFitMovesToTheNextPage) {
  ASSERT_TRUE(Start());
  // The body is 2969 - 600 = 2369 high, so this skip leaves 100, or 10 mm, too little for the
  // title row and a line.
  prn_SkipSpace(2969 - 600 - 100);
  ThreeColumns();
  prn_AddLine("moved");
  prn_EndZone();
  PdfReader pdf = Finish();
  ASSERT_EQ(pdf.Pages(), 2);
  EXPECT_EQ(pdf.Find("moved").at(0).page, 2);
}

TEST_F(PrintJobTest, ContentsNumberTopEntriesAndIndentSubEntries) {
  ASSERT_TRUE(Start());
  for (int i = 1; i <= 14; ++i) {
    prn_SetTableEntry(("Chapter" + std::to_string(i)).c_str(), 0);
    if (i == 2) prn_SetTableEntry("Section", 2);
    // Chapters 1 to 7 fall on page 1 and 8 to 14 on page 2, so the lists start on page 3.
    if (i == 7) prn_SkipPage();
  }
  prn_SkipPage();
  prn_DrawTable(PRN_NUMBER_ROMAN, nullptr, 0, 0, 0, nullptr, 50, 0);
  prn_DrawTable(PRN_NUMBER_ARABIC, nullptr, 0, 0, 0, nullptr, 50, 0);
  PdfReader pdf = Finish();
  std::string text = pdf.Text(3);
  for (const char* numeral : {"IV", "IX", "XIV", "VIII"}) EXPECT_EQ(pdf.Find(numeral).size(), 1u) << numeral;
  // The Arabic list alone prints "14", as the page numbers stop at 2.
  EXPECT_EQ(pdf.Find("14").size(), 1u);
  // Page numbers end at the right edge; the level-2 entry starts at 300.
  Word chapter8 = pdf.Find("Chapter8").at(0);
  // The Roman list comes first and has no Arabic entry numbers, so the first "2" is the page
  // number of a chapter.
  std::vector<Word> twos = pdf.Find("2");
  ASSERT_FALSE(twos.empty());
  EXPECT_NEAR(twos[0].xMax, Points(2099 - 200), 0.6);
  EXPECT_NEAR(pdf.Find("Section").at(0).xMin, Points(kLeft + 300), 0.6);
  EXPECT_NEAR(chapter8.xMin, Points(kLeft + 200), 0.6);
  // A blank line between top entries and one before the sub-entry.
  double c1 = pdf.Find("Chapter1").at(0).yMin, c2 = pdf.Find("Chapter2").at(0).yMin;
  double section = pdf.Find("Section").at(0).yMin, c3 = pdf.Find("Chapter3").at(0).yMin;
  EXPECT_NEAR(c2 - c1, 2 * Points(35), 0.5);
  EXPECT_NEAR(section - c2, 2 * Points(35), 0.5);
  EXPECT_NEAR(c3 - section, 2 * Points(35), 0.5);
}

TEST_F(PrintJobTest, AnEmptyContentsListPrintsItsFrame) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(prn_DrawTable(PRN_FRAME, nullptr, 0, 0, 1, nullptr, 0, 1), 1);
  PdfReader pdf = Finish();
  EXPECT_EQ(pdf.Pages(), 1);
  EXPECT_TRUE(pdf.Words().empty());
}

}  // namespace
