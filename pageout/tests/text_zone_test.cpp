/*
 * Prints text zones to a PDF and checks tab stops, wrapping, justification, separators, frames and
 * refused input. The tests define a zone, add text, call Finish and then compare word boxes with
 * positions worked out in 0.1 mm. A line of the default font is 35 high, and the body starts at
 * 300, below the margin of 200 and the header of 100. Tolerances allow for rounding and for the
 * gap between a glyph's box and its line.
 */
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "print_fixture.h"

namespace {

constexpr LONG kLeft = 200, kRight = 2099 - 200;

// Words grouped into lines by their top, in page order.
std::vector<std::vector<Word>> Lines(const std::vector<Word>& words, int page) {
  // The map sorts by page, then by top in tenths of a point, so a yMin of 85.04 gives key 850.
  // Words with the same rounded top form one line and keep the order they came in.
  std::map<std::pair<int, long>, std::vector<Word>> byTop;
  for (const Word& w : words)
    if (page == 0 || w.page == page) byTop[{w.page, std::lround(w.yMin * 10)}].push_back(w);
  std::vector<std::vector<Word>> lines;
  for (auto& [key, line] : byTop) lines.push_back(line);
  return lines;
}

TEST_F(PrintJobTest, DefaultStopsPlaceLeftCentreAndRight) {
  ASSERT_TRUE(Start());
  // With no stops given, the first tab centres its text in the zone and the second aligns it to
  // the right edge.
  prn_DefZoneText(0, nullptr, 0, 0, 0, nullptr, nullptr);
  prn_AddText("Left\tMiddle\tRight");
  PdfReader pdf = Finish();
  Word left = pdf.Find("Left").at(0), middle = pdf.Find("Middle").at(0), right = pdf.Find("Right").at(0);
  EXPECT_NEAR(left.xMin, Points(kLeft), 0.6);
  EXPECT_NEAR((middle.xMin + middle.xMax) / 2, Points(kLeft + (kRight - kLeft) / 2), 0.6);
  EXPECT_NEAR(right.xMax, Points(kRight), 0.6);
  EXPECT_DOUBLE_EQ(left.yMin, right.yMin);
}

TEST_F(PrintJobTest, ATabAfterTheLastStopEndsTheLine) {
  ASSERT_TRUE(Start());
  // Stops count from the zone's left edge, so 500 lies at 200 + 500 = 700 on the page.
  LONG positions[] = {500};
  LONG alignments[] = {0};
  prn_DefZoneText(0, nullptr, 0, 0, 1, positions, alignments);
  prn_AddText("Aa\tBb\tCc");
  PdfReader pdf = Finish();
  Word a = pdf.Find("Aa").at(0), b = pdf.Find("Bb").at(0), c = pdf.Find("Cc").at(0);
  EXPECT_NEAR(b.xMin, Points(kLeft + 500), 0.6);
  EXPECT_DOUBLE_EQ(a.yMin, b.yMin);
  // The second tab finds no stop left, so "Cc" starts a new line at the left edge.
  EXPECT_GT(c.yMin, a.yMin);
  EXPECT_NEAR(c.xMin, Points(kLeft), 0.6);
}

TEST_F(PrintJobTest, LineEndsAndEmptyTextsMoveByLineHeights) {
  ASSERT_TRUE(Start());
  prn_DefZoneText(0, nullptr, 0, 0, 0, nullptr, nullptr);
  // CR LF counts as one line end, so "two" comes one line height below "one".
  prn_AddText("one\r\ntwo");
  prn_AddText("\n\n");
  prn_AddText("");
  prn_AddText("three");
  PdfReader pdf = Finish();
  double one = pdf.Find("one").at(0).yMin, two = pdf.Find("two").at(0).yMin,
         three = pdf.Find("three").at(0).yMin;
  double line = two - one;
  EXPECT_NEAR(line, Points(35), 0.5);
  // Two LF give two empty lines and the empty text one more.
  EXPECT_NEAR(three - two, Points(4 * 35), 0.3);
}

TEST_F(PrintJobTest, AWordWiderThanTheZoneBreaksWithoutLosingCharacters) {
  ASSERT_TRUE(Start());
  const std::string word = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
  // The right indent is 1399 of the 1699 available, which leaves a zone 300, or 30 mm, wide.
  prn_DefZoneText(0, nullptr, 0, 2099 - 400 - 300, 0, nullptr, nullptr);
  prn_AddText(word.c_str());
  PdfReader pdf = Finish();
  std::vector<Word> words = pdf.Words();
  ASSERT_GT(words.size(), 1u);
  std::string joined;
  for (const Word& w : words) {
    joined += w.text;
    EXPECT_LE(w.xMax, Points(kLeft + 300) + 0.5);
  }
  // Joining the pieces must give the word back exactly, so neither a lost character nor an added
  // hyphen would pass.
  EXPECT_EQ(joined, word);
}

TEST_F(PrintJobTest, AZoneNarrowerThanOneCharacterTakesOnePerLine) {
  ASSERT_TRUE(Start());
  // The zone is 1699 - 1697 = 2, or 0.2 mm, wide. Each line must still take one character, or the
  // text would never advance.
  prn_DefZoneText(0, nullptr, 0, 2099 - 400 - 2, 0, nullptr, nullptr);
  EXPECT_EQ(prn_AddText("WXY"), 1);
  PdfReader pdf = Finish();
  std::vector<std::vector<Word>> lines = Lines(pdf.Words(), 1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0][0].text, "W");
  EXPECT_EQ(lines[2][0].text, "Y");
}

TEST_F(PrintJobTest, JustifiedLinesFillTheWidthAndParagraphEndsStayLeft) {
  ASSERT_TRUE(Start());
  std::string paragraph;
  for (int i = 0; i < 60; ++i) paragraph += "word" + std::to_string(i) + " ";
  paragraph += "end.\r\nshort last";
  prn_DefZoneText(PRN_ALIGN_JUSTIFY, nullptr, 0, 0, 0, nullptr, nullptr);
  prn_AddText(paragraph.c_str());
  PdfReader pdf = Finish();
  std::vector<std::vector<Word>> lines = Lines(pdf.Words(), 1);
  // At least four lines are needed so that two or more justified ones remain once the last two are
  // set aside.
  ASSERT_GE(lines.size(), 4u);
  // The last two lines each end a paragraph, so they are left out here and checked below.
  for (size_t i = 0; i + 2 < lines.size(); ++i) {
    EXPECT_NEAR(lines[i].front().xMin, Points(kLeft), 0.6) << i;
    EXPECT_NEAR(lines[i].back().xMax, Points(kRight), 0.8) << i;
  }
  // "end." closes the first paragraph and "short last" the second: both left.
  EXPECT_LT(lines[lines.size() - 2].back().xMax, Points(kRight) - 20);
  EXPECT_EQ(lines.back().back().text, "last");
  EXPECT_LT(lines.back().back().xMax, Points(kRight) - 100);
}

TEST_F(PrintJobTest, SeparatorsAreDrawnBetweenTextsOnly) {
  ASSERT_TRUE(Start());
  prn_DefZoneText(0, nullptr, 0, 0, 0, nullptr, nullptr);
  // There is no text above this separator yet, so it is dropped.
  prn_AddSeparator();
  prn_AddText("first");
  prn_AddText("second");
  prn_AddSeparator();
  prn_AddText("third");
  PdfReader pdf = Finish();
  double first = pdf.Find("first").at(0).yMin, second = pdf.Find("second").at(0).yMin;
  double third = pdf.Find("third").at(0).yMin;
  // The dropped separator leaves the first text at the top of the body.
  EXPECT_NEAR(first, Points(300) + 1, 2);
  // "first" and "second" are one line apart. The separator adds 4 mm to that distance between
  // "second" and "third".
  EXPECT_NEAR(third - second, (second - first) + Points(40), 0.2);
}

TEST_F(PrintJobTest, AFramedZoneAcrossAPageEndGetsAFrameOnEachPage) {
  ASSERT_TRUE(Start());
  prn_DefZoneText(PRN_FRAME, nullptr, 0, 0, 0, nullptr, nullptr);
  std::string text;
  // 90 lines of 35 need 3150 against a body of 2369, so the zone runs on to a second page.
  for (int i = 0; i < 90; ++i) text += "line " + std::to_string(i) + "\r\n";
  prn_AddText(text.c_str());
  prn_EndZone();
  PdfReader pdf = Finish();
  ASSERT_EQ(pdf.Pages(), 2);
  // Text sits 2.5 mm inside the frame on both pages.
  EXPECT_NEAR(pdf.Find("0").at(0).yMin - Points(300), Points(25), 2);
  std::vector<std::vector<Word>> second = Lines(pdf.Words(), 2);
  // The first word on page 2 must be inset by 25 from both the left edge and the body top, just as
  // on page 1.
  EXPECT_NEAR(second[0][0].xMin, Points(kLeft + 25), 0.6);
  EXPECT_NEAR(second[0][0].yMin - Points(300), Points(25), 2);
}

TEST_F(PrintJobTest, TextLimitsAreRefused) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(prn_AddText("no zone yet"), 0);
  LONG positions[] = {1000};
  LONG alignments[] = {1};
  prn_DefZoneText(0, nullptr, 0, 0, 1, positions, alignments);
  // A right-aligned segment never wraps, so this line would hold 600 characters.
  std::string tooLong = "\t" + std::string(600, 'i');
  EXPECT_EQ(prn_AddText(tooLong.c_str()), 0);
  // 2049 line ends are over the limit for one call, and the text is refused as a whole.
  std::string manyLines(2049, '\n');
  EXPECT_EQ(prn_AddText(manyLines.c_str()), 0);
  EXPECT_EQ(prn_AddText("fine"), 1);
  PdfReader pdf = Finish();
  EXPECT_EQ(pdf.Pages(), 1);
  // "fine" is the only word on the page, so the refused texts printed nothing and left the zone
  // usable.
  EXPECT_EQ(pdf.Words().size(), 1u);
}

}  // namespace
